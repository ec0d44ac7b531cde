/*
 * Declares the Qt dialog implementation of Prompt, overriding its message, text input, file,
 * folder and list-choice methods.
 */
#pragma once

#include "certificate/Prompt.h"

// The program's prompt: Qt message boxes and dialogs.
class QtPrompt : public Prompt {
public:
    PromptAnswer Show(const PromptMessage& message) override;
    // value is both the initial text and, on acceptance, the result.
    bool InputText(const QString& title, const QString& label, QString& value) override;
    QString OpenFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString SaveFileName(const QString& title, const QString& path, const QString& filter) override;
    QString FolderName(const QString& title, const QString& folder) override;
    int ChooseItem(const QString& title, const QStringList& items, int current) override;
};
