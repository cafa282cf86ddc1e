// The whole road: a processor report of a few hundred collections uploaded, listed and imported
// into the ERP, then uploaded and imported again. It runs in a company database of its own, so
// that "every listed collection" is exactly the report's.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTime>

#include "UploadFixture.h"
#include "platform/db/ResultSet.h"
#include "support/TestEnv.h"

using ledgora::test::UploadWindowTest;

namespace {

struct Collection {
    QString id;
    QDateTime paid;
    qint64 cents;
    QString currency;
};

// A realistic export: byte-order mark, eleven columns, merchants quoted (commas and doubled
// quotes inside), payment times, amounts with a decimal point, and a total line without an id.
QByteArray processorReport(const std::vector<Collection>& collections) {
    QString text = QStringLiteral(
        "\uFEFFNr,Comerciant,Id,Data platii,Stare,Procesat,Comision,Net,Card,Moneda,Descriere\r\n");
    qint64 total = 0;
    for (std::size_t i = 0; i < collections.size(); ++i) {
        const Collection& c = collections[i];
        const QString amount =
            QString("%1.%2").arg(c.cents / 100).arg(c.cents % 100, 2, 10, QChar('0'));
        const QString merchant = i % 3 == 0   ? "\"Magazin Alfa, SRL\""
                                 : i % 3 == 1 ? "\"Cafe \"\"La Ion\"\", Cluj\""
                                              : "Librarie Beta SA";
        text +=
            QString("%1,%2,%3,%4,Aprobat,%5,0.35,%6,\"4111 **** %7\",%8,\"Comanda %1, online\"\r\n")
                .arg(i + 1)
                .arg(merchant, c.id, c.paid.toString("dd.MM.yyyy HH:mm:ss"), amount, amount)
                .arg(1000 + int(i))
                .arg(c.currency);
        if (i % 100 == 99) text += "\r\n";  // a blank line now and then
        total += c.cents;
    }
    text +=
        QString("Total,,,,,%1.%2,,,,,\r\n").arg(total / 100).arg(total % 100, 2, 10, QChar('0'));
    return text.toUtf8();
}

}  // namespace

class EndToEnd : public UploadWindowTest {
protected:
    QString companyDatabase() const override { return m_database.name(); }

    QString scalar(const QString& sql) {
        const auto rows = ledgora::test::sandboxConnection(m_database.name())->execute(sql, {});
        const auto raw = rows->rawValue(0, 0);
        return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    }
    void importAll() { QTest::mouseClick(window().ButtonImportaToateIncasarile, Qt::LeftButton); }

    ledgora::test::ScratchCompanyDatabase m_database{"kiv_t9_e2e_"};
};

TEST_F(EndToEnd, ReportUploadedListedImportedOnceAndAgainAddingNothing) {
    std::vector<Collection> collections;
    const char* currencies[] = {"RON", "RON", "EUR", "USD"};
    qint64 totalCents = 0;
    for (int i = 0; i < 320; ++i) {
        // Days from the 13th on, so that no reading can swap day and month.
        const QDateTime paid(QDate(2024, 3, 13 + i % 16), QTime(8 + i % 12, i % 60, (i * 7) % 60));
        collections.push_back({QString::number(480100000 + i * 37), paid,
                               qint64(150 + (i * 7919) % 250000), currencies[i % 4]});
        totalCents += collections.back().cents;
    }
    const QString path = writeReport("Kasvira martie 2024.csv", processorReport(collections));

    search(QDate(2024, 3, 1));
    ASSERT_EQ(window().dsLogKasviraC.recordCount(), 0);
    upload(path);
    ASSERT_TRUE(m_sink.errors.isEmpty()) << m_sink.errors.join("; ").toStdString();
    ASSERT_EQ(m_sink.informations, QStringList{"Fisierul Excel a fost preluat."});
    EXPECT_EQ(window().dsLogKasviraC.recordCount(), 320);
    EXPECT_EQ(scalar("select count(*) from log_kasvira_c where nume_fisier = "
                     "'Kasvira martie 2024.csv' and data_platii between '2024-03-13' and "
                     "'2024-03-28'"),
              "320");
    EXPECT_EQ(scalar("select round(sum(procesat) * 100)::bigint from log_kasvira_c"),
              QString::number(totalCents));

    importAll();
    ASSERT_TRUE(m_sink.errors.isEmpty()) << m_sink.errors.join("; ").toStdString();
    const QString inDocOnce =
        "select count(*) from log_kasvira_c l where (select count(*) from doc d "
        "where d.data_doc = l.data_doc_kiv and d.tip_doc = l.tip_doc_kiv "
        "and d.nr_doc = l.nr_doc_kiv) = 1 and l.err_ins_kiv is null";
    EXPECT_EQ(scalar(inDocOnce), "320");
    EXPECT_EQ(scalar("select count(*) || '/' || count(distinct id_kasvira_c) from doc"), "320/320");
    EXPECT_EQ(scalar("select round(sum(suma) * 100)::bigint from doc"),
              QString::number(totalCents));
    EXPECT_EQ(scalar("select count(*) from log_kasvira_c l join doc d on d.id_kasvira_c = l.id "
                     "where d.data_doc = l.data_platii and d.moneda = l.moneda"),
              "320");

    // The same report again: nothing new is logged, and the import only notes what the ERP holds.
    m_sink.clear();
    upload(path);
    ASSERT_EQ(m_sink.informations, QStringList{"Fisierul Excel a fost preluat."});
    importAll();
    ASSERT_TRUE(m_sink.errors.isEmpty()) << m_sink.errors.join("; ").toStdString();
    EXPECT_EQ(scalar("select count(*) from log_kasvira_c"), "320");
    EXPECT_EQ(scalar("select count(*) from doc"), "320");
    EXPECT_EQ(scalar("select count(*) from log_kasvira_c "
                     "where err_ins_kiv = 'Id-ul ' || id || ' este deja in KIV'"),
              "320");
}

// The sample report that comes with the demo data: under the Romanian regional settings the demo
// runs with, every id arrives whole, and ids the demo has logged already stay as they were.
TEST_F(EndToEnd, DemoSampleReportLogsItsNewCollectionsWhole) {
    const QString logged =
        "insert into log_kasvira_c (id, data_platii, procesat, moneda, "
        "nume_fisier) values ('DEMO-1034', '2026-11-30', 340, 'RON', "
        "'incasari-2026-11.csv')";
    ASSERT_TRUE(m_database.run(logged));
    QFile sample(QStringLiteral(LEDGORA_SOURCE_DIR "/db/demo-report.csv"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QString path = writeReport("demo-report.csv", sample.readAll());

    search(QDate(2026, 11, 1));
    upload(path);
    ASSERT_TRUE(m_sink.errors.isEmpty()) << m_sink.errors.join("; ").toStdString();
    EXPECT_EQ(m_sink.informations, QStringList{"Fisierul Excel a fost preluat."});
    EXPECT_EQ(loggedRows("7304815529"),
              QStringList({"7304815529016630417|2026-12-01|246.25|RON|demo-report.csv",
                           "7304815529016630532|2026-12-01|88.55|RON|demo-report.csv",
                           "7304815529016631108|2026-12-03|1182|RON|demo-report.csv",
                           "7304815529016631254|2026-12-04|44.1|EUR|demo-report.csv",
                           "7304815529016631990|2026-12-07|305.84|RON|demo-report.csv",
                           "7304815529016632473|2026-12-09|73.88|USD|demo-report.csv"}));
    EXPECT_EQ(loggedRows("DEMO-"), QStringList({"DEMO-1034|2026-11-30|340|RON|incasari-2026-11.csv",
                                                "DEMO-1035|2026-12-11|377.5|RON|demo-report.csv"}));
    EXPECT_EQ(window().dsLogKasviraC.recordCount(), 8);
}
