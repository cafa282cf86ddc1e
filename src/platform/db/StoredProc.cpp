/*
 * Runs a stored procedure call built once in the constructor as "SELECT * FROM name($1, $2, ...)",
 * with one positional placeholder per declared parameter in declaration order. setParam stores a
 * text value in the matching slot, and execute sends the positional SQL with those values; sql()
 * shows the same call with :name placeholders.
 */
#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace ledgora::db {

struct StoredProc::Impl {
    Connection& connection;
    QString name;
    QStringList parameterNames;
    std::vector<QVariant> values;
    QString positionalSql;
};

StoredProc::StoredProc(Connection& connection, QString procedureName, QStringList parameterNames)
    : d(std::make_unique<Impl>(
          Impl{connection, std::move(procedureName), std::move(parameterNames), {}, {}})) {
    // There is one slot per name, so values[i] pairs with parameterNames[i] and $(i+1); a
    // parameter never set stays an invalid QVariant.
    d->values.resize(size_t(d->parameterNames.size()));
    QStringList placeholders;
    for (int i = 0; i < d->parameterNames.size(); ++i)
        placeholders << u'$' + QString::number(i + 1);
    d->positionalSql =
        QStringLiteral("SELECT * FROM %1(%2)").arg(d->name, placeholders.join(u", "));
}

StoredProc::~StoredProc() = default;

QString StoredProc::sql() const {
    QStringList placeholders;
    for (const QString& name : d->parameterNames) placeholders << u':' + name;
    return QStringLiteral("SELECT * FROM %1(%2)").arg(d->name, placeholders.join(u", "));
}

void StoredProc::setParam(const QString& name, const QString& value) {
    for (int i = 0; i < d->parameterNames.size(); ++i) {
        // When names repeat, only the first match is set.
        if (d->parameterNames[i].compare(name, Qt::CaseInsensitive) == 0) {
            d->values[i] = value;
            return;
        }
    }
    throw DbError(QStringLiteral("Parameter '%1' not found").arg(name));
}

void StoredProc::execute() {
    d->connection.executeNoResult(d->positionalSql, d->values, d->parameterNames);
}

}  // namespace ledgora::db
