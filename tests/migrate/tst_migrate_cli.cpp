// telvar-cli migrate run as a process: exits for bad arguments, an old file without the tables,
// a file that is not a Jet database, a program folder without CERTI.INI; nothing is written then.
#include "config/CertiIni.h"
#include "store/DatabaseCreation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct CliRun {
    // Stays -1 when the run times out or the process does not exit normally, so no such run can
    // pass a check for 1 or 2.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built telvar-cli with "migrate" before the given arguments and waits up to 120 seconds;
// output is taken only after the process has ended.
CliRun RunCli(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(TELVAR_BINARY_DIR "/src/cli/telvar-cli"),
                  QStringList{"migrate"} + arguments);
    CliRun run;
    if (!process.waitForFinished(120000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The Jet 3 fixture shared by the runs and by DamagedCopy.
const QString kNwind = QStringLiteral(TELVAR_TEST_DATA "/jet/nwind.mdb");

// A copy of nwind.mdb with its bytes changed: (offset, new bytes) pairs, then cut to `length`.
QString DamagedCopy(const QTemporaryDir& dir, const QString& name,
                    const std::vector<std::pair<qint64, QByteArray>>& patches, qint64 length = -1) {
    // An empty path is returned when the fixture cannot be read or the copy cannot be written.
    QFile in(kNwind);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = in.readAll();
    // Each patch overwrites as many bytes as it brings, so the length stays the same; patches are
    // applied in the given order.
    for (const auto& [at, with] : patches)
        bytes.replace(at, with.size(), with);
    // A length of -1 keeps the whole file; any other length cuts the bytes after it.
    if (length >= 0)
        bytes.truncate(length);
    const QString path = dir.filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(bytes);
    return path;
}

} // namespace

class MigrateCliTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void badArguments_data();
    void badArguments();
    void oldFileWithoutTables();
    void notAJetFile();
    void programFolderTargets();
    void truncatedFileEndsAtOnce();
    void foreignTablesRefused();
    void serverTargetsExplained();

private:
    // Lives as long as the test object, so the log written by one run can still be read after it;
    // the folder is removed at the end.
    QTemporaryDir m_state;
};

void MigrateCliTest::initTestCase() {
    // The runs write their log here, not into the user's own.
    QVERIFY(m_state.isValid());
    // Set before any run; child processes started by QProcess inherit the environment, so each
    // run's log lands in this folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
}

void MigrateCliTest::badArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    // Each row is a case of arguments the command must reject as a usage error.
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("no source") << QStringList{"--to-certificates", "x.db"};
    QTest::newRow("no target") << QStringList{"--certificates", "old.mdb"};
    QTest::newRow("source without its target")
        << QStringList{"--certificates", "a.mdb", "--source-types", "b.mdb", "--to-certificates", "x.db"};
    QTest::newRow("both target forms")
        << QStringList{"--certificates", "a.mdb", "--to", "dir", "--to-certificates", "x.db"};
    QTest::newRow("unknown") << QStringList{"--certificates", "a.mdb", "--to", "dir", "--force"};
    // A --certificates with no value before the next option.
    QTest::newRow("missing value") << QStringList{"--certificates", "--to", "dir"};
    QTest::newRow("bad code page") << QStringList{"--certificates", "a.mdb", "--to", "dir",
                                                  "--code-page",    "x"};
}

void MigrateCliTest::badArguments() {
    QFETCH(QStringList, arguments);
    const CliRun run = RunCli(arguments);
    // Exit code 2 means bad arguments, and the usage line goes to standard error.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains(QLatin1String("usage: telvar-cli migrate")));
}

void MigrateCliTest::oldFileWithoutTables() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("CERTIFIKATY.MDB"));
    const CliRun run = RunCli({"--certificates", kNwind, "--to-certificates", target});
    // Exit code 1: nwind opens as Jet 3 with code page 1252 (reported on standard output) but has
    // no PROTOCOL table, which standard error names; the target is never created.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(QLatin1String("Jet 3, texts in code page 1252")), qPrintable(run.out));
    QVERIFY2(run.err.contains(QLatin1String("PROTOCOL")), qPrintable(run.err));
    QVERIFY(!QFile::exists(target));
}

void MigrateCliTest::notAJetFile() {
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("OLD.MDB"));
    // The old file is an SQLite database of this program, so it has the right name but is not Jet.
    QVERIFY(DatabaseCreation::CreateCertificatesDatabase(old).Ok()); // an SQLite file, not Jet
    const QString target = dir.filePath(QStringLiteral("NEW.MDB"));
    const CliRun run = RunCli({"--certificates", old, "--to-certificates", target});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QLatin1String("Jet")), qPrintable(run.err));
    QVERIFY(!QFile::exists(target));
    // A missing old file also ends with exit code 1.
    const CliRun missing = RunCli({"--certificates", dir.filePath("NONE.MDB"), "--to-certificates", target});
    QCOMPARE(missing.exitCode, 1);
}

void MigrateCliTest::programFolderTargets() {
    QTemporaryDir dir;
    // A program folder given with --to must hold CERTI.INI, and the error names it; a folder that
    // does not exist ends the same way.
    const CliRun noIni = RunCli({"--certificates", kNwind, "--to", dir.path()});
    QCOMPARE(noIni.exitCode, 1);
    QVERIFY2(noIni.err.contains(QLatin1String("CERTI.INI")), qPrintable(noIni.err));
    const CliRun noFolder = RunCli({"--certificates", kNwind, "--to", dir.filePath("none")});
    QCOMPARE(noFolder.exitCode, 1);
}

void MigrateCliTest::truncatedFileEndsAtOnce() {
    // Cut in the middle of the catalogue's pages: libmdb alone reads past the end, loops and prints
    // without end; the migration stops at the first page beyond the end and writes nothing.
    QTemporaryDir dir;
    // No patches; the copy is cut to 1,500,000 bytes.
    const QString old = DamagedCopy(dir, QStringLiteral("CUT.MDB"), {}, 1500000);
    const QString target = dir.filePath(QStringLiteral("NEW.MDB"));
    QElapsedTimer clock;
    clock.start();
    const CliRun run = RunCli({"--source-types", old, "--to-source-types", target});
    // The whole run must end within 20 seconds.
    QVERIFY(clock.elapsed() < 20000);
    QCOMPARE(run.exitCode, 1);
    // Standard error must say the file cannot be read and that nothing was written, and stay under
    // 2000 characters, which shows no endless output.
    QVERIFY2(run.err.contains(QStringLiteral("nelze přečíst")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("nic nebylo zapsáno")), qPrintable(run.err));
    QVERIFY2(run.err.size() < 2000, qPrintable(run.err.left(2000)));
    QVERIFY(!QFile::exists(target));
    // The failure is also in the log, with time and user.
    QFile log(m_state.filePath("TELVAR_CR/telvar.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // The log entry must carry the migration marker and the name of the damaged file.
    QVERIFY2(logged.contains(QStringLiteral("[převod]")) && logged.contains(QStringLiteral("CUT.MDB")),
             qPrintable(logged));
}

void MigrateCliTest::foreignTablesRefused() {
    // nwind with its tables Shippers and Products renamed PROTOCOL and SOURCE_O in the catalogue:
    // tables of the right names but none of the program's columns are refused, nothing written.
    QTemporaryDir dir;
    const QString old = DamagedCopy(dir, QStringLiteral("RENAMED.MDB"),
                                    {{45245, QByteArray("PROTOCOL")}, {45785, QByteArray("SOURCE_O")}});
    const QString certificates = dir.filePath(QStringLiteral("CERTIFIKATY.MDB"));
    const QString types = dir.filePath(QStringLiteral("TYPE_of_SOURCE.MDB"));
    // The one damaged file serves as both sources, each with its own target.
    const CliRun run = RunCli({"--certificates", old, "--source-types", old, "--to-certificates",
                               certificates, "--to-source-types", types});
    QCOMPARE(run.exitCode, 1);
    // The refusal says the table has no column of the program, and both targets stay absent.
    QVERIFY2(run.err.contains(QStringLiteral("nemá žádný sloupec")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("nic nebylo zapsáno")), qPrintable(run.err));
    QVERIFY(!QFile::exists(certificates));
    QVERIFY(!QFile::exists(types));
}

void MigrateCliTest::serverTargetsExplained() {
    QTemporaryDir dir;
    // Both database entries of CERTI.INI get the same server URI, and the three folder entries the
    // temporary folder.
    const QString uri = QStringLiteral("postgresql://telvar@db.example.cz/certifikaty");
    QVERIFY(CertiIni::Write(dir.filePath(QStringLiteral("CERTI.INI")),
                            {uri, uri, dir.path(), dir.path(), dir.path()})
                .Ok());
    const CliRun run = RunCli({"--certificates", kNwind, "--to", dir.path()});
    QCOMPARE(run.exitCode, 1);
    // A server target is answered with a pointer to db copy, not with the refusal of two targets
    // that are the same file.
    QVERIFY2(run.err.contains(QStringLiteral("db copy")), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("dva různé soubory")), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(MigrateCliTest)
#include "tst_migrate_cli.moc"
