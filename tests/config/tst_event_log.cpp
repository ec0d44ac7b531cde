// The event log: where it is, one line an event with time, user and kind, rotation at 1 MB.
#include "config/EventLog.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class EventLogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_state.isValid());
        // Redirected before the first Path call so the log goes to the temporary folder.
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
    }

    void linesAndRotation() {
        QCOMPARE(EventLog::Path(), m_state.filePath("TELVAR_CR/telvar.log"));
        // A line break inside a message is written as " / ", keeping each event on one line.
        EventLog::Write("chyba", "Databáze /x/C.MDB nebyla nalezena.\nDruhý řádek");
        QFile log(EventLog::Path());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString line = QString::fromUtf8(log.readAll());
        log.close();
        // Date, time, a user name without spaces, the kind in brackets, then the text.
        static const QRegularExpression form(
            R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \S+ \[chyba\] Databáze /x/C\.MDB nebyla nalezena\. / Druhý řádek\n$)");
        QVERIFY2(form.match(line).hasMatch(), qPrintable(line));
        // The log is readable by its owner only.
        QCOMPARE(QFileInfo(EventLog::Path()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFileDevice::Permissions());

        QVERIFY(log.open(QIODevice::Append));
        // Pads the log past 1 MB, 1 << 20 = 1048576 bytes, so the next Write rotates it.
        log.write(QByteArray(1 << 20, 'x'));
        log.close();
        EventLog::Write("tisk", "Tisk selhal");
        // The full log is now the .1 file, and the new event starts a fresh, short file.
        QVERIFY(QFileInfo(EventLog::Path() + ".1").size() > (1 << 20));
        QVERIFY(QFileInfo(EventLog::Path()).size() < 200);
    }

private:
    QTemporaryDir m_state;
};

QTEST_GUILESS_MAIN(EventLogTest)
#include "tst_event_log.moc"
