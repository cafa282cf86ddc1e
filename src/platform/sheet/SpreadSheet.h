#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/sheet/TableSheet.h"

namespace ledgora::sheet {

/// States of a spreadsheet document.
enum class TSpreadSheetState : unsigned {
    /// A reader is storing cells: new cells get no style worked out from their neighbours.
    sssReadingCells = 1u << 0,
};
inline constexpr TSpreadSheetState sssReadingCells = TSpreadSheetState::sssReadingCells;

/// The spreadsheet document: an ordered list of table sheets, one of them active. It knows no
/// widgets; a view shows it and listens to changed().
class TSpreadSheet : public QObject {
    Q_OBJECT

public:
    explicit TSpreadSheet(QObject* parent = nullptr);
    ~TSpreadSheet() override;

    /// Removes every sheet; no sheet is active afterwards.
    void ClearAll();
    /// Appends an empty table sheet; a caption is made up when none is given. It becomes the
    /// active sheet when there is none.
    TSpreadSheetTableView& AddSheet(const QString& caption = QString());
    /// The active sheet, or null when the document has none.
    TSpreadSheetTableView* ActiveSheetAsTable() const;
    int SheetCount() const { return int(m_sheets.size()); }
    TSpreadSheetTableView& Sheets(int i) const { return *m_sheets[std::size_t(i)]; }

    /// Loads a document file (opened for reading only, others may go on using it); a file of
    /// 2 GiB or more is refused before anything else. Its format is chosen by the file name's
    /// extension in any letter case and by content only when no format claims the extension. The
    /// current document is saved and cleared, the reader fills it, and one empty table sheet is
    /// added when the reader added none. On any failure the saved document is put back and the
    /// failure passes on unchanged.
    void LoadFromFile(const QString& fileName);

    void Include(TSpreadSheetState state) { m_states |= unsigned(state); }
    void Exclude(TSpreadSheetState state) { m_states &= ~unsigned(state); }
    bool HasState(TSpreadSheetState state) const { return m_states & unsigned(state); }

    /// Receives a load's progress in percent; may be empty.
    std::function<void(int percent)> OnProgress;

signals:
    /// The sheets or their cells changed (after a clear, a load or a restored load).
    void changed();

private:
    struct Document {
        std::vector<std::unique_ptr<TSpreadSheetTableView>> sheets;
        int active = -1;
    };
    Document takeDocument();
    void putBack(Document document);

    std::vector<std::unique_ptr<TSpreadSheetTableView>> m_sheets;
    int m_active = -1;
    int m_captionCounter = 0;
    unsigned m_states = 0;
};

}  // namespace ledgora::sheet
