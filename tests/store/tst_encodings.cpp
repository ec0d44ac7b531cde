// Text layouts of P_Data, P_Notes and QR_Code: encoding, decoding and safe storing of odd input.
#include "store/MeasurementData.h"
#include "store/TagSegments.h"
#include "store/UnsealedNotes.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

using CellList = QList<std::tuple<int, int, QString>>;

// Each triple sets one cell at (row, column), so a test can describe a sparse grid as a short
// list, e.g. {1, 1, "A1"} fills row 1, column 1.
MeasurementGrid GridWith(const CellList& cells) {
    MeasurementGrid grid;
    for (const auto& [row, column, text] : cells)
        grid.setCell(row, column, text);
    return grid;
}

// A stored text of rows, each given as up to nine cells; missing cells are " ".
QString StoredRows(const QList<QStringList>& rows) {
    // Always writes exactly nine cells per row, each followed by a TAB, so {"S1", "K1"} becomes
    // "S1\tK1\t" plus seven " \t". Cells past the ninth are ignored.
    QString text;
    for (const QStringList& row : rows) {
        for (int column = 0; column < 9; ++column)
            text += (column < row.size() ? row.at(column) : QStringLiteral(" ")) + u'\t';
    }
    return text;
}

// Collects the ordinals the decoder wrote into column 0 as "row:text", e.g. "3:2" for ordinal 2 in
// row 3. Row 0 is never looked at, and rows whose column 0 is empty are skipped.
QStringList Ordinals(const MeasurementGrid& grid) {
    QStringList numbered;
    for (int row = 1; row < MeasurementGrid::kRows; ++row) {
        if (!grid.cell(row, 0).isEmpty())
            numbered << QStringLiteral("%1:%2").arg(row).arg(grid.cell(row, 0));
    }
    return numbered;
}

} // namespace

// The data-driven slots come in pairs: QTest runs each slot once per row added by its _data twin,
// with QFETCH reading that row's columns.
class TestEncodings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sealedEncode_data();
    void sealedEncode();
    void encodeShowsStoredCellsInGrid();
    void sealedDecode_data();
    void sealedDecode();
    void unsealedRoundTrip();
    void unsealedHeader_data();
    void unsealedHeader();
    void storedCellForListings();
    void cellSanitizing();
    void randomGridsReadBackUnchanged();
    void unsealedNotes_data();
    void unsealedNotes();
    void randomNotesReadBackUnchanged();
    void tagSegments_data();
    void tagSegments();
    void tagSegmentsRoundTrip();
};

// storedRows counts stored grid rows. Sealed material takes two rows per source, so the expected
// source count is storedRows / 2.
void TestEncodings::sealedEncode_data() {
    QTest::addColumn<CellList>("cells");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("storedRows");

    const CellList oneRow{{1, 1, "A1"}, {1, 2, "K1"}, {2, 1, "A2"}, {3, 1, "A3"}};
    // The count text is read from its leading number: " 3 ks" gives 3, so 6 rows. Zero, empty,
    // non-numeric and negative text all store nothing.
    QTest::newRow("3 pieces one-row: 6 rows") << oneRow << "3" << 6;
    QTest::newRow("leading spaces and trailing text") << oneRow << " 3 ks" << 6;
    QTest::newRow("count 0") << oneRow << "0" << 0;
    QTest::newRow("empty count") << oneRow << "" << 0;
    QTest::newRow("not a number") << oneRow << "abc" << 0;
    QTest::newRow("negative") << oneRow << "-4" << 0;
    // Counts above 200 are capped at 200 sources, i.e. 400 rows, even for a count too large for an
    // int.
    QTest::newRow("count 250 capped at 200 sources") << oneRow << "250" << 400;
    QTest::newRow("huge count capped") << oneRow << "99999999999999" << 400;

    // An unmarked-serial word in row 1, column 1 ("NOMARK" or "neznačen", case and accent ignored)
    // stores a single source whatever the count, but only while rows 2 and 3 hold no other serial.
    // A " " cell in row 2 does not count.
    QTest::newRow("neznačen small letters, count 25")
        << CellList{{1, 1, "neznačen"}, {2, 1, " "}} << "25" << 2;
    QTest::newRow("NOMARK") << CellList{{1, 1, "NOMARK"}} << "25" << 2;
    QTest::newRow("Neznacen without accent") << CellList{{1, 1, "Neznacen"}} << "3" << 2;
    QTest::newRow("NOMARK but A2 in row 2") << CellList{{1, 1, "NOMARK"}, {2, 1, "A2"}} << "25" << 50;
    QTest::newRow("NOMARK but serial in row 3") << CellList{{1, 1, "NOMARK"}, {3, 1, "x"}} << "25" << 50;
    // The word must match exactly. A trailing space makes it an ordinary serial, so count 4 stores
    // 8 rows.
    QTest::newRow("NOMARK with padding is a serial") << CellList{{1, 1, "NOMARK "}} << "4" << 8;
    QTest::newRow("NOMARK count 1") << CellList{{1, 1, "NOMARK"}} << "1" << 2;
}

void TestEncodings::sealedEncode() {
    QFETCH(CellList, cells);
    QFETCH(QString, count);
    QFETCH(int, storedRows);

    MeasurementGrid grid = GridWith(cells);
    // Checks the count the encoder uses on its own, before checking the text it builds from that
    // count.
    QCOMPARE(CountSourcesToStore(grid, SourceKind::Sealed, count), storedRows / 2);
    const QString text = EncodeMeasurementData(grid, SourceKind::Sealed, count);
    // Every stored cell ends in exactly one TAB, so the TAB count is rows × 9. Empty cells are
    // written as " ", so no "\t\t" occurs and the text never starts with a TAB.
    QCOMPARE(text.count(u'\t'), storedRows * 9);
    QVERIFY(!text.contains(QStringLiteral("\t\t")));
    QVERIFY(text.isEmpty() || !text.startsWith(u'\t'));
    // Sealed text has no '|' because only unsealed text carries the "digits|" unit header.
    QVERIFY(!text.contains(u'|'));
    for (const auto& [row, column, value] : cells) {
        // Stored cells are numbered from 1 across rows: row r, column c is cell (r - 1) * 9 + c,
        // so row 2, column 1 is cell 10.
        if (row <= storedRows)
            QCOMPARE(StoredCellText(text, (row - 1) * 9 + column), value);
    }
    // With count 3 only rows 1–3 hold data, so the last 27 cells of the six stored rows are all "
    // ".
    if (storedRows == 6) // rows 4 to 6 are nine " " cells each
        QVERIFY(text.endsWith(QString(QStringLiteral(" \t")).repeated(27)));
}

// Encoding also writes back into the grid: every stored cell in rows 1–4 (count 2, two-row) ends
// up non-empty. Cells outside the stored rows, row 0 and column 0 stay as they were.
void TestEncodings::encodeShowsStoredCellsInGrid() {
    MeasurementGrid grid = GridWith({{1, 1, "A1"}, {7, 3, "beyond"}});
    grid.setCell(0, 3, QStringLiteral("výsledek"));
    EncodeMeasurementData(grid, SourceKind::Sealed, QStringLiteral("2"));
    for (int row = 1; row <= 4; ++row) {
        for (int column = 1; column <= 9; ++column)
            QVERIFY(!grid.cell(row, column).isEmpty());
    }
    QCOMPARE(grid.cell(5, 1), QString()); // not stored, left as it was
    QCOMPARE(grid.cell(7, 3), QStringLiteral("beyond"));
    QCOMPARE(grid.cell(0, 3), QStringLiteral("výsledek"));
    QCOMPARE(grid.cell(1, 0), QString());
}

void TestEncodings::sealedDecode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("twoRowBefore");
    QTest::addColumn<bool>("twoRow");
    QTest::addColumn<QStringList>("ordinals");

    // In the two-row layout, ordinals go on every second row ("1:1", "3:2"). In the one-row layout
    // they go on each row. The switch is turned on when the code in column 2 appears only in row 1
    // of a piece.
    QTest::newRow("1 piece, code in row 1: two-row")
        << StoredRows({{"S1", "K1", "1.0 MBq"}, {}}) << 1 << false << true << QStringList{"1:1"};
    QTest::newRow("3 pieces, code spread: one-row")
        << StoredRows({{"S1", "K1"}, {"S2", "K1"}, {"S3", "K1"}, {}, {}, {}}) << 3 << true << false
        << QStringList{"1:1", "2:2", "3:3"};
    QTest::newRow("2 sources two-row")
        << StoredRows({{"S1", "K1"}, {" ", " ", " ", " ", "5"}, {"S2", "K1"}, {}}) << 2 << false << true
        << QStringList{"1:1", "3:2"};
    QTest::newRow("no code: one-row") << StoredRows({{"S1"}, {}}) << 1 << true << false << QStringList{"1:1"};
    // 250 is capped at 200 sources. The stored text then exceeds what the layout switch can
    // explain, so the switch ends off and only row 1 gets an ordinal.
    QTest::newRow("count 250: only row 1 numbered")
        << StoredRows(QList<QStringList>(400, QStringList{"S", "K"})) << 250 << false << false
        << QStringList{"1:1"};
    // With count 0 the decoder leaves the switch as it found it and writes no ordinals.
    QTest::newRow("count 0 keeps the switch on")
        << StoredRows({{"S1", "K1"}, {}}) << 0 << true << true << QStringList{};
    QTest::newRow("count 0 keeps the switch off")
        << StoredRows({{"S1", "K1"}, {}}) << 0 << false << false << QStringList{};
    // An empty text still numbers count rows in the one-row layout and turns the switch off.
    QTest::newRow("empty text, count 2") << QString() << 2 << true << false << QStringList{"1:1", "2:2"};
}

void TestEncodings::sealedDecode() {
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(bool, twoRowBefore);
    QFETCH(bool, twoRow);
    QFETCH(QStringList, ordinals);

    MeasurementGrid grid;
    // A leftover ordinal far down the grid. The expected ordinal lists leave it out.
    grid.setCell(350, 0, QStringLiteral("stale"));
    bool switched = twoRowBefore;
    UnsealedColumnUnits units;
    // Sealed decoding must not touch the unsealed unit selections, so a preset position has to
    // survive.
    units[2] = 4;
    DecodeMeasurementData(text, SourceKind::Sealed, count, grid, switched, units);
    QCOMPARE(switched, twoRow);
    QCOMPARE(Ordinals(grid), ordinals);
    QCOMPARE(units[2], 4);

    // A record in the layout is written back unchanged.
    if (count > 0 && !text.isEmpty())
        QCOMPARE(EncodeMeasurementData(grid, SourceKind::Sealed, QString::number(count)), text);
}

void TestEncodings::unsealedRoundTrip() {
    MeasurementGrid grid = GridWith({{1, 1, "P1"}, {1, 2, "37"}, {1, 6, "01.02.24"}, {2, 1, "P2"}});
    UnsealedColumnUnits units;
    units[0] = 1;
    units[2] = 1;
    const QString text = EncodeMeasurementData(grid, SourceKind::Unsealed, QStringLiteral("2"), units);
    // Unsealed text starts with four two-digit unit positions and a '|', here 01 00 01 00. Then
    // one nine-cell row per piece: count 2 gives 2 rows, not 4.
    QCOMPARE(text, QStringLiteral("01000100|P1\t37\t \t \t \t01.02.24\t \t \t \t"
                                  "P2\t \t \t \t \t \t \t \t \t"));
    // Positions index per-selection unit lists. Position 1 of list 0 is "MBq", position 0 of list
    // 1 is "uCi", and so on, giving the joined text checked here.
    QCOMPARE(UnsealedUnitText(0, units[0]) + UnsealedUnitText(1, units[1]) + UnsealedUnitText(2, units[2]) +
                 UnsealedUnitText(3, units[3]),
             QStringLiteral("MBquCiBq/mlml"));

    MeasurementGrid read;
    UnsealedColumnUnits readUnits;
    bool twoRow = true;
    // The decoder must restore the unit positions from the header, and the ordinals use one row
    // per piece.
    DecodeMeasurementData(text, SourceKind::Unsealed, 2, read, twoRow, readUnits);
    QVERIFY(twoRow); // untouched for unsealed material
    QCOMPARE(readUnits, units);
    QCOMPARE(Ordinals(read), (QStringList{"1:1", "2:2"}));
    QCOMPARE(EncodeMeasurementData(read, SourceKind::Unsealed, QStringLiteral("2"), readUnits), text);

    // No pieces: no header either, even with the unmarked serial rule (sealed only).
    QCOMPARE(EncodeMeasurementData(grid, SourceKind::Unsealed, QStringLiteral("0"), units), QString());
    // Zero or empty counts give an empty text, header included.
    QCOMPARE(EncodeMeasurementData(grid, SourceKind::Unsealed, QString(), units), QString());
    MeasurementGrid unmarked = GridWith({{1, 1, "NOMARK"}});
    // The unmarked-serial single-source rule applies only to sealed material. Unsealed counts are
    // taken as given, with the same 200 cap.
    QCOMPARE(CountSourcesToStore(unmarked, SourceKind::Unsealed, QStringLiteral("5")), 5);
    QCOMPARE(CountSourcesToStore(unmarked, SourceKind::Unsealed, QStringLiteral("201")), 200);

    // Positions outside their lists are never written as an unreadable header.
    UnsealedColumnUnits bad;
    // Positions outside a list's range, or needing more than two digits, are written as "00"
    // instead.
    bad[0] = -1;
    bad[1] = 7;
    bad[3] = 123;
    QVERIFY(EncodeMeasurementData(grid, SourceKind::Unsealed, QStringLiteral("1"), bad)
                .startsWith("00000000|P1\t"));
}

void TestEncodings::unsealedHeader_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QString>("firstCell");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("ordinals");

    const QStringList unchanged{"MBq", "Ci", "kBq/ml", "g"};
    // Header pairs 02, 01, 03, 01 select entries 2, 1, 3 and 1. The header is stripped, so cell 1
    // reads just "P1".
    QTest::newRow("02 01 03 01") << "02010301|P1\t" << QStringList{"GBq", "mCi", "mCi/g", "g"} << "P1" << 1
                                 << QStringList{"1:1"};
    QTest::newRow("no header") << "P1\tx\t" << unchanged << "P1" << 3 << QStringList{"1:1", "2:2", "3:3"};
    // The header is recognised only when the ninth character is '|'. Otherwise the whole text
    // stays in cell 1 and the preset units {1, 2, 2, 1} stay.
    QTest::newRow("first | not 9th") << "0201030|P1\t" << unchanged << "0201030|P1" << 1
                                     << QStringList{"1:1"};
    // Each out-of-range pair leaves its preset position in place, while in-range pairs still
    // apply.
    QTest::newRow("positions outside the lists")
        << "09990601|P1\t" << QStringList{"MBq", "Ci", "kBq/ml", "g"} << "P1" << 1 << QStringList{"1:1"};
    // Pairs are read one by one: "0x", " 0" and "ab" keep their presets, while the second pair
    // "01" still selects "mCi".
    QTest::newRow("not digits") << "0x01 0ab|P1\t" << QStringList{"MBq", "mCi", "kBq/ml", "g"} << "P1" << 1
                                << QStringList{"1:1"};
    QTest::newRow("count 250: only row 1")
        << "00000000|P1\t" << QStringList{"kBq", "uCi", "mCi/ml", "ml"} << "P1" << 250 << QStringList{"1:1"};
    // Units come from the header even when the count stores no rows.
    QTest::newRow("count 0: no ordinals")
        << "00000000|P1\t" << QStringList{"kBq", "uCi", "mCi/ml", "ml"} << "P1" << 0 << QStringList{};
}

void TestEncodings::unsealedHeader() {
    QFETCH(QString, text);
    QFETCH(QStringList, units);
    QFETCH(QString, firstCell);
    QFETCH(int, count);
    QFETCH(QStringList, ordinals);

    UnsealedColumnUnits selected;
    selected.positions = {1, 2, 2, 1};
    MeasurementGrid grid;
    bool twoRow = false;
    DecodeMeasurementData(text, SourceKind::Unsealed, count, grid, twoRow, selected);
    QStringList texts;
    for (int selection = 0; selection < 4; ++selection)
        texts << UnsealedUnitText(selection, selected[selection]);
    QCOMPARE(texts, units);
    QCOMPARE(grid.cell(1, 1), firstCell);
    QCOMPARE(Ordinals(grid), ordinals);
}

void TestEncodings::storedCellForListings() {
    const QString sealed = StoredRows({{"S1", "K1", "1 MBq", "01.02.24", "7"}, {}});
    // The reference date is column 4 of row 1 for sealed text. For unsealed text it is column 6,
    // counted after the header.
    QCOMPARE(StoredReferenceDate(sealed, SourceKind::Sealed), QStringLiteral("01.02.24"));
    const QString unsealed = QStringLiteral("00000000|P1\t1\t2\t3\t4\t05.06.24\t \t \t \t");
    QCOMPARE(StoredReferenceDate(unsealed, SourceKind::Unsealed), QStringLiteral("05.06.24"));
    // StoredCellText does not strip the header, so unsealed cell 1 includes "00000000|".
    QCOMPARE(StoredCellText(unsealed, 1), QStringLiteral("00000000|P1"));
    QCOMPARE(StoredCellText(QStringLiteral("A1\tB"), 1), QStringLiteral("A1"));
    // Only TAB-terminated cells exist: the trailing "B" has no cell. A null text has no reference
    // date.
    QCOMPARE(StoredCellText(QStringLiteral("A1\tB"), 2), QString());
    QCOMPARE(StoredReferenceDate(QString(), SourceKind::Sealed), QString());

    // The decoder reads the same way: characters after the last TAB are dropped.
    MeasurementGrid grid;
    bool twoRow = false;
    UnsealedColumnUnits units;
    DecodeMeasurementData(QStringLiteral("A1\tB"), SourceKind::Sealed, 1, grid, twoRow, units);
    QCOMPARE(grid.cell(1, 1), QStringLiteral("A1"));
    QCOMPARE(grid.cell(1, 2), QString());
}

void TestEncodings::cellSanitizing() {
    // TAB, CR and LF each become one space, so "\r\n" turns into two spaces.
    QCOMPARE(SanitizeCellText(QStringLiteral("a\tb\r\nc")), QStringLiteral("a b  c"));

    // A TAB that reached the grid is stored as a space, so the next read keeps every cell in place.
    MeasurementGrid grid = GridWith({{1, 1, "A\t1"}, {1, 2, "\t"}, {1, 3, "two\nlines"}, {1, 4, "01.02.24"}});
    // One source takes two sealed rows, 18 TABs. The TABs inside cells were replaced in the grid
    // before counting, and the reference date still lands in cell 4.
    const QString text = EncodeMeasurementData(grid, SourceKind::Sealed, QStringLiteral("1"));
    QCOMPARE(text.count(u'\t'), 18);
    QCOMPARE(grid.cell(1, 1), QStringLiteral("A 1"));
    QCOMPARE(grid.cell(1, 2), QStringLiteral(" "));
    QCOMPARE(grid.cell(1, 3), QStringLiteral("two\nlines")); // readable as it is, kept
    QCOMPARE(StoredReferenceDate(text, SourceKind::Sealed), QStringLiteral("01.02.24"));
}

void TestEncodings::randomGridsReadBackUnchanged() {
    // The fixed seed makes any failing round reproducible.
    QRandomGenerator random(20240611);
    const QStringList pieces{"",  " ",  "A",  "12", "č",       "NOMARK",   "neznačen",
                             "|", "||", "\t", "\n", "1.2 MBq", "01.02.24", "x y"};
    const auto randomText = [&] {
        QString text;
        // Zero to two random pieces per cell. The pieces include empty text, TABs, newlines, '|'
        // and unmarked-serial words, to probe every special case above.
        const int parts = static_cast<int>(random.bounded(3));
        for (int i = 0; i < parts; ++i)
            text += pieces.at(static_cast<int>(random.bounded(pieces.size())));
        return text;
    };

    for (int round = 0; round < 300; ++round) {
        const SourceKind kind = random.bounded(2) ? SourceKind::Sealed : SourceKind::Unsealed;
        // bounded(-2, 230) yields -2 to 229, covering negatives, zero and counts above the 200
        // cap. Roughly one round in ten uses an empty count text instead.
        const int count = static_cast<int>(random.bounded(-2, 230));
        const QString countText = random.bounded(10) == 0 ? QString() : QString::number(count);
        MeasurementGrid grid;
        const int filledRows = static_cast<int>(random.bounded(1, 12));
        for (int row = 1; row <= filledRows; ++row) {
            for (int column = 1; column <= 9; ++column)
                grid.setCell(row, column, randomText());
        }
        UnsealedColumnUnits units;
        for (int selection = 0; selection < 4; ++selection)
            units[selection] = static_cast<int>(random.bounded(UnsealedUnitList(selection).size()));

        const QString text = EncodeMeasurementData(grid, kind, countText, units);
        const int n = CountSourcesToStore(grid, kind, countText);
        // Sealed stores two rows per source, unsealed one.
        const int rows = kind == SourceKind::Sealed ? 2 * n : n;
        QCOMPARE(text.count(u'\t'), rows * 9); // no cell ever holds a TAB

        MeasurementGrid read;
        bool twoRow = false;
        UnsealedColumnUnits readUnits;
        // The grid was sanitised in place by encoding, so the decoded rows are compared against
        // that sanitised grid.
        DecodeMeasurementData(text, kind, ParseCountText(countText), read, twoRow, readUnits);
        for (int row = 1; row <= rows; ++row)
            QCOMPARE(read.Row(row), grid.Row(row));
        // Without stored pieces no header is written, so units are compared only when unsealed
        // text was stored.
        if (n > 0 && kind == SourceKind::Unsealed)
            QCOMPARE(readUnits, units);
        QCOMPARE(EncodeMeasurementData(read, kind, countText, readUnits), text);
    }
}

void TestEncodings::unsealedNotes_data() {
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("readNote");
    QTest::addColumn<QStringList>("readFields");

    // Stored layout: note, "||", seven '|'-separated fields, "||". Empty fields are stored and
    // read back as " ".
    const QStringList seven(7, QString());
    const QStringList spaces(7, QStringLiteral(" "));
    QTest::newRow("all seven empty") << "test" << seven << "test|| | | | | | | ||"
                                     << "test" << spaces;
    QTest::newRow("empty note") << "" << QStringList{"a", "b", "c", "d", "e", "f", "g"} << "||a|b|c|d|e|f|g||"
                                << "" << QStringList{"a", "b", "c", "d", "e", "f", "g"};
    // A lone '|' inside the note survives, because only "||" separates the note from the fields.
    QTest::newRow("single | in note kept")
        << "a|b\nc" << QStringList{"v", "", "", "", "", "", "z"} << "a|b\nc||v| | | | | |z||"
        << "a|b\nc" << QStringList{"v", " ", " ", " ", " ", " ", "z"};
    // "||" in the note would look like the separator, so each '|' of it becomes '/'.
    QTest::newRow("|| in note") << "a||b" << seven << "a//b|| | | | | | | ||"
                                << "a//b" << spaces;
    // A note ending in '|' would run into the separator, and here every '|' of the note becomes
    // '/'.
    QTest::newRow("note ending in |") << "a|b|" << seven << "a/b/|| | | | | | | ||"
                                      << "a/b/" << spaces;
    // Inside fields, every '|' becomes '/', as '|' separates fields.
    QTest::newRow("| and || in fields")
        << "n" << QStringList{"1|2", "||", "", "", "", "", "x|"} << "n||1/2|//| | | | |x/||"
        << "n" << QStringList{"1/2", "//", " ", " ", " ", " ", "x/"};
}

void TestEncodings::unsealedNotes() {
    QFETCH(QString, note);
    QFETCH(QStringList, fields);
    QFETCH(QString, stored);
    QFETCH(QString, readNote);
    QFETCH(QStringList, readFields);

    UnsealedNotes notes;
    notes.note = note;
    std::copy(fields.begin(), fields.end(), notes.fields.begin());
    // The comparison with notes comes after encoding. readNote and readFields spell out the stored
    // form that must be read back.
    QCOMPARE(EncodeUnsealedNotes(notes), stored);
    const UnsealedNotes read = DecodeUnsealedNotes(stored);
    QCOMPARE(read, notes); // the editor shows what was stored
    QCOMPARE(read.note, readNote);
    QCOMPARE(QStringList(read.fields.begin(), read.fields.end()), readFields);
}

void TestEncodings::randomNotesReadBackUnchanged() {
    // Texts outside the layout read as far as they go.
    UnsealedNotes plain = DecodeUnsealedNotes(QStringLiteral("just a note | x"));
    // Text without the layout is kept whole as the note, and all seven fields read as "?".
    QCOMPARE(plain.note, QStringLiteral("just a note | x"));
    QCOMPARE(QStringList(plain.fields.begin(), plain.fields.end()), QStringList(7, QStringLiteral("?")));
    QCOMPARE(EncodeUnsealedNotes(plain), QStringLiteral("just a note | x||?|?|?|?|?|?|?||"));
    // Fields missing after "n||a|b" read as empty, not "?".
    const UnsealedNotes cut = DecodeUnsealedNotes(QStringLiteral("n||a|b"));
    QCOMPARE(QStringList(cut.fields.begin(), cut.fields.end()), (QStringList{"a", "b", "", "", "", "", ""}));
    QCOMPARE(DecodeUnsealedNotes(QString()).fields[0], QStringLiteral("?"));

    QRandomGenerator random(77);
    // Pieces mix '|', "||", spaces, newlines and non-ASCII text to exercise the escaping. Seed 77
    // keeps runs repeatable.
    const QStringList pieces{"", " ", "|", "||", "a", "č", "\n", "x y"};
    const auto randomText = [&] {
        QString text;
        for (int i = static_cast<int>(random.bounded(4)); i > 0; --i)
            text += pieces.at(static_cast<int>(random.bounded(pieces.size())));
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        UnsealedNotes notes;
        notes.note = randomText();
        for (QString& field : notes.fields)
            field = randomText();
        const QString stored = EncodeUnsealedNotes(notes);
        UnsealedNotes read = DecodeUnsealedNotes(stored);
        QCOMPARE(read, notes);
        // Encoding what was read back must give the same text, so escaping never changes a second
        // time.
        QCOMPARE(EncodeUnsealedNotes(read), stored);
    }
}

void TestEncodings::tagSegments_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("segments");
    QTest::addColumn<bool>("joinsBack");

    const QStringList empty(kTagCount, QString());
    QStringList full;
    QString fullText;
    for (int i = 0; i < kTagCount; ++i) {
        // Only segments 0, 1 and 13 get values. Each segment is its tag followed by the value, and
        // the full text is their concatenation in tag order.
        const QString value = i == 0    ? QStringLiteral("A")
                              : i == 1  ? QStringLiteral("B")
                              : i == 13 ? "0042/24"
                                        : "";
        full << CustomerTags().at(i) + value;
        fullText += full.last();
    }
    QTest::newRow("null") << QString() << empty << true;
    QTest::newRow("empty") << QString("") << empty << true;
    // Without the leading "|KOM|" nothing is split out, so every segment is empty and the text is
    // lost on rejoining.
    QTest::newRow("no |KOM|") << QString("|KPOS|x|MAT|y") << empty << false;
    QTest::newRow("all fourteen") << fullText << full << true;

    QStringList noKpos = full;
    // Removing "|KPOS|B" empties segment 1 and also segment 0, so joining does not restore the
    // text.
    noKpos[0].clear();
    noKpos[1].clear();
    QString noKposText = fullText;
    noKposText.remove(QStringLiteral("|KPOS|B"));
    QTest::newRow("missing |KPOS| empties segment 1") << noKposText << noKpos << false;

    // A missing middle tag empties only its own segment, and the rest still joins back exactly.
    QStringList noMat = full;
    noMat[2].clear();
    QString noMatText = fullText;
    noMatText.remove(CustomerTags().at(2));
    QTest::newRow("missing tag in the middle") << noMatText << noMat << true;

    // Text before "|KOM|" is kept in segment 0, so rejoining restores it.
    QStringList prefixed = full;
    prefixed[0] = QStringLiteral("pre") + full[0];
    QTest::newRow("text before |KOM|") << QStringLiteral("pre") + fullText << prefixed << true;

    QStringList bestFirst = full;
    QString bestFirstText = fullText;
    bestFirstText.remove(full[11]);
    // "|BESTPOS|9" is moved to just after the KPOS segment. Each segment runs up to the next tag,
    // so joining in tag order moves it back, and the text differs.
    bestFirstText.insert(full[0].size() + full[1].size(), QStringLiteral("|BESTPOS|9"));
    bestFirst[1] = QStringLiteral("|KPOS|B");
    bestFirst[11] = QStringLiteral("|BESTPOS|9");
    QTest::newRow("reordered tag ends at the next tag") << bestFirstText << bestFirst << false;
}

void TestEncodings::tagSegments() {
    QFETCH(QString, text);
    QFETCH(QStringList, segments);
    QFETCH(bool, joinsBack);

    // The split result is compared against the expected list, and joined back only where joinsBack
    // says the text survives splitting unchanged.
    const TagSegmentList split = SplitTagSegments(text);
    QCOMPARE(QStringList(split.begin(), split.end()), segments);
    if (joinsBack)
        QCOMPARE(JoinTagSegments(split), text);
}

void TestEncodings::tagSegmentsRoundTrip() {
    QCOMPARE(CustomerTags().size(), kTagCount);
    QCOMPARE(CustomerTags().first(), QStringLiteral("|KOM|"));
    QCOMPARE(CustomerTags().last(), QStringLiteral("|X_ORDER_NO_QTV|"));
    // Joining all-empty segments gives an empty string.
    QCOMPARE(JoinTagSegments(TagSegmentList{}), QString(""));

    TagSegmentList segments;
    for (int i = 0; i < kTagCount; ++i)
        segments[static_cast<size_t>(i)] =
            MakeTagSegment(static_cast<CustomerTag>(i), QString::number(i * 7));
    // Slot 4 gets an XDno segment with no value, to show an empty value survives the split and
    // join.
    segments[4] = MakeTagSegment(CustomerTag::XDno, QString());
    const QString text = JoinTagSegments(segments);
    QCOMPARE(SplitTagSegments(text), segments);
    QCOMPARE(JoinTagSegments(SplitTagSegments(text)), text);
    // The value of the last tag is 13 × 7 = 91, read without the tag prefix.
    QCOMPARE(TagSegmentValue(segments, CustomerTag::XOrderNoQtv), QStringLiteral("91"));
    QCOMPARE(TagSegmentValue(segments, CustomerTag::XDno), QString(""));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestEncodings)
#include "tst_encodings.moc"
