/*
 * Stores a table sheet's cells in parallel flat arrays: sorted row indexes with the position of
 * each row's first cell, then per cell its column, a kind byte and a 64-bit payload, with texts in
 * one byte pool. Cells are sorted by column within a row, and each row's cells follow the previous
 * row's, so an insertion shifts all later cells and moves later rows' first cells up. Rows and
 * cells are handles holding the sheet and a position, so a handle taken before an earlier
 * insertion then points elsewhere. Used columns are kept as a bit set for low columns and a sorted
 * list above.
 */
#include "platform/sheet/TableSheet.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

#include "platform/sheet/CellText.h"
#include "platform/sheet/SheetError.h"

namespace ledgora::sheet {

namespace {

// A text payload is its pool offset shifted left by 31 bits above its length: offset 10 and length
// 3 give 10 << 31 | 3. Lengths reach 2^31 - 1 and offsets stay under 2^33.
constexpr int kLengthBits = 31;
constexpr std::uint64_t kLengthMask = (std::uint64_t(1) << kLengthBits) - 1;
constexpr std::uint64_t kMaxPoolOffset = std::uint64_t(1) << (64 - kLengthBits);

// memcpy reinterprets the stored bits as a double without breaking aliasing rules.
double bitsDouble(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Narrows the characters into out; false when one of them does not fit Latin-1 (out then holds
// garbage). Eight at a time where the processor has SSE2.
bool narrowToLatin1(const char16_t* in, std::size_t length, char* out) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= length; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        // The high bytes of all eight must be zero.
        const __m128i high = _mm_srli_epi16(v, 8);
        // movemask gives one bit per byte, so 0xFFFF means all eight high bytes compared equal to
        // zero.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, zero)) != 0xFFFF) return false;
        // Every value is below 0x100 here, so the saturating pack keeps each one; the low 8 bytes
        // are the narrowed characters.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
    }
#endif
    // ORing the rest tests them all at once: any stays below 0x100 only if each does, so 0x00E9
    // passes and 0x20AC fails.
    char16_t any = 0;
    for (; i < length; ++i) {
        any |= in[i];
        out[i] = char(in[i]);
    }
    return any < 0x100;
}

}  // namespace

// --- cells ---

int TSpreadSheetCell::columnIndex() const { return m_sheet->m_cellColumns[m_cell]; }

CellKind TSpreadSheetCell::kind() const {
    // Both text encodings are one kind to callers; any other byte, Empty included, reads as empty.
    switch (m_sheet->m_cellKinds[m_cell]) {
        case TSpreadSheetTableView::Latin1Text:
        case TSpreadSheetTableView::Utf16Text:
            return CellKind::Text;
        case TSpreadSheetTableView::Number:
            return CellKind::Number;
        case TSpreadSheetTableView::Currency:
            return CellKind::Currency;
        case TSpreadSheetTableView::Boolean:
            return CellKind::Boolean;
        case TSpreadSheetTableView::DateTime:
            return CellKind::DateTime;
        default:
            return CellKind::Empty;
    }
}

CellValue TSpreadSheetCell::AsVariant() const {
    // Text cells give an empty value here; AsString and text read their characters.
    const std::uint64_t payload = m_sheet->m_cellPayloads[m_cell];
    switch (m_sheet->m_cellKinds[m_cell]) {
        case TSpreadSheetTableView::Number:
            return CellValue::number(bitsDouble(payload));
        case TSpreadSheetTableView::Currency:
            // Currency payloads are signed 64-bit integers stored as their bits; a boolean is true
            // for any nonzero payload.
            return CellValue::currency(std::int64_t(payload));
        case TSpreadSheetTableView::Boolean:
            return CellValue::boolean(payload != 0);
        case TSpreadSheetTableView::DateTime:
            return CellValue::dateTime(bitsDouble(payload));
        default:
            return CellValue();
    }
}

QString TSpreadSheetCell::text() const { return m_sheet->storedText(m_cell); }

QString TSpreadSheetCell::AsString() const {
    if (kind() == CellKind::Text) return text();
    return cellValueText(AsVariant());
}

void TSpreadSheetCell::appendAsString(QString& out) const {
    // Appending straight from the pool spares the temporary QString that AsString makes.
    if (kind() == CellKind::Text)
        m_sheet->appendStoredText(out, m_cell);
    else
        appendCellValueText(out, AsVariant());
}

void TSpreadSheetCell::SetAsString(QStringView text) { m_sheet->storeText(m_cell, text); }

// --- rows ---

std::optional<TSpreadSheetCell> TSpreadSheetTableRow::Cells(int column) const {
    const std::int32_t* columns = m_sheet->m_cellColumns.data();
    const std::int32_t* first = columns + m_sheet->rowBegin(m_slot);
    const std::int32_t* last = columns + m_sheet->rowEnd(m_slot);
    // A row filled from column 0 without gaps, as most report rows are, holds column c at c.
    if (column >= 0 && column < last - first && first[column] == column)
        return TSpreadSheetCell(m_sheet, std::uint32_t(first + column - columns), Index());
    // Otherwise a binary search over the row's sorted columns. In a row holding columns 0, 1, 2
    // and 5, column 2 is found directly, 5 by the search, and 3 fails because its search lands on
    // 5.
    const std::int32_t* at = std::lower_bound(first, last, column);
    if (at == last || *at != column) return std::nullopt;
    return TSpreadSheetCell(m_sheet, std::uint32_t(at - columns), Index());
}

int TSpreadSheetTableRow::cellCount() const {
    return int(m_sheet->rowEnd(m_slot) - m_sheet->rowBegin(m_slot));
}

TSpreadSheetCell TSpreadSheetTableRow::cellAt(int i) const {
    // No bounds check: i must be below cellCount().
    return TSpreadSheetCell(m_sheet, m_sheet->rowBegin(m_slot) + std::uint32_t(i), Index());
}

// --- the sheet ---

TSpreadSheetTableView::TSpreadSheetTableView(TSpreadSheet* owner, QString caption)
    : m_owner(owner), m_caption(std::move(caption)) {}

std::optional<TSpreadSheetTableView::Column> TSpreadSheetTableView::ColumnList::Items(
    int index) const {
    // Columns never noted, and negative ones, give no column.
    if (!m_sheet->hasColumn(index)) return std::nullopt;
    return Column(m_sheet, index);
}

TSpreadSheetTableRow TSpreadSheetTableView::createRow(int index) {
    if (index < 0) throw SheetError(QStringLiteral("Row index out of range (%1)").arg(index));
    const std::size_t rows = m_rowIndexes.size();
    // A row past the last one is appended without searching, with an empty cell range starting at
    // the end of the cell arrays.
    if (rows == 0 || index > m_rowIndexes.back()) {
        m_rowIndexes.push_back(index);
        m_rowFirstCell.push_back(std::uint32_t(m_cellColumns.size()));
        return TSpreadSheetTableRow(this, std::uint32_t(rows));
    }
    const std::int32_t* first = m_rowIndexes.data();
    // index is at most the last row's here, so slot always lands on an existing row.
    const std::size_t slot = std::lower_bound(first, first + rows, index) - first;
    if (m_rowIndexes[slot] != index) {
        // The new row is empty: its cells begin where the next row's do.
        m_rowIndexes.insert(slot, index);
        m_rowFirstCell.insert(slot, m_rowFirstCell[slot]);
    }
    // An index already present returns its row untouched.
    return TSpreadSheetTableRow(this, std::uint32_t(slot));
}

std::optional<TSpreadSheetTableRow> TSpreadSheetTableView::findRow(int index) const {
    const std::int32_t* first = m_rowIndexes.data();
    const std::int32_t* last = first + m_rowIndexes.size();
    const std::int32_t* at = std::lower_bound(first, last, index);
    if (at == last || *at != index) return std::nullopt;
    // The row handle holds a non-const sheet, hence the cast.
    return TSpreadSheetTableRow(const_cast<TSpreadSheetTableView*>(this),
                                std::uint32_t(at - first));
}

std::optional<TSpreadSheetCell> TSpreadSheetTableView::findCell(int row, int column) const {
    const auto found = findRow(row);
    if (!found) return std::nullopt;
    return found->Cells(column);
}

std::uint32_t TSpreadSheetTableView::insertCell(std::uint32_t slot, int column) {
    if (column < 0) throw SheetError(QStringLiteral("Column index out of range (%1)").arg(column));
    const std::uint32_t begin = rowBegin(slot);
    const std::uint32_t end = rowEnd(slot);
    std::uint32_t at = end;
    // When the row is empty or the column lies past its last cell, the new cell goes at the row's
    // end without searching; otherwise an existing cell at that column is returned as it is.
    if (begin != end && column <= m_cellColumns[end - 1]) {
        const std::int32_t* columns = m_cellColumns.data();
        at = std::uint32_t(std::lower_bound(columns + begin, columns + end, column) - columns);
        if (m_cellColumns[at] == column) return at;
    }
    // Cell positions are 32-bit, so the arrays stop before UINT32_MAX entries.
    if (m_cellColumns.size() >= UINT32_MAX)
        throw SheetError(QStringLiteral("Too many cells in one sheet"));
    // Only the last row's end is the end of the arrays. Elsewhere the three arrays shift and every
    // later row begins one cell further on, which costs time in proportion to the number of rows.
    if (at == m_cellColumns.size()) {
        m_cellColumns.push_back(column);
        m_cellKinds.push_back(Empty);
        m_cellPayloads.push_back(0);
    } else {
        m_cellColumns.insert(at, column);
        m_cellKinds.insert(at, Empty);
        m_cellPayloads.insert(at, 0);
        for (std::size_t next = slot + 1; next < m_rowFirstCell.size(); ++next)
            ++m_rowFirstCell[next];
    }
    noteColumn(column);
    return at;
}

void TSpreadSheetTableView::addColumn(int column) {
    if (column < kNearColumns) {
        // Low columns are bits: column 70 is bit 6 of word 1.
        const std::size_t word = std::size_t(column) / 64;
        if (word >= m_nearColumns.size()) {
            const std::size_t old = m_nearColumns.size();
            // extend leaves the added words uninitialised, so they are zeroed before a bit is set.
            std::uint64_t* added = m_nearColumns.extend(word + 1 - old);
            std::memset(added, 0, (word + 1 - old) * sizeof(std::uint64_t));
        }
        m_nearColumns[word] |= std::uint64_t(1) << (column % 64);
    } else if (!hasColumn(column)) {
        const std::int32_t* first = m_farColumns.data();
        // High columns live in a sorted list, each inserted once.
        m_farColumns.insert(std::lower_bound(first, first + m_farColumns.size(), column) - first,
                            column);
    }
    // The column count is one past the highest column noted, gaps included.
    if (column >= m_columnCount) m_columnCount = column + 1;
}

bool TSpreadSheetTableView::hasColumn(int column) const {
    if (column < 0) return false;
    if (column < kNearColumns) {
        const std::size_t word = std::size_t(column) / 64;
        return word < m_nearColumns.size() && (m_nearColumns[word] >> (column % 64) & 1);
    }
    const std::int32_t* first = m_farColumns.data();
    const std::int32_t* last = first + m_farColumns.size();
    return std::binary_search(first, last, column);
}

void TSpreadSheetTableView::storeText(std::uint32_t cell, QStringView text) {
    const std::size_t length = std::size_t(text.size());
    const std::size_t offset = m_pool.size();
    // The check allows for the UTF-16 fallback's two bytes per character, so either form fits the
    // payload's offset field.
    if (length > kLengthMask || offset + 2 * length >= kMaxPoolOffset)
        throw SheetError(QStringLiteral("Too much text in one sheet"));
    const char16_t* in = text.utf16();
    // The text is first written as Latin-1 straight into the pool; if a character does not fit,
    // that attempt is dropped and the UTF-16 code units are copied as they are.
    char* out = m_pool.extend(length);
    std::uint8_t kind = Latin1Text;
    if (!narrowToLatin1(in, length, out)) {
        m_pool.truncate(offset);
        std::memcpy(m_pool.extend(2 * length), in, 2 * length);
        kind = Utf16Text;
    }
    m_cellKinds[cell] = kind;
    // The pool only grows: text stored over a cell's earlier text leaves the earlier bytes behind.
    m_cellPayloads[cell] = std::uint64_t(offset) << kLengthBits | length;
}

void TSpreadSheetTableView::appendStoredText(QString& out, std::uint32_t cell) const {
    const std::uint8_t kind = m_cellKinds[cell];
    // Cells without text append nothing.
    if (kind != Latin1Text && kind != Utf16Text) return;
    const std::uint64_t payload = m_cellPayloads[cell];
    const qsizetype length = qsizetype(payload & kLengthMask);
    const char* at = m_pool.data() + (payload >> kLengthBits);
    if (kind == Latin1Text)
        out += QLatin1String(at, length);
    else {
        // The pool packs texts byte by byte: the characters need not be aligned there.
        const qsizetype from = out.size();
        out.resize(from + length);
        std::memcpy(out.data() + from, at, std::size_t(length) * 2);
    }
}

QString TSpreadSheetTableView::storedText(std::uint32_t cell) const {
    const std::uint8_t kind = m_cellKinds[cell];
    // A cell without text gives a null QString.
    if (kind != Latin1Text && kind != Utf16Text) return QString();
    const std::uint64_t payload = m_cellPayloads[cell];
    const qsizetype length = qsizetype(payload & kLengthMask);
    const char* at = m_pool.data() + (payload >> kLengthBits);
    if (kind == Latin1Text) return QString::fromLatin1(at, length);
    QString text(length, Qt::Uninitialized);
    std::memcpy(text.data(), at, std::size_t(length) * 2);
    return text;
}

SheetMemory TSpreadSheetTableView::memory() const {
    SheetMemory m;
    m.cells = m_cellColumns.size();
    // Counts the bytes in use, not the blocks' capacity; text is counted separately in textBytes.
    m.cellBytes = m_rowIndexes.usedBytes() + m_rowFirstCell.usedBytes() +
                  m_cellColumns.usedBytes() + m_cellKinds.usedBytes() + m_cellPayloads.usedBytes() +
                  m_nearColumns.usedBytes() + m_farColumns.usedBytes();
    m.textBytes = m_pool.usedBytes();
    return m;
}

void TSpreadSheetTableView::squeeze() {
    // Cuts each cell array and the pool down to its size; the column sets keep their capacity. An
    // array that drops below kLargeBlockBytes moves back to a malloc block.
    m_rowIndexes.shrinkToFit();
    m_rowFirstCell.shrinkToFit();
    m_cellColumns.shrinkToFit();
    m_cellKinds.shrinkToFit();
    m_cellPayloads.shrinkToFit();
    m_pool.shrinkToFit();
}

void TSpreadSheetTableView::assignCells(const TSpreadSheetTableView& other) {
    // Copies the cells and column sets only; the caption and owner stay this sheet's. Each copy
    // gets a block sized to the source's values.
    m_rowIndexes = other.m_rowIndexes;
    m_rowFirstCell = other.m_rowFirstCell;
    m_cellColumns = other.m_cellColumns;
    m_cellKinds = other.m_cellKinds;
    m_cellPayloads = other.m_cellPayloads;
    m_pool = other.m_pool;
    m_nearColumns = other.m_nearColumns;
    m_farColumns = other.m_farColumns;
    m_columnCount = other.m_columnCount;
}

}  // namespace ledgora::sheet
