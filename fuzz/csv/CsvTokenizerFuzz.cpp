// Fuzzes the tokenizer against a plain character-by-character rendering of the same rules: both
// must deliver the same lines and values, and the tokenizer must never read outside the text
// (the text sits in a heap block of exactly its size).

#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "report/TSpreadSheetCSVCustomParser.h"

namespace {

// 'B' marks a begun line, 'E' an ended line, and 'V' a value with its text and whether it was
// quoted. Equality compares all three.
struct Event {
    char kind;  // 'B', 'E' or 'V'
    std::u16string text;
    bool quoted = false;
    bool operator==(const Event& other) const {
        return kind == other.kind && text == other.text && quoted == other.quoted;
    }
};

// Calls the base BeginRow and EndRow before recording, so the parser's own line handling still
// runs.
class Recorder : public ledgora::report::TSpreadSheetCSVCustomParser {
public:
    Recorder(const QChar* chars, qsizetype count) : TSpreadSheetCSVCustomParser(chars, count) {}
    std::vector<Event> events;

protected:
    void BeginRow() override {
        TSpreadSheetCSVCustomParser::BeginRow();
        events.push_back({'B', {}, false});
    }
    void EndRow() override {
        TSpreadSheetCSVCustomParser::EndRow();
        events.push_back({'E', {}, false});
    }
    void AddValue(QStringView text, bool quoted) override {
        events.push_back({'V', std::u16string(text.utf16(), text.size()), quoted});
    }
};

// The rules one character at a time, index-based.
std::vector<Event> reference(const char16_t* t, std::size_t n) {
    const char16_t Q = u'"', S = u',';
    // Only tab and space count as blanks; U+00A0 does not.
    auto blank = [](char16_t c) { return c == 9 || c == 32; };
    std::vector<Event> out;
    // An empty text yields no events; any other text yields at least B, V and E.
    if (n == 0) return out;
    std::size_t i = 0, cursor = 0;
    bool doubled = false;
    auto endValue = [&] {
        std::size_t len = i - cursor;
        if (len == 0) {
            out.push_back({'V', {}, false});
            return;
        }
        // A value is quoted when its span starts and ends with a quote. A lone '"' has both ends
        // on the same character and so becomes an empty quoted value.
        const bool quoted = t[cursor] == Q && t[cursor + len - 1] == Q;
        std::u16string v;
        if (quoted) {
            if (len >= 2) v.assign(t + cursor + 1, len - 2);
        } else {
            v.assign(t + cursor, len);
            // Trailing blanks are trimmed only from an unquoted value followed by a separator; at
            // a line end they stay.
            if (i < n && t[i] == S)
                while (!v.empty() && blank(v.back())) v.pop_back();
        }
        // Any doubled quote seen in the value collapses each pair, so a""b becomes a"b.
        if (doubled) {
            std::u16string c;
            for (std::size_t k = 0; k < v.size(); ++k) {
                c += v[k];
                if (v[k] == Q && k + 1 < v.size() && v[k + 1] == Q) ++k;
            }
            v = c;
        }
        out.push_back({'V', v, quoted});
    };
    auto beginRow = [&] {
        cursor = i;
        doubled = false;
        out.push_back({'B', {}, false});
    };
    auto endRow = [&] {
        endValue();
        out.push_back({'E', {}, false});
    };
    beginRow();
    while (i < n) {
        const char16_t c = t[i];
        if (c == Q) {
            ++i;
            if (i < n && t[i] == Q) {
                doubled = true;
                ++i;
                continue;
            }
            // Inside quotes, separators and line breaks belong to the value; only a single quote
            // closes it.
            while (i < n) {
                if (t[i] == Q && i + 1 < n && t[i + 1] == Q) {
                    doubled = true;
                    i += 2;
                } else if (t[i] == Q) {
                    ++i;
                    break;
                } else {
                    ++i;
                }
            }
        } else if (c == S) {
            endValue();
            ++i;
            while (i < n && blank(t[i]) && t[i] != S) ++i;
            cursor = i;
            doubled = false;
        } else if (c == 10) {
            endRow();
            ++i;
            beginRow();
        } else if (c == 13) {
            endRow();
            // A CR followed by an LF ends one line, not two.
            if (i + 1 < n && t[i + 1] == 10) ++i;
            ++i;
            beginRow();
        } else {
            ++i;
        }
    }
    // A text ending in a line break closes with an empty line: "a\n" gives B V(a) E B V() E.
    endRow();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // First byte: 0..127 maps the rest byte by byte onto the characters with a role (dense in
    // quotes and separators); otherwise the rest is raw UTF-16.
    static const char16_t alphabet[16] = {u'"', u',', u'\r', u'\n', u' ', u'\t', u'a',   u'b',
                                          0xA0, 0,    u'"',  u',',  u'"', u'\n', 0xD83D, u'x'};
    std::size_t n = 0;
    std::unique_ptr<char16_t[]> text;
    if (data[0] < 128) {
        n = size - 1;
        // At least one element is allocated, so even an empty text has a heap block.
        text.reset(new char16_t[n ? n : 1]);
        for (std::size_t i = 0; i < n; ++i) text[i] = alphabet[data[i + 1] & 15];
    } else {
        // A trailing odd byte is dropped. Pairs are read low byte first, so 0x41 0x00 gives u'A'.
        n = (size - 1) / 2;
        text.reset(new char16_t[n ? n : 1]);
        for (std::size_t i = 0; i < n; ++i)
            text[i] = char16_t(data[1 + 2 * i] | data[2 + 2 * i] << 8);
    }
    Recorder recorder(reinterpret_cast<const QChar*>(text.get()), qsizetype(n));
    recorder.Parse();
    // Any difference in the lines, texts or quoted flags aborts, which the fuzzer reports as a
    // failure.
    if (!(recorder.events == reference(text.get(), n))) std::abort();
    return 0;
}
