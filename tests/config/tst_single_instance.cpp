/*
 * Tests the SingleInstance lock across two processes. The test binary starts itself again with
 * "--hold-lock" and a lock path, so that it acts as an already running instance: it prints
 * "locked" once it holds the lock and keeps it until its stdin closes. One test checks that a
 * second Acquire is refused with a single warning while the holder runs, and that the lock is free
 * after the holder exits normally. The other kills the holder and checks that its leftover lock
 * file is taken over without any message. ScriptedPrompt records the shown messages for the
 * checks.
 */
#include "certificate/ScriptedPrompt.h"
#include "config/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace {
// Second role of this executable: hold the lock like a running program until stdin closes.
int HoldLock(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // A ScriptedPrompt is present here as in the tests, so messages from SingleInstance in this
    // process go to it.
    ScriptedPrompt prompt;
    SingleInstance instance(QString::fromLocal8Bit(argv[2]));
    // Exit code 2 means the lock was not taken; the parent then never reads "locked".
    if (!instance.Acquire())
        return 2;
    // The "locked" line is the handshake StartHolder waits for; it is flushed because stdout to a
    // pipe is buffered.
    std::puts("locked");
    std::fflush(stdout);
    char buffer[64];
    // Reads until end of input, so the lock is held until the parent closes the write channel.
    while (std::fgets(buffer, sizeof buffer, stdin)) {
    }
    return 0;
}
} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondStartIsRefused();
    void lockOfCrashedInstanceIsTakenOver();

private:
    bool StartHolder(QProcess& holder, const QString& lockPath);
    // One temporary folder shared by both tests, each using its own lock file name.
    QTemporaryDir m_dir;
};

bool TestSingleInstance::StartHolder(QProcess& holder, const QString& lockPath) {
    // Starts this same executable; main sends a run with exactly "--hold-lock" and a path to
    // HoldLock.
    holder.start(QCoreApplication::applicationFilePath(), {"--hold-lock", lockPath});
    // True only when the child started and printed "locked" within 10 seconds, so the lock is held
    // when the test goes on.
    return holder.waitForStarted() && holder.waitForReadyRead(10000) &&
           holder.readLine().trimmed() == "locked";
}

void TestSingleInstance::secondStartIsRefused() {
    const QString lockPath = m_dir.filePath("refused.lock");
    QProcess first;
    QVERIFY(StartHolder(first, lockPath));

    ScriptedPrompt prompt;
    {
        SingleInstance second(lockPath);
        // The other process holds the lock, so Acquire fails and nothing is held.
        QVERIFY(!second.Acquire());
        QVERIFY(!second.IsHeld());
    }
    // Counted after `second` is destroyed, so the count covers its whole life.
    QCOMPARE(prompt.Shown().size(), 1);
    const PromptMessage& message = prompt.Last()->message;
    const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // The warning is the executable's complete base name followed by the Czech notice.
    QCOMPARE(message.text, exeName + QString::fromUtf8(" již beží!"));
    QCOMPARE(message.title, QString::fromUtf8("Varování"));
    QCOMPARE(message.buttons, PromptButtons::Ok);
    QVERIFY(message.systemModal);

    // The first instance keeps running with its lock.
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(QFile::exists(lockPath));

    // Closing stdin ends the child's read loop; it returns 0 and the lock is released.
    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitCode(), 0);
    // After a normal exit the lock can be taken again, and no further message appears.
    SingleInstance next(lockPath);
    QVERIFY(next.Acquire());
    QCOMPARE(prompt.Shown().size(), 1);
}

void TestSingleInstance::lockOfCrashedInstanceIsTakenOver() {
    const QString lockPath = m_dir.filePath("stale.lock");
    QProcess crashed;
    QVERIFY(StartHolder(crashed, lockPath));
    // kill() ends the child with no cleanup, so the lock file stays on disk; Acquire must still
    // succeed, showing that the file alone does not block.
    crashed.kill();
    QVERIFY(crashed.waitForFinished(10000));
    QVERIFY(QFile::exists(lockPath));

    ScriptedPrompt prompt;
    SingleInstance next(lockPath);
    QVERIFY(next.Acquire());
    QVERIFY(next.IsHeld());
    QVERIFY(prompt.Shown().isEmpty());
}

int main(int argc, char* argv[]) {
    // argc 3 is the program name, the flag and the lock path.
    if (argc == 3 && std::strcmp(argv[1], "--hold-lock") == 0)
        return HoldLock(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    // Needed because this custom main replaces QTEST_MAIN, which would otherwise set the source
    // path.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_single_instance.moc"
