#pragma once

#include <QString>

namespace ledgora::locale {

namespace detail {
extern const QString trueWord;
extern const QString falseWord;
}  // namespace detail

/// The spreadsheet's boolean words, read when a value is recognised as a boolean. Inline and
/// without a first-use guard: the value recognition reads them for most values.
inline const QString& sTrue() { return detail::trueWord; }
inline const QString& sFalse() { return detail::falseWord; }

}  // namespace ledgora::locale
