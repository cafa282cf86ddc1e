#pragma once

// The cell store of a table sheet. Sparse and compact: only filled rows and cells exist. Cells
// live in three parallel arrays (column, kind, 8-byte payload: 13 bytes a cell) ordered by row,
// then by column; each row records where its cells begin. Texts live in one character pool per
// sheet, in one byte per character when every character fits Latin-1 and in UTF-16 otherwise, and
// a text cell's payload packs its pool offset and length. Row-major filling, which is how a file
// is read, only ever appends; creating a row or cell before existing ones shifts the arrays.

#include <QString>
#include <QStringView>
#include <bit>
#include <cstdint>
#include <optional>

#include "platform/sheet/CellValue.h"
#include "platform/sheet/PodArray.h"

namespace ledgora::sheet {

class TSpreadSheet;
class TSpreadSheetTableView;

/// A cell of a table sheet. A handle: it stays valid until a row or a cell is created before it
/// in the same sheet, or the sheet goes away.
class TSpreadSheetCell {
public:
    int rowIndex() const { return m_row; }
    int columnIndex() const;
    CellKind kind() const;
    /// True for a cell that holds no value.
    bool IsEmpty() const { return kind() == CellKind::Empty; }
    /// The typed value; null for an empty cell and for text.
    CellValue AsVariant() const;
    /// The text of the cell under the application-wide regional settings: the text unchanged, a
    /// number, currency amount, boolean or date-time in its text form.
    QString AsString() const;
    /// Appends what AsString gives to out, without a text of its own in between.
    void appendAsString(QString& out) const;
    /// The stored text itself; empty unless the cell holds text.
    QString text() const;

    /// Stores a typed value; the null value empties the cell.
    inline void SetAsVariant(const CellValue& value);
    /// Stores the text unchanged (no formula is ever made of it).
    void SetAsString(QStringView text);

private:
    friend class TSpreadSheetTableView;
    friend class TSpreadSheetTableRow;
    TSpreadSheetCell(TSpreadSheetTableView* sheet, std::uint32_t cell, int row)
        : m_sheet(sheet), m_cell(cell), m_row(row) {}

    TSpreadSheetTableView* m_sheet;
    std::uint32_t m_cell;
    int m_row;
};

/// A row of a table sheet; a handle with the same validity as a cell's.
class TSpreadSheetTableRow {
public:
    inline int Index() const;
    /// The row's place among the sheet's row objects: rowAt(slot()) is this row.
    std::size_t slot() const { return m_slot; }
    /// The cell at column, created when absent (its column with it).
    inline TSpreadSheetCell CreateCell(int column);
    /// The cell at column, if the row has one.
    std::optional<TSpreadSheetCell> Cells(int column) const;
    int cellCount() const;
    /// The row's i-th cell in column order, 0 <= i < cellCount().
    TSpreadSheetCell cellAt(int i) const;

private:
    friend class TSpreadSheetTableView;
    TSpreadSheetTableRow(TSpreadSheetTableView* sheet, std::uint32_t slot)
        : m_sheet(sheet), m_slot(slot) {}

    TSpreadSheetTableView* m_sheet;
    std::uint32_t m_slot;
};

/// The memory a sheet's values take, for measuring the store. Blocks round their capacity up to
/// whole pages (2 MiB for large ones) on top of this.
struct SheetMemory {
    std::size_t cells = 0;
    std::size_t cellBytes = 0;  ///< cell and row arrays
    std::size_t textBytes = 0;  ///< the character pool
};

/// A table sheet: rows and columns numbered from 0, cells created by index.
class TSpreadSheetTableView {
public:
    TSpreadSheetTableView(TSpreadSheet* owner, QString caption);

    TSpreadSheet* SpreadSheet() const { return m_owner; }
    const QString& Caption() const { return m_caption; }

    /// The row objects.
    class RowList {
    public:
        /// The row at index, created when absent.
        TSpreadSheetTableRow CreateItem(int index) { return m_sheet->createRow(index); }
        /// The row at index, if the sheet has one.
        std::optional<TSpreadSheetTableRow> Items(int index) const {
            return m_sheet->findRow(index);
        }
        /// The index of the last row object plus one; 0 without rows.
        int Count() const { return m_sheet->rowCount(); }

    private:
        friend class TSpreadSheetTableView;
        explicit RowList(TSpreadSheetTableView* sheet) : m_sheet(sheet) {}
        TSpreadSheetTableView* m_sheet;
    };

    /// A column object: exists once a cell was created in its column.
    class Column {
    public:
        int Index() const { return m_index; }
        /// The cell of this column at row, if the sheet has one.
        std::optional<TSpreadSheetCell> Cells(int row) const {
            return m_sheet->findCell(row, m_index);
        }

    private:
        friend class TSpreadSheetTableView;
        Column(TSpreadSheetTableView* sheet, int index) : m_sheet(sheet), m_index(index) {}
        TSpreadSheetTableView* m_sheet;
        int m_index;
    };

    /// The column objects.
    class ColumnList {
    public:
        /// The column at index, if a cell was ever created in it.
        std::optional<Column> Items(int index) const;
        /// The index of the last column object plus one; 0 without columns.
        int Count() const { return m_sheet->m_columnCount; }

    private:
        friend class TSpreadSheetTableView;
        explicit ColumnList(TSpreadSheetTableView* sheet) : m_sheet(sheet) {}
        TSpreadSheetTableView* m_sheet;
    };

    RowList Rows() { return RowList(this); }
    RowList Rows() const { return RowList(const_cast<TSpreadSheetTableView*>(this)); }
    ColumnList Columns() const { return ColumnList(const_cast<TSpreadSheetTableView*>(this)); }

    /// The cell at (row, column), if the sheet holds one.
    std::optional<TSpreadSheetCell> cell(int row, int column) const {
        return findCell(row, column);
    }
    /// Number of cells held.
    std::size_t cellCount() const { return m_cellColumns.size(); }
    /// Number of row objects held.
    std::size_t rowObjectCount() const { return m_rowIndexes.size(); }
    /// The i-th row object in index order, 0 <= i < rowObjectCount().
    TSpreadSheetTableRow rowAt(std::size_t i) const {
        return TSpreadSheetTableRow(const_cast<TSpreadSheetTableView*>(this), std::uint32_t(i));
    }

    SheetMemory memory() const;
    /// Gives unused capacity back; for a sheet that is done being filled.
    void squeeze();

    /// Copies the cells of another sheet; the owner stays this sheet's.
    void assignCells(const TSpreadSheetTableView& other);

private:
    friend class TSpreadSheetCell;
    friend class TSpreadSheetTableRow;

    static constexpr int kNearColumns = 1 << 16;

    // What a cell holds in the store; texts are told apart by how their characters are pooled.
    enum StoredKind : std::uint8_t {
        Empty,
        Latin1Text,
        Utf16Text,
        Number,
        Currency,
        Boolean,
        DateTime
    };

    TSpreadSheetTableRow createRow(int index);
    std::optional<TSpreadSheetTableRow> findRow(int index) const;
    std::optional<TSpreadSheetCell> findCell(int row, int column) const;
    int rowCount() const { return m_rowIndexes.empty() ? 0 : m_rowIndexes.back() + 1; }
    std::uint32_t rowBegin(std::uint32_t slot) const { return m_rowFirstCell[slot]; }
    std::uint32_t rowEnd(std::uint32_t slot) const {
        return slot + 1 < m_rowFirstCell.size() ? m_rowFirstCell[slot + 1]
                                                : std::uint32_t(m_cellColumns.size());
    }
    std::uint32_t createCell(std::uint32_t slot, int column) {
        // Row-major filling only ever appends to the last row.
        const std::size_t cells = m_cellColumns.size();
        if (slot + 1 == m_rowFirstCell.size() && column >= 0 && cells < UINT32_MAX &&
            (m_rowFirstCell[slot] == cells || column > m_cellColumns.back())) {
            m_cellColumns.push_back(column);
            m_cellKinds.push_back(Empty);
            m_cellPayloads.push_back(0);
            noteColumn(column);
            return std::uint32_t(cells);
        }
        return insertCell(slot, column);
    }
    std::uint32_t insertCell(std::uint32_t slot, int column);
    void noteColumn(int column) {
        const std::size_t word = std::size_t(column) / 64;
        if (column < kNearColumns && word < m_nearColumns.size() &&
            (m_nearColumns[word] >> (column % 64) & 1))
            return;
        addColumn(column);
    }
    void addColumn(int column);
    bool hasColumn(int column) const;
    void storeText(std::uint32_t cell, QStringView text);
    QString storedText(std::uint32_t cell) const;
    void appendStoredText(QString& out, std::uint32_t cell) const;

    TSpreadSheet* m_owner;
    QString m_caption;
    PodArray<std::int32_t> m_rowIndexes;     // sorted
    PodArray<std::uint32_t> m_rowFirstCell;  // parallel to m_rowIndexes
    PodArray<std::int32_t> m_cellColumns;
    PodArray<std::uint8_t> m_cellKinds;
    PodArray<std::uint64_t> m_cellPayloads;
    PodArray<char> m_pool;
    PodArray<std::uint64_t> m_nearColumns;  // bit set of the columns below kNearColumns
    PodArray<std::int32_t> m_farColumns;    // sorted, the columns from kNearColumns on
    int m_columnCount = 0;
};

// Inline: the reader calls these for every value of a file.

inline void TSpreadSheetCell::SetAsVariant(const CellValue& value) {
    std::uint8_t kind = TSpreadSheetTableView::Empty;
    std::uint64_t payload = 0;
    switch (value.kind()) {
        case CellKind::Number:
            kind = TSpreadSheetTableView::Number;
            payload = std::bit_cast<std::uint64_t>(value.asDouble());
            break;
        case CellKind::DateTime:
            kind = TSpreadSheetTableView::DateTime;
            payload = std::bit_cast<std::uint64_t>(value.asDouble());
            break;
        case CellKind::Currency:
            kind = TSpreadSheetTableView::Currency;
            payload = std::uint64_t(value.asCurrency());
            break;
        case CellKind::Boolean:
            kind = TSpreadSheetTableView::Boolean;
            payload = value.asBoolean() ? 1 : 0;
            break;
        default:
            break;
    }
    m_sheet->m_cellKinds[m_cell] = kind;
    m_sheet->m_cellPayloads[m_cell] = payload;
}

inline int TSpreadSheetTableRow::Index() const { return m_sheet->m_rowIndexes[m_slot]; }

inline TSpreadSheetCell TSpreadSheetTableRow::CreateCell(int column) {
    return TSpreadSheetCell(m_sheet, m_sheet->createCell(m_slot, column), Index());
}

}  // namespace ledgora::sheet
