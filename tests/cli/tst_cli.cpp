// telvar-cli pdf run as a process on a demo program folder: standard and per-source files, a
// period, the QR code of a per-source file, and the exits for bad arguments.
#include "config/AppPaths.h"
#include "demo/DemoFolder.h"
#include "store/CertificateStore.h"
#include "store/Database.h"

#include "support/QrDecode.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Outcome of one telvar-cli run; exitCode stays -1 when the process times out or does not exit
// normally, so a test comparing it with 0, 1 or 2 fails instead of passing by accident.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the built telvar-cli from the build tree and waits up to 120 seconds; on a timeout the
// result keeps exitCode -1 and empty output, and a crash also gives -1.
CliRun RunCli(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(TELVAR_BINARY_DIR "/src/cli/telvar-cli"), arguments);
    CliRun result;
    if (!process.waitForFinished(120000))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Runs a helper tool (pdfinfo, pdftoppm or sqlite3) and returns its standard output, or an empty
// string when the tool times out after 60 seconds or exits non-zero.
QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the page count from the "Pages:" line of pdfinfo; gives -1 when pdfinfo fails or prints no
// such line, so a missing tool fails the comparison with 1.
int PdfPageCount(const QString& pdf) {
    static const QRegularExpression pages(R"(Pages:\s+(\d+))");
    const auto m = pages.match(Run("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Renders only the first page at 300 dpi to "<pdf>-qr.png" beside the PDF and hands that image to
// QrDecode::Bytes; the render's own failure is not checked here.
QByteArray DecodeQr(const QString& pdf) {
    const QString prefix = pdf + "-qr";
    Run("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, prefix});
    return QrDecode::Bytes(QImage(prefix + ".png"));
}

// PDF file names in the folder, sorted by name, so they can be compared with expected lists
// written in ascending order.
QStringList Pdfs(const QString& folder) {
    return QDir(folder).entryList({"*.pdf"}, QDir::Files, QDir::Name);
}

} // namespace

class CliTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void standardCertificate();
    void perSourceBatch();
    void period();
    void perSourceRefusals();
    void sameChecksAsTheProgram();
    void badArguments_data();
    void badArguments();
    void databasesStayUnchanged();
    void damagedDatabaseIsReported();

private:
    QTemporaryDir m_dir;
    QString m_program;
    // Last two digits of the current year; the tests build certificate numbers as four digits plus
    // this, e.g. "0003" + m_yy.
    QString m_yy;
};

// Builds one demo program folder in the temporary directory, shared by every test except
// damagedDatabaseIsReported, which makes its own.
void CliTest::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_program = m_dir.filePath("program");
    QString error;
    QVERIFY2(CreateDemoFolder(m_program, error), qPrintable(error));
    m_yy = QDate::currentDate().toString("yy");
}

// Without --per-source one certificate gives one single-page file, named by the number with "00"
// appended.
void CliTest::standardCertificate() {
    const QString out = m_dir.filePath("standard");
    const CliRun r = RunCli({"pdf", "--program-folder", m_program, "--number", "0003" + m_yy, "--out", out});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(Pdfs(out), QStringList({"0003" + m_yy + "00.pdf"}));
    QCOMPARE(PdfPageCount(out + "/0003" + m_yy + "00.pdf"), 1);
    QVERIFY(r.out.contains("[1/1] 0003" + m_yy + ": 0003" + m_yy + "00.pdf"));
    QVERIFY(r.out.contains("1 of 1 certificates written"));
}

void CliTest::perSourceBatch() {
    const QString out = m_dir.filePath("persource");
    const QString number = "0003" + m_yy;
    const CliRun r =
        RunCli({"pdf", "--program-folder", m_program, "--number", number, "--per-source", "--out", out});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QStringList expected;
    // The demo certificate has five sources, so files end in 01 to 05, e.g. "0003" + m_yy +
    // "03.pdf" for source 3.
    for (int k = 1; k <= 5; ++k)
        expected << number + QStringLiteral("0%1.pdf").arg(k);
    QCOMPARE(Pdfs(out), expected);
    for (const QString& name : expected)
        QCOMPARE(PdfPageCount(out + "/" + name), 1);
    // Source 2 of the stored customer data, with the page's own number as the order.
    const QString qr = QString::fromUtf8(DecodeQr(out + "/" + expected.at(1)));
    QVERIFY2(qr.startsWith("|KOM|471102|KPOS|20|MAT|71234562|X_PNO|"), qPrintable(qr));
    QVERIFY2(qr.contains("|BEST|4500123456|BESTPOS|2|"), qPrintable(qr));
    QVERIFY2(qr.endsWith("|X_ORDER_NO_QTV|" + number + "02"), qPrintable(qr));
}

void CliTest::period() {
    const QString out = m_dir.filePath("period");
    const CliRun r = RunCli(
        {"pdf", "--program-folder", m_program, "--from", "01.01.2000", "--to", "31.12.2099", "--out", out});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QStringList files = Pdfs(out);
    // The range spans the whole demo data, which holds seven certificates.
    QCOMPARE(files.size(), 7);
    QVERIFY(files.contains("00412500.pdf"));
    QVERIFY(r.out.contains("7 of 7 certificates written"));
    // Counts progress lines that begin with "[k/7] " at a line start; \d is a single digit, enough
    // for seven entries.
    QCOMPARE(r.out.count(QRegularExpression("^\\[\\d/7\\] ", QRegularExpression::MultilineOption)), 7);

    // An empty period writes nothing and says so.
    const CliRun none = RunCli({"pdf", "--program-folder", m_program, "--from", "01.01.1990", "--to",
                                "31.12.1990", "--out", m_dir.filePath("none")});
    QCOMPARE(none.exitCode, 0);
    QVERIFY(none.out.contains("0 of 0 certificates written"));
}

// A per-source certificate that cannot be printed whole writes no file and exits 1: without
// customer data, or with a QR text longer than a symbol holds.
void CliTest::perSourceRefusals() {
    // A KOM segment of 2400 characters alone exceeds the 2331-byte limit the refusal message
    // names, so the whole QR text is too long.
    const QString kom = "|KOM|" + QString(2400, 'k') + "@";
    const QString segments =
        kom + "|KPOS|1@|MAT|2@|X_PNO||X_DNO|D|X_DAT1||X_DAT2||X_SFORM||X_STYP||X_AKT||BEST|9|BESTPOS|1@"
              "|X_PRODUCTCODE||X_ORDER_NO_QTV|";
    const QString number = "0005" + m_yy;
    // Finds the certificates database by the CERTIFIKATY prefix in any case; if several match, the
    // last one visited is used.
    QDirIterator it(m_program, {"*.MDB"}, QDir::Files, QDirIterator::Subdirectories);
    QString certificates;
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName().startsWith("CERTIFIKATY", Qt::CaseInsensitive))
            certificates = path;
    }
    QVERIFY(!certificates.isEmpty());
    const QString backup = m_dir.filePath("certificates-backup.mdb");
    // The database is copied before it is changed and restored at the end, so later tests see the
    // demo data again.
    QVERIFY(QFile::copy(certificates, backup));
    // Stores the oversized QR text in the PROTOCOL row of certificate "0005" + m_yy through the
    // sqlite3 tool; exit 0 confirms the update ran.
    QCOMPARE(
        QProcess::execute("sqlite3", {certificates, QStringLiteral("UPDATE PROTOCOL SET QR_Code = '%1' WHERE "
                                                                   "P_Number = '%2';")
                                                        .arg(segments, number)}),
        0);

    struct Case {
        QString number;
        QStringList message;
    };
    // Each case lists message fragments that must all appear on standard error; the first relies
    // on the demo certificate "0001" + m_yy having no customer data.
    const QList<Case> cases = {
        {"0001" + m_yy, {"0001" + m_yy, QString::fromUtf8("nemá data zákazníka")}},
        {number, {number + "01", QString::fromUtf8("bajtů"), "nejvýše 2331"}},
    };
    for (const Case& c : cases) {
        const QString out = m_dir.filePath("refused-" + c.number);
        const CliRun r = RunCli(
            {"pdf", "--program-folder", m_program, "--number", c.number, "--per-source", "--out", out});
        QCOMPARE(r.exitCode, 1);
        for (const QString& part : c.message)
            QVERIFY2(r.err.contains(part), qPrintable(r.err));
        // A refusal must leave the output folder without any PDF while the summary still counts
        // the one certificate that was asked for.
        QVERIFY(Pdfs(out).isEmpty());
        QVERIFY(r.out.contains("0 of 1 certificates written"));
    }
    QVERIFY(QFile::remove(certificates));
    QVERIFY(QFile::rename(backup, certificates));
}

// The checks the program runs before printing refuse the same certificates here, with the same
// message and exit 1: a test date after the date of issue, per-source pages of sources without
// data, per-source certificates of unsealed material.
void CliTest::sameChecksAsTheProgram() {
    QDirIterator it(m_program, {"*.MDB"}, QDir::Files, QDirIterator::Subdirectories);
    QString certificates;
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName().startsWith("CERTIFIKATY", Qt::CaseInsensitive))
            certificates = path;
    }
    QVERIFY(!certificates.isEmpty());
    const QString backup = m_dir.filePath("certificates-checks.mdb");
    QVERIFY(QFile::copy(certificates, backup));
    const QString batch = "0003" + m_yy;
    const QString standard = "0004" + m_yy;
    // P_Count 7 on a certificate whose table holds five sources leaves sources 6 and 7 without
    // data; the second update overwrites P_date of the standard certificate so the date check
    // refuses it.
    QCOMPARE(QProcess::execute("sqlite3",
                               {certificates, QStringLiteral("UPDATE PROTOCOL SET P_Count = 7 WHERE "
                                                             "P_Number = '%1'; UPDATE PROTOCOL SET "
                                                             "P_date = '01.01.00' WHERE P_Number = '%2';")
                                                  .arg(batch, standard)}),
             0);
    struct Case {
        QString number;
        bool perSource;
        QString message;
    };
    const QList<Case> cases = {
        {standard, false, QString::fromUtf8("Referenční datum je níže datumu vydaní certifikátu.")},
        {batch, true, QString::fromUtf8("má počet kusů 7, ale zdroje 6, 7 nemají v tabulce žádná data")},
        {"0002" + m_yy, true, QString::fromUtf8("se vydávají jen pro uzavřené zdroje")},
    };
    for (const Case& c : cases) {
        const QString out = m_dir.filePath("checked-" + c.number);
        QStringList arguments{"pdf", "--program-folder", m_program, "--number", c.number, "--out", out};
        if (c.perSource)
            arguments << "--per-source";
        const CliRun r = RunCli(arguments);
        QCOMPARE(r.exitCode, 1);
        // Each refusal is reported as "<number>: FAILED: " followed by the same message text, all
        // on standard error.
        QVERIFY2(r.err.contains(c.number + ": FAILED: ") && r.err.contains(c.message), qPrintable(r.err));
        QVERIFY(Pdfs(out).isEmpty());
    }
    QVERIFY(QFile::remove(certificates));
    // Restores the untouched copy so later tests run against the demo data.
    QVERIFY(QFile::rename(backup, certificates));
}

// Exit 2 marks errors found while reading the arguments; exit 1 marks those found only when the
// folder or the database is examined. "@program", "@missing" and "@out" are placeholders that
// badArguments replaces.
void CliTest::badArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString program = QStringLiteral("@program");
    QTest::newRow("no command") << QStringList() << 2 << "unknown command";
    QTest::newRow("other command") << QStringList({"print"}) << 2 << "unknown command";
    QTest::newRow("unknown argument")
        << QStringList({"pdf", "--program-folder", program, "--number", "1", "--out", "x", "--colour"}) << 2
        << "unknown argument \"--colour\"";
    QTest::newRow("no out") << QStringList({"pdf", "--program-folder", program, "--number", "1"}) << 2
                            << "--out is missing";
    QTest::newRow("value missing") << QStringList(
                                          {"pdf", "--program-folder", program, "--out", "x", "--number"})
                                   << 2 << "--number needs a value";
    QTest::newRow("number and period")
        << QStringList({"pdf", "--program-folder", program, "--out", "x", "--number", "1", "--from",
                        "01.01.2024", "--to", "02.01.2024"})
        << 2 << "either --number or --from and --to";
    QTest::newRow("bad date") << QStringList({"pdf", "--program-folder", program, "--out", "x", "--from",
                                              "2024-01-01", "--to", "02.01.2024"})
                              << 2 << "DD.MM.YYYY";
    QTest::newRow("period backwards") << QStringList({"pdf", "--program-folder", program, "--out", "x",
                                                      "--from", "02.01.2024", "--to", "01.01.2024"})
                                      << 2 << "is after";
    // "999999" passes argument checks but matches no certificate in the demo folder, so it fails
    // later with exit 1.
    QTest::newRow("unknown number") << QStringList({"pdf", "--program-folder", program, "--out", "@out",
                                                    "--number", "999999"})
                                    << 1 << "no certificate with number \"999999\"";
    QTest::newRow("no program folder")
        << QStringList({"pdf", "--program-folder", "@missing", "--out", "@out", "--number", "1"}) << 1
        << "does not exist";
    // The empty output folder serves as a program folder that exists but has no CERTI.INI.
    QTest::newRow("folder without CERTI.INI")
        << QStringList({"pdf", "--program-folder", "@out", "--out", "@out", "--number", "1"}) << 1
        << "no CERTI.INI";
}

void CliTest::badArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString out = m_dir.filePath("bad-out");
    // One output folder is shared by all rows; it must exist so the "@out" cases point at a real
    // folder.
    QDir().mkpath(out);
    // Substitution happens per argument, so a placeholder inside a longer argument is replaced as
    // well.
    for (QString& argument : arguments) {
        argument.replace("@program", m_program);
        argument.replace("@missing", m_dir.filePath("no-such-folder"));
        argument.replace("@out", out);
    }
    const CliRun r = RunCli(arguments);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // No row may write a PDF; because the folder is shared, a file left by one row would also fail
    // every later row.
    QVERIFY(Pdfs(out).isEmpty());
}

// Making documents only reads: a database in the rollback journal mode keeps every byte, even
// while the program has the same files open.
void CliTest::databasesStayUnchanged() {
    QStringList databases;
    QDirIterator it(m_program, {"*.MDB"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        databases << it.next();
    // Needs at least two databases, so more than the certificates file is checked.
    QVERIFY(databases.size() >= 2);
    QHash<QString, QByteArray> before;
    for (const QString& path : databases) {
        // Switches each database to the rollback journal mode through sqlite3, which answers
        // "delete"; the SHA-256 of each file is then kept for comparison.
        QCOMPARE(Run("sqlite3", {path, "PRAGMA journal_mode=DELETE;"}).trimmed(), QString("delete"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        before.insert(path, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    const CliRun r = RunCli({"pdf", "--program-folder", m_program, "--from", "01.01.2000", "--to",
                             "31.12.2099", "--out", m_dir.filePath("unchanged")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    for (const QString& path : databases) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), before.value(path));
        // No write-ahead log may appear, and the journal mode must still read "delete" after the
        // run.
        QVERIFY(!QFile::exists(path + "-wal"));
        QCOMPARE(Run("sqlite3", {path, "PRAGMA journal_mode;"}).trimmed(), QString("delete"));
    }
}

// A damaged file loses certificates of a period without an error from SQLite: the command says
// how many it could not read and that the file is damaged, and fails.
void CliTest::damagedDatabaseIsReported() {
    // A separate folder, so the damage written below never reaches the shared demo folder.
    const QString program = m_dir.filePath("damaged");
    QString error;
    QVERIFY2(CreateDemoFolder(program, error), qPrintable(error));
    AppPaths::SetProgramFolder(program);
    QVERIFY(AppPaths::ReadCertiIni().Ok());
    // AppPaths must point at the new folder and read its CERTI.INI before it can name the
    // certificates database.
    const QString file = AppPaths::CertificatesDatabase();
    {
        Database db;
        QVERIFY(db.Open(file));
        CertificateStore store(db);
        const auto entries = store.ListEntries();
        QVERIFY(entries.Ok() && !entries.value.empty());
        const auto model = store.Load(entries.value.front().rowId);
        QVERIFY(model.Ok() && model.value);
        WriteTransaction t(db);
        // Adds 24 copies of the first stored certificate with IDs 1001 to 1024; i = 7 gives
        // P_Number "0007" + "01" = "000701", and all carry a date in 2001 so the period below
        // finds them.
        for (int i = 1; i <= 24; ++i) {
            CertificateRecord r = *model.value;
            r.ID = r.ID_m = 1000 + i;
            r.P_Number = QString("%1").arg(i, 4, 10, QChar('0')) + "01";
            r.P_date = "15.03.01";
            r.P_datum = QDateTime(QDate(2001, 3, 15), QTime(0, 0));
            r.QR_code = QString(1800, QChar('q')); // a certificate fills most of a page
            QVERIFY(store.Insert(r).Ok());
        }
        QVERIFY(t.Commit().Ok());
    }
    // A table page in the middle of the file forgets one of its certificates.
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // In the SQLite file format the page size is stored big-endian at offsets 16 and 17 of the
    // file header.
    const int pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
    int damaged = -1;
    // Scans from the middle page to the end for the first leaf table page (type byte 0x0D) holding
    // one to three cells; the cell count sits big-endian at bytes 3 and 4 of the page header.
    for (int page = int(bytes.size() / pageSize) / 2; page < bytes.size() / pageSize && damaged < 0; ++page) {
        const char* header = bytes.constData() + qsizetype(page) * pageSize;
        const int cells = (quint8(header[3]) << 8) | quint8(header[4]);
        if (quint8(header[0]) == 0x0D && cells >= 1 && cells <= 3)
            damaged = page;
    }
    // A match must exist and must not be page 0, whose page header follows the 100-byte file
    // header rather than starting the page.
    QVERIFY(damaged > 0);
    // Lowering the low byte of the cell count by one hides the page's last cell, so one
    // certificate vanishes while SQLite reports no error.
    bytes[qsizetype(damaged) * pageSize + 4] = char(bytes[qsizetype(damaged) * pageSize + 4] - 1);
    f.seek(0);
    f.write(bytes);
    f.close();

    // The period covers only 2001, so exactly the 24 inserted certificates are expected.
    const CliRun r = RunCli({"pdf", "--program-folder", program, "--from", "01.01.2001", "--to", "31.12.2001",
                             "--out", m_dir.filePath("damaged-out")});
    // Never a whole period claimed: either the certificates that could not be read are counted,
    // or the damaged file is refused outright; both exit 1.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(!r.out.contains("24 of 24"), qPrintable(r.out));
    // In the counting outcome, 23 of the 24 are written and the lost one is reported; the other
    // outcome is a refusal with a message in the program's language.
    const bool counted = r.out.contains("23 of 24 certificates written") && r.err.contains("is damaged") &&
                         r.err.contains("1 certificate(s) of the period could not be read");
    const bool refused = r.err.contains(QString::fromUtf8("je poškozena"));
    QVERIFY2(counted || refused, qPrintable(r.out + r.err));
}

// Generates main(), which runs every private slot of CliTest in declaration order, initTestCase
// first.
QTEST_MAIN(CliTest)
#include "tst_cli.moc"
