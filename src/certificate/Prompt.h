#pragma once

#include <QString>
#include <QStringList>

// What a message box looks like: icon, buttons and the preselected button.
enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

// One message box as the system shows it.
struct PromptMessage {
    QString text;
    QString title;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    PromptAnswer defaultAnswer = PromptAnswer::Ok;
    bool systemModal = false;
};

// The one seam between the program and the user: every message box, question, text prompt,
// file or folder chooser and list choice goes through the current Prompt.
class Prompt {
public:
    virtual ~Prompt() = default;

    virtual PromptAnswer Show(const PromptMessage& message) = 0;
    // Returns false when the user cancelled.
    virtual bool InputText(const QString& title, const QString& label, QString& value) = 0;
    // Return an empty text when the user cancelled.
    virtual QString OpenFileName(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString SaveFileName(const QString& title, const QString& path, const QString& filter) = 0;
    virtual QString FolderName(const QString& title, const QString& folder) = 0;
    // A choice from a list (the sheet chooser); returns the chosen position or -1 when cancelled.
    virtual int ChooseItem(const QString& title, const QStringList& items, int current) = 0;

    // Shortcuts for the common message boxes.
    void Message(const QString& text, const QString& title, PromptIcon icon = PromptIcon::Information);
    bool Question(const QString& text, const QString& title, bool defaultYes = true,
                  PromptIcon icon = PromptIcon::Question);

    // The prompt the program talks through: the one installed last (the program installs the Qt
    // prompt at start), else one that answers as a cancelled dialog.
    static Prompt& Current();
    static void SetCurrent(Prompt* prompt);
};
