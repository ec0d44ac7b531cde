/*
 * Ends the program only after a yes/no question, asked once the splash is closed. The current
 * certificate colour is saved to the store after the question whatever the answer, and the save
 * status is not returned. The overload without a store uses the current user's store.
 */
#include "config/ConfirmExit.h"

#include "certificate/Prompt.h"
#include "config/CertificateColour.h"

bool ConfirmExit(SettingsStore& store, const std::function<void()>& closeSplash) {
    if (closeSplash)
        closeSplash();
    const bool end = Prompt::Current().Question(QStringLiteral("Přejete si ukončit program TELVAR_CR ?"),
                                                QStringLiteral("Ukončení programu"), false);
    CertificateColour::Current().Save(store);
    return end;
}

bool ConfirmExit(const std::function<void()>& closeSplash) {
    SettingsStore store;
    return ConfirmExit(store, closeSplash);
}
