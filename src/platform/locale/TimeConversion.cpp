/*
 * Reads a time-of-day text into hours, minutes, seconds and milliseconds and turns those parts
 * into a fraction of a day. A small cursor class walks the text, taking blanks, single characters,
 * bounded digit runs and case-insensitive words. The AM/PM helper uses that cursor to look for a
 * designator first before the number fields and, only if none stood there, after them.
 * tryTextToTime chains the parsing and the fraction conversion.
 */
#include "platform/locale/TimeConversion.h"

#include "platform/locale/SameText.h"

namespace ledgora::locale {

namespace {

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

class Scanner {
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    // True when the text here starts as the word does, ignoring case: a cheap first test.
    bool startsLike(QStringView word) const {
        return !word.isEmpty() && !atEnd() &&
               sameTextIgnoreCase(m_text.sliced(m_pos, 1), word.first(1));
    }
    void skipBlanks() {
        while (!atEnd() && m_text[m_pos] == u' ') ++m_pos;
    }
    bool takeChar(QChar c) {
        if (atEnd() || m_text[m_pos] != c) return false;
        ++m_pos;
        return true;
    }
    // Digits, at most `maxDigits` of them; the value saturates well above any valid field.
    bool takeNumber(int maxDigits, unsigned& value, int* digits = nullptr) {
        int count = 0;
        unsigned v = 0;
        while (!atEnd() && isDigit(m_text[m_pos])) {
            // A run longer than maxDigits fails outright rather than stopping early, so "123" is
            // never read as hours 12 followed by a stray 3.
            if (++count > maxDigits) return false;
            v = v * 10 + (m_text[m_pos].unicode() - u'0');
            ++m_pos;
        }
        // With no digit here the call fails and value is left untouched.
        if (count == 0) return false;
        value = v;
        if (digits) *digits = count;
        return true;
    }
    bool takeWord(QStringView word) {
        // An empty word never matches, so an empty AM or PM string in the settings falls through
        // to the literal "AM" or "PM".
        if (word.isEmpty() || m_text.size() - m_pos < word.size()) return false;
        if (!sameTextIgnoreCase(m_text.sliced(m_pos, word.size()), word)) return false;
        m_pos += word.size();
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

constexpr QStringView kAm = u"AM";  // made at compile time, not measured at each call
constexpr QStringView kPm = u"PM";

// 0 for AM, 12 for PM, -1 when no designator stands here.
int takeDesignator(Scanner& in, const TFormatSettings& settings) {
    // Most texts here have a digit where a designator could stand: settle that cheaply.
    if (!in.startsLike(settings.TimeAMString) && !in.startsLike(kAm) &&
        !in.startsLike(settings.TimePMString) && !in.startsLike(kPm))
        return -1;
    // The settings' strings are tried before the literal ones, and AM before PM.
    if (in.takeWord(settings.TimeAMString) || in.takeWord(kAm)) return 0;
    if (in.takeWord(settings.TimePMString) || in.takeWord(kPm)) return 12;
    return -1;
}

}  // namespace

bool tryTextToTimeOfDay(QStringView text, const TFormatSettings& settings, TimeOfDay& parts) {
    Scanner in(text);
    in.skipBlanks();
    int baseHour = takeDesignator(in, settings);
    if (baseHour >= 0) in.skipBlanks();

    unsigned hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    if (!in.takeNumber(2, hours)) return false;
    // Minutes and seconds are optional, and missing ones stay 0, so "7" alone reads as 07:00:00.
    if (in.takeChar(settings.TimeSeparator)) {
        if (!in.takeNumber(2, minutes)) return false;
        if (in.takeChar(settings.TimeSeparator)) {
            if (!in.takeNumber(2, seconds)) return false;
            if (in.takeChar(settings.DecimalSeparator) || in.takeChar(u'.')) {
                int digits = 0;
                if (!in.takeNumber(3, milliseconds, &digits)) return false;
                // Scales the fraction to thousandths: ".5" has 1 digit and becomes 500 ms, ".25"
                // becomes 250, ".125" stays 125.
                for (; digits < 3; ++digits) milliseconds *= 10;  // a fraction of a second
            }
        }
    }
    // A trailing designator is looked for only when none led, so "PM 5 PM" leaves text unread and
    // fails the end check.
    if (baseHour < 0) {
        in.skipBlanks();
        baseHour = takeDesignator(in, settings);
    }
    in.skipBlanks();
    if (!in.atEnd()) return false;

    if (baseHour >= 0) {
        // With a designator, hours 0 and above 12 are rejected; hours % 12 + base maps 12 AM to 0,
        // 12 PM to 12 and 5 PM to 17.
        if (hours == 0 || hours > 12) return false;
        hours = hours % 12 + baseHour;
    }
    // Without a designator, 24 and above are rejected here.
    if (hours > 23 || minutes > 59 || seconds > 59) return false;
    parts = TimeOfDay{std::uint8_t(hours), std::uint8_t(minutes), std::uint8_t(seconds),
                      std::uint16_t(milliseconds)};
    return true;
}

double timeOfDayToFraction(const TimeOfDay& parts) {
    // The largest valid total is 86,399,999 ms, well within unsigned range.
    const unsigned ms =
        ((parts.hours * 60u + parts.minutes) * 60u + parts.seconds) * 1000u + parts.milliseconds;
    // For example, 10:30 gives 37,800,000 ms, and 37,800,000 / 86,400,000 = 0.4375.
    return ms / 86400000.0;
}

bool tryTextToTime(QStringView text, const TFormatSettings& settings, double& time) {
    TimeOfDay parts;
    // On failure time keeps its previous value.
    if (!tryTextToTimeOfDay(text, settings, parts)) return false;
    time = timeOfDayToFraction(parts);
    return true;
}

}  // namespace ledgora::locale
