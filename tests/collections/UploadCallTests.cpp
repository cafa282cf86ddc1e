// What the window hands to the logging procedure, seen by a procedure that records its argument
// in a company database of the test's own.
#include <gtest/gtest.h>

#include <QDate>

#include "UploadFixture.h"
#include "platform/db/ResultSet.h"

using ledgora::test::runKey;
using ledgora::test::UploadWindowTest;
using namespace Qt::StringLiterals;

// Points the window at a database of its own, where o_kasvira_c_log_ins is replaced by a SQL
// function that stores its text argument in recorded_call. The tests therefore see exactly the
// document the window passes.
class UploadCall : public UploadWindowTest {
protected:
    QString companyDatabase() const override { return m_database.name(); }

    // The table and function are made before the base SetUp builds the window. A search from 1
    // January 2024 follows before any upload, and ASSERT_TRUE ends SetUp if psql fails.
    void SetUp() override {
        ASSERT_TRUE(m_database.run(
            "create table recorded_call (nr serial primary key, document text);"
            "create or replace function o_kasvira_c_log_ins(pjsonincaskasvirac text) "
            "returns void language sql as "
            "$$ insert into recorded_call (document) values (pjsonincaskasvirac) $$;"));
        UploadWindowTest::SetUp();
        search(QDate(2024, 1, 1));
    }

    // Uses a fresh connection each time, and orders rows by the serial nr, which is call order.
    // Raw bytes are decoded as UTF-8.
    QStringList recordedCalls() {
        const auto rows = ledgora::test::sandboxConnection(m_database.name())
                              ->execute("select document from recorded_call order by nr", {});
        QStringList out;
        for (int r = 0; r < rows->rowCount(); ++r) {
            const auto raw = rows->rawValue(r, 0);
            out << QString::fromUtf8(raw.data(), qsizetype(raw.size()));
        }
        return out;
    }

    // The full name adds the run key and the process id to this prefix.
    ledgora::test::ScratchCompanyDatabase m_database{"kiv_t9_call_"};
};

// A file with only a header, after its BOM, gives one call with "[]" and an information message. A
// header with the wrong word in column D reports an error, and the list still holding one "[]"
// shows that no second call was made.
TEST_F(UploadCall, OneCallPerUploadAndNoneAfterAFailedHeader) {
    const QByteArray header =
        "\xEF\xBB\xBFNr,Comerciant,Id,Data platii,Stare,Procesat,,,,Moneda\r\n";
    upload(writeReport("antet.csv", header + "\r\n\r\n"));
    EXPECT_EQ(m_sink.informations, QStringList{"Fisierul Excel a fost preluat."});
    EXPECT_EQ(recordedCalls(), QStringList{"[]"});

    upload(writeReport("gresit.csv",
                       "Nr,Comerciant,Id,Data,Stare,Procesat,,,,Moneda\r\n"
                       "1,x,1,15.01.2024,Aprobat,5,,,,RON\r\n"));
    EXPECT_EQ(m_sink.errors,
              QStringList{"Err -  Coloana D din fisier trebuie sa se numeasca \"Data platii\""});
    EXPECT_EQ(recordedCalls(), QStringList{"[]"});
}

// Unquoted 00123 arrives as 123, while 150.50 keeps its text. Doubled quotes inside quoted fields
// are undone. The blank line and the Total row, whose Id column is empty, give no object, and row
// 3's missing date, amount and currency become empty strings.
TEST_F(UploadCall, TheDocumentIsTheReportAsRead) {
    const QByteArray bytes =
        "\xEF\xBB\xBF"
        "Nr,Comerciant,Id,Data platii,Stare,Procesat,Comision,Net,Card,Moneda,Descriere\r\n"
        "1,\"Magazin Alfa, SRL\",00123,15.01.2024 10:32:15,Aprobat,150.50,0.35,150.15,"
        "\"4111 **** 1111\",RON,\"Comanda 1, online\"\r\n"
        "\r\n"
        "2,\"Cafe \"\"La "
        "Ion\"\"\",\"A\"\"7\\\\9/ș\",\"16.01.2024\",Aprobat,\"12,50\",,,,\"EUR\"\r\n"
        "Total,,,,,162.50,,,,,\r\n"
        "3,Librarie,\"X\tY\",,,,,,,\r\n";
    upload(writeReport("incasari decembrie.csv", bytes));
    ASSERT_EQ(recordedCalls().size(), 1) << m_sink.errors.join("; ").toStdString();
    EXPECT_EQ(recordedCalls().front(),
              u"[{\"id\":\"123\",\"dataPlatii\":\"15.01.2024 10:32:15\",\"procesat\":\"150.50\","
              u"\"moneda\":\"RON\",\"numeFisier\":\"incasari decembrie.csv\"},"
              u"{\"id\":\"A\\\"7\\\\\\\\9/ș\",\"dataPlatii\":\"16.01.2024\",\"procesat\":\"12,50\","
              u"\"moneda\":\"EUR\",\"numeFisier\":\"incasari decembrie.csv\"},"
              u"{\"id\":\"X\\tY\",\"dataPlatii\":\"\",\"procesat\":\"\",\"moneda\":\"\","
              u"\"numeFisier\":\"incasari decembrie.csv\"}]"_s);
}
