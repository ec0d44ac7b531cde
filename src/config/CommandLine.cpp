/*
 * Helpers that run before a Qt application object exists. They prepare a private runtime folder,
 * format the build version, recognise help and version arguments and write UTF-8 text to standard
 * output.
 */
#include "config/CommandLine.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace CommandLine {

void EnsureRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // With TMPDIR unset and USER=alice the folder is /tmp/runtime-alice; without USER the numeric
    // uid is used instead.
    const QByteArray temp = qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");
    const QByteArray user =
        qEnvironmentVariableIsEmpty("USER") ? QByteArray::number(getuid()) : qgetenv("USER");
    const QByteArray folder = temp + "/runtime-" + user;
    // The result is not checked: a folder that already exists is fine, and the lstat below decides
    // whether it can be used.
    mkdir(folder.constData(), 0700);
    struct stat info {};
    // Only a folder of this user, closed to others, is taken; otherwise Qt decides (and warns).
    if (lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return;
    // A folder of this user with wider rights is narrowed to 0700; if chmod fails, the variable
    // stays unset.
    if ((info.st_mode & 0777) != 0700 && chmod(folder.constData(), 0700) != 0)
        return;
    setenv("XDG_RUNTIME_DIR", folder.constData(), 1);
}

QString Version() {
    return QStringLiteral("%1.%2.%3")
        .arg(TELVAR_VERSION_MAJOR)
        .arg(TELVAR_VERSION_MINOR)
        .arg(TELVAR_VERSION_PATCH);
}

// Scans every argument and the first match wins; "-?" also means help, and "help" counts only as
// the first argument.
bool AsksFor(int argc, char** argv, QString& which) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--help" || argument == "-h" || argument == "-?" || (i == 1 && argument == "help")) {
            which = QStringLiteral("help");
            return true;
        }
        if (argument == "--version" || argument == "-v") {
            which = QStringLiteral("version");
            return true;
        }
    }
    return false;
}

void Print(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Flushed at once, so the text is out before the caller returns or exits.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace CommandLine
