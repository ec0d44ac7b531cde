#pragma once

#include <QString>
#include <QStringList>

// Where the program folder (CERTI.INI, DATABASE) is, and why.
enum class ProgramFolderOrigin {
    Executable,  // a copied or built program: the executable's folder
    PerUser,     // an installed program: $XDG_DATA_HOME/TELVAR_CR
    Option,      // --program-folder
    Environment, // TELVAR_PROGRAM_FOLDER
};

struct ProgramFolderChoice {
    QString folder;
    ProgramFolderOrigin origin = ProgramFolderOrigin::Executable;
};

class ProgramFolder {
public:
    static constexpr const char* kEnvironmentVariable = "TELVAR_PROGRAM_FOLDER";

    // The rule: the option, then the environment variable, then the per-user folder for an
    // installed executable (its folder is one of installedFolders), else the executable's folder.
    static ProgramFolderChoice Choose(const QString& option, const QString& environment,
                                      const QString& executableFolder, const QStringList& installedFolders,
                                      const QString& perUserFolder);
    // The rule for this process: its executable, the environment and the install location.
    static ProgramFolderChoice ChooseForThisProgram(const QString& option);
    // Folders an installed executable lives in (the configured install location and the system ones).
    static QStringList InstalledFolders();
    // $XDG_DATA_HOME/TELVAR_CR (~/.local/share/TELVAR_CR by default).
    static QString PerUserFolder();

    // Makes the choice the program folder of this run (AppPaths) and remembers its origin.
    static void Apply(const ProgramFolderChoice& choice);
    static ProgramFolderOrigin CurrentOrigin();
    // "Programová složka: /home/x/.local/share/TELVAR_CR (nainstalovaný program)" for the about box.
    static QString Description();
};
