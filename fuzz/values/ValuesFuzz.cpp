// Feeds arbitrary UTF-16 texts to the value recognition under three sets of settings. The text
// lives in a heap buffer of exactly its size, so any read past its end trips the address
// sanitizer. Checks besides "no crash": a refused text leaves the value alone, a recognised
// number or date-time is finite, and the reader's recognizer, with its shortcuts, gives the same
// answer, value and failure as the general rules.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/locale/ConvertError.h"
#include "report/CellValueRecognizer.h"
#include "report/TextToCellValue.h"
#include "support/ExampleFormatSettings.h"

namespace {

using ledgora::locale::TFormatSettings;

using ledgora::test::romanianSettings;
using ledgora::test::usSettings;

// Unusual but possible settings: separators that collide with signs, blanks and digits' company.
TFormatSettings odd() {
    TFormatSettings s = usSettings();
    s.DecimalSeparator = u' ';
    s.ThousandSeparator = QChar(0);
    s.DateSeparator = u'-';
    s.TimeSeparator = u'.';
    s.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    s.TimeAMString = QString();
    s.TimePMString = QStringLiteral("\u5348\u5F8C");
    s.CurrencyString = QStringLiteral("-");
    return s;
}

struct Outcome {
    bool recognised = false;
    ledgora::sheet::CellValue value = ledgora::sheet::CellValue::boolean(true);
    std::string failure;
    bool operator==(const Outcome& other) const {
        if (recognised != other.recognised || failure != other.failure) return false;
        if (value.kind() != other.value.kind()) return false;
        // Bit for bit: the shortcuts must not round differently.
        const double a = value.asDouble(), b = other.value.asDouble();
        switch (value.kind()) {
            case ledgora::sheet::CellKind::Number:
            case ledgora::sheet::CellKind::DateTime:
                return std::memcmp(&a, &b, sizeof a) == 0;
            default:
                return value == other.value;
        }
    }
};

template <typename Recognise>
Outcome outcomeOf(Recognise recognise) {
    Outcome o;
    try {
        o.recognised = recognise(o.value);
    } catch (const ledgora::locale::EConvertError& e) {
        o.failure = e.what();
    }
    return o;
}

struct Settings {
    ledgora::locale::TSpreadSheetControlFormatSettings us{usSettings(), usSettings(),
                                                          ledgora::locale::dts1900};
    ledgora::locale::TSpreadSheetControlFormatSettings ro{romanianSettings(), romanianSettings(),
                                                          ledgora::locale::dts1904};
    ledgora::locale::TSpreadSheetControlFormatSettings other{odd(), romanianSettings(),
                                                             ledgora::locale::dts1900};
    ledgora::report::CellValueRecognizer usRecognizer{us};
    ledgora::report::CellValueRecognizer roRecognizer{ro};
    ledgora::report::CellValueRecognizer otherRecognizer{other};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Settings settings;
    if (size < 1) return 0;
    const auto& chosen = data[0] % 3 == 0   ? settings.us
                         : data[0] % 3 == 1 ? settings.ro
                                            : settings.other;
    const auto& recognizer = data[0] % 3 == 0   ? settings.usRecognizer
                             : data[0] % 3 == 1 ? settings.roRecognizer
                                                : settings.otherRecognizer;
    // The application-wide settings take part in the fall-back conversions.
    static bool applicationSet = false;
    if (!applicationSet) {
        ledgora::locale::setApplicationFormatSettings(usSettings());
        applicationSet = true;
    }

    const std::size_t count = (size - 1) / 2;
    std::unique_ptr<char16_t[]> chars(new char16_t[count]);
    if (count) std::memcpy(chars.get(), data + 1, count * 2);
    const QStringView text(chars.get(), qsizetype(count));

    const auto sentinel = ledgora::sheet::CellValue::boolean(true);
    ledgora::sheet::CellValue value = sentinel;
    try {
        if (ledgora::report::TryTextToCellValue(text, value, chosen)) {
            using ledgora::sheet::CellKind;
            if (value.kind() == CellKind::Number || value.kind() == CellKind::DateTime) {
                if (!std::isfinite(value.asDouble())) __builtin_trap();
            }
        } else if (!(value == sentinel)) {
            __builtin_trap();
        }
    } catch (const ledgora::locale::EConvertError&) {
        // an amount beyond the currency range: the documented failure
    }

    const Outcome general = outcomeOf([&](ledgora::sheet::CellValue& v) {
        return ledgora::report::TryTextToCellValue(text, v, chosen);
    });
    const Outcome fast =
        outcomeOf([&](ledgora::sheet::CellValue& v) { return recognizer.recognize(text, v); });
    if (!(general == fast)) __builtin_trap();

    double amount = 0;
    try {
        ledgora::report::TryTextToCurrency(text, amount, chosen);
    } catch (...) {
        __builtin_trap();  // the currency rule itself never throws
    }
    double dateTime = 0;
    ledgora::report::TryTextToDateTime(text, dateTime, chosen);
    return 0;
}
