/*
 * Implements the test prompt. The constructor installs it as the current Prompt and the destructor
 * restores whichever prompt was current before, so nested instances must end in reverse order of
 * creation. Each prompt method first appends a Record of what was asked to m_shown, then takes the
 * front of the m_answers queue. An answer of the wrong alternative aborts the run through qFatal.
 * An empty queue gives the message's default answer, false, an empty string or -1.
 */
#include "certificate/ScriptedPrompt.h"

#include <QtGlobal>

ScriptedPrompt::ScriptedPrompt() : m_previous(&Prompt::Current()) {
    Prompt::SetCurrent(this);
}

ScriptedPrompt::~ScriptedPrompt() {
    Prompt::SetCurrent(m_previous);
}

QStringList ScriptedPrompt::MessageTexts() const {
    QStringList texts;
    for (const Record& r : m_shown)
        if (r.kind == Kind::Message)
            texts << r.message.text;
    return texts;
}

PromptAnswer ScriptedPrompt::Show(const PromptMessage& message) {
    // Recorded before the queue is looked at, so Shown() lists the message even when no answer was
    // queued.
    m_shown.append({Kind::Message, message, {}, {}, {}, -1});
    if (m_answers.isEmpty())
        return message.defaultAnswer;
    const Answer_t answer = m_answers.takeFirst();
    if (const auto* a = std::get_if<PromptAnswer>(&answer))
        return *a;
    if (std::holds_alternative<Cancelled>(answer))
        return PromptAnswer::Cancel;
    // Reached only when the front answer is a QString or an int; that answer has already left the
    // queue.
    qFatal("ScriptedPrompt: message \"%s\" got a text or choice answer", qPrintable(message.text));
}

// Shared by the four text prompts. A queued QString is copied into text and true is returned. A
// Cancelled answer or an empty queue returns false and leaves text untouched.
bool ScriptedPrompt::TakeText(QString& text) {
    if (m_answers.isEmpty())
        return false;
    const Answer_t answer = m_answers.takeFirst();
    if (const auto* t = std::get_if<QString>(&answer)) {
        text = *t;
        return true;
    }
    if (std::holds_alternative<Cancelled>(answer))
        return false;
    qFatal("ScriptedPrompt: a text prompt got a button or choice answer");
}

bool ScriptedPrompt::InputText(const QString& title, const QString& label, QString& value) {
    // The field's current value goes into message.text and the label into detail, so a test can
    // check what the field held before the answer.
    m_shown.append({Kind::Input, {value, title}, label, {}, {}, -1});
    return TakeText(value);
}

QString ScriptedPrompt::OpenFileName(const QString& title, const QString& folder, const QString& filter) {
    m_shown.append({Kind::OpenFile, {{}, title}, folder, filter, {}, -1});
    QString path;
    // A Cancelled answer or an empty queue gives an empty path, as a dismissed file dialog would.
    return TakeText(path) ? path : QString();
}

QString ScriptedPrompt::SaveFileName(const QString& title, const QString& path, const QString& filter) {
    m_shown.append({Kind::SaveFile, {{}, title}, path, filter, {}, -1});
    QString chosen;
    return TakeText(chosen) ? chosen : QString();
}

QString ScriptedPrompt::FolderName(const QString& title, const QString& folder) {
    m_shown.append({Kind::Folder, {{}, title}, folder, {}, {}, -1});
    QString chosen;
    return TakeText(chosen) ? chosen : QString();
}

int ScriptedPrompt::ChooseItem(const QString& title, const QStringList& items, int current) {
    // The preselected position is kept in the record so a test can check which item the list would
    // have shown as current.
    m_shown.append({Kind::Choose, {{}, title}, {}, {}, items, current});
    if (m_answers.isEmpty())
        return -1;
    const Answer_t answer = m_answers.takeFirst();
    // The position is returned without checking it against the size of items.
    if (const auto* i = std::get_if<int>(&answer))
        return *i;
    if (std::holds_alternative<Cancelled>(answer))
        return -1;
    qFatal("ScriptedPrompt: a list choice got a button or text answer");
}
