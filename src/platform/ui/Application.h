#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

namespace ledgora::ui {

/// Thrown to leave a handler without any message (a silent abort).
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return ""; }
};

/// An operator-facing failure; the message is shown as it stands. Throw with
/// std::throw_with_nested to wrap an inner failure: the display shows the innermost message that
/// is not empty.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

/// The application title: the executable's file name without its folder ("/" and, on Windows,
/// "\\"), cut at its first full stop, every character after the first lower-cased.
QString titleFromExecutablePath(const QString& path);
QString applicationTitle();
void setApplicationTitle(const QString& title);

/// The text the failure display shows for an exception: the innermost non-empty message, with a
/// full stop added when its last character's code is above that of ".". Empty for SilentAbort.
QString failureText(const std::exception& failure);

/// Where the failure display and the windows' message boxes go. Tests install a recorder instead
/// of the modal boxes.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    /// A stop-icon box with OK, captioned with the application title.
    virtual void showError(const QString& text) = 0;
    /// The plain message box: the text and OK, no icon, captioned with the application title and
    /// centred on the screen.
    virtual void showInformation(const QString& text) = 0;
    /// A yes/no question; true for yes.
    virtual bool confirm(const QString& text) = 0;
};
MessageSink& messageSink();
/// Replaces the sink; nullptr restores the modal boxes. The caller keeps ownership.
void setMessageSink(MessageSink* sink);

/// Runs an event handler: every exception it raises is caught here, before it can cross Qt's event
/// loop, and shown through the message sink (nothing for SilentAbort). Every window's handlers go
/// through this one guard.
void runGuarded(const std::function<void()>& handler);

}  // namespace ledgora::ui
