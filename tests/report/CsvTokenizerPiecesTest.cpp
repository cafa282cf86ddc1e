#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <memory>
#include <random>

#include "report/TSpreadSheetCSVCustomParser.h"

// A text handed over in pieces must give the very events, values and positions of the same text
// handed over whole, wherever the pieces happen to end.

using ledgora::TSpreadSheetCSVCustomParser;
using ledgora::TSpreadSheetCSVTextPieces;

namespace {

// Pieces of random sizes from 1 to `most` characters, whatever room the tokenizer offers.
class RandomPieces : public TSpreadSheetCSVTextPieces {
public:
    RandomPieces(QString text, int most, unsigned seed)
        : m_text(std::move(text)), m_most(most), m_random(seed) {}
    qsizetype Size() const override { return m_text.size(); }
    qsizetype ReadInto(char16_t* out, qsizetype room) override {
        const qsizetype left = m_text.size() - m_at;
        const qsizetype n = std::min({left, room, qsizetype(m_random() % unsigned(m_most)) + 1});
        std::copy_n(reinterpret_cast<const char16_t*>(m_text.constData()) + m_at, n, out);
        m_at += n;
        return n;
    }

private:
    QString m_text;
    qsizetype m_at = 0;
    int m_most;
    std::mt19937 m_random;
};

// Every event with the characters left when it came.
class EventLog : public TSpreadSheetCSVCustomParser {
public:
    using TSpreadSheetCSVCustomParser::TSpreadSheetCSVCustomParser;
    QStringList events;

protected:
    void BeginRow() override {
        TSpreadSheetCSVCustomParser::BeginRow();
        events << QStringLiteral("begin %1").arg(FCount());
    }
    void EndRow() override {
        TSpreadSheetCSVCustomParser::EndRow();
        events << QStringLiteral("end %1").arg(FCount());
    }
    void AddValue(QStringView text, bool quoted) override {
        events << QStringLiteral("value %1 [%2] %3").arg(quoted).arg(text).arg(FCount());
    }
};

QStringList wholeEvents(const QString& text) {
    EventLog parser(text.constData(), text.size());
    parser.Parse();
    return parser.events;
}

QStringList piecewiseEvents(const QString& text, int most, unsigned seed) {
    EventLog parser(std::make_unique<RandomPieces>(text, most, seed));
    parser.Parse();
    parser.Parse();  // a second parse does nothing here either
    return parser.events;
}

QString randomCsv(std::mt19937& random, int length) {
    static const char16_t alphabet[] = u"ab,,\"\"\r\n \t\u0103";
    QString text;
    for (int i = 0; i < length; ++i) text += QChar(alphabet[random() % (std::size(alphabet) - 1)]);
    return text;
}

}  // namespace

TEST(CsvTokenizerPieces, SameEventsAsTheWholeText) {
    std::mt19937 random(7);
    for (int k = 0; k < 20000; ++k) {
        const QString text = randomCsv(random, int(random() % 40));
        const QStringList expected = wholeEvents(text);
        for (int most : {1, 2, 3, 8}) {
            ASSERT_EQ(piecewiseEvents(text, most, unsigned(k)), expected)
                << text.toStdString() << " pieces up to " << most;
        }
    }
}

TEST(CsvTokenizerPieces, LongValuesGrowTheWindow) {
    // A quoted value longer than the window, with doubled quotes and line breaks in it.
    QString value;
    for (int i = 0; i < 100000; ++i)
        value += i % 97 == 0 ? QStringLiteral("\"\"\r\n") : QStringLiteral("x");
    const QString text = QStringLiteral("a,\"") + value + QStringLiteral("\",b\r\nc,d");
    EXPECT_EQ(piecewiseEvents(text, 70000, 1), wholeEvents(text));
    const QString unterminated = QStringLiteral("a,\"") + value;
    EXPECT_EQ(piecewiseEvents(unterminated, 70000, 2), wholeEvents(unterminated));
}
