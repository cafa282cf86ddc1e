#pragma once

#include <QString>

#include "platform/locale/CalendarTable.h"
#include "platform/locale/FormatSettings.h"

namespace ledgora::locale {

/// The date system of a spreadsheet: where day 0 lies.
enum TSpreadSheetDateTimeSystem { dts1900, dts1904, dtsDefault };

/// Date-time value to the value stored in a sheet of the given system (1904: 1462 days earlier).
double DateTimeToSheetValue(double value, TSpreadSheetDateTimeSystem system);
/// The inverse of DateTimeToSheetValue.
double SheetValueToDateTime(double value, TSpreadSheetDateTimeSystem system);

/// Value format settings of a spreadsheet: regional settings, calendar and date system.
class TSpreadSheetCustomFormatSettings {
public:
    /// Settings of the given locale data, the Gregorian calendar and the 1900 system.
    explicit TSpreadSheetCustomFormatSettings(const TFormatSettings& localeData);
    virtual ~TSpreadSheetCustomFormatSettings() = default;

    TFormatSettings Data;
    const TCustomCalendarTable* Calendar;  ///< never null
    TSpreadSheetDateTimeSystem DateTimeSystem = dts1900;
};

/// Adds the currency string looked for in values (the locale's).
class TSpreadSheetFormatSettings : public TSpreadSheetCustomFormatSettings {
public:
    explicit TSpreadSheetFormatSettings(const TFormatSettings& localeData);

    QString CurrencyFormat;
};

/// The settings a sheet's reader uses: a snapshot, taken once per read, of the locale data with
/// the application-wide currency string, list separator and decimal separator put in. When the
/// list separator then equals the decimal separator it becomes ";" (decimal ",") or ",".
class TSpreadSheetControlFormatSettings : public TSpreadSheetFormatSettings {
public:
    /// From the process's locale and the application-wide settings; `controlSystem` is the
    /// control's date system option (dtsDefault counts as dts1900).
    explicit TSpreadSheetControlFormatSettings(TSpreadSheetDateTimeSystem controlSystem = dts1900);
    /// From explicit locale data and application-wide settings (tests).
    TSpreadSheetControlFormatSettings(const TFormatSettings& localeData,
                                      const TFormatSettings& applicationSettings,
                                      TSpreadSheetDateTimeSystem controlSystem);
};

}  // namespace ledgora::locale
