#pragma once

#include "certificate/Prompt.h"

#include <QTextStream>

// The prompt of a command-line run: messages go to the error stream, questions take their
// default answer and every chooser is cancelled, so nothing ever waits for a user.
class ConsolePrompt : public Prompt {
public:
    explicit ConsolePrompt(QTextStream& err);
    ~ConsolePrompt() override;
    ConsolePrompt(const ConsolePrompt&) = delete;
    ConsolePrompt& operator=(const ConsolePrompt&) = delete;

    PromptAnswer Show(const PromptMessage& message) override;
    bool InputText(const QString& title, const QString& label, QString& value) override;
    QString OpenFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString SaveFileName(const QString& title, const QString& path, const QString& filter) override;
    QString FolderName(const QString& title, const QString& folder) override;
    int ChooseItem(const QString& title, const QStringList& items, int current) override;

private:
    QTextStream& m_err;
};
