#include <gtest/gtest.h>

#include <QLocale>
#include <random>

#include "platform/sheet/SheetError.h"
#include "platform/sheet/Stream.h"
#include "platform/sheet/TextBlock.h"
#include "platform/sheet/TextEncoding.h"

// Decoding in place, a run of lines at a time, must give what decoding the bytes whole gives,
// and fail where it fails, wherever the runs end and whatever the letters take.

using namespace ledgora::sheet;

namespace {

// Lines of random words with letters of one, two, three and four bytes in UTF-8.
QByteArray randomUtf8Lines(std::mt19937& random, qsizetype bytes) {
    static const char* const pieces[] = {
        "a",    "bc", ",", " ", "\r\n", "\n", "\xC4\x83", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
        "\"\"", "1.5"};
    QByteArray out;
    while (out.size() < bytes) out += pieces[random() % std::size(pieces)];
    return out;
}

struct Decoded {
    QString text;
    QString failure;
};

Decoded whole(const TextEncoding& encoding, const QByteArray& bytes, qsizetype skip) {
    try {
        return {encoding.decode(QByteArrayView(bytes).sliced(skip)), {}};
    } catch (const SheetError& e) {
        return {{}, e.message()};
    }
}

Decoded inPlace(const TextEncoding& encoding, const QByteArray& bytes, qsizetype skip) {
    TMemoryStream stream(bytes);
    TextBlock block(stream, bytes.size());
    EXPECT_EQ(block.bytes(), QByteArrayView(bytes));
    try {
        block.decode(encoding, skip);
        return {block.text().toString(), {}};
    } catch (const SheetError& e) {
        return {{}, e.message()};
    }
}

}  // namespace

TEST(TextBlock, SameTextAsDecodingWhole) {
    std::mt19937 random(11);
    // One-byte and two-byte code pages; sizes around the run length, so that runs end near
    // letters of several bytes, and a text whose last run is decoded aside.
    for (const QLocale::Language language : {QLocale::Romanian, QLocale::Japanese})
        for (const qsizetype size :
             {qsizetype(0), qsizetype(1), qsizetype(300), qsizetype(1) << 18,
              (qsizetype(1) << 18) + 3, qsizetype(1) << 20, qsizetype(3) << 19}) {
            TextEncoding::selectAnsiCodePage(QLocale(language));
            const QByteArray bytes = randomUtf8Lines(random, size);
            for (const TextEncoding* encoding :
                 {&TextEncoding::utf8(), &TextEncoding::ansi(), &TextEncoding::utf16LittleEndian(),
                  &TextEncoding::utf16BigEndian()}) {
                for (const qsizetype skip : {qsizetype(0), qsizetype(2)}) {
                    if (skip > bytes.size()) continue;
                    const Decoded want = whole(*encoding, bytes, skip);
                    const Decoded got = inPlace(*encoding, bytes, skip);
                    ASSERT_EQ(got.failure, want.failure) << size << " " << encoding->codePage();
                    ASSERT_TRUE(got.text == want.text) << size << " " << encoding->codePage();
                }
            }
        }
    TextEncoding::selectAnsiCodePage(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(TextBlock, InvalidUtf8FailsWhereverItLies) {
    std::mt19937 random(5);
    QByteArray valid = randomUtf8Lines(random, qsizetype(3) << 19);
    for (const qsizetype at :
         {qsizetype(0), qsizetype(1) << 18, (qsizetype(1) << 19) + 1, valid.size() - 1}) {
        for (const char* bad : {"\xFF", "\xC3", "\xED\xA0\x80", "\xC0\x80"}) {
            QByteArray bytes = valid;
            bytes.insert(at, bad);
            // A sequence cut by the end of the text too.
            for (const QByteArray& text : {bytes, valid + "\xE2\x82"}) {
                const Decoded got = inPlace(TextEncoding::utf8(), text, 0);
                EXPECT_EQ(got.failure, TextEncoding::noMappingMessage()) << at;
            }
        }
    }
}

TEST(TextBlock, TextGivenBackBehindTheParseLeavesTheRestAsItWas) {
    std::mt19937 random(3);
    const QByteArray bytes = randomUtf8Lines(random, qsizetype(12) << 20);
    TMemoryStream stream(bytes);
    TextBlock block(stream, bytes.size());
    block.decode(TextEncoding::utf8(), 0);
    const QString expected = block.text().toString();
    const qsizetype half = expected.size() / 2;
    block.releaseTextBefore(reinterpret_cast<const QChar*>(block.text().utf16()) + half);
    EXPECT_TRUE(block.text().sliced(half) == QStringView(expected).sliced(half));
}
