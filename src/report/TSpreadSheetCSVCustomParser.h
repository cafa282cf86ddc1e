#pragma once

// The CSV tokenizer: one pass over decoded UTF-16 text, in place, reporting lines and values
// through BeginRow, AddValue and EndRow. It never fails on content: malformed quoting still
// gives values. Roles: the quote and the value separator of its settings copy, CR and LF; the
// blanks (TAB and space only) are skipped right after a separator and trimmed from an unquoted
// value that a separator ends. Runs of ordinary characters are skipped eight at a time.

#include <QChar>
#include <QString>
#include <QStringView>
#include <memory>

#include "report/TSpreadSheetCSVFormatSettings.h"

namespace ledgora::report {

class TSpreadSheetCSVCustomParser {
public:
    /// Works on count characters from chars, which the caller keeps alive and unchanged until
    /// Parse returns. Copies the process's CSV settings.
    TSpreadSheetCSVCustomParser(const QChar* chars, qsizetype count);
    virtual ~TSpreadSheetCSVCustomParser();
    TSpreadSheetCSVCustomParser(const TSpreadSheetCSVCustomParser&) = delete;
    TSpreadSheetCSVCustomParser& operator=(const TSpreadSheetCSVCustomParser&) = delete;

    /// Walks the whole text once. No event for an empty text; otherwise BeginRow and EndRow
    /// alternate, one pair per line, with AddValue for every value in between. A second call
    /// does nothing. Overrides call this first.
    virtual void Parse();

protected:
    /// A line starts here. Overrides call this first.
    virtual void BeginRow();
    /// The line ends here; this delivers its last value. Overrides call this first.
    virtual void EndRow();
    /// A value; the text lives until AddValue returns.
    virtual void AddValue(QStringView text, bool quoted);

    /// Characters left, from the current position to the end of the text.
    qsizetype FCount() const { return m_end - FChars; }

    /// The tokenizer's own copy of the process's CSV settings.
    const std::unique_ptr<TSpreadSheetCSVFormatSettings> FSettings;

private:
    void BeginValue();
    void EndValue();
    void SkipQuoted();
    char16_t PeekNext() const { return m_end - FChars >= 2 ? FChars[1] : char16_t(0); }

    const char16_t* FChars;
    const char16_t* m_end;
    const char16_t* FValueCursor = nullptr;
    bool FValueContainsQuote = false;
    char16_t m_quote;
    char16_t m_separator;
    QString m_collapsed;  // the delivered value when doubled quotes had to be collapsed
};

}  // namespace ledgora::report
