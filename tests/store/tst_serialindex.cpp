/*
 * Checks the serial number index two ways: its fast text walk (SerialsOf) must list the same
 * serials as the full measurement-data decoder, and its Find answers must equal a brute-force
 * decode of every PROTOCOL row. The anonymous-namespace helpers build the reference map by running
 * DecodeMeasurementData over each stored P_Data. IndexAnswers turns Find results into the same
 * serial-to-rowid map, so one QCOMPARE checks both the rows found and their order. The tests
 * change a file through CertificateStore, through the sqlite3 program and through a second
 * connection. They compare the answers before and after Sync, so both the not-yet-applied change
 * log and the applied index are exercised. One seeded generator makes the random serials and texts
 * repeat from run to run.
 */
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"
#include "store/MeasurementData.h"
#include "store/SerialIndex.h"

#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Column 1 of a grid decoded the way the editor shows a record, blank cells left out.
QStringList DecodedSerials(const QString& text, bool unsealed) {
    MeasurementGrid grid;
    bool twoRow = false;
    UnsealedColumnUnits units;
    // The decoder also fills the two-row flag and the unit columns, but only column 1 of the grid
    // is compared with the walk.
    DecodeMeasurementData(text, unsealed ? SourceKind::Unsealed : SourceKind::Sealed, 1, grid, twoRow, units);
    QStringList serials;
    // Rows are read only up to kLastDataRow, so serials beyond the grid are never listed; the walk
    // must drop the same ones, which the "rows beyond 500 dropped" case checks.
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row) {
        if (!grid.IsBlankCell(row, 1))
            serials << grid.cell(row, 1);
    }
    return serials;
}

// Builds sealed-style text: each serial is followed by eight fixed values, every field ending in a
// tab, so one serial makes one nine-field row; an empty list gives empty text.
QString Rows(const QStringList& serials) {
    QString text;
    for (const QString& s : serials)
        text += s + u"\tK\t1.0 MBq\t01.02.24\t1\t01.02.24\t3\t01.02.24\t01.02.24\t"_qs;
    return text;
}

// serial -> row numbers of the certificates holding it, from decoding every stored record.
using Answers = QMap<QString, QList<qint64>>;

// Keys keep the exact letter case found in the data; AllSerials uses them as the serials to ask
// about.
Answers DecodeEverything(Database& db) {
    Answers answers;
    QSqlQuery q(db.Connection());
    if (!q.exec(u"SELECT rowid, P_S_CO, P_Data FROM PROTOCOL ORDER BY ID_m, rowid"_qs))
        return answers;
    while (q.next()) {
        const QStringList serials =
            DecodedSerials(q.value(2).toString(), SerialIndex::DecodesUnsealed(q.value(1)));
        // The QSet makes a serial that appears twice in one record count once, so each rowid
        // appears at most once per serial.
        for (const QString& s : QSet<QString>(serials.begin(), serials.end()))
            answers[s] << q.value(0).toLongLong();
    }
    return answers;
}

// What the index must answer for these serials: the certificates holding each of them, letter
// case ignored, from decoding every stored record.
Answers DecodeEverythingFor(Database& db, const QStringList& requested) {
    Answers answers;
    QSqlQuery q(db.Connection());
    // Ordering by ID_m and then rowid fixes the order of each rowid list, so comparing with
    // IndexAnswers also checks that Find returns hits in that order.
    if (!q.exec(u"SELECT rowid, P_S_CO, P_Data FROM PROTOCOL ORDER BY ID_m, rowid"_qs))
        return answers;
    while (q.next()) {
        // The record's serials are case-folded once, so each requested serial is tested with one
        // lookup.
        QSet<QString> folded;
        for (const QString& s :
             DecodedSerials(q.value(2).toString(), SerialIndex::DecodesUnsealed(q.value(1))))
            folded.insert(s.toCaseFolded());
        // Keys keep the caller's spelling; for example, asking for "s1" lists every row that holds
        // "S1" under the key "s1". A key is added only when a row matches, the same way Find
        // leaves out serials with no hits.
        for (const QString& s : QSet<QString>(requested.begin(), requested.end())) {
            if (folded.contains(s.toCaseFolded()))
                answers[s] << q.value(0).toLongLong();
        }
    }
    return answers;
}

// Maps Find results to serial → rowids in hit order; a failed Find yields a lone "<error>" key, so
// the comparison fails instead of matching an empty reference.
Answers IndexAnswers(Database& db, const QStringList& serials) {
    Answers answers;
    SerialIndex index(db);
    const Result<SerialHits> hits = index.Find(serials);
    if (!hits.Ok()) {
        answers[u"<error>"_qs] << 0;
        return answers;
    }
    for (auto it = hits.value.cbegin(); it != hits.value.cend(); ++it) {
        for (const SerialHit& h : it.value())
            answers[it.key()] << h.rowId;
    }
    return answers;
}

// Runs the sqlite3 command-line program on the file with all the SQL as one argument, so only the
// database's own triggers see the change. Success needs the process to finish within 30 s with a
// normal exit and code 0; a program that cannot be started gives false.
bool RunTool(const QString& file, const QString& sql) {
    QProcess p;
    p.start(u"sqlite3"_qs, {file, sql});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

// The serial number index: its decoding walk, and answers equal to decoding every certificate
// through inserts, updates, deletes and changes made with the stock sqlite3 tool.
class TstSerialIndex : public QObject {
    Q_OBJECT

private:
    // Holds every database file of this test object; the files are named s1.MDB, s2.MDB and so on
    // through m_files.
    QTemporaryDir m_dir;
    int m_files = 0;
    // The fixed seed makes the random serials and texts the same on every run.
    QRandomGenerator m_rng{20240601};

    QString NewFile() {
        const QString path = m_dir.filePath(QStringLiteral("s%1.MDB").arg(++m_files));
        // An empty path means the certificates database could not be created.
        return DatabaseCreation::CreateCertificatesDatabase(path).Ok() ? path : QString();
    }

    // Stores one certificate whose ID and ID_m both equal idM. P_Number is the zero-padded
    // four-digit idM plus "24" (7 gives "000724"), and odd ids get type BEK-1. kind goes to
    // P_S_CO: 0 is used below for an unsealed record. Returns the rowid.
    qint64 Add(CertificateStore& store, qint32 idM, const QString& pData, int kind = 1) {
        CertificateRecord r;
        r.ID = idM;
        r.ID_m = idM;
        r.P_Number = QStringLiteral("%1").arg(idM, 4, 10, QLatin1Char('0')) + u"24"_qs;
        r.P_S_type = idM % 2 ? u"BEK-1"_qs : u"CSE-2"_qs;
        r.P_S_CO = kind;
        r.P_Data = pData;
        return store.Insert(r).value;
    }

    // Gives only forty distinct values (S0 to S39), so the random records share many serials.
    QString RandomSerial() { return QStringLiteral("S%1").arg(m_rng.bounded(40)); }

    // Every serial in the file and a few that are nowhere.
    QStringList AllSerials(Database& db) {
        // Adds probes that test case folding ("s1" against stored "S1"), a blank serial and values
        // no record holds.
        QStringList serials = DecodeEverything(db).keys();
        serials << u"S999"_qs << u"12"_qs << u"s1"_qs << u" "_qs;
        return serials;
    }

    void Compare(Database& db) {
        const QStringList serials = AllSerials(db);
        QCOMPARE(IndexAnswers(db, serials), DecodeEverythingFor(db, serials));
    }

private Q_SLOTS:
    // Each row pairs a text with the sealed or unsealed flag; a bar marks where an unsealed unit
    // header ends.
    void walkEqualsDecoder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("unsealed");
        QTest::newRow("sealed") << Rows({u"A1"_qs, u" "_qs, u"A3"_qs}) << false;
        QTest::newRow("text after last tab dropped") << u"A1\tx\t\t\t\t\t\t\t\tB2"_qs << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("unsealed header") << u"01000100|P1\t2\t3\t4\t5\t6\t \t \t \tP2\t"_qs << true;
        // The same header as the row above, read as sealed text, so the part before the bar stays
        // in the first cell.
        QTest::newRow("header not read for sealed") << u"01000100|P1\t2\t3\t4\t5\t6\t \t \t \t"_qs << false;
        QTest::newRow("bar elsewhere") << u"0100|P1\t2\t3\t4\t5\t6\t \t \t \t"_qs << true;
        QTest::newRow("czech letters before bar") << u"ščřžýáíé|NEZNAČEN\t\t\t\t\t\t\t\t\t"_qs << true;
        // One character before the bar is a UTF-16 surrogate pair, so QChar counts and character
        // counts differ; the walk must split where the decoder does.
        QTest::newRow("astral letter before bar") << u"ab𝄞cdef|X\t\t\t\t\t\t\t\t\t"_qs << true;
        QStringList many;
        for (int i = 1; i <= 520; ++i)
            many << QString::number(i);
        // 520 one-serial rows, more than the grid holds.
        QTest::newRow("rows beyond 500 dropped") << Rows(many) << false;
    }

    void walkEqualsDecoder() {
        QFETCH(QString, text);
        QFETCH(bool, unsealed);
        QCOMPARE(SerialIndex::SerialsOf(text, unsealed), DecodedSerials(text, unsealed));
    }

    // 2000 random texts of up to 119 characters, drawn from an alphabet holding the tab and bar
    // separators, a space, digits and Czech letters; each text is read as unsealed about half the
    // time.
    void walkEqualsDecoderOnRandomTexts() {
        const QString alphabet = u"AB1 \t|Čž0"_qs;
        for (int round = 0; round < 2000; ++round) {
            QString text;
            const int length = int(m_rng.bounded(120));
            for (int i = 0; i < length; ++i)
                text += alphabet.at(int(m_rng.bounded(alphabet.size())));
            const bool unsealed = m_rng.bounded(2) == 1;
            QCOMPARE(SerialIndex::SerialsOf(text, unsealed), DecodedSerials(text, unsealed));
        }
    }

    // Walks the index through its lifecycle: no index tables, just synced, store writes pending,
    // synced again, and a reused rowid. Each stage is compared with full decoding.
    void answersEqualDecodingThroughChanges() {
        const QString path = NewFile();
        QVERIFY(!path.isEmpty());
        Database db;
        QVERIFY(db.Open(path));
        CertificateStore store(db);
        SerialIndex index(db);
        // Rowids in insertion order: rows[3] is the fourth record, rows[30] the unsealed ID 31 and
        // rows[5] the sixth.
        std::vector<qint64> rows;
        for (int i = 1; i <= 30; ++i) {
            QStringList serials;
            // k starts at 0 to 3 and counts down to 0, so each record holds one to four random
            // serials.
            for (int k = int(m_rng.bounded(4)); k >= 0; --k)
                serials << RandomSerial();
            rows.push_back(Add(store, i, Rows(serials)));
        }
        // An unsealed record whose unit header is glued to its first serial.
        rows.push_back(Add(store, 31, u"01000100|"_qs + Rows({u"S1"_qs, u"P7"_qs}), 0));
        // Before the index exists the answers come from decoding.
        Compare(db);
        // Compare passed even though the index is not current, so Find falls back to decoding when
        // the index tables are not current.
        QVERIFY(!index.IsCurrent().value);

        QVERIFY(index.Sync().Ok());
        QVERIFY(index.IsCurrent().value);
        Compare(db);

        // Inserts, updates and deletes through the store: logged, answered before the log is applied.
        rows.push_back(Add(store, 40, Rows({u"S1"_qs, u"NEW1"_qs})));
        auto changed = store.Load(rows[3]).value;
        QVERIFY(changed);
        changed->P_Data = Rows({u"CHANGED"_qs, u"S2"_qs});
        QVERIFY(store.Update(*changed).Ok());
        auto kindChanged = store.Load(rows[30]).value;
        // P_Data is unchanged; only the kind changes, which changes which serials decoding yields.
        // The index must re-read a row when its kind changes as well.
        kindChanged->P_S_CO = 1; // the header now belongs to the first serial
        QVERIFY(store.Update(*kindChanged).Ok());
        QVERIFY(store.Remove(rows[5]).Ok());
        // Writes through the store leave the index not current until the next Sync.
        QVERIFY(!index.IsCurrent().value);
        Compare(db);
        QVERIFY(index.Sync().Ok());
        QVERIFY(index.IsCurrent().value);
        Compare(db);

        // The last row deleted and its row number used again by the next insert.
        const qint64 last = rows.back();
        QVERIFY(store.Remove(last).Ok());
        QCOMPARE(Add(store, 41, Rows({u"REUSED"_qs})), last);
        Compare(db);
        QVERIFY(index.Sync().Ok());
        Compare(db);
    }

    // The log keeps a row's state from before its first change; later changes, a new row number or
    // a deletion after an update must not leave that state's serials behind in the index.
    void rowsChangedSeveralTimesBeforeTheLogIsApplied() {
        const QString path = NewFile();
        Database db;
        QVERIFY(db.Open(path));
        CertificateStore store(db);
        for (int i = 1; i <= 6; ++i)
            Add(store, i, Rows({QStringLiteral("A%1").arg(i), u"SHARED"_qs}));
        SerialIndex index(db);
        QVERIFY(index.Sync().Ok());
        QVERIFY(RunTool(path,
                        u"UPDATE PROTOCOL SET P_Data = replace(P_Data, 'A1', 'B1') WHERE ID = 1;"
                        "UPDATE PROTOCOL SET P_Data = replace(P_Data, 'B1', 'C1') WHERE ID = 1;"
                        "UPDATE PROTOCOL SET rowid = rowid + 100, P_Data = replace(P_Data, 'A2', 'M2') "
                        "WHERE ID = 2;"
                        "UPDATE PROTOCOL SET P_Data = replace(P_Data, 'A3', 'D3') WHERE ID = 3;"
                        "DELETE FROM PROTOCOL WHERE ID = 3;"
                        "UPDATE PROTOCOL SET rowid = rowid + 200 WHERE ID = 4;"
                        "UPDATE PROTOCOL SET rowid = rowid - 200 WHERE ID = 4;"
                        "INSERT INTO PROTOCOL (ID, ID_m, P_S_CO, P_Data) VALUES (7, 7, 1, "
                        "'N7' || char(9) || ' ' || char(9) || ' ' || char(9) || ' ' || char(9) || ' ' || "
                        "char(9) || ' ' || char(9) || ' ' || char(9) || ' ' || char(9) || ' ' || char(9));"
                        "UPDATE PROTOCOL SET P_Data = replace(P_Data, 'N7', 'P7') WHERE ID = 7;"_qs));
        // The answers are checked before Sync, while the triggers' log still holds these rows.
        Compare(db);
        QVERIFY(index.Sync().Ok());
        QVERIFY(index.IsCurrent().value);
        Compare(db);
        // Every serial asked for here existed only in a state that was later replaced or deleted;
        // none may be left in the index.
        const Result<SerialHits> gone =
            index.Find({u"A1"_qs, u"B1"_qs, u"A2"_qs, u"A3"_qs, u"D3"_qs, u"N7"_qs});
        QVERIFY(gone.Ok());
        QVERIFY(gone.value.isEmpty());
    }

    // Changes made with the sqlite3 program: ordinary SQL, a dropped trigger, rows copied while a
    // trigger was away, and the index table dropped.
    void changesMadeWithTheSqliteTool() {
        const QString path = NewFile();
        Database db;
        QVERIFY(db.Open(path));
        CertificateStore store(db);
        for (int i = 1; i <= 10; ++i)
            Add(store, i, Rows({QStringLiteral("T%1").arg(i), u"COMMON"_qs}));
        SerialIndex index(db);
        QVERIFY(index.Sync().Ok());

        // Plain SQL: the triggers log the rows; the answers stay right without a sync.
        QVERIFY(RunTool(
            path, u"UPDATE PROTOCOL SET P_Data = replace(P_Data, 'T3', 'TOOL3') WHERE ID = 3;"
                  "DELETE FROM PROTOCOL WHERE ID = 4;"
                  "INSERT INTO PROTOCOL (ID, ID_m, P_S_CO, P_Data) VALUES (50, 50, 1, "
                  "'T1' || char(9) || ' ' || char(9) || ' ' || char(9) || ' ' || char(9) || ' ' || "
                  "char(9) || ' ' || char(9) || ' ' || char(9) || ' ' || char(9) || ' ' || char(9));"_qs));
        // No Sync has run, so the rows the triggers logged must already be answered correctly.
        Compare(db);
        QVERIFY(index.Sync().Ok());
        QVERIFY(index.IsCurrent().value);
        Compare(db);

        // Triggers dropped behind the index's back: not trusted, answered by decoding, rebuilt.
        QVERIFY(RunTool(path, u"DROP TRIGGER SERIALS_PROTOCOL_UPDATE;"
                              "UPDATE PROTOCOL SET P_Data = replace(P_Data, 'T5', 'GONE5');"_qs));
        QVERIFY(!index.IsCurrent().value);
        Compare(db);
        QVERIFY(index.Sync().Ok());
        QVERIFY(index.IsCurrent().value);
        Compare(db);

        // Rows copied in while the triggers were away: the row count gives it away.
        QVERIFY(RunTool(path, u"DROP TRIGGER SERIALS_PROTOCOL_INSERT;"
                              "INSERT INTO PROTOCOL (ID, ID_m, P_S_CO, P_Data) SELECT ID + 100, ID_m + 100, "
                              "P_S_CO, P_Data FROM PROTOCOL WHERE ID < 3;"
                              "CREATE TRIGGER SERIALS_PROTOCOL_INSERT AFTER INSERT ON PROTOCOL BEGIN "
                              "INSERT OR IGNORE INTO SERIALS_PENDING (ref) VALUES (new.rowid); "
                              "UPDATE SERIALS_META SET row_count = row_count + 1; END;"_qs));
        QVERIFY(!index.IsCurrent().value);
        Compare(db);
        QVERIFY(index.Sync().Ok());
        Compare(db);

        // The index tables dropped whole.
        QVERIFY(RunTool(path, u"DROP TABLE SERIALS;"_qs));
        Compare(db);
        QVERIFY(index.Sync().Ok());
        QVERIFY(index.IsCurrent().value);
        Compare(db);
    }

    // Records are added out of ID_m order (7, 2, 5), so the expected hit order shows that Find
    // sorts by ID_m, not by insertion.
    void hitsInListOrderWithTheirNumbers() {
        const QString path = NewFile();
        Database db;
        QVERIFY(db.Open(path));
        CertificateStore store(db);
        Add(store, 7, Rows({u"X1"_qs}));
        Add(store, 2, Rows({u"X1"_qs, u"X1"_qs}));
        Add(store, 5, Rows({u"X12345"_qs, u"x1"_qs}));
        SerialIndex index(db);
        QVERIFY(index.Sync().Ok());
        // X123 is only a prefix of X12345 and must not match.
        const Result<SerialHits> hits = index.Find({u"X1"_qs, u"X123"_qs});
        QVERIFY(hits.Ok());
        // Whole serials, letter case ignored: x1 is X1, X12345 is not.
        QCOMPARE(hits.value.value(u"X1"_qs).size(), size_t(3));
        // The first hit is the record with ID_m 2, whose number Add made "000224"; the duplicate
        // X1 inside it counts once.
        QCOMPARE(hits.value.value(u"X1"_qs)[0].P_Number, u"000224"_qs);
        QCOMPARE(hits.value.value(u"X1"_qs)[1].ID_m, 5);
        QCOMPARE(hits.value.value(u"X1"_qs)[2].ID_m, 7);
        // ID_m 7 is odd, so Add gave it type BEK-1.
        QCOMPARE(hits.value.value(u"X1"_qs)[2].P_S_type, u"BEK-1"_qs);
        QVERIFY(!hits.value.contains(u"X123"_qs));
        // Czech letters too, and the scan of changes not yet indexed agrees.
        Add(store, 9, Rows({u"čís-1"_qs}));
        const Result<SerialHits> pending = index.Find({u"ČÍS-1"_qs, u"x1"_qs});
        QVERIFY(pending.Ok());
        QCOMPARE(pending.value.value(u"ČÍS-1"_qs).size(), size_t(1));
        QCOMPARE(pending.value.value(u"x1"_qs).size(), size_t(3));
    }

    // Connection b's index is synced first. Connection a then writes and applies the log inside
    // its own transaction, so b can be current without running Sync itself.
    void secondConnectionSeesTheFirstOnesWrites() {
        const QString path = NewFile();
        Database a;
        Database b;
        QVERIFY(a.Open(path));
        QVERIFY(b.Open(path));
        CertificateStore storeA(a);
        Add(storeA, 1, Rows({u"A1"_qs}));
        SerialIndex indexA(a);
        SerialIndex indexB(b);
        QVERIFY(indexB.Sync().Ok());
        {
            WriteTransaction t(a);
            Add(storeA, 2, Rows({u"A2"_qs}));
            QVERIFY(indexA.SyncInTransaction().Ok());
            // Not committed yet: the other connection does not see it.
            QCOMPARE(IndexAnswers(b, {u"A2"_qs}), Answers());
            QVERIFY(t.Commit().Ok());
        }
        // a applied the log before committing, so b finds the index current with no Sync of its
        // own.
        QVERIFY(indexB.IsCurrent().value);
        Compare(b);
    }

    // Another connection holds the write lock; with a 50 ms busy timeout Sync fails quickly, while
    // Find must still answer correctly from the unapplied log.
    void lockedFileStillAnswers() {
        const QString path = NewFile();
        Database db;
        QVERIFY(db.Open(path));
        CertificateStore store(db);
        Add(store, 1, Rows({u"R1"_qs}));
        SerialIndex index(db);
        QVERIFY(index.Sync().Ok());
        Add(store, 2, Rows({u"R2"_qs}));
        // Another workstation holds the write lock: the log cannot be applied, the answers stay right.
        Database other;
        QVERIFY(other.Open(path));
        WriteTransaction lock(other);
        QVERIFY(lock.Started());
        db.SetBusyTimeout(50);
        QVERIFY(!index.Sync().Ok());
        Compare(db);
    }
};

// QTEST_GUILESS_MAIN gives main a QCoreApplication; including the moc file is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstSerialIndex)
#include "tst_serialindex.moc"
