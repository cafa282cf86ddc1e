/*
 * Starts and runs the program. runApplication registers the CSV report format, fills the regional
 * settings and builds the four long-lived objects inside one try block. Any exception there
 * becomes a fatal-error box and exit code 1; otherwise the objects go to the configured message
 * loop and are destroyed afterwards. StartupOptions supplies the real collections window and a Qt
 * loop that quits once the main window closes.
 */
#include "app/LedgoraApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdlib>
#include <optional>
#include <typeinfo>

#include "app/u_fMenuKasviraC.h"
#include "collections/u_fKasviraC.h"
#include "login/u_frmLogin.h"
#include "platform/core/ApplicationTitle.h"
#include "platform/locale/FormatSettings.h"
#include "platform/ui/Application.h"
#include "report/TSpreadSheetCSVFormat.h"
#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace ledgora::app {

namespace {

// The class name of the exception's dynamic type, demangled where the GNU ABI is available, for
// the fatal-error box.
QString className(const std::exception& failure) {
    const char* name = typeid(failure).name();
#if defined(__GNUG__)
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as deleter; any nonzero status
    // leaves the raw typeid name.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    if (status == 0 && demangled) return QString::fromUtf8(demangled.get());
#endif
    return QString::fromUtf8(name);
}

}  // namespace

LongLivedObjects::LongLivedObjects(const TdmCon::Settings& settings,
                                   const WindowFactory& createCollectionsWindow) {
    m_mainWindow = std::make_unique<TfMenuImportKasvira>();
    m_dataModule = std::make_unique<TdmCon>(settings);
    m_loginDialog = std::make_unique<TfrmLogin>();
    // An empty factory leaves no collections window, and the main window's menu button then does
    // nothing. The default factory's TfKasviraC throws when dmCon is null, so it is made last.
    if (createCollectionsWindow) m_collectionsWindow = createCollectionsWindow();
    m_mainWindow->setCollectionsWindow(m_collectionsWindow.get());
}

LongLivedObjects::~LongLivedObjects() {
    // The collections window goes first, so the main window's QPointer to it reads null instead of
    // dangling while the rest is torn down.
    m_collectionsWindow.reset();
    m_loginDialog.reset();
    m_dataModule.reset();
    m_mainWindow.reset();
}

WindowFactory StartupOptions::defaultCollectionsWindow() {
    return [] { return std::make_unique<TfKasviraC>(); };
}

int StartupOptions::runQtMessageLoop(LongLivedObjects& objects) {
    // Closing the main window ends the application, whatever other window is open.
    QObject::connect(&objects.mainWindow(), &TfMenuImportKasvira::closed, qApp,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    objects.mainWindow().show();
    return QApplication::exec();
}

int runApplication(const StartupOptions& options) {
    core::applicationTitle();  // derived once, before anything else runs
    // Declared first, so the format is removed only after the objects are destroyed.
    std::optional<report::CSVFormatRegistration> csvFormat;
    std::unique_ptr<LongLivedObjects> objects;
    try {
        csvFormat.emplace();
        locale::initApplicationFormatSettings();
        objects =
            std::make_unique<LongLivedObjects>(options.settings, options.createCollectionsWindow);
    } catch (const std::exception& failure) {
        // A std::logic_error from the collections window, for example, shows as "Exception
        // std::logic_error in module …" and ends with 1.
        objects.reset();
        ui::messageSink().showError(fatalErrorText(failure));
        return 1;
    } catch (...) {
        objects.reset();
        ui::messageSink().showError(QStringLiteral("Unknown failure at start-up."));
        return 1;
    }
    options.runMessageLoop(*objects);
    objects.reset();
    return 0;
}

QString fatalErrorText(const std::exception& failure) {
    // Only the executable's file name, without its folder.
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QStringLiteral("Exception %1 in module %2.\n%3")
        .arg(className(failure), module, ui::failureText(failure));
}

}  // namespace ledgora::app
