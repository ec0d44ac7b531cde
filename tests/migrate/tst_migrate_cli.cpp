// telvar-cli migrate run as a process: exits for bad arguments, an old file without the tables,
// a file that is not a Jet database, a program folder without CERTI.INI; nothing is written then.
#include "store/DatabaseCreation.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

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

const QString kNwind = QStringLiteral(TELVAR_TEST_DATA "/jet/nwind.mdb");

} // namespace

class MigrateCliTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void badArguments_data();
    void badArguments();
    void oldFileWithoutTables();
    void notAJetFile();
    void programFolderTargets();
};

void MigrateCliTest::badArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("no source") << QStringList{"--to-certificates", "x.db"};
    QTest::newRow("no target") << QStringList{"--certificates", "old.mdb"};
    QTest::newRow("source without its target")
        << QStringList{"--certificates", "a.mdb", "--source-types", "b.mdb", "--to-certificates", "x.db"};
    QTest::newRow("both target forms")
        << QStringList{"--certificates", "a.mdb", "--to", "dir", "--to-certificates", "x.db"};
    QTest::newRow("unknown") << QStringList{"--certificates", "a.mdb", "--to", "dir", "--force"};
    QTest::newRow("missing value") << QStringList{"--certificates", "--to", "dir"};
    QTest::newRow("bad code page") << QStringList{"--certificates", "a.mdb", "--to", "dir",
                                                  "--code-page",    "x"};
}

void MigrateCliTest::badArguments() {
    QFETCH(QStringList, arguments);
    const CliRun run = RunCli(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains(QLatin1String("usage: telvar-cli migrate")));
}

void MigrateCliTest::oldFileWithoutTables() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("CERTIFIKATY.MDB"));
    const CliRun run = RunCli({"--certificates", kNwind, "--to-certificates", target});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(QLatin1String("Jet 3, texts in code page 1252")), qPrintable(run.out));
    QVERIFY2(run.err.contains(QLatin1String("PROTOCOL")), qPrintable(run.err));
    QVERIFY(!QFile::exists(target));
}

void MigrateCliTest::notAJetFile() {
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("OLD.MDB"));
    QVERIFY(DatabaseCreation::CreateCertificatesDatabase(old).Ok()); // an SQLite file, not Jet
    const QString target = dir.filePath(QStringLiteral("NEW.MDB"));
    const CliRun run = RunCli({"--certificates", old, "--to-certificates", target});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QLatin1String("Jet")), qPrintable(run.err));
    QVERIFY(!QFile::exists(target));
    const CliRun missing = RunCli({"--certificates", dir.filePath("NONE.MDB"), "--to-certificates", target});
    QCOMPARE(missing.exitCode, 1);
}

void MigrateCliTest::programFolderTargets() {
    QTemporaryDir dir;
    const CliRun noIni = RunCli({"--certificates", kNwind, "--to", dir.path()});
    QCOMPARE(noIni.exitCode, 1);
    QVERIFY2(noIni.err.contains(QLatin1String("CERTI.INI")), qPrintable(noIni.err));
    const CliRun noFolder = RunCli({"--certificates", kNwind, "--to", dir.filePath("none")});
    QCOMPARE(noFolder.exitCode, 1);
}

QTEST_GUILESS_MAIN(MigrateCliTest)
#include "tst_migrate_cli.moc"
