#pragma once

#include <QObject>

namespace ledgora::ui {

/// Notes, for its lifetime, whether the application has been asked to end (a quit request, such
/// as closing the main window). A loop that lets window messages run between its steps asks it
/// after each round: the main message loop ends only once that loop returns, so without asking,
/// the loop would go on unseen with every window gone.
class QuitRequestWatch : public QObject {
public:
    QuitRequestWatch();
    ~QuitRequestWatch() override;
    QuitRequestWatch(const QuitRequestWatch&) = delete;
    QuitRequestWatch& operator=(const QuitRequestWatch&) = delete;

    /// True once the application has been asked to end since the watch began.
    bool quitRequested() const { return m_requested; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_requested = false;
};

}  // namespace ledgora::ui
