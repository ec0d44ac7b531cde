#pragma once

#include "base/Result.h"
#include "config/SettingsStore.h"

// Administrator mode of this run, remembered per user in the "adm" setting.
class AdminMode {
public:
    static bool Enabled();
    static void SetEnabled(bool enabled);

    // Sets the mode from the stored setting: "1" is administrator mode, anything else
    // (missing, empty, "0", other text) normal mode. Returns the mode.
    static bool LoadAtStart(const SettingsStore& store);
    static bool LoadAtStart();
    // Stores the current mode as "1" or "0".
    static Status Save(SettingsStore& store);
};
