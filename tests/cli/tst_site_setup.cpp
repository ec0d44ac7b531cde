// The two programs run as a new site would run them, without a display: help and version answered
// before any window, no runtime-folder warning, and "db create" making the databases a program
// folder names.
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// Outcome of one program run; exitCode stays -1 when the run timed out or crashed, so any check
// for 0 fails in both cases.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// No display, no runtime folder: as from cron or root's shell.
QProcessEnvironment Bare() {
    // Starts from the test's own environment and removes only the display and runtime-folder
    // variables, so PATH, HOME and the rest still reach the child.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// Runs a built program to its end and collects its exit code and both output streams, decoded as
// UTF-8; the environment defaults to Bare().
Run Start(const QString& program, const QStringList& arguments, const QProcessEnvironment& env = Bare()) {
    QProcess process;
    process.setProcessEnvironment(env);
    // program begins with a slash, so it is appended directly to the build folder.
    process.start(QStringLiteral(TELVAR_BINARY_DIR) + program, arguments);
    Run run;
    // Gives up after 60 seconds and returns the Run untouched, with exitCode -1 and empty texts.
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

const QString kTelvar = QStringLiteral("/src/app/telvar");
const QString kCli = QStringLiteral("/src/cli/telvar-cli");

} // namespace

class SiteSetupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void helpAndVersion_data();
    void helpAndVersion();
    void noRuntimeFolderWarning();
    void dbCreateOnNewFolder();
    void dbCreateKeepsExistingAndNamesServers();
    void backupUnderConcurrentSavesRestores();
};

// Each row gives a program, its single argument and a text that must appear in standard output.
void SiteSetupTest::helpAndVersion_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");
    QTest::newRow("telvar --help") << kTelvar << "--help"
                                   << "Použití: telvar";
    QTest::newRow("telvar -h") << kTelvar << "-h"
                               << "--program-folder SLOŽKA";
    QTest::newRow("telvar --version") << kTelvar << "--version"
                                      << "TELVAR_CR 1.";
    QTest::newRow("telvar-cli --help") << kCli << "--help"
                                       << "telvar-cli db create --program-folder";
    QTest::newRow("telvar-cli --version") << kCli << "--version"
                                          << "telvar-cli (TELVAR_CR) 1.";
}

void SiteSetupTest::helpAndVersion() {
    QFETCH(QString, program);
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    const Run run = Start(program, {argument});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(expected), qPrintable(run.out));
    // An empty standard error shows the answer came without any warning, such as one about the
    // missing display.
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
}

void SiteSetupTest::noRuntimeFolderWarning() {
    QTemporaryDir dir;
    // The temporary folder exists but has no CERTI.INI, so this is a full first-time create in a
    // bare environment.
    const Run run = Start(kCli, {"db", "create", "--program-folder", dir.path()});
    QCOMPARE(run.exitCode, 0);
    // Bare() removed XDG_RUNTIME_DIR; the test fails if the program reports its absence on
    // standard error.
    QVERIFY2(!run.err.contains("XDG_RUNTIME_DIR"), qPrintable(run.err));
}

void SiteSetupTest::dbCreateOnNewFolder() {
    // No CERTI.INI: one is written with the proposed locations and both databases are made empty.
    QTemporaryDir dir;
    // site does not exist yet, so create must also make the program folder itself.
    const QString folder = dir.filePath("site");
    const Run run = Start(kCli, {"db", "create", "--program-folder", folder});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("Vytvořena prázdná databáze"), qPrintable(run.out));
    QVERIFY(QFile::exists(folder + "/CERTI.INI"));
    // Each table name is paired with the file expected to hold it: PROTOCOL in CERTIFIKATY.MDB,
    // SOURCE_O in TYPE_of_SOURCE.MDB.
    for (const char* table : {"PROTOCOL", "SOURCE_O"}) {
        Database db;
        const QString file =
            folder + (QByteArray(table) == "PROTOCOL" ? "/CERTIFIKATY.MDB" : "/TYPE_of_SOURCE.MDB");
        QVERIFY2(db.Open(file), qPrintable(file));
        QVERIFY(db.HasTable(QString::fromLatin1(table)));
    }
    // The PDF and FILES subfolders are made alongside the databases.
    QVERIFY(QFileInfo(folder + "/PDF").isDir() && QFileInfo(folder + "/FILES").isDir());
}

void SiteSetupTest::dbCreateKeepsExistingAndNamesServers() {
    QTemporaryDir dir;
    // The certificates database goes in a data subfolder that does not exist yet.
    const QString certificates = dir.filePath("data/CERT.MDB");
    QFile ini(dir.filePath("CERTI.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Five sections in order: the certificate file, a server address instead of a file for the
    // second database, then the program folder for the three folder entries; the headers are
    // arbitrary because CERTI.INI is read by position.
    ini.write(("[A]\r\n" + certificates + "\r\n[B]\r\npostgresql://telvar@db.example.cz/typy\r\n[C]\r\n" +
               dir.path() + "\r\n[D]\r\n" + dir.path() + "\r\n[E]\r\n" + dir.path() + "\r\n")
                  .toUtf8());
    ini.close();
    const Run first = Start(kCli, {"db", "create", "--program-folder", dir.path()});
    QCOMPARE(first.exitCode, 0);
    // With the second database on a server, the output must mention db init.
    QVERIFY2(first.out.contains("db init"), qPrintable(first.out));
    QVERIFY(QFile::exists(certificates));
    // Modification time of the file made by the first run, compared after the second.
    const QDateTime made = QFileInfo(certificates).lastModified();
    const Run second = Start(kCli, {"db", "create", "--program-folder", dir.path()});
    QCOMPARE(second.exitCode, 0);
    // A second create reports that the file already exists and leaves it as it was.
    QVERIFY2(second.out.contains("už existuje"), qPrintable(second.out));
    QCOMPARE(QFileInfo(certificates).lastModified(), made);
}

// The certificate numbers stored in a file.
QSet<QString> Numbers(const QString& file) {
    // Reads P_Number from PROTOCOL into a set; duplicates collapse, and a file that fails to open
    // gives an empty set, which the later containment and equality checks then expose.
    QSet<QString> numbers;
    Database db;
    if (!db.Open(file, DatabaseAccess::ReadOnly))
        return numbers;
    QSqlQuery q(db.Connection());
    q.exec("SELECT P_Number FROM PROTOCOL");
    while (q.next())
        numbers << q.value(0).toString();
    return numbers;
}

void SiteSetupTest::backupUnderConcurrentSavesRestores() {
    // A workstation saves while the backup runs: the backup is one state of the file, holds every
    // save acknowledged before it started, passes its checks, and a restored copy opens as the
    // program's database. --keep 1 leaves the newest copy only.
    QTemporaryDir dir;
    const QString site = dir.filePath("site");
    // Creates a fresh site to back up.
    QCOMPARE(Start(kCli, {"db", "create", "--program-folder", site}).exitCode, 0);
    const QString certificates = site + "/CERTIFIKATY.MDB";
    QProcess saver;
    // The helper runs in the background and keeps saving into the certificates file during the
    // first backup.
    saver.start(QStringLiteral(STORE_HELPER), {"saves", certificates, "400", "1"});
    QVERIFY(saver.waitForStarted());
    // Re-reads the file for up to 30 seconds until at least 20 numbers are saved, so the backup
    // starts with data present and saves still arriving.
    QTRY_VERIFY_WITH_TIMEOUT(Numbers(certificates).size() >= 20, 30000);
    // Numbers visible before the backup starts; every one must be in the copy.
    const QSet<QString> acknowledged = Numbers(certificates);
    const QString backups = dir.filePath("zalohy");
    // --keep 1 makes backup keep only the newest copy in the backups folder.
    const Run first = Start(kCli, {"db", "backup", "--program-folder", site, "--to", backups, "--keep", "1"});
    QCOMPARE(first.exitCode, 0);
    QVERIFY2(first.out.contains("zapsána a zkontrolována"), qPrintable(first.out));
    // Copies are named CERTIFIKATY-<stamp>.MDB; exactly one must exist after the first run.
    QStringList copies = QDir(backups).entryList({"CERTIFIKATY-*.MDB"}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    const QString restored = dir.filePath("restored.MDB");
    // The copy is restored by a plain file copy and then opened as a database.
    QVERIFY(QFile::copy(QDir(backups).filePath(copies[0]), restored));
    const QSet<QString> inBackup = Numbers(restored);
    // QSet::contains with a set is true only when every acknowledged number is in the backup; on
    // failure the backup's count is printed.
    QVERIFY2(inBackup.contains(acknowledged), qPrintable(QString::number(inBackup.size())));
    // The helper must have stopped before the second backup, so that copy can be compared exactly
    // with the live file.
    QVERIFY(saver.waitForFinished(120000));

    QThread::msleep(1100); // the next copy gets the next second's name
    const Run second =
        Start(kCli, {"db", "backup", "--program-folder", site, "--to", backups, "--keep", "1"});
    QCOMPARE(second.exitCode, 0);
    // The second run reports removing the older copy, leaving one copy of each database.
    QVERIFY2(second.out.contains("Stará záloha"), qPrintable(second.out));
    copies = QDir(backups).entryList({"CERTIFIKATY-*.MDB"}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    // With no saves running, the newest copy holds exactly the live file's numbers.
    QCOMPARE(Numbers(QDir(backups).filePath(copies[0])), Numbers(certificates));
    QCOMPARE(QDir(backups).entryList({"TYPE_of_SOURCE-*.MDB"}, QDir::Files).size(), 1);
    // Backups carry no group or other read permission.
    QCOMPARE(QFileInfo(QDir(backups).filePath(copies[0])).permissions() &
                 (QFile::ReadOther | QFile::ReadGroup),
             QFileDevice::Permissions());
}

// Runs with only a QCoreApplication, matching the display-less environment the programs get.
QTEST_GUILESS_MAIN(SiteSetupTest)
#include "tst_site_setup.moc"
