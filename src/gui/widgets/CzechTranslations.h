#pragma once

#include <QByteArray>

class QCoreApplication;

// Qt's own Czech texts (Yes/No, Cancel, the file and print dialogs), so that the standard dialogs
// speak the program's language. Loads qtbase_cs.qm from Qt's translations folder (Debian package
// qt6-translations-l10n); false when it is missing, and the dialogs stay English.
bool InstallCzechTranslations(QCoreApplication& application);

// Czech formats in Qt's own dialogs whatever the session's locale (C, English): the file dialog's
// dates, sizes and month names come from Qt's system locale, which Qt reads from the environment
// once. Made before the application object and applied after it: Qt then reads "cs_CZ.UTF-8",
// while the C library and the programs started later keep the session's own locale (numbers
// written by libraries stay with a decimal point).
class CzechSystemLocale {
public:
    CzechSystemLocale();
    // After the application object exists.
    void Apply();

private:
    bool m_hadValue = false;
    QByteArray m_value; // the session's LC_ALL
};
