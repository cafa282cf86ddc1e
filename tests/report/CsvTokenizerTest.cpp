/*
 * Checks the CSV tokenizer on its own by parsing texts built from the tests' notation with a
 * subclass that records each BeginRow, AddValue and EndRow event. RecordingParser calls the base
 * row handlers, then turns each row into a numbered transcript line such as "1: [a], [b] quoted",
 * and flags any value outside a row or any row begun or ended twice. tokenize runs one parse per
 * text and fails the test if the nesting broke. The remaining tests cover character zero and
 * surrogates, a repeated Parse, and a handler that throws.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "CsvNotation.h"
#include "report/TSpreadSheetCSVCustomParser.h"

using ledgora::report::TSpreadSheetCSVCustomParser;
using ledgora::test::fromNotation;
using ledgora::test::toNotation;

namespace {

// Writes the events in the notation of the table below and checks that they nest properly.
class RecordingParser : public TSpreadSheetCSVCustomParser {
public:
    // Hands the parser the string's data pointer and length; every caller keeps the string alive
    // until Parse has returned.
    explicit RecordingParser(const QString& text)
        : TSpreadSheetCSVCustomParser(text.constData(), text.size()) {}

    QString transcript() const { return m_lines.join(QStringLiteral("; ")); }
    bool nestingBroken = false;

protected:
    void BeginRow() override {
        TSpreadSheetCSVCustomParser::BeginRow();
        if (m_inLine) nestingBroken = true;
        m_inLine = true;
        m_values.clear();
    }
    void EndRow() override {
        TSpreadSheetCSVCustomParser::EndRow();
        if (!m_inLine) nestingBroken = true;
        m_inLine = false;
        // Line numbers come from the lines already written, so the first row is 1, and an empty
        // row still gets a line such as "2: ".
        m_lines << QStringLiteral("%1: %2").arg(m_lines.size() + 1).arg(m_values.join(u", "));
    }
    void AddValue(QStringView text, bool quoted) override {
        if (!m_inLine) nestingBroken = true;
        // Each value is bracketed in notation, with " quoted" added when the tokenizer reports it
        // came from quotes.
        m_values << u'[' + toNotation(text) + u']' +
                        (quoted ? QStringLiteral(" quoted") : QString());
    }

private:
    QStringList m_lines;
    QStringList m_values;
    bool m_inLine = false;
};

QString tokenize(const QString& notation) {
    const QString text = fromNotation(notation);
    RecordingParser parser(text);
    parser.Parse();
    EXPECT_FALSE(parser.nestingBroken) << notation.toStdString();
    return parser.transcript();
}

}  // namespace

// Each expected string lists the rows in order as n: followed by their values; an empty expected
// string means no row at all.
TEST(CsvTokenizer, LinesAndValuesOfEveryInput) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // Empty text gives no row, and a line end at the very end opens an empty last row. CR, LF and
    // CR LF each end one line, while LF CR ends two. Blanks are trimmed after and before a
    // separator but kept at a line's start and before a line end or the text's end, and NBSP is no
    // blank. A quoted value counts as quoted only if a separator or an end follows directly;
    // otherwise its quotes stay in the text. A lone quote at the end is an empty quoted value.
    const std::vector<Case> cases = {
        {"", ""},
        {"a", "1: [a]"},
        {"a LF", "1: [a]; 2: []"},
        {"LF", "1: []; 2: []"},
        {"a LF LF b", "1: [a]; 2: []; 3: [b]"},
        {"a CR LF b", "1: [a]; 2: [b]"},
        {"a CR b", "1: [a]; 2: [b]"},
        {"a LF CR b", "1: [a]; 2: []; 3: [b]"},
        {"a CR CR LF b", "1: [a]; 2: []; 3: [b]"},
        {"a S b S", "1: [a], [b], []"},
        {"a S SP SP LF", "1: [a], []; 2: []"},
        {"Q a Q Q b Q", "1: [a Q b] quoted"},
        {"Q Q S x", "1: [] quoted, [x]"},
        {"Q Q Q a Q", "1: [Q a] quoted"},
        {"Q Q Q Q", "1: [Q] quoted"},
        {"Q a Q Q Q", "1: [a Q] quoted"},
        {"Q a S b Q S c", "1: [a S b] quoted, [c]"},
        {"Q a CR LF b Q S c", "1: [a CR LF b] quoted, [c]"},
        {"Q a b c Q SP SP S x", "1: [Q a b c Q], [x]"},
        {"Q a b c Q SP SP LF x", "1: [Q a b c Q SP SP]; 2: [x]"},
        {"SP SP x SP SP S y", "1: [SP SP x], [y]"},
        {"a S SP SP x SP SP S y", "1: [a], [x], [y]"},
        {"a S SP SP x SP SP LF b", "1: [a], [x SP SP]; 2: [b]"},
        {"a TAB S TAB b TAB", "1: [a], [b TAB]"},
        {"x S NBSP y NBSP S z", "1: [x], [NBSP y NBSP], [z]"},
        {"a S SP Q b Q S c", "1: [a], [b] quoted, [c]"},
        {"a S SP Q b Q SP S c", "1: [a], [Q b Q], [c]"},
        {"SP Q b Q S c", "1: [SP Q b Q], [c]"},
        {"a b Q c S d Q e S f", "1: [a b Q c S d Q e], [f]"},
        {"a b Q Q c S d", "1: [a b Q c], [d]"},
        {"a Q b S c LF d", "1: [a Q b S c LF d]"},
        {"Q", "1: [] quoted"},
        {"a S Q", "1: [a], [] quoted"},
        {"Q a b c", "1: [Q a b c]"},
        {"Q a b Q Q c", "1: [Q a b Q c]"},
        {"Q Q a Q S x LF y", "1: [Q a Q S x LF y]"},
        {"Q a Q b Q S c", "1: [Q a Q b Q S c]"},
        // Beyond the list: runs longer than the eight-character scan steps, a line end right
        // at a step's edge, blank separators at the end of the text.
        {"a b c d e f g h i j S k l m n o p q r s t LF u",
         "1: [a b c d e f g h i j], [k l m n o p q r s t]; 2: [u]"},
        {"Q a b c d e f g h i j k Q Q l m n o p q r s Q S x",
         "1: [a b c d e f g h i j k Q l m n o p q r s] quoted, [x]"},
        {"a b c d e f g CR LF h", "1: [a b c d e f g]; 2: [h]"},
        {"a S SP TAB", "1: [a], []"},
        {"S S", "1: [], [], []"},
    };
    // Inside an unquoted value, a quote opens a stretch where separators and line ends are text
    // and a doubled quote gives one quote. If no closing quote comes, that stretch runs to the end
    // of the text.
    for (const Case& c : cases)
        EXPECT_EQ(tokenize(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
            << "input: " << c.input;
}

TEST(CsvTokenizer, CharacterZeroAndSurrogatesAreOrdinary) {
    // Character zero at both ends, plus a surrogate pair before a quoted run. Both come out as
    // ordinary characters, the pair as two notation tokens, and the quotes after the pair stay in
    // the unquoted value.
    const QString text = QString(QChar(0)) + QStringLiteral("a,\U0001F600\"b\"") + QChar(0);
    RecordingParser parser(text);
    parser.Parse();
    const QString expected = QStringLiteral("1: [") + QChar(0) + QStringLiteral(" a], [") +
                             QString(QChar(0xD83D)) + u' ' + QChar(0xDE00) +
                             QStringLiteral(" Q b Q ") + QChar(0) + u']';
    EXPECT_EQ(parser.transcript(), expected);
}

TEST(CsvTokenizer, SecondParseDoesNothing) {
    const QString text = QStringLiteral("a,b\nc");
    RecordingParser parser(text);
    parser.Parse();
    // The second Parse adds no events, so each row appears once.
    parser.Parse();
    EXPECT_EQ(parser.transcript(), QStringLiteral("1: [a], [b]; 2: [c]"));
}

TEST(CsvTokenizer, FailingHandlerEndsTheParseAtOnce) {
    struct Failing : RecordingParser {
        using RecordingParser::RecordingParser;
        int values = 0;
        void AddValue(QStringView text, bool quoted) override {
            RecordingParser::AddValue(text, quoted);
            // Throws on the second value, b. The count of two shows Parse stopped there, before c
            // was read.
            if (++values == 2) throw std::runtime_error("stop");
        }
    };
    const QString text = QStringLiteral("a,b,c\nd");
    Failing parser(text);
    EXPECT_THROW(parser.Parse(), std::runtime_error);
    EXPECT_EQ(parser.values, 2);
}
