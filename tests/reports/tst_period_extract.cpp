/*
 * Tests the period extract. It copies the numbered certificates issued in a date range from a
 * source certificates file into the extract file of the program folder. A second run moves the old
 * extract to a backup, with a copy message through the notify callback. An empty period leaves
 * everything untouched. The configured database is refused under every name it can be reached by.
 * init builds a fresh program folder and a source file for each test, and each test then runs
 * PeriodExtract::Build and inspects the files with RawRows.
 */
#include "SearchTestSupport.h"
#include "reports/PeriodExtract.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace SearchTest;

namespace {

// The default period is March 2024, first and last day both inclusive.
const QDate kFrom(2024, 3, 1);
const QDate kTo(2024, 3, 31);

// Builds a 2024 timestamp, so the fixture rows below read as month, day, hour and minute.
QDateTime At(int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(2024, month, day), QTime(hour, minute));
}

// One captured call of the notify callback, so tests can check both the text and whether it was an
// error.
struct Shown {
    QString text;
    bool isError;
};

} // namespace

// The period extract: what it copies, what it replaces and what it refuses.
class TstPeriodExtract : public QObject {
    Q_OBJECT

private:
    // Recreated in every init, so each test starts from an empty program folder with no older
    // extract or backup.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
    QString m_source;
    QList<Shown> m_shown;
    StoreNotify m_notify;

    // Both paths are derived from the program folder alone, the same way PeriodExtract itself
    // derives them.
    QString Extract() const { return PeriodExtract::ExtractPath(m_program); }
    QString Backup() const { return PeriodExtract::BackupPath(m_program); }

    // A run over an empty period still succeeds, so success alone does not mean a file was
    // written; the flag separates the two.
    static bool IsCreated(const Result<PeriodExtractSummary>& result) {
        return result && !result.value.emptyPeriod;
    }
    Result<PeriodExtractSummary> Build(const QString& source, const QDate& from = kFrom,
                                       const QDate& to = kTo) {
        return PeriodExtract::Build(source, m_program, from, to, m_notify);
    }

    // The source certificates inside the period, as raw stored values.
    static QList<QVariantList> InPeriod(const QString& path, const QStringList& numbers) {
        QList<QVariantList> rows;
        for (const QVariantList& row : RawRows(path)) {
            // RawRows gives each column as a pair of value and storage class, so index 2 * 3 is
            // the value of column 3, P_Number.
            if (numbers.contains(row[2 * 3].toString()))
                rows << row;
        }
        return rows;
    }

private Q_SLOTS:
    // Runs before every test function, so the fixture rows and the reworked record are fresh each
    // time.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_program = m_dir->path();
        QVERIFY(QDir(m_program).mkpath(u"DATABASE"_qs));
        m_source = m_dir->filePath(u"data/CERTIFIKATY.MDB"_qs);
        QVERIFY(QDir(m_program).mkpath(u"data"_qs));
        m_shown.clear();
        // Records every message instead of showing it, which lets tests assert that no message
        // appeared.
        m_notify = [this](const QString& text, bool isError) { m_shown << Shown{text, isError}; };
        // Five numbered certificates in March (first and last day included, one late in the last
        // day), one without a number, and certificates just outside.
        QVERIFY(
            Fill(m_source, {
                               {1, 1, u"000124"_qs, u"Před"_qs, u"Co-60"_qs, u"A1\t"_qs, At(2, 29, 23, 59)},
                               {2, 2, u"000224"_qs, u"O'Neil"_qs, u"Co-60"_qs, u"A2\t1\t"_qs, At(3, 1)},
                               {4, 3, u"000324"_qs, u"ČEZ"_qs, u"<null>"_qs, u"A3\t"_qs, At(3, 10, 12, 30)},
                               {3, 4, u""_qs, u"Bez čísla"_qs, u"Co-60"_qs, u"A4\t"_qs, At(3, 11)},
                               {5, 6, u"000424"_qs, u"D"_qs, u"Ir-192"_qs, u"A5\t"_qs, At(3, 20), 0},
                               {6, 5, u"000524"_qs, u"E"_qs, u"Cs-137"_qs, u"A6\t"_qs, At(3, 31, 23, 59)},
                               {7, 7, u"000624"_qs, u"F"_qs, u"Cs-137"_qs, QString(), At(3, 31), 7},
                               {8, 8, u"000724"_qs, u"Po"_qs, u"Co-60"_qs, u"A8\t"_qs, At(4, 1)},
                           }));
        // Nulls and odd values that must come over unchanged.
        Database db;
        // Certificate 000424 is reworked through the store so that several columns hold Null and
        // others hold a fractional activity and notes with CRLF and apostrophes.
        QVERIFY(db.Open(m_source));
        CertificateStore store(db);
        CertificateRecord r = *store.FindByNumber(u"000424"_qs).value;
        r.SetNull(u"QR_code"_qs);
        r.SetNull(u"P_Order"_qs);
        r.SetNull(u"P_Data"_qs);
        r.Toler_A.reset();
        r.P_Count.reset();
        r.P_Activity = 0.1;
        r.P_Notes = u"Řádek 1\r\nŘádek 2 'uvozovky'"_qs;
        QVERIFY(store.Update(r).Ok());
    }

    // Of the six certificates dated in March, the one without a number is left out, so five are
    // copied: 000124 (29 February 23:59) and 000724 (1 April) fall outside.
    void copiesEveryColumnUnchanged() {
        QList<int> progress;
        const Result<PeriodExtractSummary> result =
            PeriodExtract::Build(m_source, m_program, kFrom, kTo, m_notify, [&](int done, int total) {
                QCOMPARE(total, 5);
                progress << done;
            });
        QVERIFY2(IsCreated(result), qPrintable(result.error));
        QCOMPARE(result.value.copied, 5);
        QCOMPARE(progress, (QList<int>{1, 2, 3, 4, 5}));
        QVERIFY(m_shown.isEmpty()); // no older extract, no copy message
        QVERIFY(!QFile::exists(Backup()));
        // One file to hand on: rollback journal, nothing beside it.
        {
            QFile file(Extract());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Bytes 18 and 19 of an SQLite header are the write and read format versions; 1 and 1
            // mean a rollback journal rather than WAL.
            QCOMPARE(file.read(20).mid(18, 2), QByteArray("\x01\x01", 2));
        }
        QVERIFY(!QFile::exists(Extract() + u"-wal"_qs));

        const QList<QVariantList> copied = RawRows(Extract());
        const QList<QVariantList> expected =
            InPeriod(m_source, {u"000224"_qs, u"000324"_qs, u"000424"_qs, u"000524"_qs, u"000624"_qs});
        QCOMPARE(copied.size(), 5);
        const QStringList columns = CertificateStore::ColumnNames();
        // The comparison is row by row, so both lists must come in the same order, and it covers
        // the storage class as well as the value.
        for (int row = 0; row < copied.size(); ++row) {
            for (int c = 0; c < columns.size(); ++c) {
                // Value and storage class of every column.
                QCOMPARE(copied[row][2 * c], expected[row][2 * c]);
                QCOMPARE(copied[row][2 * c + 1], expected[row][2 * c + 1]);
            }
        }
        // ID_m order; the Nulls stayed Null.
        QCOMPARE(copied[2][2 * 3].toString(), u"000524"_qs);
        QCOMPARE(copied[3][2 * 3].toString(), u"000424"_qs);
        for (const QString& column :
             {u"QR_code"_qs, u"P_Order"_qs, u"P_Data"_qs, u"Toler_A"_qs, u"P_Count"_qs})
            QCOMPARE(copied[3][2 * columns.indexOf(column) + 1].toString(), u"null"_qs);
        // Row 1 is 000324, whose nuclide was given as <null> in the fixture and is stored as Null.
        QCOMPARE(copied[1][2 * columns.indexOf(u"P_Nuclide"_qs) + 1].toString(), u"null"_qs);
    }

    // February 2024 holds only 000124, issued on 29 February at 23:59, so the second extract has
    // one row and the first is moved to the backup.
    void secondRunReplacesAndKeepsBackup() {
        QVERIFY(IsCreated(Build(m_source)));
        const QList<QVariantList> first = RawRows(Extract());
        const Result<PeriodExtractSummary> second = Build(m_source, QDate(2024, 2, 1), QDate(2024, 2, 29));
        QVERIFY2(IsCreated(second), qPrintable(second.error));
        QCOMPARE(second.value.copied, 1);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].text, u"Soubor byl zkopírován."_qs);
        QVERIFY(!m_shown[0].isError);
        // The backup holds exactly the rows of the first extract.
        QCOMPARE(RawRows(Backup()), first);
        QCOMPARE(RawRows(Extract()).size(), 1);
        QCOMPARE(RawRows(Extract())[0][2 * 3].toString(), u"000124"_qs);
    }

    // A 2023 period matches nothing: the result is a success marked emptyPeriod, and the existing
    // extract is neither backed up nor rewritten.
    void emptyPeriodDoesNothing() {
        QVERIFY(IsCreated(Build(m_source)));
        const QList<QVariantList> before = RawRows(Extract());
        const Result<PeriodExtractSummary> result = Build(m_source, QDate(2023, 1, 1), QDate(2023, 12, 31));
        QVERIFY((result && result.value.emptyPeriod));
        QVERIFY(m_shown.isEmpty());
        QVERIFY(!QFile::exists(Backup()));
        QCOMPARE(RawRows(Extract()), before);
    }

    // The configured database is never replaced nor read into itself, by any name.
    void refusesTheConfiguredDatabase_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the extract file") << u"extract"_qs;
        QTest::newRow("the backup file") << u"backup"_qs;
        QTest::newRow("a symbolic link to the extract") << u"link"_qs;
        QTest::newRow("a hard link to the extract") << u"hardlink"_qs;
        QTest::newRow("spelled with ..") << u"dots"_qs;
    }

    // In each case the source is copied onto the extract or backup path and that file, reached by
    // another name, is passed as the source.
    void refusesTheConfiguredDatabase() {
        QFETCH(QString, how);
        QString configured = Extract();
        const QString real = how == u"backup"_qs ? Backup() : Extract();
        QVERIFY(QFile::copy(m_source, real));
        if (how == u"link"_qs) {
            configured = m_dir->filePath(u"link.MDB"_qs);
            QVERIFY(QFile::link(Extract(), configured));
        } else if (how == u"hardlink"_qs) {
            configured = m_dir->filePath(u"hard.MDB"_qs);
            // QFile has no hard link call, so POSIX link is used; it returns 0 on success.
            QCOMPARE(
                ::link(QFile::encodeName(Extract()).constData(), QFile::encodeName(configured).constData()),
                0);
        } else if (how == u"dots"_qs) {
            // Spelled through data/.., this path resolves to the extract file.
            configured = m_program + u"/data/../DATABASE/CERTIFIKATY.MDB"_qs;
        } else if (how == u"backup"_qs) {
            configured = Backup();
        }
        const QList<QVariantList> before = RawRows(real);
        const Result<PeriodExtractSummary> result = Build(configured);
        QVERIFY(!result);
        QVERIFY(result.error.contains(u"je sama souborem výběru"_qs));
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(RawRows(real), before);
        // All eight fixture rows are still there, so the refusal came before anything was written.
        QCOMPARE(RawRows(real).size(), 8);
    }

    // When no new empty file can be made, an old extract with records is never filled.
    void failedCreationLeavesOldExtract() {
        QVERIFY(IsCreated(Build(m_source)));
        const QList<QVariantList> before = RawRows(Extract());
        // With a folder occupying the backup path, moving the old extract aside cannot work.
        QVERIFY(QDir().mkpath(Backup())); // a folder where the backup belongs: the copy fails
        // The whole of 2024 is chosen so that the period is not empty and the run really attempts
        // a new file.
        const Result<PeriodExtractSummary> result = Build(m_source, QDate(2024, 1, 1), QDate(2024, 12, 31));
        QVERIFY(!result);
        QVERIFY(result.error.contains(u"nepodařilo založit"_qs));
        QVERIFY(!m_shown.isEmpty());
        QCOMPARE(m_shown[0].text, u"Nastala chyba při kopírování !"_qs);
        QCOMPARE(RawRows(Extract()), before);
    }

    // A value the new file refuses (a source made by another tool, without the column checks)
    // stops the copy: the transaction leaves the extract empty and the message names the failure.
    void failedCopyLeavesNoHalfExtract() {
        // The source is made through plain QSQLITE, bypassing the store, so any value can be
        // written.
        const QString foreign = m_dir->filePath(u"foreign.MDB"_qs);
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"foreign"_qs);
            raw.setDatabaseName(foreign);
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            QStringList columns = CertificateStore::ColumnNames();
            // Columns are declared without types, so the table enforces nothing on the stored
            // values.
            QVERIFY(q.exec(u"CREATE TABLE PROTOCOL ("_qs + columns.join(u", "_qs) + u")"_qs));
            for (int i = 1; i <= 3; ++i) {
                const QString number =
                    i == 2 ? u"0002240000000000000000"_qs : u"00"_qs + QString::number(i) + u"24"_qs;
                QVERIFY(q.exec(
                    QStringLiteral("INSERT INTO PROTOCOL (ID, ID_m, P_Number, P_datum) VALUES (%1, %1, '%2', "
                                   "'2024-03-0%1 00:00:00')")
                        .arg(i)
                        .arg(number)));
            }
            raw.close();
        }
        QSqlDatabase::removeDatabase(u"foreign"_qs);
        const Result<PeriodExtractSummary> result = Build(foreign);
        QVERIFY(!result);
        QVERIFY2(result.error.startsWith(u"Výběr nebyl vytvořen"_qs), qPrintable(result.error));
        // The extract file exists but holds no rows, so none of the copied rows survived the
        // failure.
        QCOMPARE(RawRows(Extract()).size(), 0);
    }

    // A missing source gives an error naming the file and creates no extract.
    void missingSourceIsNamed() {
        const Result<PeriodExtractSummary> result = Build(m_dir->filePath(u"none.MDB"_qs));
        QVERIFY(!result);
        QVERIFY(result.error.contains(u"none.MDB"_qs));
        QVERIFY(!QFile::exists(Extract()));
    }
};

QTEST_GUILESS_MAIN(TstPeriodExtract)
#include "tst_period_extract.moc"
