#pragma once

#include <QString>
#include <QStringList>

namespace ledgora::db {

/// A statement whose `:name` parameters have been replaced by positional ones ($1, $2, ...).
struct NamedParams {
    QString sql;        ///< the text with $n in place of each :name
    QStringList names;  ///< names[n - 1] is $n's name, as first written
};

/// Finds the `:name` parameters of a statement. Leaves untouched what is not a parameter:
/// `::` casts, string literals ('..' with '' inside, E'..' with backslash escapes, $tag$..$tag$),
/// quoted identifiers and comments (-- to the line end, nested /* */). Names are matched without
/// regard to case, so the same name twice is the same $n.
NamedParams parseNamedParams(const QString& sql);

}  // namespace ledgora::db
