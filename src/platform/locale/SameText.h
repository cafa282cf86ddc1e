#pragma once

#include <QStringView>

namespace ledgora::locale {

/// Case-insensitive equality of two texts of the same length, in UTF-16 units; nothing trimmed.
///
/// Uses Unicode simple case folding (QStringView::compare with Qt::CaseInsensitive) rather than a
/// collator: it is the same in every locale, allocates nothing, and for the texts compared here
/// (the letter e, the words True and False) it agrees with every locale's linguistic comparison.
/// A collator would also equate texts that differ only in ignorable characters or in Unicode
/// normalisation, which would let look-alike texts pass as booleans.
namespace detail {
bool sameTextFolded(QStringView a, QStringView b);
}

inline bool sameTextIgnoreCase(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    // ASCII is settled here, cheaply; anything else goes to the full case folding.
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y) continue;
        if (x >= 0x80 || y >= 0x80) return detail::sameTextFolded(a, b);
        if (x >= u'A' && x <= u'Z') x += 32;
        if (y >= u'A' && y <= u'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

}  // namespace ledgora::locale
