#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <optional>
#include <random>

#include "platform/sheet/SheetError.h"
#include "platform/sheet/Stream.h"
#include "platform/sheet/TextEncoding.h"
#include "platform/sheet/Utf8Pieces.h"

// Decoding piece by piece gives the whole decoding's text, and fails exactly when it fails.

using ledgora::sheet::SheetError;
using ledgora::sheet::TextEncoding;
using ledgora::sheet::TMemoryStream;
using ledgora::sheet::Utf8Pieces;

namespace {

std::optional<QString> whole(const QByteArray& bytes) {
    try {
        return TextEncoding::utf8().decode(bytes);
    } catch (const SheetError&) {
        return std::nullopt;
    }
}

// Reads the bytes after a prefix that is not theirs, in chunks small enough that characters and
// pieces are cut everywhere.
std::optional<QString> piecewise(const QByteArray& bytes, std::mt19937& random) {
    TMemoryStream stream("prefix" + bytes + "suffix");
    stream.SetPosition(6);
    try {
        Utf8Pieces pieces(stream, bytes.size(), 8 + qsizetype(random() % 40));
        EXPECT_EQ(stream.Position(), 6);
        QString text;
        char16_t buffer[64];
        for (;;) {
            const qsizetype room = 4 + qsizetype(random() % 60);
            const qsizetype n = pieces.ReadInto(buffer, room);
            if (n == 0) break;
            EXPECT_LE(n, room);
            text += QStringView(buffer, n);
        }
        EXPECT_EQ(text.size(), pieces.Size());
        return text;
    } catch (const SheetError& e) {
        EXPECT_EQ(e.message(), TextEncoding::noMappingMessage());
        return std::nullopt;
    }
}

}  // namespace

TEST(Utf8Pieces, SameTextAndSameFailuresAsTheWholeDecoding) {
    // Valid characters of every length, a mark, and bytes that break sequences.
    const QByteArray parts[] = {
        "a",
        ",",
        "\r\n",
        "\xC4\x83",
        "\xE2\x82\xAC",
        "\xF0\x9F\x98\x80",
        "\xEF\xBB\xBF",
        "\x80",
        "\xC4",
        "\xE2\x82",
        "\xF0\x9F\x98",
        "\xC0\xAF",
        "\xED\xA0\x80",
        "\xF4\x90\x80\x80",
        "\xFF",
        "\xEF\xBF\xBF",
        QByteArray("\0", 1),
    };
    std::mt19937 random(11);
    int failures = 0;
    for (int k = 0; k < 20000; ++k) {
        QByteArray bytes;
        const bool valid = k % 2 == 0;
        for (int n = int(random() % 30); n > 0; --n) {
            const QByteArray& part = parts[random() % (valid ? 7 : std::size(parts))];
            bytes += part;
        }
        const std::optional<QString> expected = whole(bytes);
        failures += !expected;
        ASSERT_EQ(piecewise(bytes, random), expected) << bytes.toHex().toStdString();
    }
    EXPECT_GT(failures, 1000);  // the failing side was exercised too
}

TEST(Utf8Pieces, LongTextsAcrossTheCheckingBlocks) {
    QByteArray bytes;
    for (int i = 0; i < 300000; ++i) bytes += i % 1000 == 0 ? "\xC8\x99" : "x";
    std::mt19937 random(3);
    EXPECT_EQ(piecewise(bytes, random), whole(bytes));
    bytes[200001] = char(0xC8);  // a lead byte with no continuation, deep inside
    EXPECT_EQ(piecewise(bytes, random), std::nullopt);
    EXPECT_EQ(whole(bytes), std::nullopt);
}

// The bytes are read twice; a file written to in between is decoded as the second reading finds
// it, never past the count first given, and still strictly.
TEST(Utf8Pieces, BytesChangedBetweenTheTwoReadings) {
    // Gives `first` until the stream is read from its start a second time, then `second`.
    class ChangingStream : public ledgora::sheet::TStream {
    public:
        ChangingStream(QByteArray first, QByteArray second)
            : m_first(std::move(first)), m_second(std::move(second)) {}
        qint64 Size() const override { return m_first.size(); }
        QByteArray Read(qint64 count) override {
            if (m_position == 0) ++m_readings;
            const QByteArray& bytes = m_readings > 1 ? m_second : m_first;
            QByteArray result = bytes.mid(m_position, count);
            m_position += result.size();
            return result;
        }

    private:
        QByteArray m_first, m_second;
        int m_readings = 0;
    };
    struct Case {
        QByteArray second;
        std::optional<QString> text;
    };
    const QByteArray first = QByteArray(100, 'a');
    const Case cases[] = {
        {QByteArray(40, 'b'), QString(40, u'b')},
        {QByteArray(150, 'c'), QString(100, u'c')},
        {QByteArray(50, 'd') + "\xC4" + QByteArray(49, 'd'), std::nullopt},
    };
    for (const Case& c : cases) {
        ChangingStream stream(first, c.second);
        std::optional<QString> text;
        try {
            Utf8Pieces pieces(stream, first.size(), 16);
            EXPECT_EQ(pieces.Size(), 100);
            text = QString();
            char16_t buffer[32];
            while (const qsizetype n = pieces.ReadInto(buffer, 32))
                text->append(QStringView(buffer, n));
        } catch (const SheetError& e) {
            EXPECT_EQ(e.message(), TextEncoding::noMappingMessage());
            text.reset();
        }
        EXPECT_EQ(text, c.text);
    }
}
