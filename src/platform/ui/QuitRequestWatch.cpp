#include "platform/ui/QuitRequestWatch.h"

#include <QCoreApplication>
#include <QEvent>

namespace ledgora::ui {

QuitRequestWatch::QuitRequestWatch() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

QuitRequestWatch::~QuitRequestWatch() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool QuitRequestWatch::eventFilter(QObject* watched, QEvent* event) {
    // Every quit, asked for by QCoreApplication::quit() or by the window system, reaches the
    // application object as this event. None of our windows refuses to close, so a quit asked
    // for is a quit that happens.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
        m_requested = true;
    return false;
}

}  // namespace ledgora::ui
