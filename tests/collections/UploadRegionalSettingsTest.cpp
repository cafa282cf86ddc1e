// A report read and logged under five regional settings: what lands in log_kasvira_c is what the
// file means under the settings of the operator who uploads it, or the upload is refused with its
// message and nothing is logged. Dates that look day first and month first, amounts with and
// without thousands separators, quoted (text as written) and unquoted (recognised by the reader,
// then written back in the settings' own form). A comma in an unquoted field would end it, so
// amounts with commas stand quoted.

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include "UploadFixture.h"

using namespace ledgora;
using ledgora::test::runKey;
using ledgora::test::UploadWindowTest;

namespace {

const QString kHeaderLine = QStringLiteral(
    "Nr,Comerciant,Id,Data platii,Stare,Procesat,Comision,Net,Card,Moneda,Descriere");

struct Case {
    QString date;    // the field as it stands in the file
    QString amount;  // the same
    QString logged;  // "data_platii|procesat", or the refusal after "Err - " with %1 for the id
};

struct Settings {
    const char* name;
    QLocale locale;
    std::vector<Case> cases;
};

const QString kInvalidDate = QStringLiteral("Data platii invalida pentru id-ul %1: ");

std::vector<Settings> table() {
    return {
        {"en_US",
         QLocale(QLocale::English, QLocale::UnitedStates),
         {{"1/5/2024", "1500", "2024-01-05|1500"},
          {"\"05/01/2024\"", "\"1,500\"", "2024-05-01|1500"},
          {"\"1/13/2024\"", "\"1.500\"", "2024-01-13|1.5"},
          {"1/13/2024 10:32:15 AM", "1500.25", "2024-01-13|1500.25"},
          {"\"1/5/2024\"", "\"1,500.25\"", "2024-01-05|1500.25"},
          {"13/01/2024", "10", kInvalidDate + "13/01/2024"},
          {"\"13/01/2024\"", "10", kInvalidDate + "13/01/2024"}}},
        {"en_GB",
         QLocale(QLocale::English, QLocale::UnitedKingdom),
         {{"05/01/2024", "1500", "2024-01-05|1500"},
          {"\"05/01/2024\"", "\"1,500\"", "2024-01-05|1500"},
          {"13/01/2024 10:32:15", "\"1.500\"", "2024-01-13|1.5"},
          {"\"13/01/2024\"", "\"1,500.25\"", "2024-01-13|1500.25"},
          {"01/13/2024", "10", kInvalidDate + "01/13/2024"}}},
        {"fr_FR",
         QLocale(QLocale::French, QLocale::France),
         {{"05/01/2024", "1500", "2024-01-05|1500"},
          {"\"05/01/2024\"", "\"1,500\"", "2024-01-05|1.5"},
          {"13/01/2024", "\"1.500\"", "2024-01-13|1500"},
          {"\"13/01/2024 10:32\"", "\"1 500,25\"", "2024-01-13|1500.25"},
          {"13/01/2024", "\"1\u202f500\"", "2024-01-13|1500"},
          {"\"01/13/2024\"", "10", kInvalidDate + "01/13/2024"}}},
        {"de_DE",
         QLocale(QLocale::German, QLocale::Germany),
         {{"05.01.2024", "1500", "2024-01-05|1500"},
          {"\"05/01/2024\"", "\"1,500\"", "2024-01-05|1.5"},
          {"\"05.01.2024\"", "\"1.500\"", "2024-01-05|1500"},
          {"13.01.2024 10:32:15", "1.500", "2024-01-13|1500"},
          {"\"13.01.2024\"", "\"1.500,25\"", "2024-01-13|1500.25"},
          {"\"01/13/2024\"", "10", kInvalidDate + "01/13/2024"}}},
        {"ro_RO",
         QLocale(QLocale::Romanian, QLocale::Romania),
         {{"05.01.2024", "1.500", "2024-01-05|1500"},
          {"\"05/01/2024\"", "\"1,500\"", "2024-01-05|1.5"},
          {"\"05.01.2024 10:32\"", "\"1.500\"", "2024-01-05|1500"},
          {"13.01.2024", "\"1.500,25\"", "2024-01-13|1500.25"},
          {"\"01/13/2024\"", "10", kInvalidDate + "01/13/2024"}}},
    };
}

}  // namespace

class UploadRegionalSettings : public UploadWindowTest {};

TEST_F(UploadRegionalSettings, LogsWhatTheFileMeansUnderTheOperatorsSettings) {
    search(QDate(2024, 1, 1));
    int number = 0;
    for (const Settings& settings : table()) {
        const locale::ScopedApplicationFormatSettings operatorSettings(
            locale::TFormatSettings::fromLocale(settings.locale));
        for (const Case& c : settings.cases) {
            SCOPED_TRACE(
                QStringLiteral("%1: %2 %3").arg(settings.name, c.date, c.amount).toStdString());
            const QString id = QStringLiteral("T13-%1-%2").arg(runKey()).arg(++number);
            const QByteArray bytes =
                "\xEF\xBB\xBF" +
                (kHeaderLine + "\r\n" +
                 QStringLiteral("1,Magazin,%1,%2,Aprobat,%3,0,,card,RON,online\r\n")
                     .arg(id, c.date, c.amount))
                    .toUtf8();
            m_sink.clear();
            upload(writeReport(QStringLiteral("raport-%1.csv").arg(number), bytes));
            if (c.logged.contains(u'%')) {
                EXPECT_EQ(m_sink.errors.join('\n').toStdString(),
                          ("Err - " + c.logged.arg(id) + ".").toStdString());
                EXPECT_TRUE(loggedRows(id).isEmpty());
            } else {
                EXPECT_TRUE(m_sink.errors.isEmpty()) << m_sink.errors.join('\n').toStdString();
                const QString expected =
                    id + "|" + c.logged + "|RON|raport-" + QString::number(number) + ".csv";
                EXPECT_EQ(loggedRows(id).join('\n').toStdString(), expected.toStdString());
            }
        }
    }
}
