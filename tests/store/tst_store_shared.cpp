/*
 * Qt Test cases for how the store layer shares one database with other processes and the stock
 * sqlite3 tool. Helpers in the anonymous namespace hash files, run sqlite3 with one statement,
 * read a helper program's "name value" output and build a minimal certificate record. The test
 * class creates a fresh database per case inside one temporary folder. Cases cover extra
 * connections and copies, backup contents, four concurrent saving processes, numbers taken between
 * proposal and save, a lost server, a locked file, read-only access and file-system type checks.
 * Several cases need external programs (sqlite3, setpriv, the store helper), and their comparisons
 * fail or the case skips when these cannot run.
 */
#include "ConcurrentSaves.h"
#include "TestServer.h"
#include "certificate/ScriptedPrompt.h"
#include "store/CertificateStore.h"
#include "store/CustomerStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the SHA-256 digest of the whole file, or an empty array when it cannot be opened, so two
// unreadable files would compare equal.
QByteArray Sha256(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Returns standard output followed by standard error, trimmed. An empty result means the
// statements printed nothing and reported no error. Several outputs come back joined by newlines,
// as in "4\nok". A start that fails or a run longer than 20 s yields "<timeout>".
QString RunSqlite(const QString& file, const QString& sql) {
    QProcess p;
    p.start(u"sqlite3"_qs, {file, sql});
    if (!p.waitForFinished(20000))
        return u"<timeout>"_qs;
    return (QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError()))
        .trimmed();
}

// The helper's "name value" lines.
QHash<QString, QString> Lines(const QByteArray& output) {
    QHash<QString, QString> values;
    for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n')))
        values.insert(line.section(QLatin1Char(' '), 0, 0), line.section(QLatin1Char(' '), 1));
    return values;
}

// ID and ID_m both take idM, so record i is stored as row i; source type and count are fixed so
// inserts have the fields they need.
CertificateRecord Sample(const QString& number, qint32 idM) {
    CertificateRecord r;
    r.ID = idM;
    r.ID_m = idM;
    r.P_Number = number;
    r.P_S_type = u"BEK-1"_qs;
    r.P_S_CO = 1;
    return r;
}

} // namespace

// Shared use of one database file by this program, a second process and the stock sqlite3 tool:
// locks that must hold, numbers taken at the same moment, files that are locked or read-only.
class TstStoreShared : public QObject {
    Q_OBJECT

private:
    // Holds every database made by the helpers for the whole run, so each case uses its own file
    // name to avoid reusing another case's file.
    QTemporaryDir m_dir;

    // Creation errors are only logged; a caller notices them when opening the returned path fails.
    QString NewSourceTypes(const QString& name) {
        const QString path = m_dir.filePath(name);
        const Status s = DatabaseCreation::CreateSourceTypesDatabase(path);
        if (!s.Ok())
            qWarning() << s.error;
        return path;
    }
    // Inserts records 1..records with numbers built as four digits plus "24", e.g. i = 7 gives
    // "0007" + "24" = "000724". If creation fails, the path comes back with no records, and insert
    // results are not checked.
    QString NewCertificates(const QString& name, int records = 0) {
        const QString path = m_dir.filePath(name);
        if (!DatabaseCreation::CreateCertificatesDatabase(path).Ok())
            return path;
        Database db;
        if (db.Open(path)) {
            CertificateStore store(db);
            for (int i = 1; i <= records; ++i)
                store.Insert(Sample(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')) + u"24"_qs, i));
        }
        return path;
    }

private Q_SLOTS:
    // While the program holds connections, opening another one and copying the file must keep
    // SQLite's locks: a second process writing then must not believe it is the last user.
    void probeAndCopyKeepTheLocks_data() {
        QTest::addColumn<bool>("copy");
        QTest::newRow("another connection") << false;
        QTest::newRow("backup copy") << true;
    }
    // The row's bool becomes 0 or 1 in the file name, so the two rows never share a file.
    void probeAndCopyKeepTheLocks() {
        QFETCH(bool, copy);
        const QString path = NewSourceTypes(QStringLiteral("TYPE_of_SOURCE_%1.MDB").arg(copy));
        {
            Database first;
            QVERIFY(first.Open(path));
            // The checks below are about sharing a write-ahead-log file, so the created database
            // must be in WAL mode.
            QCOMPARE(first.JournalMode(), u"wal"_qs);
            CustomerStore customers(first);
            CustomerRecord earlier;
            earlier.ID = 10;
            earlier.S_Customer = u"Odběratel Z"_qs;
            QVERIFY(customers.Insert(earlier).Ok());
            // Declared outside the branch so that, in the connection row, it stays open beside
            // first until the block ends.
            Database second;
            if (copy)
                QVERIFY(CopyDatabaseFile(path, m_dir.filePath(u"BACK.MDB"_qs), {}));
            else
                QVERIFY(second.Open(path));
            // Other processes read (as telvar-cli does) and write (as the sqlite3 tool does).
            QCOMPARE(RunSqlite(path, u"SELECT count(*) FROM CUSTOMERS;"_qs), u"1"_qs);
            // Two rows written by an outside writer while the program's connections are still
            // held; empty output means sqlite3 reported no error.
            QCOMPARE(RunSqlite(path, u"INSERT INTO CUSTOMERS (ID, S_Customer) VALUES (1, 'Odběratel A');"
                                     "INSERT INTO CUSTOMERS (ID, S_Customer) VALUES (2, 'Odběratel B');"_qs),
                     QString());
            CustomerRecord mine;
            mine.ID = 3;
            mine.S_Customer = u"Odběratel C"_qs;
            QVERIFY(customers.Insert(mine).Ok());
            const auto listed = customers.ListByName();
            QVERIFY(listed.Ok());
            // 4 = row 10 from before, rows 1 and 2 from sqlite3 and row 3 from this connection, so
            // the program must see the outside writes.
            QCOMPARE(int(listed.value.size()), 4);
        }
        // Checked after the block has closed every program connection, so closing them must not
        // have lost or damaged any row.
        QCOMPARE(RunSqlite(path, u"SELECT count(*) FROM CUSTOMERS;"_qs), u"4"_qs);
        QCOMPARE(RunSqlite(path, u"PRAGMA integrity_check;"_qs), u"ok"_qs);
    }

    // The backup copy holds what is still in the journal of a file another process writes.
    void backupCopyHoldsCommittedRecords() {
        // Three records here plus one below give the expected count of 4.
        const QString path = NewCertificates(u"CERT_BACKUP.MDB"_qs, 3);
        Database open;
        QVERIFY(open.Open(path));
        // Written while open stays open, so in WAL mode this record may sit only in the journal
        // beside the file when the copy is taken.
        QVERIFY(CertificateStore(open).Insert(Sample(u"000424"_qs, 4)).Ok());
        const QString backup = m_dir.filePath(u"CERT_BACKUP_BACK.MDB"_qs);
        QVERIFY(CopyDatabaseFile(path, backup, {}));
        QCOMPARE(RunSqlite(backup, u"SELECT count(*) FROM PROTOCOL; PRAGMA integrity_check;"_qs),
                 u"4\nok"_qs);
        // No file with the .part suffix may be left beside a finished backup.
        QVERIFY(!QFile::exists(backup + u".part"_qs));
    }

    // Four processes saving new certificates into one database at once: a file, or a database on
    // a server shared by several workstations.
    void concurrentSavesStayUnique_data() {
        QTest::addColumn<bool>("server");
        QTest::newRow("file") << false;
        QTest::newRow("server") << true;
    }
    void concurrentSavesStayUnique() {
        QFETCH(bool, server);
        QString path = m_dir.filePath(u"CERT_CONCURRENT.MDB"_qs);
        QString reason;
        // Only the server row asks for the shared server; a null result comes with reason filled
        // in for the skip.
        TestServer* const s = server ? TestServer::Shared(reason) : nullptr;
        if (server) {
            if (!s)
                QSKIP(qPrintable(reason));
            // In the server row, path becomes the database text returned by the server, used both
            // by the helpers and for the final count.
            path = s->NewDatabase();
        } else {
            QVERIFY(DatabaseCreation::CreateCertificatesDatabase(path).Ok());
        }
        const int saves = 40;
        // Four helper processes each attempt saves saves in "saves" mode; the figures are gathered
        // against the same path.
        const ConcurrentSaves::Figures f = ConcurrentSaves::Run(
            QStringLiteral(STORE_HELPER), {u"saves"_qs, path, QString::number(saves)}, path, 4);
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        QCOMPARE(f.duplicateRecordNumbers, 0);
        QCOMPARE(f.duplicateCertificateNumbers, 0);
        QCOMPARE(f.duplicateTypeSerials, 0);
        QCOMPARE(f.lostSaves, 0);
        QCOMPARE(f.untold, 0);
        QCOMPARE(f.stuckProcesses, 0);
        // Every save either stored or was refused with a message (shared serial numbers).
        QCOMPARE(f.concurrentSaves + f.refused, 4 * saves);
        // Integer arithmetic: 4 × 40 × 4 = 640, / 5 = 128, so at least 128 of 160 attempts must
        // store.
        QVERIFY(f.concurrentSaves >= 4 * saves * 4 / 5);
        qInfo("%d saves by 4 processes in %.2f s", f.concurrentSaves, f.wallSeconds);
        if (server) {
            QCOMPARE(s->Psql(path.section(u'/', 3).section(u'?', 0, 0), u"SELECT count(*) FROM PROTOCOL"_qs),
                     QString::number(f.concurrentSaves));
            // The sqlite3 checks below apply only to a file.
            return;
        }
        QCOMPARE(RunSqlite(path, u"SELECT count(*) FROM PROTOCOL;"_qs), QString::number(f.concurrentSaves));
        QCOMPARE(RunSqlite(path, u"PRAGMA integrity_check;"_qs), u"ok"_qs);
    }

    // A record number or certificate number taken by another workstation between "Nový" and
    // "Uložit": the record number moves on silently, the certificate number is offered.
    void numbersTakenInTheMeantime() {
        // With five records, the next proposal must be record 6 with number "000624".
        const QString path = NewCertificates(u"CERT_TAKEN.MDB"_qs, 5);
        Database mine;
        QVERIFY(mine.Open(path));
        CertificateStore store(mine);
        const auto proposal = store.ProposeNew(ConcurrentSaves::kToday);
        QVERIFY(proposal.Ok());
        QCOMPARE(proposal.value.recordNumber, 6);
        QCOMPARE(proposal.value.number.Number(), u"000624"_qs);
        // The other workstation stores 6 / 000624 first.
        QCOMPARE(RunSqlite(path, u"INSERT INTO PROTOCOL (ID, ID_m, P_Number) VALUES (6, 6, '000624');"_qs),
                 QString());
        // Each pass builds c afresh from the same stale proposal. The declined pass stores
        // nothing, so the accepted pass still finds 000624 taken and is offered 000724.
        for (const bool operatorSaysYes : {false, true}) {
            Certificate c;
            // The proposal's number is split into its running part ("0006") and year part ("24").
            c.recordNumber = QString::number(proposal.value.recordNumber);
            c.number = proposal.value.number.runningText;
            c.numberYear = proposal.value.number.yearText;
            c.sourceType = u"BEK-1 ->  NONE"_qs;
            c.sealedCount = u"1"_qs;
            c.issueDate = u"31.12.24"_qs;
            c.grid.SetRow(1, {u"TAKEN-1"_qs});
            ScriptedPrompt prompt;
            prompt.Answer(operatorSaysYes ? PromptAnswer::Yes : PromptAnswer::No);
            SaveValidation save(store, prompt);
            save.SetToday(ConcurrentSaves::kToday);
            // The offer of 000724 expected below is shown only because this is enabled.
            save.SetOfferNextFreeNumber(true);
            const SaveResult result = save.SaveCertificate(c, true);
            QCOMPARE(prompt.MessageTexts(),
                     QStringList{u"Certifikát č.:000624 již existuje ! Záznam nelze uložit.\n"
                                 "Chcete certifikát uložit pod dalším volným číslem 000724 ?"_qs});
            QCOMPARE(prompt.Last()->message.buttons, PromptButtons::YesNo);
            QCOMPARE(result.Saved(), operatorSaysYes);
            if (!operatorSaysYes) {
                QCOMPARE(c.number, u"0006"_qs); // everything typed stays
                continue;
            }
            // Accepting takes the next free number, and the record number moves from the taken 6
            // to 7.
            QCOMPARE(c.number + c.numberYear, u"000724"_qs);
            QCOMPARE(c.recordNumber, u"7"_qs);
            // Reloading by the returned row id proves the stored ID and ID_m are 7, not just the
            // form's values.
            const auto stored = store.Load(result.rowId);
            QVERIFY(stored.Ok() && stored.value);
            QCOMPARE(*stored.value->ID, 7);
            QCOMPARE(*stored.value->ID_m, 7);
        }
        // In administrator mode the number is the operator's to change: refused as before.
        Certificate c;
        // "0007" + "24" is the number just stored by the accepted pass, so this save collides.
        c.recordNumber = u"8"_qs;
        c.number = u"0007"_qs;
        c.numberYear = u"24"_qs;
        c.sealedCount = u"1"_qs;
        // Without SetOfferNextFreeNumber the collision must be refused with exactly one message
        // and no next-free offer; this prompt counts both.
        ConcurrentSaves::OperatorPrompt prompt;
        SaveValidation save(store, prompt);
        QVERIFY(!save.SaveCertificate(c, true).Saved());
        QCOMPARE(prompt.nextFreeOffers, 0);
        QCOMPARE(prompt.shown, 1);
    }

    // The server goes away between "Nový" and "Uložit": the operator is told which server, keeps
    // everything typed, and the next "Uložit" after the server is back stores the certificate.
    void serverGoneWhileSaving() {
        QString reason;
        // Skips with the server's reason when no test server is available.
        TestServer* const s = TestServer::Shared(reason);
        if (!s)
            QSKIP(qPrintable(reason));
        Database db;
        QVERIFY(db.Open(s->NewDatabase()));
        CertificateStore store(db);
        Certificate c;
        c.recordNumber = u"1"_qs;
        c.number = u"0001"_qs;
        c.numberYear = u"24"_qs;
        c.sourceType = u"BEK-1 ->  NONE"_qs;
        c.sealedCount = u"1"_qs;
        c.issueDate = u"31.12.24"_qs;
        c.grid.SetRow(1, {u"GONE-1"_qs});
        // Copy of the form taken before the failed save, so the check below can show the typed
        // number is unchanged.
        const Certificate typed = c;
        // Stopped after the connection is open, so the failure comes during saving, not while
        // opening.
        QVERIFY(s->Stop());
        {
            ScriptedPrompt prompt;
            SaveValidation save(store, prompt);
            save.SetToday(ConcurrentSaves::kToday);
            QVERIFY(!save.SaveCertificate(c, true).Saved());
            const QString shown = prompt.MessageTexts().join(u'\n');
            // The message must name the database as the connection displays it.
            QVERIFY2(shown.contains(db.DisplayName()), qPrintable(shown));
            QCOMPARE(c.number, typed.number);
            QCOMPARE(c.grid.cell(1, 1), u"GONE-1"_qs);
        }
        // The same db and store objects are reused after the restart, so the save below has to
        // reconnect through them.
        QVERIFY(s->Restart());
        ScriptedPrompt prompt;
        SaveValidation save(store, prompt);
        save.SetToday(ConcurrentSaves::kToday);
        const SaveResult result = save.SaveCertificate(c, true);
        QVERIFY2(result.Saved(), qPrintable(prompt.MessageTexts().join(u'\n')));
        // Exactly one record shows the failed attempt left nothing behind.
        QCOMPARE(store.Count().value, 1);
    }

    // A file locked by another writer when a window loads is opened by the next command.
    void lockedAtOpenRecoversLater() {
        const QString path = NewCertificates(u"CERT_LOCKED.MDB"_qs, 2);
        // In rollback-journal mode an exclusive transaction blocks readers too; in WAL mode
        // readers would still get in and the open below would not fail.
        QCOMPARE(RunSqlite(path, u"PRAGMA journal_mode=DELETE;"_qs), u"delete"_qs);
        QProcess holder;
        holder.start(u"sqlite3"_qs, {path});
        QVERIFY(holder.waitForStarted());
        // "held" is printed only after the exclusive lock is taken, so waiting for it proves the
        // lock exists before the open is tried.
        holder.write("BEGIN EXCLUSIVE;\nSELECT 'held';\n");
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("held"));

        Database db;
        // A 100 ms busy timeout makes the open give up quickly instead of waiting for the lock.
        db.SetBusyTimeout(100);
        QVERIFY(!db.Open(path));
        QCOMPARE(db.State(), DatabaseState::Failed);
        // The error text must carry the locked-file wording checked here.
        QVERIFY2(db.ErrorText().contains(u"uzamčena"_qs), qPrintable(db.ErrorText()));
        CertificateStore store(db);
        // A store on a database that failed to open must report an error, not a count.
        QVERIFY(!store.Count().Ok());

        // COMMIT releases the lock; .quit and closing stdin end the process, so the lock is surely
        // gone before the retry.
        holder.write("COMMIT;\n.quit\n");
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        // The same store now succeeds and the database reports open, so a later command opens a
        // file that failed at load time.
        const auto count = store.Count();
        QVERIFY2(count.Ok(), qPrintable(count.error));
        QCOMPARE(count.value, 2);
        QVERIFY(db.IsOpen());
        QVERIFY(store.Insert(Sample(u"000324"_qs, 3)).Ok());
    }

    // Reading never changes a file: not a rollback-journal file read by telvar-cli, not another
    // program's SQLite file.
    void readingLeavesFilesUnchanged() {
        const QString ours = NewCertificates(u"CERT_DELETE_MODE.MDB"_qs, 2);
        QCOMPARE(RunSqlite(ours, u"PRAGMA journal_mode=DELETE;"_qs), u"delete"_qs);
        // A plain SQLite file with none of the program's tables, created by sqlite3 in its default
        // rollback-journal mode.
        const QString foreign = m_dir.filePath(u"other_program.sqlite"_qs);
        QCOMPARE(
            RunSqlite(foreign,
                      u"CREATE TABLE notes (id INTEGER, text TEXT); INSERT INTO notes VALUES (1, 'x');"_qs),
            QString());
        // Hashes taken before any program connection touches either file.
        const QByteArray oursBefore = Sha256(ours);
        const QByteArray foreignBefore = Sha256(foreign);
        {
            Database db;
            QVERIFY(db.Open(ours, DatabaseAccess::ReadOnly));
            QVERIFY(db.IsReadOnly());
            QCOMPARE(CertificateStore(db).Count().value, 2);
            // A write through a read-only connection must be refused.
            QVERIFY(!CertificateStore(db).Insert(Sample(u"000324"_qs, 3)).Ok());
            Database other;
            QVERIFY(other.Open(foreign)); // opened for writing, but not ours
            QVERIFY(!other.IsReadOnly());
            // Opening must not have switched the foreign file to WAL, which would change its
            // bytes.
            QCOMPARE(other.JournalMode(), u"delete"_qs);
            // The certificate store must fail on a file without its tables instead of creating
            // anything there.
            QVERIFY(!CertificateStore(other).Count().Ok());
        }
        // After every connection has closed, both files must match byte for byte.
        QCOMPARE(Sha256(ours), oursBefore);
        QCOMPARE(Sha256(foreign), foreignBefore);
        QCOMPARE(RunSqlite(ours, u"PRAGMA journal_mode;"_qs), u"delete"_qs);
    }

    // A readable file in a folder the user cannot write (an archive share) shows everything and
    // refuses saving with a clear message, in either journal mode.
    void readOnlyFolderShowsEverything_data() {
        QTest::addColumn<QString>("journal");
        QTest::newRow("WAL") << u"wal"_qs;
        QTest::newRow("rollback journal") << u"delete"_qs;
    }
    void readOnlyFolderShowsEverything() {
        QFETCH(QString, journal);
        // A folder of its own, readable by everyone, so that another user can be tried.
        const QString folder = QStringLiteral("/tmp/telvar_archive_%1_%2").arg(getpid()).arg(journal);
        // Removes anything left from an earlier run with the same name.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + u"/CERTIFIKATY.MDB"_qs;
        QVERIFY(DatabaseCreation::CreateCertificatesDatabase(path).Ok());
        {
            Database db;
            QVERIFY(db.Open(path));
            for (int i = 1; i <= 3; ++i)
                QVERIFY(
                    CertificateStore(db).Insert(Sample(QStringLiteral("000%1").arg(i) + u"24"_qs, i)).Ok());
        }
        // Sets this row's journal mode; sqlite3 echoes the new mode.
        QCOMPARE(RunSqlite(path, u"PRAGMA journal_mode=%1;"_qs.arg(journal)), journal);
        // No journal file may remain beside the database, so the helper must read everything from
        // the main file.
        QVERIFY(!QFile::exists(path + u"-wal"_qs));
        ::chmod(QFile::encodeName(path).constData(), 0644);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        const QByteArray before = Sha256(path);

        QProcess helper;
        // A super-user would pass the folder's permission check, so the helper runs as uid and gid
        // 65534 with no extra groups while the folder stays 0755. Otherwise the folder itself is
        // made 0555 for the current user.
        if (getuid() == 0) {
            // The super-user writes everywhere: look as an ordinary user does.
            helper.start(u"setpriv"_qs, {u"--reuid=65534"_qs, u"--regid=65534"_qs, u"--clear-groups"_qs,
                                         QStringLiteral(STORE_HELPER), u"open"_qs, path});
        } else {
            ::chmod(QFile::encodeName(folder).constData(), 0555);
            helper.start(QStringLiteral(STORE_HELPER), {u"open"_qs, path});
        }
        QVERIFY(helper.waitForFinished(20000));
        const QByteArray output = helper.readAllStandardOutput();
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        // The folder is writable again before this point; a non-zero exit is taken as the helper
        // not running, and the case skips with its error output.
        if (helper.exitCode() != 0)
            QSKIP(qPrintable(u"cannot run as another user: "_qs +
                             QString::fromUtf8(helper.readAllStandardError())));
        // The helper reports opened, readonly, count and the save message as "name value" lines.
        const QHash<QString, QString> v = Lines(output);
        QCOMPARE(v.value(u"opened"_qs), u"1"_qs);
        QCOMPARE(v.value(u"readonly"_qs), u"1"_qs);
        QCOMPARE(v.value(u"count"_qs), u"3"_qs);
        QVERIFY2(v.value(u"save"_qs).contains(u"jen pro čtení"_qs), output.constData());
        QCOMPARE(Sha256(path), before);
        // Only the database may remain in the folder: reading created no journal or shared-memory
        // file.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{u"CERTIFIKATY.MDB"_qs});
        QDir(folder).removeRecursively();
    }

    // The sign-extended row gives the CIFS value as a negative 32-bit number widened to 64 bits,
    // which must still count as network.
    void networkFileSystemsKeepTheRollbackJournal_data() {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<bool>("network");
        QTest::newRow("NFS") << qint64(0x6969) << true;
        QTest::newRow("SMB") << qint64(0x517B) << true;
        QTest::newRow("CIFS") << qint64(0xFF534D42) << true;
        QTest::newRow("CIFS, sign-extended") << qint64(qint32(0xFF534D42)) << true;
        QTest::newRow("SMB2") << qint64(0xFE534D42) << true;
        QTest::newRow("FUSE (sshfs)") << qint64(0x65735546) << true;
        QTest::newRow("ext4") << qint64(0xEF53) << false;
        QTest::newRow("tmpfs") << qint64(0x01021994) << false;
        QTest::newRow("overlay") << qint64(0x794C7630) << false;
        QTest::newRow("btrfs") << qint64(0x9123683E) << false;
    }
    void networkFileSystemsKeepTheRollbackJournal() {
        QFETCH(qint64, type);
        QFETCH(bool, network);
        QCOMPARE(Database::IsNetworkFileSystemType(type), network);
        // x.MDB is never created; the temporary folder must be reported as local.
        QVERIFY(!Database::IsOnNetworkFileSystem(m_dir.filePath(u"x.MDB"_qs)));
    }
};

// Runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TstStoreShared)
#include "tst_store_shared.moc"
