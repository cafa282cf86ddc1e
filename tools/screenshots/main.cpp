// Takes pictures of the main window before and after a login, of the login dialog and of the
// collections window after a search and, when a report is named as the second argument, after
// that report is uploaded, into the folder given as the first argument. The login goes to the
// server named by LEDGORA_PGHOST, LEDGORA_PGPORT, LEDGORA_PGUSER and LEDGORA_PGPASSWORD (the
// sandbox), as company "Alfa Comert".

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

#include "app/LedgoraApplication.h"
#include "app/u_fMenuKasviraC.h"
#include "collections/u_fKasviraC.h"
#include "login/u_frmLogin.h"
#include "platform/core/ApplicationTitle.h"
#include "platform/locale/FormatSettings.h"
#include "platform/ui/AnchoredPanel.h"
#include "platform/ui/Application.h"
#include "platform/ui/GridTableView.h"
#include "report/TSpreadSheetCSVFormat.h"

namespace {

constexpr int kNumeFisierColumn = 4;

TdmCon::Settings serverSettings() {
    TdmCon::Settings settings = TdmCon::fixedSettings();
    if (qEnvironmentVariableIsSet("LEDGORA_PGHOST")) {
        settings.directoryHost = settings.companyHost = qEnvironmentVariable("LEDGORA_PGHOST");
        settings.directoryPort = qEnvironmentVariableIntValue("LEDGORA_PGPORT");
        settings.user = qEnvironmentVariable("LEDGORA_PGUSER");
        settings.password = qEnvironmentVariable("LEDGORA_PGPASSWORD");
    }
    return settings;
}

bool save(QWidget& window, const QString& path) {
    QApplication::processEvents();
    const bool saved = window.grab().save(path);
    QTextStream(stdout) << (saved ? "wrote " : "could not write ") << path << Qt::endl;
    return saved;
}

// Failures go to the terminal: a modal box would wait for a click nobody gives.
class StderrSink : public ledgora::ui::MessageSink {
public:
    void showError(const QString& text) override {
        ++errors;
        print("error", text);
    }
    void showInformation(const QString& text) override { print("information", text); }
    bool confirm(const QString& text) override {
        print("question", text);
        return false;
    }

    int errors = 0;

private:
    static void print(const char* kind, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", kind, qPrintable(text));
    }
};

void typeLogin(TfrmLogin& dialog) {
    dialog.Edit1->setText(QStringLiteral("Alfa Comert"));
    dialog.Edit2->setText(QStringLiteral("ana"));
    dialog.Edit3->setText(QStringLiteral("parola"));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [report to upload]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString report = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(folder);
    ledgora::core::setApplicationTitle(QStringLiteral("Ledgora"));
    StderrSink sink;
    ledgora::ui::setMessageSink(&sink);
    // What start-up does before the windows are made.
    ledgora::report::CSVFormatRegistration csvFormat;
    ledgora::locale::initApplicationFormatSettings();

    ledgora::app::LongLivedObjects objects(
        serverSettings(), ledgora::app::StartupOptions::defaultCollectionsWindow());
    TfMenuImportKasvira& menu = objects.mainWindow();
    TfrmLogin& login = objects.loginDialog();
    menu.show();
    bool ok = save(menu, folder + "/menu-logged-out.png");

    login.show();
    typeLogin(login);
    ok = save(login, folder + "/login-dialog.png") && ok;
    login.hide();

    // The real road: "Login" shows the dialog modally, the typed login is sent to the server.
    QTimer::singleShot(0, &login, [&login] {
        typeLogin(login);
        login.Button1->click();
        if (login.isVisible()) login.reject();  // failed: the message went to stderr
    });
    menu.ButtonLogin->click();
    ok = save(menu, folder + "/menu-logged-in.png") && ok;
    if (menu.PanelMenu->isHidden()) {
        std::fprintf(stderr, "the login did not succeed: is the sandbox running?\n");
        ok = false;
    }

    // The collections window after a search of the demo collections.
    if (ok && fKasviraC) {
        menu.Button1->click();
        fKasviraC->ButtonCauta->click();
        ok = save(*fKasviraC, folder + "/collections.png") && ok;
        if (!report.isEmpty()) {
            const int errorsBefore = sink.errors;
            fKasviraC->OpenDialog1 = [report] { return report; };
            fKasviraC->ButtonPreluareFisierExcel->click();
            ok = save(*fKasviraC, folder + "/collections-after-upload.png") && ok;
            ok = sink.errors == errorsBefore && ok;
            // The report's new collections alone, as the filter row shows them.
            fKasviraC->Grid1DBTableView1->setColumnFilter(kNumeFisierColumn,
                                                          QFileInfo(report).fileName());
            ok = save(*fKasviraC, folder + "/collections-uploaded-rows.png") && ok;
        }
    }
    ledgora::ui::setMessageSink(nullptr);
    return ok ? 0 : 1;
}
