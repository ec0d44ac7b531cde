/*
 * Holds the process-wide current Prompt and builds the shortcut message boxes on the virtual Show.
 * Until SetCurrent installs a prompt, Current points at a static fallback that logs each message
 * through qWarning and answers as a cancelled dialog; setting a null pointer brings that fallback
 * back at the next Current call.
 */
#include "certificate/Prompt.h"

#include <QtGlobal>

namespace {

// Answers as a cancelled dialog would, until the program or a test installs its prompt.
class UnattendedPrompt : public Prompt {
public:
    PromptAnswer Show(const PromptMessage& message) override {
        qWarning("%s: %s", qUtf8Printable(message.title), qUtf8Printable(message.text));
        // Each button set gets its cancel-like answer: Ok alone can only give Ok, YesNo gives No,
        // the others give Cancel.
        return message.buttons == PromptButtons::Ok         ? PromptAnswer::Ok
               : message.buttons == PromptButtons::OkCancel ? PromptAnswer::Cancel
               : message.buttons == PromptButtons::YesNo    ? PromptAnswer::No
                                                            : PromptAnswer::Cancel;
    }
    bool InputText(const QString&, const QString&, QString&) override { return false; }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString FolderName(const QString&, const QString&) override { return {}; }
    int ChooseItem(const QString&, const QStringList&, int) override { return -1; }
};

// Only the pointer is stored, so an installed prompt must live as long as it stays current.
Prompt* g_current = nullptr;

} // namespace

void Prompt::Message(const QString& text, const QString& title, PromptIcon icon) {
    Show({text, title, icon, PromptButtons::Ok, PromptAnswer::Ok});
}

bool Prompt::Question(const QString& text, const QString& title, bool defaultYes, PromptIcon icon) {
    // Only a Yes answer gives true; a prompt that answers No or Cancel gives false.
    return Show({text, title, icon, PromptButtons::YesNo,
                 defaultYes ? PromptAnswer::Yes : PromptAnswer::No}) == PromptAnswer::Yes;
}

Prompt& Prompt::Current() {
    if (!g_current) {
        // The fallback is created on first use and reused after that.
        static UnattendedPrompt unattended;
        g_current = &unattended;
    }
    return *g_current;
}

void Prompt::SetCurrent(Prompt* prompt) {
    g_current = prompt;
}
