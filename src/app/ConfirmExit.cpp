/*
 * Asks whether to end the program, closing the splash screen first so it cannot cover the
 * question. The current certificate colour is saved whatever the answer; the overload without a
 * store saves to a fresh SettingsStore.
 */
#include "app/ConfirmExit.h"

#include "app/CertificateColour.h"
#include "ui/Prompt.h"

bool ConfirmExit(SettingsStore& store, const std::function<void()>& closeSplash) {
    if (closeSplash)
        closeSplash();
    PromptMessage message;
    message.text = QStringLiteral("Přejete si ukončit program TELVAR_CR ?");
    message.title = QStringLiteral("Ukončení programu");
    message.icon = PromptIcon::Question;
    message.buttons = PromptButtons::YesNo;
    message.defaultAnswer = PromptAnswer::No;
    // No is the default answer, so only an explicit Yes ends the program.
    const bool end = Prompt::Current().Show(message) == PromptAnswer::Yes;
    CertificateColour::Current().Save(store);
    return end;
}

bool ConfirmExit(const std::function<void()>& closeSplash) {
    SettingsStore store;
    return ConfirmExit(store, closeSplash);
}
