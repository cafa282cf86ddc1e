#pragma once

#include <QString>

namespace ledgora::db {

/// The kind a query declares for a result column.
enum class FieldKind {
    String,  ///< text of up to `size` characters (varchar)
    Memo,    ///< text of any length
    Boolean,
    Integer,  ///< 32 bits
    Float,    ///< double precision
    Date,
    DateTime,
    LargeInt,  ///< 64 bits; the kind of an undeclared int8 column
};

/// One declared result column. Opening a query binds the declared columns by name: a missing
/// column fails with an error naming it, a column of another kind with a type-mismatch error.
struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Memo;
    int size = 0;
    bool required = false;
    bool readOnly = false;  ///< computed columns, never written back
};

}  // namespace ledgora::db
