/*
 * Appends timestamped lines to a per-user log file. Before a write, the file is rotated by renames
 * once it has reached kRotateBytes, and kKeptFiles older copies are kept.
 */
#include "config/EventLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

// 1 << 20 is 1,048,576 bytes.
constexpr qint64 kRotateBytes = 1 << 20;
constexpr int kKeptFiles = 3;

QString UserName() {
    // Takes the name from the password database and falls back to the numeric uid when there is no
    // entry.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(getuid());
}

} // namespace

namespace EventLog {

QString Path() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, as the XDG base directory rules ask.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(state).filePath(QStringLiteral("TELVAR_CR/telvar.log"));
}

void Write(const QString& kind, const QString& text) {
    const QString path = Path();
    QDir().mkpath(QFileInfo(path).path());
    // A missing file has size 0, so it is never rotated. Renames go oldest first (.3 removed, .2
    // to .3, .1 to .2, log to .1), so no rename meets an existing name.
    if (QFileInfo(path).size() >= kRotateBytes) {
        QFile::remove(path + QStringLiteral(".%1").arg(kKeptFiles));
        for (int i = kKeptFiles - 1; i >= 1; --i)
            QFile::rename(path + QStringLiteral(".%1").arg(i), path + QStringLiteral(".%1").arg(i + 1));
        QFile::rename(path, path + QStringLiteral(".1"));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    // Owner read and write only, applied on each write.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QString line = text.trimmed();
    // Trimmed first, so a trailing newline leaves no " /". CR LF is replaced before a lone LF, so
    // it becomes one separator and no CR is left behind.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" / "))
        .replace(QLatin1Char('\n'), QStringLiteral(" / "));
    file.write(QStringLiteral("%1 %2 [%3] %4\n")
                   .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                        UserName(), kind, line)
                   .toUtf8());
}

} // namespace EventLog
