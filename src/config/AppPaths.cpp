/*
 * Holds the five configured locations and an optional program-folder override in file-scope
 * variables shared by every caller. ReadCertiIni and WriteCertiIni move the values between these
 * variables and CERTI.INI. Paths inside the program folder are built through Join.
 */
#include "config/AppPaths.h"

#include "store/PathJoin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
AppPathValues g_values;
QString g_programFolder;
} // namespace

const AppPathValues& AppPaths::Values() {
    return g_values;
}

void AppPaths::SetValues(const AppPathValues& values) {
    g_values = values;
}

void AppPaths::Clear() {
    g_values = AppPathValues{};
}

QString AppPaths::ProgramFolder() {
    // An empty override falls back to the executable's folder, so SetProgramFolder("") restores
    // the default.
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void AppPaths::SetProgramFolder(const QString& folder) {
    g_programFolder = folder;
}

QString AppPaths::Join(const QString& folder, const QString& relativeName) {
    return QDir::toNativeSeparators(JoinRelative(folder, relativeName));
}

Status AppPaths::ReadCertiIni() {
    Clear();
    // Whatever value the read carries is taken, whether it succeeded or not.
    const Result<AppPathValues> read = CertiIni::Read(CertiIniPath());
    g_values = read.value;
    return read.Ok() ? OkStatus() : Status::Failure(read.error);
}

Status AppPaths::WriteCertiIni(const AppPathValues& values) {
    g_values = values;
    return CertiIni::Write(CertiIniPath(), values);
}

Status AppPaths::EnsureDatabaseFolder() {
    const QString folder = InProgramFolder(QStringLiteral("\\DATABASE"));
    const QFileInfo info(folder);
    if (info.isDir())
        return OkStatus();
    // A path that exists but is not a folder, such as a file named DATABASE, is refused rather
    // than replaced; mkpath also creates missing parents.
    if (info.exists() || !QDir().mkpath(folder))
        return Status::Failure(
            QStringLiteral("Adresář %1 nelze vytvořit.").arg(QDir::toNativeSeparators(folder)));
    return OkStatus();
}
