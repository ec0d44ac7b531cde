/*
 * Keeps a second copy of the program from running by holding a QLockFile for the whole process
 * lifetime. The default constructor uses a per-user path, and the explicit one takes any path.
 * Acquire returns false only when another live process holds the lock, after it has shown a
 * system-modal warning.
 */
#include "config/SingleInstance.h"

#include "certificate/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

SingleInstance::SingleInstance() : SingleInstance(UserLockFilePath()) {}

SingleInstance::SingleInstance(const QString& lockFilePath) : m_lock(lockFilePath) {
    // Held for the whole run: only a dead owner makes the lock stale, never its age.
    m_lock.setStaleLockTime(0);
}

QString SingleInstance::UserLockFilePath() {
    // When the runtime location cannot be determined (empty), a program folder under the generic
    // config location holds the lock instead.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                 QStringLiteral("/TELVAR_CR");
    // If the folder cannot be made, the result is not checked here; it shows up later as a lock
    // error other than LockFailedError, which Acquire lets pass.
    QDir().mkpath(folder);
    return folder + QStringLiteral("/TELVAR_CR.lock");
}

QString SingleInstance::AlreadyRunningText() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
           QStringLiteral(" již beží!");
}

bool SingleInstance::Acquire() {
    // isLocked makes a repeated call return true at once, and tryLock(0) does not wait at all.
    if (m_lock.isLocked() || m_lock.tryLock(0))
        return true;
    // Only LockFailedError means another process holds the lock; permission or unknown errors let
    // the program run unguarded.
    if (m_lock.error() != QLockFile::LockFailedError)
        return true;
    PromptMessage message;
    message.text = AlreadyRunningText();
    message.title = QStringLiteral("Varování");
    message.buttons = PromptButtons::Ok;
    message.defaultAnswer = PromptAnswer::Ok;
    message.systemModal = true;
    Prompt::Current().Show(message);
    return false;
}
