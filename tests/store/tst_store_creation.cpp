/*
 * Tests the creation of an empty certificates database in a program folder's DATABASE subfolder,
 * the backup copy of a file already there, the copy step on its own, and the joining of a folder
 * with a backslash-relative name. Each case collects the messages the code under test reports
 * through a StoreNotify callback into m_shown, and init clears that list before every case, so the
 * expected messages can be compared in order. Helpers count rows, add one record, or ask the
 * sqlite3 command-line tool for a dump or the PROTOCOL column list, so some checks do not rest
 * only on the code being tested.
 */
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"
#include "store/PathJoin.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One reported message with its error flag; operator== lets QCOMPARE match whole vectors of them.
struct Shown {
    QString text;
    bool isError;
    bool operator==(const Shown& o) const { return text == o.text && isError == o.isError; }
};

// Gives an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Schema and every row as the stock sqlite3 tool writes them out.
QByteArray Dump(const QString& path) {
    QProcess p;
    p.start(u"sqlite3"_qs, {path, u".dump"_qs});
    // Waits at most 20 seconds; whatever the tool has printed by then is returned.
    p.waitForFinished(20000);
    return p.readAllStandardOutput();
}

QStringList StockColumns(const QString& path) {
    QProcess p;
    // One column name per output line in cid order; SkipEmptyParts drops the empty piece after the
    // final newline.
    p.start(u"sqlite3"_qs, {path, u"SELECT name FROM pragma_table_info('PROTOCOL') ORDER BY cid"_qs});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// The empty certificates file with its backup, the copy step and the joining of relative names.
class TstStoreCreation : public QObject {
    Q_OBJECT

private:
    std::vector<Shown> m_shown;
    // The callback captures this, so it must not be kept past the life of the test object.
    StoreNotify Notify() {
        return [this](const QString& text, bool isError) { m_shown.push_back({text, isError}); };
    }

    // Returns -1 when the file cannot be opened, which keeps a missing file apart from an empty
    // table that counts 0.
    static int Count(const QString& path) {
        Database db;
        if (!db.Open(path))
            return -1;
        return CertificateStore(db).Count().value;
    }

    // A failing QVERIFY here returns only from this helper; the test is marked failed but the
    // calling case goes on.
    static void AddCertificate(const QString& path) {
        Database db;
        QVERIFY(db.Open(path));
        CertificateRecord r;
        r.P_Number = u"000124"_qs;
        QVERIFY(CertificateStore(db).Insert(r).Ok());
    }

private Q_SLOTS:
    // Runs before each test slot, so each case sees only its own messages.
    void init() { m_shown.clear(); }

    void noTargetCreatesWithoutMessage() {
        QTemporaryDir program;
        QVERIFY(QDir(program.path()).mkdir(u"DATABASE"_qs));
        QVERIFY(CreateEmptyCertificatesDatabase(program.path(), Notify()));
        // With no target yet there is nothing to copy, so not even the copy message is shown.
        QVERIFY(m_shown.empty());
        const QString target = program.filePath(u"DATABASE/CERTIFIKATY.MDB"_qs);
        QCOMPARE(Count(target), 0);
        QVERIFY(!QFile::exists(program.filePath(u"DATABASE/CERTIFIKATY_BACK.MDB"_qs)));
        QCOMPARE(StockColumns(target), CertificateStore::ColumnNames());
        QCOMPARE(StockColumns(target).size(), 26);

        // The widths hold in the created file.
        Database db;
        QVERIFY(db.Open(target));
        CertificateRecord r;
        r.P_date = u"01.01.2024"_qs;
        // A ten-character date is refused, which shows that the created file enforces the P_date
        // width.
        QVERIFY(!CertificateStore(db).Insert(r).Ok());
    }

    void targetPresentBecomesBackup() {
        QTemporaryDir program;
        QVERIFY(QDir(program.path()).mkdir(u"DATABASE"_qs));
        const QString target = program.filePath(u"DATABASE/CERTIFIKATY.MDB"_qs);
        const QString backup = program.filePath(u"DATABASE/CERTIFIKATY_BACK.MDB"_qs);
        QVERIFY(DatabaseCreation::CreateCertificatesDatabase(target).Ok());
        AddCertificate(target);
        const QByteArray oldTarget = Dump(target);
        {
            QFile old(backup);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // This earlier backup content must be replaced by the new backup.
            old.write("previous backup");
        }
        // The folder is given with a trailing separator and must still lead to the same target.
        QVERIFY(CreateEmptyCertificatesDatabase(program.path() + u"/"_qs, Notify()));
        QCOMPARE(m_shown, (std::vector<Shown>{{u"Soubor byl zkopírován."_qs, false}}));
        // The backup is made by SQLite: the same database, not necessarily the same bytes.
        QCOMPARE(Dump(backup), oldTarget);
        // The backup keeps the one added record while the target is recreated empty.
        QCOMPARE(Count(backup), 1);
        QCOMPARE(Count(target), 0);
    }

    void failedCopyKeepsOldFile() {
        QTemporaryDir program;
        // With the backup name taken by a folder, the copy cannot write its destination.
        QVERIFY(QDir(program.path()).mkpath(u"DATABASE/CERTIFIKATY_BACK.MDB"_qs)); // a folder: copy fails
        const QString target = program.filePath(u"DATABASE/CERTIFIKATY.MDB"_qs);
        QVERIFY(DatabaseCreation::CreateCertificatesDatabase(target).Ok());
        AddCertificate(target);
        const QByteArray before = ReadAll(target);
        // A failed copy makes the whole creation fail, and every later step still reports its own
        // message.
        QVERIFY(!CreateEmptyCertificatesDatabase(program.path(), Notify()));
        QCOMPARE(m_shown.size(), size_t(4)); // copy, creation, table, close: each step reports
        QCOMPARE(m_shown[0], (Shown{u"Nastala chyba při kopírování !"_qs, true}));
        // Creation then refuses because the old target is still in place.
        QVERIFY(m_shown[1].isError && m_shown[1].text.contains(u"již existuje"_qs));
        QVERIFY(m_shown[2].isError && m_shown[3].isError);
        // The byte comparison proves the old file was left untouched.
        QCOMPARE(ReadAll(target), before);
        QCOMPARE(Count(target), 1);
    }

    void missingFolderReportsEachStep() {
        QTemporaryDir program;
        // Without the DATABASE folder three messages are reported, and the folder is not created.
        QVERIFY(!CreateEmptyCertificatesDatabase(program.path(), Notify()));
        QCOMPARE(m_shown.size(), size_t(3));
        QVERIFY(m_shown[0].isError && m_shown[0].text.contains(u"složka neexistuje"_qs));
        QVERIFY(!QFile::exists(program.filePath(u"DATABASE"_qs)));
    }

    void copyStep() {
        QTemporaryDir dir;
        const QString source = dir.filePath(u"zdroj č.MDB"_qs);
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 3 MiB of 'x' followed by a marker, so a copy cut short would miss the last bytes.
            f.write(QByteArray(3 << 20, 'x') + "end");
        }
        const QString destination = dir.filePath(u"cíl.MDB"_qs);
        QVERIFY(CopyDatabaseFile(source, destination, Notify()));
        QCOMPARE(ReadAll(destination), ReadAll(source));
        // A missing source fails, and its message follows the earlier success message.
        QVERIFY(!CopyDatabaseFile(dir.filePath(u"chybí.MDB"_qs), destination, Notify()));
        QCOMPARE(m_shown, (std::vector<Shown>{{u"Soubor byl zkopírován."_qs, false},
                                              {u"Nastala chyba při kopírování !"_qs, true}}));
        QCOMPARE(ReadAll(destination), ReadAll(source)); // a failed copy leaves the old destination
    }

    // A database left with its write-ahead journal (a crash) is copied with every committed record.
    void copyStepTakesLeftJournal() {
        QTemporaryDir dir;
        const QString live = dir.filePath(u"live.MDB"_qs);
        const QString crashed = dir.filePath(u"crashed.MDB"_qs);
        QVERIFY(DatabaseCreation::CreateCertificatesDatabase(live).Ok());
        {
            Database db;
            QVERIFY(db.Open(live));
            CertificateStore store(db);
            CertificateRecord r;
            r.ID = 1;
            r.ID_m = 1;
            r.P_Number = u"000124"_qs;
            QVERIFY(store.Insert(r).Ok());
            // While the connection is open the record lives in the journal; copy both as a crash leaves them.
            QVERIFY(QFile::exists(live + u"-wal"_qs));
            QVERIFY(QFile::copy(live, crashed));
            QVERIFY(QFile::copy(live + u"-wal"_qs, crashed + u"-wal"_qs));
        }
        const QString backup = dir.filePath(u"backup.MDB"_qs);
        QVERIFY(CopyDatabaseFile(crashed, backup, Notify()));
        // The crashed file's journals are removed so the count can come only from what the backup
        // holds.
        QFile::remove(crashed + u"-wal"_qs);
        QFile::remove(crashed + u"-shm"_qs);
        Database copy;
        QVERIFY(copy.Open(backup));
        CertificateStore store(copy);
        QCOMPARE(store.Count().value, 1);
    }

    void newFilesRefuseExistingPath() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"x.MDB"_qs);
        QVERIFY(DatabaseCreation::CreateSourceTypesDatabase(path).Ok());
        // Creating over an existing file fails and leaves its tables as they were.
        QVERIFY(!DatabaseCreation::CreateCertificatesDatabase(path).Ok());
        Database db;
        QVERIFY(db.Open(path));
        QVERIFY(db.HasTable(u"source_o"_qs) && db.HasTable(u"CUSTOMERS"_qs) && !db.HasTable(u"PROTOCOL"_qs));
    }

    void joinRelative_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("joined");
        // Backslashes in the relative name become forward slashes after the folder.
        QTest::newRow("database") << u"/opt/telvar"_qs << u"\\DATABASE\\CERTIFIKATY.MDB"_qs
                                  << u"/opt/telvar/DATABASE/CERTIFIKATY.MDB"_qs;
        // The folder's own trailing slash is not doubled.
        QTest::newRow("trailing separator")
            << u"/opt/telvar/"_qs << u"\\LOGO\\logo.jpg"_qs << u"/opt/telvar/LOGO/logo.jpg"_qs;
        QTest::newRow("case kept") << u"/data/Pomocné"_qs << u"\\UNIT.Tab"_qs << u"/data/Pomocné/UNIT.Tab"_qs;
        QTest::newRow("no leading separator") << u"/data"_qs << u"NUKLID.TAB"_qs << u"/data/NUKLID.TAB"_qs;
        QTest::newRow("root") << u"/"_qs << u"\\KUNDE.TAB"_qs << u"/KUNDE.TAB"_qs;
        // An empty folder gives a path starting at the root.
        QTest::newRow("empty folder") << QString() << u"\\NUKLID.TAB"_qs << u"/NUKLID.TAB"_qs;
        // A trailing backslash is kept as a trailing slash, and spaces in the folder stay as they
        // are.
        QTest::newRow("signature folder") << u"/a b"_qs << u"\\PODPISY\\"_qs << u"/a b/PODPISY/"_qs;
    }

    void joinRelative() {
        QFETCH(QString, folder);
        QFETCH(QString, relative);
        QFETCH(QString, joined);
        QCOMPARE(JoinRelative(folder, relative), joined);
    }
};

// Runs the slots with a QCoreApplication only, with no GUI.
QTEST_GUILESS_MAIN(TstStoreCreation)
#include "tst_store_creation.moc"
