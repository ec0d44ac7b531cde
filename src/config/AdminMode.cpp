/*
 * Keeps the administrator flag in one file-scope boolean shared by the whole run. LoadAtStart sets
 * it from the settings store, Save writes it back, and Enabled and SetEnabled read and change it
 * in between.
 */
#include "config/AdminMode.h"

namespace {
bool g_enabled = false;
const QString kApplication = QStringLiteral("TELVAR_CR");
const QString kSection = QStringLiteral("Properties");
const QString kKey = QStringLiteral("adm");
} // namespace

bool AdminMode::Enabled() {
    return g_enabled;
}

void AdminMode::SetEnabled(bool enabled) {
    g_enabled = enabled;
}

bool AdminMode::LoadAtStart(const SettingsStore& store) {
    g_enabled = store.Value(kApplication, kSection, kKey) == QLatin1String("1");
    return g_enabled;
}

// Reads from the current user's store file.
bool AdminMode::LoadAtStart() {
    return LoadAtStart(SettingsStore());
}

Status AdminMode::Save(SettingsStore& store) {
    return store.SetValue(kApplication, kSection, kKey,
                          g_enabled ? QStringLiteral("1") : QStringLiteral("0"));
}
