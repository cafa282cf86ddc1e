#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace ledgora::ui {

/// The text the failure display shows for an exception: the innermost non-empty message, with a
/// full stop added when its last character's code is above that of ".". Empty for
/// core::SilentAbort.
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
/// loop, and shown through the message sink (nothing for core::SilentAbort). Every window's
/// handlers go through this one guard.
void runGuarded(const std::function<void()>& handler);

}  // namespace ledgora::ui
