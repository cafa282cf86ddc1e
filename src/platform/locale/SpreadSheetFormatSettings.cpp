/*
 * Shifts date-time values between the 1900 and 1904 spreadsheet date systems, and builds
 * spreadsheet format settings from locale data with the Gregorian calendar attached.
 */
#include "platform/locale/SpreadSheetFormatSettings.h"

namespace ledgora::locale {

namespace {
constexpr double kDaysFrom1900To1904 = 1462;  // 1 January 1904 in the 1900 system
}

double DateTimeToSheetValue(double value, TSpreadSheetDateTimeSystem system) {
    // Example: 1462.5 in the 1900 system is 0.5 in the 1904 system.
    return system == dts1904 ? value - kDaysFrom1900To1904 : value;
}

double SheetValueToDateTime(double value, TSpreadSheetDateTimeSystem system) {
    return system == dts1904 ? value + kDaysFrom1900To1904 : value;
}

TSpreadSheetCustomFormatSettings::TSpreadSheetCustomFormatSettings(
    const TFormatSettings& localeData)
    : Data(localeData), Calendar(&gregorianCalendar()) {}

TSpreadSheetFormatSettings::TSpreadSheetFormatSettings(const TFormatSettings& localeData)
    : TSpreadSheetCustomFormatSettings(localeData), CurrencyFormat(Data.CurrencyString) {}

TSpreadSheetControlFormatSettings::TSpreadSheetControlFormatSettings(
    TSpreadSheetDateTimeSystem controlSystem)
    : TSpreadSheetControlFormatSettings(systemFormatSettings(), applicationFormatSettings(),
                                        controlSystem) {}

TSpreadSheetControlFormatSettings::TSpreadSheetControlFormatSettings(
    const TFormatSettings& localeData, const TFormatSettings& applicationSettings,
    TSpreadSheetDateTimeSystem controlSystem)
    : TSpreadSheetFormatSettings(localeData) {
    // Names and formats come from `localeData`, but the currency and both separators come from the
    // application settings.
    CurrencyFormat = applicationSettings.CurrencyString;
    Data.ListSeparator = applicationSettings.ListSeparator;
    Data.DecimalSeparator = applicationSettings.DecimalSeparator;
    // A list separator equal to the decimal one would make lists ambiguous, so it is replaced:
    // with a decimal comma it becomes ';', with a decimal point ','.
    if (Data.ListSeparator == Data.DecimalSeparator)
        Data.ListSeparator = Data.DecimalSeparator == u',' ? u';' : u',';
    // Any system value other than dts1904 falls back to dts1900.
    DateTimeSystem = controlSystem == dts1904 ? dts1904 : dts1900;
}

}  // namespace ledgora::locale
