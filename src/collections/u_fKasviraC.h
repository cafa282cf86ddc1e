#pragma once

#include <QDate>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/db/Query.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace ledgora::ui {
class AnchoredPanel;
class DataGrid;
class DateEdit;
class DbMemo;
class GridTableView;
class SpreadSheetView;
}  // namespace ledgora::ui

/// The collections window: lists the logged collections paid from a start date with their ERP
/// status, uploads a processor report and imports the collections into the ERP. One instance,
/// `fKasviraC`, created at start-up after the data module and hidden until the menu shows it;
/// closing it only hides it.
class TfKasviraC : public QWidget {
    Q_OBJECT
public:
    /// Needs the data module `dmCon`: every database component works on its company connection.
    explicit TfKasviraC(QWidget* parent = nullptr);
    ~TfKasviraC() override;

    QLabel* Label3;
    QLabel* Label1;
    QPushButton* ButtonPreluareFisierExcel;
    QGroupBox* GroupBox1;
    QLabel* Label7;
    ledgora::ui::DateEdit* DateEditDataIncep;
    QPushButton* ButtonCauta;
    ledgora::ui::DataGrid* Grid1;
    ledgora::ui::GridTableView* Grid1DBTableView1;
    QPushButton* ButtonImportaIncasarea;
    QPushButton* ButtonImportaToateIncasarile;
    ledgora::ui::DbMemo* DBMemo1;
    ledgora::ui::SpreadSheetView* SpreadSheet1;
    QPushButton* ButtonInchidePanel;

    /// The file-open dialog: the chosen file's name, empty when the operator cancels. No filter,
    /// title or initial folder. Tests replace it.
    std::function<QString()> OpenDialog1;
    /// Today's local calendar date; tests replace it.
    std::function<QDate()> Today;

    ledgora::db::Query dsLogKasviraC;
    ledgora::db::Query* dsouLogKasviraC;  ///< the data source of the grid and the memo
    ledgora::db::StoredProc o_kasvira_c_ins_kiv;
    ledgora::db::StoredProc o_kasvira_c_log_ins;

    /// The two panels hold every other component. Declared after the list, they go before it
    /// does: the grid and the memo on them read the list until they go.
    std::unique_ptr<ledgora::ui::AnchoredPanel> Panel1;
    std::unique_ptr<ledgora::ui::AnchoredPanel> Panel2;  ///< the report panel, hidden at start

    void ButtonCautaClick();
    void FormShow();
    void ButtonInchidePanelClick();
    void ButtonPreluareFisierExcelClick();
    void ButtonImportaIncasareaClick();
    void ButtonImportaToateIncasarileClick();

    /// True while "Importa toate incasarile in KIV" walks the list.
    bool isImportWalkRunning() const { return m_walkRunning; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createComponents();
    void declareList();
    /// Handles the list's current row: notes a collection the ERP already holds, otherwise
    /// imports it. True when the import procedure was called.
    bool handleCurrentRow();

    bool m_walkRunning = false;
};

/// The one collections window, created at start-up; nullptr before and after it lives.
extern TfKasviraC* fKasviraC;
