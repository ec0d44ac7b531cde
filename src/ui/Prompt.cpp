/*
 * Routes messages and yes/no questions through one current Prompt. When none has been set, a
 * static QtPrompt is created and used; SetCurrent replaces it.
 */
#include "ui/Prompt.h"

#include "ui/QtPrompt.h"

namespace {
Prompt* g_current = nullptr;
}

void Prompt::Message(const QString& text, const QString& title, PromptIcon icon) {
    Show({text, title, icon, PromptButtons::Ok, PromptAnswer::Ok});
}

bool Prompt::Question(const QString& text, const QString& title, bool defaultYes, PromptIcon icon) {
    // Only a Yes answer returns true; defaultYes only picks the preselected answer.
    return Show({text, title, icon, PromptButtons::YesNo, defaultYes ? PromptAnswer::Yes : PromptAnswer::No}) ==
           PromptAnswer::Yes;
}

Prompt& Prompt::Current() {
    if (!g_current) {
        static QtPrompt qtPrompt;
        g_current = &qtPrompt;
    }
    return *g_current;
}

void Prompt::SetCurrent(Prompt* prompt) { g_current = prompt; }
