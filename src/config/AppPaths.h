#pragma once

#include "config/CertiIni.h"

#include <QString>

// The five configured locations and the program folder, shared by every window.
class AppPaths {
public:
    static const AppPathValues& Values();
    static void SetValues(const AppPathValues& values);
    static void Clear();
    static bool AnyEmpty() { return Values().AnyEmpty(); }

    static QString CertificatesDatabase() { return Values().certificatesDatabase; }
    static QString SourceTypesDatabase() { return Values().sourceTypesDatabase; }
    static QString ProductionDataFolder() { return Values().productionDataFolder; }
    static QString PdfFolder() { return Values().pdfFolder; }
    static QString FilesFolder() { return Values().filesFolder; }

    // The folder of the executable, unless a test set another one (empty restores the default).
    static QString ProgramFolder();
    static void SetProgramFolder(const QString& folder);

    // Appends a fixed relative name such as "\NUKLID.TAB" or "\LOGO\logo.jpg" to a folder, with the
    // platform's separator; spelling and letter case are kept.
    static QString Join(const QString& folder, const QString& relativeName);
    static QString InProgramFolder(const QString& relativeName) {
        return Join(ProgramFolder(), relativeName);
    }
    static QString CertiIniPath() { return InProgramFolder(QStringLiteral("\\CERTI.INI")); }

    // Clears the five values, then reads them from CERTI.INI in the program folder if it exists.
    static Status ReadCertiIni();
    // Takes the five values for this run and writes them to CERTI.INI in the program folder;
    // the values stay set even when the file cannot be written.
    static Status WriteCertiIni(const AppPathValues& values);

    // Creates the program's DATABASE folder when it is missing.
    static Status EnsureDatabaseFolder();
};
