/*
 * Tests runApplication, which builds the long-lived objects, runs a message loop supplied in
 * StartupOptions, and tears everything down. StartupOptions carries fixed settings, a factory for
 * the collections window and the loop itself; tests replace the loop with a lambda that inspects
 * state and returns the exit code. The collections window made by the probe factory records
 * whether the globals fMenuImportKasvira, dmCon and frmLogin are set when it is created and when
 * it is destroyed. That shows it is made after the other three and destroyed before them. A
 * Failure thrown during startup must end the run with exit code 1 and exactly one error message,
 * without entering the loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "app/LedgoraApplication.h"
#include "app/u_fMenuKasviraC.h"
#include "collections/u_fKasviraC.h"
#include "login/u_frmLogin.h"
#include "platform/core/ApplicationTitle.h"
#include "platform/core/Failure.h"
#include "platform/sheet/FormatsRepository.h"
#include "platform/ui/AnchoredPanel.h"
#include "platform/ui/Application.h"
#include "platform/ui/RecordingMessageSink.h"
#include "support/TestEnv.h"

using ledgora::app::LongLivedObjects;
using ledgora::app::StartupOptions;

namespace {

// Records which long-lived objects exist when the collections window is made and destroyed.
struct Probe {
    // Index 0 is the menu, 1 the data module and 2 the login dialog, in the order
    // recordLivingObjects fills them.
    bool atCreation[3] = {};
    bool atDestruction[3] = {};
    bool destroyed = false;
};

// The reference-to-array parameter fixes the size at 3, matching Probe's arrays.
void recordLivingObjects(bool (&into)[3]) {
    into[0] = fMenuImportKasvira != nullptr;
    into[1] = dmCon != nullptr;
    into[2] = frmLogin != nullptr;
}

class ProbeWindow : public QWidget {
public:
    explicit ProbeWindow(Probe& probe) : m_probe(probe) {}
    // All three entries being true here shows the collections window is destroyed while the other
    // objects still exist.
    ~ProbeWindow() override {
        recordLivingObjects(m_probe.atDestruction);
        m_probe.destroyed = true;
    }

private:
    // A reference, so each Probe must outlive its window. Each test keeps its Probe on the stack
    // for the whole run.
    Probe& m_probe;
};

// Returns null when the "incasari.CSV" format is not registered. The first Startup test expects it
// during the run and null afterwards.
const ledgora::sheet::TSpreadSheetCustomFormat* csvFormat() {
    return ledgora::sheet::TSpreadSheetFormatsRepository::instance().Find("incasari.CSV");
}

StartupOptions probedOptions(Probe& probe) {
    StartupOptions options;
    options.settings = TdmCon::fixedSettings();
    // The factory captures the probe by reference and records the globals before constructing the
    // window.
    options.createCollectionsWindow = [&probe]() -> std::unique_ptr<QWidget> {
        recordLivingObjects(probe.atCreation);
        return std::make_unique<ProbeWindow>(probe);
    };
    return options;
}

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        ledgora::core::setApplicationTitle("Ledgora");
        qputenv("XDG_CONFIG_HOME", ledgora::test::scratchDir("startup").toUtf8());
    }
    ledgora::ui::RecordingMessageSink m_sink;
};

}  // namespace

// The loop lambda's return value is the run's exit code. Its checks run while all objects exist,
// and the checks after runApplication run once everything is torn down.
TEST_F(Startup, CreatesTheFourObjectsInOrderAndDestroysThemInReverse) {
    Probe probe;
    StartupOptions options = probedOptions(probe);
    bool checkedInLoop = false;
    options.runMessageLoop = [&](LongLivedObjects& objects) {
        checkedInLoop = true;
        EXPECT_EQ(&objects.mainWindow(), fMenuImportKasvira);
        EXPECT_EQ(&objects.dataModule(), dmCon);
        EXPECT_EQ(&objects.loginDialog(), frmLogin);
        EXPECT_TRUE(objects.mainWindow().PanelMenu->isHidden());
        EXPECT_FALSE(frmLogin->isVisible());
        EXPECT_FALSE(objects.collectionsWindow()->isVisible());
        // Startup opens neither database connection; connecting waits for a login.
        EXPECT_FALSE(dmCon->conKiv.isConnected());
        EXPECT_FALSE(dmCon->conKivMob.isConnected());
        EXPECT_NE(csvFormat(), nullptr);
        return 0;
    };

    EXPECT_EQ(ledgora::app::runApplication(options), 0);
    EXPECT_TRUE(checkedInLoop);
    for (bool existed : probe.atCreation) EXPECT_TRUE(existed);
    for (bool existed : probe.atDestruction) EXPECT_TRUE(existed);  // destroyed first
    EXPECT_TRUE(probe.destroyed);
    // Teardown resets every global to null, so no pointer to a destroyed object remains.
    EXPECT_EQ(fMenuImportKasvira, nullptr);
    EXPECT_EQ(dmCon, nullptr);
    EXPECT_EQ(frmLogin, nullptr);
    EXPECT_EQ(csvFormat(), nullptr);
    EXPECT_TRUE(m_sink.errors.isEmpty());
}

// Runs the real Qt loop. The zero-delay timer fires inside it, shows the collections window and
// then closes the main window. The run must still return 0 and destroy the probe window, even
// though another top-level window was visible.
TEST_F(Startup, ClosingTheMainWindowEndsTheRunWhileTheCollectionsWindowIsOpen) {
    Probe probe;
    StartupOptions options = probedOptions(probe);
    options.runMessageLoop = [](LongLivedObjects& objects) {
        QTimer::singleShot(0, [&objects] {
            objects.collectionsWindow()->show();
            objects.mainWindow().close();
        });
        return StartupOptions::runQtMessageLoop(objects);
    };
    EXPECT_EQ(ledgora::app::runApplication(options), 0);
    EXPECT_TRUE(probe.destroyed);
}

// The factory throws, so the loop is never reached and the exit code is 1. The single error names
// the exception type, and its text gains a final period: "Fereastra nu poate fi creata" is shown
// ending in "creata.".
TEST_F(Startup, FailureDuringStartupShowsTheFatalBoxAndEndsWithOne) {
    StartupOptions options;
    options.settings = TdmCon::fixedSettings();
    options.createCollectionsWindow = []() -> std::unique_ptr<QWidget> {
        throw ledgora::core::Failure("Fereastra nu poate fi creata");
    };
    bool loopRan = false;
    options.runMessageLoop = [&](LongLivedObjects&) {
        loopRan = true;
        return 0;
    };

    EXPECT_EQ(ledgora::app::runApplication(options), 1);
    EXPECT_FALSE(loopRan);
    ASSERT_EQ(m_sink.errors.size(), 1);
    EXPECT_TRUE(m_sink.errors[0].contains("ledgora::core::Failure"))
        << m_sink.errors[0].toStdString();
    EXPECT_TRUE(m_sink.errors[0].endsWith("Fereastra nu poate fi creata."));
    // Objects built before the failure are torn down too, leaving all globals null.
    EXPECT_EQ(fMenuImportKasvira, nullptr);
    EXPECT_EQ(dmCon, nullptr);
    EXPECT_EQ(frmLogin, nullptr);
}

// Without a factory, the default builds a TfKasviraC, reachable as fKasviraC and hidden until
// Button1Click shows it. The global is null again after the run.
TEST_F(Startup, RealCollectionsWindowIsMadeHiddenAndShownByTheMenuButton) {
    StartupOptions options;
    options.settings = TdmCon::fixedSettings();
    bool checked = false;
    options.runMessageLoop = [&](LongLivedObjects& objects) {
        checked = true;
        QWidget* window = objects.collectionsWindow();
        EXPECT_NE(dynamic_cast<TfKasviraC*>(window), nullptr);
        EXPECT_EQ(window, fKasviraC);
        EXPECT_FALSE(window->isVisible());
        objects.mainWindow().Button1Click();
        EXPECT_TRUE(window->isVisible());
        return 0;
    };
    EXPECT_EQ(ledgora::app::runApplication(options), 0);
    EXPECT_TRUE(checked);
    EXPECT_EQ(fKasviraC, nullptr);
}
