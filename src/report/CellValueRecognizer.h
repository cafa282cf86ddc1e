#pragma once

// The value recognition of the reader's hot loop. Most report fields are plain: words that no
// rule can take, decimals, and dates with a time. Those are settled here from their shape, with
// exactly the result TryTextToCellValue gives; every other text goes to TryTextToCellValue.

#include <QStringView>
#include <array>

#include "platform/locale/SpreadSheetFormatSettings.h"
#include "platform/sheet/CellValue.h"

namespace ledgora::report {

/// TryTextToCellValue under one set of value format settings, with shortcuts for common shapes.
class CellValueRecognizer {
public:
    /// Looks at the settings once; they must outlive the recognizer and stay unchanged.
    explicit CellValueRecognizer(const locale::TSpreadSheetFormatSettings& settings);

    const locale::TSpreadSheetFormatSettings& settings() const { return m_settings; }

    /// The same result, value and exceptions as TryTextToCellValue(text, value, settings()).
    bool recognize(QStringView text, sheet::CellValue& value) const {
        switch (shortcut(text, value)) {
            case Outcome::Text:
                return false;
            case Outcome::Value:
                return true;
            case Outcome::Undecided:
                break;
        }
        return general(text, value);
    }

    enum class Outcome { Text, Value, Undecided };
    /// The shortcuts alone: Undecided when the text needs the general rules (tests).
    Outcome shortcut(QStringView text, sheet::CellValue& value) const;

private:
    bool general(QStringView text, sheet::CellValue& value) const;
    Outcome letterFirst(QStringView text) const;
    Outcome digitsFirst(QStringView text, sheet::CellValue& value) const;
    Outcome dateFirst(QStringView text, qsizetype firstFieldEnd, sheet::CellValue& value) const;

    const locale::TSpreadSheetFormatSettings& m_settings;
    char16_t m_currencyFirst = 0;  // 0: no currency string
    char16_t m_decimal;
    char16_t m_dateSeparator;
    char16_t m_timeSeparator;
    bool m_numbers = false;  // the plain decimal shortcut is sound under these settings
    bool m_dates = false;    // the date shortcut is sound under these settings
    // Per ASCII letter first: some rule may take a text without digits / with digits.
    std::array<bool, 128> m_letterMayStart{};
    std::array<bool, 128> m_letterMayStartWithDigit{};
    int m_dayField = 0, m_monthField = 1, m_yearField = 2;  // positions in a date's text
};

}  // namespace ledgora::report
