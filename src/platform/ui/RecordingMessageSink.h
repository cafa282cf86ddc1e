#pragma once

#include <QStringList>

#include "platform/ui/Application.h"

namespace ledgora::ui {

/// A message sink for tests: records what would be shown instead of opening modal boxes, and
/// answers every question with a preset value. Installs itself for its lifetime.
class RecordingMessageSink : public MessageSink {
public:
    RecordingMessageSink();
    ~RecordingMessageSink() override;
    RecordingMessageSink(const RecordingMessageSink&) = delete;
    RecordingMessageSink& operator=(const RecordingMessageSink&) = delete;

    void showError(const QString& text) override;
    void showInformation(const QString& text) override;
    bool confirm(const QString& text) override;

    /// Texts of the error boxes, oldest first.
    QStringList errors;
    /// Texts of the information boxes, oldest first.
    QStringList informations;
    /// Texts of the questions asked, oldest first.
    QStringList questions;
    /// What confirm() answers.
    bool confirmAnswer = true;

    /// Forgets everything recorded so far.
    void clear();
};

}  // namespace ledgora::ui
