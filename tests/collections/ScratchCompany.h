#pragma once

#include <QString>
#include <QStringList>

namespace ledgora::test {

/// A company database of this test process alone, made from the repository's schema and dropped
/// when the process ends. Its import procedure is wrapped: every call is recorded in
/// `import_calls` (in call order) through a temporary table that each call creates, and a
/// collection whose id starts with "FAIL-" makes it raise.
class ScratchCompany {
public:
    /// The process's database, created on first use.
    static ScratchCompany& instance();

    const QString& database() const { return m_database; }
    /// Runs SQL (several statements allowed); throws on an error.
    void exec(const QString& sql) const;
    /// The first column of every row of a query, as text ("" for null).
    QStringList column(const QString& sql) const;
    /// Empties the collections log, the documents and the recorded calls.
    void clear() const;
    /// Drops the database (at the end of the process).
    void drop();

private:
    ScratchCompany();
    QString m_database;
    bool m_dropped = false;
};

}  // namespace ledgora::test
