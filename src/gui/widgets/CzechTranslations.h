#pragma once

class QCoreApplication;

// Qt's own Czech texts (Yes/No, Cancel, the file and print dialogs), so that the standard dialogs
// speak the program's language. Loads qtbase_cs.qm from Qt's translations folder (Debian package
// qt6-translations-l10n); false when it is missing, and the dialogs stay English.
bool InstallCzechTranslations(QCoreApplication& application);
