/*
 * Implements the non-interactive prompt. The constructor makes it current; the destructor sets the
 * current prompt to null rather than restoring an earlier one. Show writes "title: text" to the
 * error stream and returns the default answer. Every other prompt returns its cancel value at
 * once.
 */
#include "cli/ConsolePrompt.h"

ConsolePrompt::ConsolePrompt(QTextStream& err) : m_err(err) {
    Prompt::SetCurrent(this);
}

ConsolePrompt::~ConsolePrompt() {
    Prompt::SetCurrent(nullptr);
}

PromptAnswer ConsolePrompt::Show(const PromptMessage& message) {
    m_err << message.title << ": " << message.text << Qt::endl;
    return message.defaultAnswer;
}

bool ConsolePrompt::InputText(const QString&, const QString&, QString&) {
    return false;
}

QString ConsolePrompt::OpenFileName(const QString&, const QString&, const QString&) {
    return QString();
}

QString ConsolePrompt::SaveFileName(const QString&, const QString&, const QString&) {
    return QString();
}

QString ConsolePrompt::FolderName(const QString&, const QString&) {
    return QString();
}

int ConsolePrompt::ChooseItem(const QString&, const QStringList&, int) {
    return -1;
}
