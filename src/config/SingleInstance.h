#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second copy of the program from running for the same user: a lock file held while
// the program runs. A lock left behind by a crashed copy (its process gone) is taken over.
class SingleInstance {
public:
    SingleInstance(); // the current user's lock
    explicit SingleInstance(const QString& lockFilePath);

    static QString UserLockFilePath();
    // The executable's name without extension followed by " již beží!".
    static QString AlreadyRunningText();

    // Takes the lock. When another running copy holds it, shows the warning (system-modal) and
    // returns false: the program must end. A lock that cannot be created at all does not stop
    // the program.
    bool Acquire();
    bool IsHeld() const { return m_lock.isLocked(); }

private:
    QLockFile m_lock;
};
