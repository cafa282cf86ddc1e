/*
 * Builds the collections window over the company connection dmCon->conKiv: a stretching top panel
 * with the search group, the grid over dsLogKasviraC and the error memo, and a hidden fixed-height
 * bottom panel with a spreadsheet view. Showing the window sets the start date 60 days back; Cauta
 * binds that date to :pDataIncep and opens or refreshes the list; Inchide hides the bottom panel
 * and empties its sheet. The window's stored-procedure objects are bound to the same connection as
 * the list when it is constructed, so the data module must exist first.
 */
#include "collections/u_fKasviraC.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <stdexcept>

#include "collections/LogKasviraCList.h"
#include "login/u_dmCon.h"
#include "platform/ui/AnchoredPanel.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DbMemo.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/GridTableView.h"
#include "platform/ui/SpreadSheetView.h"

// Set at the end of the constructor; the destructor clears it only while it still points at this
// window.
TfKasviraC* fKasviraC = nullptr;

using ledgora::ui::AnchorBottom;
using ledgora::ui::AnchorLeft;
using ledgora::ui::AnchorRight;
using ledgora::ui::AnchorTop;
using ledgora::ui::AutoSize;
using ledgora::ui::runGuarded;

namespace {

ledgora::db::Connection& companyConnection() {
    // Runs from the member initializers, so a missing data module fails construction before any
    // widget exists. Through LongLivedObjects it reaches runApplication's catch and the
    // fatal-error box.
    if (!dmCon) throw std::logic_error("The collections window needs the data module");
    return dmCon->conKiv;
}

constexpr int kDesignWidth = 918;
constexpr int kDesignHeight = 711;
// The top panel's design height is therefore 711 - 255 = 456.
constexpr int kReportPanelHeight = 255;
// Widths of the columns in field order; 0 keeps the grid's default.
constexpr int kColumnWidths[] = {0, 70, 82, 74, 72, 77, 123, 79, 0, 111};

QFont windowFont() { return ledgora::ui::designFont(QStringLiteral("Segoe UI"), 12); }

}  // namespace

TfKasviraC::TfKasviraC(QWidget* parent)
    : QWidget(parent, Qt::Window),
      Today(&QDate::currentDate),
      dsLogKasviraC(companyConnection(), this),
      dsouLogKasviraC(&dsLogKasviraC),
      o_kasvira_c_ins_kiv(companyConnection(), QStringLiteral("o_kasvira_c_ins_kiv"),
                          {QStringLiteral("pemitent"), QStringLiteral("pid")}),
      o_kasvira_c_log_ins(companyConnection(), QStringLiteral("o_kasvira_c_log_ins"),
                          {QStringLiteral("pjsonincaskasvirac")}) {
    setObjectName(QStringLiteral("fKasviraC"));
    setWindowTitle(QStringLiteral("fKasviraC"));
    setFont(windowFont());
    resize(kDesignWidth, kDesignHeight);
    // Kept as a callable that the upload can call for a path; QFileDialog returns an empty string
    // when the user cancels.
    OpenDialog1 = [this] { return QFileDialog::getOpenFileName(this); };
    // The list gets its SQL and fields first, so the grid bound in createComponents sees all ten
    // fields when widths are set by field index.
    declareList();
    createComponents();
    fKasviraC = this;
}

TfKasviraC::~TfKasviraC() {
    if (fKasviraC == this) fKasviraC = nullptr;
}

void TfKasviraC::declareList() {
    dsLogKasviraC.setObjectName(QStringLiteral("dsLogKasviraC"));
    dsLogKasviraC.setSql(logKasviraCListSql());
    dsLogKasviraC.setFields(logKasviraCListFields());
}

void TfKasviraC::createComponents() {
    using ledgora::ui::AnchoredPanel;
    // Panel1 gets stretch 1 and takes all height left over. Panel2 is fixed at 255 and hidden, so
    // until it is shown Panel1 fills the window.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = std::make_unique<AnchoredPanel>(
        QSize(kDesignWidth, kDesignHeight - kReportPanelHeight), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    layout->addWidget(Panel1.get(), 1);

    Label3 = new QLabel(QStringLiteral("Import incasari Kasvira Comercial(din fisier Excel)"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(ledgora::ui::designFont(QStringLiteral("Segoe UI"), 16, true));
    Label3->setStyleSheet(QStringLiteral("color: red;"));
    Panel1->place(Label3, QRect(8, 4, 385, 21), AnchorLeft | AnchorTop, AutoSize::Width);

    Label1 = new QLabel(QStringLiteral("err_ins_kiv"));
    Label1->setObjectName(QStringLiteral("Label1"));
    // Bottom-anchored with the memo at y 423 to 450, so both stay 6 pixels above the panel's
    // bottom edge while the grid stretches above them.
    Panel1->place(Label1, QRect(8, 426, 63, 15), AnchorLeft | AnchorBottom, AutoSize::Width);

    ButtonPreluareFisierExcel =
        new QPushButton(QStringLiteral("Preluare fisier Excel cu incasari"));
    ButtonPreluareFisierExcel->setObjectName(QStringLiteral("ButtonPreluareFisierExcel"));
    Panel1->place(ButtonPreluareFisierExcel, QRect(456, 9, 193, 25));

    GroupBox1 = new QGroupBox(QStringLiteral("Vizualizare incasari KasviraC"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Panel1->place(GroupBox1, QRect(8, 31, 281, 45));

    Label7 = new QLabel(QStringLiteral("Incepand cu data"), GroupBox1);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setGeometry(7, 19, 91, 15);
    Label7->adjustSize();  // labels follow their text

    DateEditDataIncep = new ledgora::ui::DateEdit(GroupBox1);
    DateEditDataIncep->setObjectName(QStringLiteral("DateEditDataIncep"));
    DateEditDataIncep->setGeometry(104, 16, 89, 23);

    ButtonCauta = new QPushButton(QStringLiteral("Cauta"), GroupBox1);
    ButtonCauta->setObjectName(QStringLiteral("ButtonCauta"));
    ButtonCauta->setGeometry(199, 14, 75, 25);

    Grid1 = new ledgora::ui::DataGrid;
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1DBTableView1 = Grid1->view();
    Grid1DBTableView1->setObjectName(QStringLiteral("Grid1DBTableView1"));
    // The system locale decides how the grid displays dates and numbers.
    Grid1DBTableView1->setDataset(dsLogKasviraC, QLocale::system());
    for (int column = 0; column < static_cast<int>(std::size(kColumnWidths)); ++column)
        if (kColumnWidths[column] > 0)
            Grid1DBTableView1->setColumnWidth(column, kColumnWidths[column]);
    // dmCon is known to be non-null here, since companyConnection already required it during
    // construction.
    Grid1->applyStyleSheet(dmCon->GridTableViewStyleSheetClassic);
    Grid1->bindNavigator();
    Panel1->place(Grid1, QRect(8, 82, 900, 335),
                  AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);

    ButtonImportaIncasarea = new QPushButton(QStringLiteral("Importa incasarea curenta in KIV"));
    ButtonImportaIncasarea->setObjectName(QStringLiteral("ButtonImportaIncasarea"));
    Panel1->place(ButtonImportaIncasarea, QRect(311, 45, 202, 25));

    ButtonImportaToateIncasarile =
        new QPushButton(QStringLiteral("Importa toate incasarile in KIV"));
    ButtonImportaToateIncasarile->setObjectName(QStringLiteral("ButtonImportaToateIncasarile"));
    Panel1->place(ButtonImportaToateIncasarile, QRect(535, 45, 186, 25));

    DBMemo1 = new ledgora::ui::DbMemo;
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // The memo follows the current grid row's err_ins_kiv through dsouLogKasviraC; Label1 gets it
    // as buddy just below.
    DBMemo1->setField(*dsouLogKasviraC, QStringLiteral("err_ins_kiv"));
    Panel1->place(DBMemo1, QRect(77, 423, 831, 27), AnchorLeft | AnchorRight | AnchorBottom);
    Label1->setBuddy(DBMemo1);

    Panel2 = std::make_unique<AnchoredPanel>(QSize(kDesignWidth, kReportPanelHeight), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(kReportPanelHeight);
    Panel2->hide();
    layout->addWidget(Panel2.get());

    SpreadSheet1 = new ledgora::ui::SpreadSheetView;
    SpreadSheet1->setObjectName(QStringLiteral("SpreadSheet1"));
    Panel2->place(SpreadSheet1, QRect(8, 37, 900, 209),
                  AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);

    ButtonInchidePanel = new QPushButton(QStringLiteral("Inchide"));
    ButtonInchidePanel->setObjectName(QStringLiteral("ButtonInchidePanel"));
    Panel2->place(ButtonInchidePanel, QRect(8, 6, 75, 25));

    setTabOrder(ButtonPreluareFisierExcel, DateEditDataIncep);
    setTabOrder(DateEditDataIncep, ButtonCauta);
    setTabOrder(ButtonCauta, Grid1DBTableView1);
    setTabOrder(Grid1DBTableView1, ButtonImportaIncasarea);
    setTabOrder(ButtonImportaIncasarea, ButtonImportaToateIncasarile);
    setTabOrder(ButtonImportaToateIncasarile, DBMemo1);
    setTabOrder(DBMemo1, SpreadSheet1);
    setTabOrder(SpreadSheet1, ButtonInchidePanel);

    // Turns a member handler into a slot that runs it inside runGuarded, so each button gets the
    // same wrapping.
    const auto guarded = [this](void (TfKasviraC::*handler)()) {
        return [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(ButtonCauta, &QPushButton::clicked, this, guarded(&TfKasviraC::ButtonCautaClick));
    connect(ButtonInchidePanel, &QPushButton::clicked, this,
            guarded(&TfKasviraC::ButtonInchidePanelClick));
    connect(ButtonPreluareFisierExcel, &QPushButton::clicked, this,
            guarded(&TfKasviraC::ButtonPreluareFisierExcelClick));
    connect(ButtonImportaIncasarea, &QPushButton::clicked, this,
            guarded(&TfKasviraC::ButtonImportaIncasareaClick));
    connect(ButtonImportaToateIncasarile, &QPushButton::clicked, this,
            guarded(&TfKasviraC::ButtonImportaToateIncasarileClick));
}

void TfKasviraC::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window restored from the task bar is no new showing.
    if (!event->spontaneous()) runGuarded([this] { FormShow(); });
}

// Today supplies the date; a row paid exactly 60 days ago still matches, since the query compares
// with >=.
void TfKasviraC::FormShow() { DateEditDataIncep->setDate(Today().addDays(-60)); }

void TfKasviraC::ButtonCautaClick() {
    const QDate start = DateEditDataIncep->date();
    // An empty date binds SQL null, and "data_platii >= null" matches no row, so the list comes
    // back empty. startOfDay includes the whole start day.
    dsLogKasviraC.setParam(QStringLiteral("pDataIncep"),
                           start.isNull() ? QVariant() : QVariant(start.startOfDay()));
    // The first search opens the list; later ones refresh it with the new parameter.
    if (dsLogKasviraC.isOpen())
        dsLogKasviraC.refresh();
    else
        dsLogKasviraC.open();
}

void TfKasviraC::ButtonInchidePanelClick() {
    Panel2->hide();
    // Cleared and redrawn, so a reopened panel starts with an empty sheet.
    SpreadSheet1->document().ClearAll();
    SpreadSheet1->refresh();
}
