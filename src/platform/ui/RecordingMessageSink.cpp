/*
 * Test sink that stores every message text in its lists and answers questions with confirmAnswer.
 */
#include "platform/ui/RecordingMessageSink.h"

namespace ledgora::ui {

// Replaces the installed sink for its lifetime, and the destructor uninstalls it.
RecordingMessageSink::RecordingMessageSink() { setMessageSink(this); }

RecordingMessageSink::~RecordingMessageSink() { setMessageSink(nullptr); }

void RecordingMessageSink::showError(const QString& text) { errors << text; }

void RecordingMessageSink::showInformation(const QString& text) { informations << text; }

// The question is recorded even though the answer is preset.
bool RecordingMessageSink::confirm(const QString& text) {
    questions << text;
    return confirmAnswer;
}

void RecordingMessageSink::clear() {
    errors.clear();
    informations.clear();
    questions.clear();
}

}  // namespace ledgora::ui
