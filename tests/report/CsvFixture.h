#pragma once

// What the CSV file tests share: the CSV format registered, explicit regional settings (full
// stop decimals, comma thousands, M/d/yyyy, colon, dollar) for the reader and the cell text, a
// Western ANSI code page, and files written into a scratch folder.

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <optional>

#include "platform/locale/FormatSettings.h"
#include "platform/sheet/SpreadSheet.h"
#include "platform/sheet/TextEncoding.h"
#include "report/TSpreadSheetCSVFormat.h"
#include "report/TSpreadSheetCSVReader.h"
#include "support/ExampleFormatSettings.h"
#include "support/TestEnv.h"

namespace ledgora::test {

class CsvFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        sheet::TextEncoding::selectAnsiCodePage(QLocale(QLocale::English, QLocale::UnitedStates));
        m_dir = scratchDir(
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    /// Writes bytes to a file of the scratch folder and gives its path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir + u'/' + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "cannot write " << path.toStdString();
        file.write(bytes);
        return path;
    }

    /// Loads bytes written as name into the document.
    void load(const QByteArray& bytes, const QString& name = QStringLiteral("report.csv")) {
        document.LoadFromFile(writeFile(name, bytes));
    }

    /// The text of the active sheet's cell, empty where the sheet holds none.
    QString text(int row, int column) const {
        const auto cell = document.ActiveSheetAsTable()->cell(row, column);
        return cell ? cell->AsString() : QString();
    }

    report::CSVFormatRegistration registration;
    locale::ScopedApplicationFormatSettings applicationSettings{usSettings()};
    report::ScopedReaderLocaleData readerLocale{usSettings()};
    sheet::TSpreadSheet document;
    QString m_dir;
};

}  // namespace ledgora::test
