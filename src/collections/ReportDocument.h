#pragma once

#include <QString>
#include <QStringView>

namespace ledgora::collections {

/// The cells of a loaded report as the upload reads them: texts by row and column, both from 0.
/// A cell the sheet does not hold reads as empty.
class ReportCells {
public:
    virtual ~ReportCells() = default;
    /// Index of the last row that holds a cell, plus one; 0 for a sheet without cells.
    virtual int rowCount() const = 0;
    /// True for a missing cell and for a cell without a value.
    virtual bool isEmpty(int row, int column) const = 0;
    /// The cell's text; empty for a missing cell.
    virtual QString text(int row, int column) const = 0;
    /// Appends the cell's text to out; the document is written this way, a cell at a time.
    virtual void appendText(QString& out, int row, int column) const { out += text(row, column); }
};

/// Spreadsheet columns of the report that the upload reads.
inline constexpr int kColumnId = 2;          // C
inline constexpr int kColumnDataPlatii = 3;  // D
inline constexpr int kColumnProcesat = 5;    // F
inline constexpr int kColumnMoneda = 9;      // J

/// Checks the header words of row 0 in columns C, D, F and J, in that order, ignoring the case of
/// A to Z only; throws ledgora::core::Failure with the first failing column's message.
void checkReportHeader(const ReportCells& cells);

/// The JSON report document: one compact array with an object per data row (rows 1 onwards) whose
/// column C cell is not empty, members "id", "dataPlatii", "procesat", "moneda", "numeFisier".
QString reportDocumentText(const ReportCells& cells, const QString& fileName);

/// Appends `text` as a JSON string in double quotes. The seven characters that have a
/// two-character escape get it; the other control characters are written as \u00xx, since the
/// database refuses them raw; everything else, "/" and non-ASCII included, stays as it is.
void appendJsonString(QString& out, QStringView text);

}  // namespace ledgora::collections
