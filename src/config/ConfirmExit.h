#pragma once

#include "config/SettingsStore.h"

#include <functional>

// The one way out of the program: closes the splash if it is still open (closeSplash), asks
// whether to end, and saves the certificate colour whatever the answer. Returns true when the
// program should end.
bool ConfirmExit(SettingsStore& store, const std::function<void()>& closeSplash = {});
bool ConfirmExit(const std::function<void()>& closeSplash = {});
