/*
 * Splits UTF-16 text into CSV lines and values in one forward pass over the caller's buffer,
 * reporting them through the virtual BeginRow, AddValue and EndRow hooks. Parse jumps between role
 * characters with findAny and hands quoted runs to SkipQuoted. EndValue closes each value by
 * measuring from FValueCursor, set by BeginValue, to the current position FChars, and copies into
 * m_collapsed only when doubled quotes must be merged.
 */
#include "report/TSpreadSheetCSVCustomParser.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace ledgora::report {

namespace {

constexpr char16_t kLF = 10;
constexpr char16_t kCR = 13;

// The blank set: TAB and space, nothing else (not the no-break space).
constexpr bool isBlank(char16_t c) { return c == 9 || c == 32; }

// The first character from p on that is one of a..d, or end.
const char16_t* findAny(const char16_t* p, const char16_t* end, char16_t a, char16_t b, char16_t c,
                        char16_t d) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(short(a));
    const __m128i vb = _mm_set1_epi16(short(b));
    const __m128i vc = _mm_set1_epi16(short(c));
    const __m128i vd = _mm_set1_epi16(short(d));
    while (end - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)),
                         _mm_or_si128(_mm_cmpeq_epi16(v, vc), _mm_cmpeq_epi16(v, vd)));
        const int mask = _mm_movemask_epi8(hit);
        // Each 16-bit lane sets two mask bits, so halving the lowest set bit's index gives the
        // offset: a hit in lane 3 sets bits 6 and 7, ctz gives 6, and p + 3 is returned.
        if (mask) return p + (__builtin_ctz(unsigned(mask)) >> 1);
        p += 8;
    }
#endif
    while (p < end && *p != a && *p != b && *p != c && *p != d) ++p;
    return p;
}

// The first occurrence of q from p on, or end.
const char16_t* findOne(const char16_t* p, const char16_t* end, char16_t q) {
#if defined(__SSE2__)
    const __m128i vq = _mm_set1_epi16(short(q));
    while (end - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(v, vq));
        if (mask) return p + (__builtin_ctz(unsigned(mask)) >> 1);
        p += 8;
    }
#endif
    while (p < end && *p != q) ++p;
    return p;
}

}  // namespace

TSpreadSheetCSVCustomParser::TSpreadSheetCSVCustomParser(const QChar* chars, qsizetype count)
    : FSettings(std::make_unique<TSpreadSheetCSVFormatSettings>()),
      FChars(reinterpret_cast<const char16_t*>(chars)),
      m_end(FChars + (count > 0 ? count : 0)) {
    FSettings->Assign(&GetCSVFormatSettings());
    m_quote = FSettings->Quote();
    m_separator = FSettings->ValueSeparator();
}

TSpreadSheetCSVCustomParser::~TSpreadSheetCSVCustomParser() = default;

void TSpreadSheetCSVCustomParser::BeginRow() { BeginValue(); }

void TSpreadSheetCSVCustomParser::EndRow() { EndValue(); }

void TSpreadSheetCSVCustomParser::AddValue(QStringView, bool) {}

void TSpreadSheetCSVCustomParser::BeginValue() {
    FValueCursor = FChars;
    FValueContainsQuote = false;
}

void TSpreadSheetCSVCustomParser::Parse() {
    // An empty text gives no row at all; after a full pass FChars sits at m_end, so a second call
    // returns here too.
    if (FChars == m_end) return;
    const char16_t quote = m_quote;
    const char16_t separator = m_separator;
    BeginRow();
    for (;;) {
        // Ordinary characters only move the position on.
        FChars = findAny(FChars, m_end, quote, separator, kLF, kCR);
        if (FChars == m_end) break;
        const char16_t c = *FChars;
        if (c == quote) {
            SkipQuoted();
        } else if (c == separator) {
            // EndValue runs before the separator is passed: it measures the value up to FChars and
            // reads *FChars to decide whether trailing blanks are trimmed.
            EndValue();
            ++FChars;
            // Stopping at a separator keeps an empty value between two blank separators.
            while (FChars < m_end && isBlank(*FChars) && *FChars != separator) ++FChars;
            BeginValue();
        } else if (c == kLF) {
            EndRow();
            ++FChars;
            BeginRow();
        } else if (c == kCR) {
            EndRow();
            // CR LF counts as one line end; a lone CR ends a line as well.
            if (PeekNext() == kLF) ++FChars;
            ++FChars;
            BeginRow();
        } else {
            ++FChars;
        }
    }
    // Delivers the last line's last value; a text ending in a line break thus still gets one more
    // row holding a single empty value.
    EndRow();
}

void TSpreadSheetCSVCustomParser::SkipQuoted() {
    const char16_t quote = m_quote;
    ++FChars;
    if (FChars < m_end && *FChars == quote) {
        // Two quotes at once: one doubled quote, and the run is over.
        FValueContainsQuote = true;
        ++FChars;
        return;
    }
    for (;;) {
        FChars = findOne(FChars, m_end, quote);
        if (FChars == m_end) return;  // unterminated: the run takes the rest of the text
        if (PeekNext() == quote) {
            FValueContainsQuote = true;
            FChars += 2;
        } else {
            ++FChars;
            return;
        }
    }
}

void TSpreadSheetCSVCustomParser::EndValue() {
    const char16_t* first = FValueCursor;
    const qsizetype length = FChars - first;
    if (length == 0) {
        AddValue(QStringView(), false);
        return;
    }
    const char16_t quote = m_quote;
    // Both ends must be quotes, so "a"b is delivered unquoted with its quotes kept; a lone quote
    // character counts as quoted, with an empty inner text.
    const bool quoted = first[0] == quote && first[length - 1] == quote;
    const char16_t* value = first;
    qsizetype count = length;
    if (quoted) {
        value = first + 1;
        count = length >= 2 ? length - 2 : 0;
    } else if (FChars < m_end && *FChars == m_separator) {
        while (count > 0 && isBlank(value[count - 1])) --count;
    }
    if (!FValueContainsQuote) {
        AddValue(QStringView(value, count), quoted);
        return;
    }
    // Doubled quotes become one, from the left, pairs not overlapping.
    m_collapsed.resize(count);
    char16_t* out = reinterpret_cast<char16_t*>(m_collapsed.data());
    qsizetype written = 0;
    for (qsizetype i = 0; i < count; ++i) {
        out[written++] = value[i];
        if (value[i] == quote && i + 1 < count && value[i + 1] == quote) ++i;
    }
    AddValue(QStringView(out, written), quoted);
}

}  // namespace ledgora::report
