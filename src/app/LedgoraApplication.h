#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>

#include "login/u_dmCon.h"

class QWidget;
class TfMenuImportKasvira;
class TfrmLogin;

namespace ledgora::app {

/// Makes the collections window, hidden.
using WindowFactory = std::function<std::unique_ptr<QWidget>()>;

/// The four objects that live for the whole run, created in this order: main menu window, data
/// module, login dialog, collections window; destroyed in the reverse order.
class LongLivedObjects {
public:
    LongLivedObjects(const TdmCon::Settings& settings,
                     const WindowFactory& createCollectionsWindow);
    ~LongLivedObjects();
    LongLivedObjects(const LongLivedObjects&) = delete;
    LongLivedObjects& operator=(const LongLivedObjects&) = delete;

    TfMenuImportKasvira& mainWindow() const { return *m_mainWindow; }
    TdmCon& dataModule() const { return *m_dataModule; }
    TfrmLogin& loginDialog() const { return *m_loginDialog; }
    QWidget* collectionsWindow() const { return m_collectionsWindow.get(); }

private:
    // Members are destroyed in the reverse order of their declaration.
    std::unique_ptr<TfMenuImportKasvira> m_mainWindow;
    std::unique_ptr<TdmCon> m_dataModule;
    std::unique_ptr<TfrmLogin> m_loginDialog;
    std::unique_ptr<QWidget> m_collectionsWindow;
};

/// How the program starts; the defaults are those of the real program, tests replace them.
struct StartupOptions {
    TdmCon::Settings settings = TdmCon::fixedSettings();
    /// Makes the collections window.
    WindowFactory createCollectionsWindow = defaultCollectionsWindow();
    /// Runs the message loop until the application ends; returns its exit code.
    std::function<int(LongLivedObjects&)> runMessageLoop = runQtMessageLoop;

    static WindowFactory defaultCollectionsWindow();
    static int runQtMessageLoop(LongLivedObjects& objects);
};

/// The program: registers the report format, fills the regional settings, creates the four
/// long-lived objects, shows the main window and runs the message loop until it is closed.
/// Returns 0 then, or 1 after showing the fatal-error box when start-up fails. Needs a
/// QApplication.
int runApplication(const StartupOptions& options = {});

/// The fatal-error box's text: the failure's class, the module, then its message.
QString fatalErrorText(const std::exception& failure);

}  // namespace ledgora::app
