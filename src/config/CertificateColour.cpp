/*
 * Reads and writes the certificate shade colour as three decimal settings under a fixed
 * application name and section. The colour in use lives in one function-static instance.
 * LoadCertificateColourAtStart zeroes that instance, loads over it and replaces it with the
 * default 255, 200, 200 whenever a component is still 0.
 */
#include "config/CertificateColour.h"

namespace {
const QString kApplication = QStringLiteral("C:\\TELVAR_CR.INI");
const QString kSection = QStringLiteral("Konfigurace");
const QString kRed = QStringLiteral("Color_RED");
const QString kGreen = QStringLiteral("Color_GREEN");
const QString kBlue = QStringLiteral("Color_BLUE");

// Trimmed and read as base 10: " 128 " gives 128, while "300", "-1" or "abc" leave the component
// as it was.
void LoadComponent(const SettingsStore& store, const QString& key, quint8& component) {
    const QString text = store.Value(kApplication, kSection, key).trimmed();
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    if (ok && value <= 255)
        component = quint8(value);
}
} // namespace

CertificateColour& CertificateColour::Current() {
    static CertificateColour colour;
    return colour;
}

void CertificateColour::Load(const SettingsStore& store) {
    LoadComponent(store, kRed, red);
    LoadComponent(store, kGreen, green);
    LoadComponent(store, kBlue, blue);
}

// Stops at the first failed write, so later components are not written and that failure is
// returned.
Status CertificateColour::Save(SettingsStore& store) const {
    Status saved = store.SetValue(kApplication, kSection, kRed, QString::number(red));
    if (saved)
        saved = store.SetValue(kApplication, kSection, kGreen, QString::number(green));
    if (saved)
        saved = store.SetValue(kApplication, kSection, kBlue, QString::number(blue));
    return saved;
}

bool LoadCertificateColourAtStart(SettingsStore& store) {
    // At start the components begin at 0, so that a missing or unreadable entry counts as 0 and the
    // default colour is restored and written back.
    CertificateColour& colour = CertificateColour::Current();
    colour = CertificateColour{0, 0, 0};
    colour.Load(store);
    if (!colour.HasZeroComponent())
        return false;
    // The whole colour is reset, not just the zero part: stored 255, 0, 200 becomes 255, 200, 200.
    // The return value reports the reset whatever the save returned.
    colour = CertificateColour{};
    colour.Save(store);
    return true;
}

bool LoadCertificateColourAtStart() {
    SettingsStore store;
    return LoadCertificateColourAtStart(store);
}
