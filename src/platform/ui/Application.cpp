#include "platform/ui/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "platform/core/ApplicationTitle.h"
#include "platform/core/Failure.h"

namespace ledgora::ui {

using core::applicationTitle;

namespace {

// The innermost message that is not empty, walking the std::nested_exception chain inwards.
QString innermostMessage(const std::exception& failure) {
    QString message = QString::fromUtf8(failure.what());
    try {
        std::rethrow_if_nested(failure);
    } catch (const std::exception& inner) {
        const QString innerMessage = innermostMessage(inner);
        if (!innerMessage.isEmpty()) message = innerMessage;
    } catch (...) {
        // An inner failure that is no std::exception carries no message: keep the outer one.
    }
    return message;
}

QWidget* boxOwner() { return QApplication::activeWindow(); }

class MessageBoxSink : public MessageSink {
public:
    void showError(const QString& text) override {
        QMessageBox::critical(boxOwner(), applicationTitle(), text, QMessageBox::Ok);
    }
    void showInformation(const QString& text) override {
        // The plain message box: no icon, and no owner, so that it stands centred on the screen.
        QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok);
        box.exec();
    }
    bool confirm(const QString& text) override {
        return QMessageBox::question(boxOwner(), applicationTitle(), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
};

MessageSink*& installedSink() {
    static MessageSink* sink = nullptr;
    return sink;
}

}  // namespace

QString failureText(const std::exception& failure) {
    if (dynamic_cast<const core::SilentAbort*>(&failure)) return {};
    QString text = innermostMessage(failure);
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
    return text;
}

MessageSink& messageSink() {
    static MessageBoxSink boxes;
    MessageSink* sink = installedSink();
    return sink ? *sink : boxes;
}

void setMessageSink(MessageSink* sink) { installedSink() = sink; }

void runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const core::SilentAbort&) {
        // The handler chose to stop without a word.
    } catch (const std::exception& failure) {
        messageSink().showError(failureText(failure));
    } catch (...) {
        messageSink().showError(QStringLiteral("Unknown failure."));
    }
}

}  // namespace ledgora::ui
