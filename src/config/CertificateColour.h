#pragma once

#include "base/Result.h"
#include "config/SettingsStore.h"

#include <QColor>
#include <QtGlobal>

// The shade colour of certificate pages: three 8-bit components, kept per user.
struct CertificateColour {
    quint8 red = 255;
    quint8 green = 200;
    quint8 blue = 200;

    // The colour the program works with.
    static CertificateColour& Current();

    QColor ToQColor() const { return QColor(red, green, blue); }
    bool HasZeroComponent() const { return red == 0 || green == 0 || blue == 0; }
    bool operator==(const CertificateColour&) const = default;

    // Reads the three components; a key that is missing or not a number from 0 to 255 leaves
    // its component unchanged.
    void Load(const SettingsStore& store);
    // Writes the three components as decimal texts ("255", "200", "0").
    Status Save(SettingsStore& store) const;
};

// Start-up: loads the program's colour over zero components; when any component is 0 afterwards
// (missing, unreadable or stored as 0), the default colour is set and saved at once. Returns true
// when the default had to be restored.
bool LoadCertificateColourAtStart(SettingsStore& store);
bool LoadCertificateColourAtStart();
