#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <ostream>

#include "collections/u_fKasviraC.h"
#include "login/u_dmCon.h"
#include "platform/db/Connection.h"
#include "platform/locale/FormatSettings.h"
#include "platform/ui/RecordingMessageSink.h"
#include "report/TSpreadSheetCSVFormat.h"
#include "support/ExampleFormatSettings.h"
#include "support/TestEnv.h"

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace ledgora::test {

/// A key unique to this run of the test executable, for ids that no other run uses.
QString runKey();

/// A connection of the test's own to a sandbox database, for setting up and checking rows.
std::unique_ptr<db::Connection> sandboxConnection(const QString& database);

/// A company database of the test's own, created from db/company.sql and dropped at the end, for
/// tests that must know every row of it or change its procedures.
class ScratchCompanyDatabase {
public:
    /// Named `prefix` followed by a key unique to this process.
    explicit ScratchCompanyDatabase(const QString& prefix);
    ~ScratchCompanyDatabase();
    ScratchCompanyDatabase(const ScratchCompanyDatabase&) = delete;
    ScratchCompanyDatabase& operator=(const ScratchCompanyDatabase&) = delete;
    const QString& name() const { return m_name; }
    /// Runs SQL (several statements allowed) in it; false, with a test failure, when it fails.
    bool run(const QString& sql) const;

private:
    QString m_name;
    bool m_created = false;
};

/// The collections window on a logged-in company connection, with the message boxes recorded,
/// the file dialog answered by the test and the regional settings fixed.
class UploadWindowTest : public ::testing::Test {
protected:
    /// The company database the window works on.
    virtual QString companyDatabase() const { return kCompanyShaDatabase; }

    void SetUp() override;
    void TearDown() override;

    TfKasviraC& window() { return *m_window; }
    /// Writes a report file into the test's scratch folder and returns its path.
    QString writeReport(const QString& fileName, const QByteArray& bytes);
    /// Sets the start date and clicks "Cauta".
    void search(QDate start);
    /// Clicks "Preluare fisier Excel cu incasari", the dialog answering `path` (empty: cancel).
    void upload(const QString& path);
    /// The rows of log_kasvira_c whose id starts with `prefix`, ordered by id, each as
    /// "id|data_platii|procesat|moneda|nume_fisier" (a null as "<null>").
    QStringList loggedRows(const QString& prefix);
    /// Whether the list holds a row with this id.
    bool listHolds(const QString& id);

    ui::RecordingMessageSink m_sink;
    int m_dialogRuns = 0;

private:
    std::optional<locale::ScopedApplicationFormatSettings> m_settings;
    std::optional<report::CSVFormatRegistration> m_csvFormat;
    std::unique_ptr<TdmCon> m_dataModule;
    std::unique_ptr<TfKasviraC> m_window;
    std::unique_ptr<db::Connection> m_check;
    QString m_scratch;
    QString m_dialogAnswer;
};

}  // namespace ledgora::test
