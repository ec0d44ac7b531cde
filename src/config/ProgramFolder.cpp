/*
 * Decides which folder serves as the program folder and remembers why. Choose applies the
 * precedence rule to values passed in, and ChooseForThisProgram feeds it the real environment,
 * executable folder and install locations. Apply stores the result in AppPaths and in a file-scope
 * origin that CurrentOrigin and Description report. Until Apply runs, the origin reads Executable.
 */
#include "config/ProgramFolder.h"

#include "config/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef TELVAR_INSTALL_BINDIR
// Used when the build defines no install bin folder.
#define TELVAR_INSTALL_BINDIR "/usr/bin"
#endif

namespace {
ProgramFolderOrigin g_origin = ProgramFolderOrigin::Executable;

// Compares folders by where they really are (/bin and /usr/bin are one folder on merged systems).
QString Canonical(const QString& folder) {
    // canonicalFilePath is empty for a path that does not exist, so cleanPath keeps such folders
    // comparable: "/usr/bin/" becomes "/usr/bin".
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}
} // namespace

ProgramFolderChoice ProgramFolder::Choose(const QString& option, const QString& environment,
                                          const QString& executableFolder,
                                          const QStringList& installedFolders, const QString& perUserFolder) {
    // A relative option is resolved against the current working directory and cleaned:
    // "data/../cfg" run from /home/x gives /home/x/cfg. The environment value below is treated the
    // same way.
    if (!option.isEmpty())
        return {QDir::cleanPath(QDir(option).absolutePath()), ProgramFolderOrigin::Option};
    if (!environment.isEmpty())
        return {QDir::cleanPath(QDir(environment).absolutePath()), ProgramFolderOrigin::Environment};
    const QString executable = Canonical(executableFolder);
    // Empty entries are skipped, and the first match returns, so a duplicate entry such as
    // /usr/bin listed twice does no harm.
    for (const QString& installed : installedFolders) {
        if (!installed.isEmpty() && Canonical(installed) == executable)
            return {perUserFolder, ProgramFolderOrigin::PerUser};
    }
    // Returned as given, not in its canonical form.
    return {executableFolder, ProgramFolderOrigin::Executable};
}

ProgramFolderChoice ProgramFolder::ChooseForThisProgram(const QString& option) {
    return Choose(option, qEnvironmentVariable(kEnvironmentVariable), QCoreApplication::applicationDirPath(),
                  InstalledFolders(), PerUserFolder());
}

QStringList ProgramFolder::InstalledFolders() {
    return {QStringLiteral(TELVAR_INSTALL_BINDIR), QStringLiteral("/usr/bin"),
            QStringLiteral("/usr/local/bin")};
}

QString ProgramFolder::PerUserFolder() {
    // GenericDataLocation is ~/.local/share by default, giving ~/.local/share/TELVAR_CR.
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/TELVAR_CR"));
}

void ProgramFolder::Apply(const ProgramFolderChoice& choice) {
    AppPaths::SetProgramFolder(choice.folder);
    g_origin = choice.origin;
}

ProgramFolderOrigin ProgramFolder::CurrentOrigin() {
    return g_origin;
}

// The folder is read back from AppPaths, so an applied empty folder shows as the executable's
// folder.
QString ProgramFolder::Description() {
    QString why;
    switch (g_origin) {
    case ProgramFolderOrigin::Executable:
        why = QStringLiteral("složka programu");
        break;
    case ProgramFolderOrigin::PerUser:
        why = QStringLiteral("nainstalovaný program, složka uživatele");
        break;
    case ProgramFolderOrigin::Option:
        why = QStringLiteral("zadána volbou --program-folder");
        break;
    case ProgramFolderOrigin::Environment:
        why = QStringLiteral("zadána proměnnou %1").arg(QLatin1String(kEnvironmentVariable));
        break;
    }
    return QStringLiteral("Programová složka: %1 (%2)")
        .arg(QDir::toNativeSeparators(AppPaths::ProgramFolder()), why);
}
