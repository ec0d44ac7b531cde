/*
 * Exercises the GridRules free functions and GridCopyBuffer on a MeasurementGrid of text cells,
 * where row 0 and column 0 hold captions and ordinals and measurement rows start at 1. Most slots
 * build a grid with Filled, whose cells spell their own coordinates, run one rule, and then either
 * compare chosen cells or use Differences to prove nothing else moved. Each data-driven slot pairs
 * a _data table with a slot that fetches the same columns in the same order. No slot shares state
 * with another; each starts from a fresh grid or buffer.
 */
#include "certificate/GridCopyBuffer.h"
#include "certificate/GridRules.h"

#include <QtTest>

using namespace GridRules;

// Target row <- source row pairs of a copy.
using Copies = QList<QPair<int, int>>;

namespace {

// Rows 1 to `rows` filled with "r<row>c<column>" in columns 1 to 9.
MeasurementGrid Filled(int rows) {
    MeasurementGrid grid;
    // Column 0 is left empty so ordinals are only what the rule under test writes, and a text such
    // as "r2c3" names its own origin, so a comparison shows where a moved value came from.
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column < MeasurementGrid::kColumns; ++column)
            grid.setCell(row, column, QStringLiteral("r%1c%2").arg(row).arg(column));
    }
    return grid;
}

// Cells (row, column) where two grids differ.
QList<QPair<int, int>> Differences(const MeasurementGrid& a, const MeasurementGrid& b) {
    // Every row and column is scanned, captions and ordinals included, so a stray write to row 0
    // or column 0 is also reported; the list comes out in row-major order, which tests rely on
    // when comparing it to an expected list.
    QList<QPair<int, int>> cells;
    for (int row = 0; row < MeasurementGrid::kRows; ++row) {
        for (int column = 0; column < MeasurementGrid::kColumns; ++column) {
            if (a.cell(row, column) != b.cell(row, column))
                cells.append({row, column});
        }
    }
    return cells;
}

} // namespace

// The measurement grid's rules: numbering, two-row layout, serial numbers, copies, the cell
// editor's proposal and the wheel's page step.
class TestGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void renumberSources_data();
    void renumberSources();
    void twoRowLayoutOn();
    void twoRowLayoutOffAndBack();
    void twoRowLayoutTooManySourcesLosesNothing();
    void formatSerialNumber_data();
    void formatSerialNumber();
    void fillSerialNumbers_data();
    void fillSerialNumbers();
    void prefixAndSuffix();
    void copyDown_data();
    void copyDown();
    void copyBufferBlock();
    void copyBufferDirections();
    void copyBufferClipsAndKeepsFixedCells();
    void proposedCellText_data();
    void proposedCellText();
    void dateColumns();
    void scrollStep_data();
    void scrollStep();
    void scrollTop();
};

// count is the text typed into the quantity field; sources is how many first lines the test
// expects numbered. A count above the layout's limit (400 in one row each, 200 in two rows)
// numbers only row 1, and an empty count numbers nothing.
void TestGrid::renumberSources_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("twoRow");
    QTest::addColumn<int>("sources");

    QTest::newRow("three, one row") << "3" << false << 3;
    QTest::newRow("count with text after it") << "3 ks" << false << 3;
    QTest::newRow("400 is the one-row limit") << "400" << false << 400;
    QTest::newRow("450 numbers only row 1") << "450" << false << 1;
    QTest::newRow("empty count numbers nothing") << "" << false << 0;
    QTest::newRow("three, two rows") << "3" << true << 3;
    QTest::newRow("200 is the two-row limit") << "200" << true << 200;
    QTest::newRow("201 in two rows numbers only the first") << "201" << true << 1;
}

void TestGrid::renumberSources() {
    QFETCH(QString, count);
    QFETCH(bool, twoRow);
    QFETCH(int, sources);

    MeasurementGrid grid;
    // Row 1 holds the values each numbered first line must receive in columns 2, 5 and 7; row 2's
    // column 5 is what two-row second lines must receive.
    grid.setCell(1, 2, QStringLiteral("K1"));
    grid.setCell(1, 5, QStringLiteral("12/24"));
    grid.setCell(1, 7, QStringLiteral("C7"));
    grid.setCell(2, 5, QStringLiteral("13/24"));
    // Left-overs of an earlier count, and a serial that must stay.
    for (int row = 2; row <= 420; ++row) {
        grid.setCell(row, 0, QStringLiteral("old"));
        grid.setCell(row, 7, QStringLiteral("old"));
        grid.setCell(row, 1, QStringLiteral("S%1").arg(row));
    }

    RenumberSources(grid, count, twoRow);

    const int step = twoRow ? 2 : 1;
    for (int row = 1; row <= 400; ++row) {
        // Row 5 with step 2: (5 - 1) % 2 == 0 and (5 - 1) / 2 = 2 < 3, so it is a first line and k
        // = 3.
        const bool first = (row - 1) % step == 0 && (row - 1) / step < sources;
        const int k = (row - 1) / step + 1;
        if (first) {
            QCOMPARE(grid.cell(row, 0), QString::number(k));
            QCOMPARE(grid.cell(row, 2), QStringLiteral("K1"));
            QCOMPARE(grid.cell(row, 5), QStringLiteral("12/24"));
            QCOMPARE(grid.cell(row, 7), QStringLiteral("C7"));
        } else if (row > step) {
            // Rows up to step still hold the seed values and are left out; every other row not a
            // counted first line must lose the left-overs in the ordinal and copied columns.
            QVERIFY2(grid.cell(row, 0).isEmpty(), qPrintable(QString::number(row)));
            QVERIFY(grid.cell(row, 2).isEmpty());
            QVERIFY(grid.cell(row, 7).isEmpty());
            const bool secondLine = twoRow && row % 2 == 0 && row / 2 <= sources;
            QCOMPARE(grid.cell(row, 5), secondLine ? QStringLiteral("13/24") : QString());
        }
        // Column 1 holds serials, which renumbering must never touch, whatever the count.
        if (row >= 2)
            QCOMPARE(grid.cell(row, 1), QStringLiteral("S%1").arg(row));
    }
    // Rows beyond 400 are not touched.
    QCOMPARE(grid.cell(401, 0), QStringLiteral("old"));
    QCOMPARE(grid.cell(401, 7), QStringLiteral("old"));
}

void TestGrid::twoRowLayoutOn() {
    MeasurementGrid grid = Filled(3);
    grid.setCell(6, 4, QStringLiteral("left over"));
    grid.setCell(7, 4, QStringLiteral("kept"));
    const MeasurementGrid before = grid;

    // The test expects 2 when switching on and 1 when switching off, the row step of the new
    // layout. Sources move from rows 1 to 3 onto rows 1, 3 and 5, and the ordinals follow.
    QCOMPARE(SetTwoRowLayout(grid, true, 3), 2);

    for (int column = 1; column < MeasurementGrid::kColumns; ++column) {
        QCOMPARE(grid.cell(1, column), before.cell(1, column));
        QCOMPARE(grid.cell(3, column), before.cell(2, column));
        QCOMPARE(grid.cell(5, column), before.cell(3, column));
        QVERIFY(grid.cell(2, column).isEmpty());
        QVERIFY(grid.cell(4, column).isEmpty());
    }
    // Second lines start blank: row 6 becomes the third source's second line.
    QVERIFY(grid.cell(6, 4).isEmpty());
    QCOMPARE(grid.cell(7, 4), QStringLiteral("kept"));
    QCOMPARE(grid.cell(1, 0), QStringLiteral("1"));
    QCOMPARE(grid.cell(3, 0), QStringLiteral("2"));
    QCOMPARE(grid.cell(5, 0), QStringLiteral("3"));
    QVERIFY(grid.cell(2, 0).isEmpty());
}

void TestGrid::twoRowLayoutOffAndBack() {
    MeasurementGrid oneRow = Filled(3);
    MeasurementGrid grid = oneRow;
    // Switching on first spreads the sources to rows 1, 3 and 5, so the second lines written next
    // sit on rows 2 and 6 and are what switching off must drop.
    SetTwoRowLayout(grid, true, 3);
    grid.setCell(2, 3, QStringLiteral("second line"));
    grid.setCell(6, 3, QStringLiteral("second line"));
    grid.setCell(7, 3, QStringLiteral("below"));

    QCOMPARE(SetTwoRowLayout(grid, false, 3), 1);

    for (int row = 1; row <= 3; ++row) {
        QCOMPARE(grid.cell(row, 0), QString::number(row));
        for (int column = 1; column < MeasurementGrid::kColumns; ++column)
            QCOMPARE(grid.cell(row, column), oneRow.cell(row, column));
    }
    // The rows the second lines took are freed: a larger count later finds them empty.
    for (int row = 4; row <= 6; ++row)
        for (int column = 1; column < MeasurementGrid::kColumns; ++column)
            QVERIFY(grid.cell(row, column).isEmpty());
    QCOMPARE(grid.cell(7, 3), QStringLiteral("below"));
}

void TestGrid::twoRowLayoutTooManySourcesLosesNothing() {
    MeasurementGrid grid = Filled(300);
    const MeasurementGrid before = grid;
    // 300 sources in two rows would need 600 rows, more than the grid's 500, so every row is
    // expected unchanged.
    SetTwoRowLayout(grid, true, 300);
    for (int row = 1; row <= 300; ++row)
        QCOMPARE(grid.Row(row), before.Row(row));

    grid = Filled(500);
    // In a 500-row grid the first lines of a two-row layout reach only row 499, which is source
    // 250 (2 × 250 - 1 = 499).
    SetTwoRowLayout(grid, false, 300);
    // Sources 2 to 250 moved up from their first lines; the rest of the grid kept its place.
    QCOMPARE(grid.Row(250), Filled(500).Row(499));
    QCOMPARE(grid.Row(300), Filled(500).Row(300));
}

// Worked cases: 7 with "000" gives "007"; 1234 keeps all four digits; "#" turns a zero value into
// nothing; literal text such as "SN-" is kept; a pattern with no digit places returns its text
// alone and the value is lost.
void TestGrid::formatSerialNumber_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    QTest::newRow("padded") << qint64(7) << "000"
                            << "007";
    QTest::newRow("longer than the pattern") << qint64(1234) << "000"
                                             << "1234";
    QTest::newRow("plain") << qint64(12) << "0"
                           << "12";
    QTest::newRow("literal text kept") << qint64(5) << "SN-000"
                                       << "SN-005";
    QTest::newRow("optional digit of zero") << qint64(0) << "#"
                                            << "";
    QTest::newRow("negative") << qint64(-3) << "00"
                              << "-03";
    QTest::newRow("no digit places") << qint64(5) << "x"
                                     << "x";
}

void TestGrid::formatSerialNumber() {
    QFETCH(qint64, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(FormatSerialNumber(value, pattern), expected);
}

void TestGrid::fillSerialNumbers_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("twoRow");
    // "x" in an expected list marks a seed cell the fill must leave alone.
    QTest::addColumn<QStringList>("expected"); // column 1 of rows 1 to 7

    QTest::newRow("000 on 12, count 3")
        << "12" << 1 << "000" << 3 << false << QStringList{"012", "013", "014", "x", "x", "x", "x"};
    QTest::newRow("A12 starts at 000")
        << "A12" << 1 << "000" << 3 << false << QStringList{"000", "001", "002", "x", "x", "x", "x"};
    QTest::newRow("two rows skip second lines")
        << "12" << 1 << "000" << 3 << true << QStringList{"012", "x", "013", "x", "014", "x", "x"};
    QTest::newRow("from row 2 to the count")
        << "5" << 2 << "0" << 4 << false << QStringList{"x", "5", "6", "7", "x", "x", "x"};
    QTest::newRow("no count re-formats only the row")
        << "7" << 1 << "000" << 0 << false << QStringList{"007", "x", "x", "x", "x", "x", "x"};
    QTest::newRow("empty pattern does nothing")
        << "12" << 1 << "" << 3 << false << QStringList{"12", "x", "x", "x", "x", "x", "x"};
}

void TestGrid::fillSerialNumbers() {
    QFETCH(QString, serial);
    QFETCH(int, startRow);
    QFETCH(QString, pattern);
    QFETCH(int, count);
    QFETCH(bool, twoRow);
    QFETCH(QStringList, expected);

    MeasurementGrid grid;
    for (int row = 1; row <= 7; ++row)
        grid.setCell(row, 1, QStringLiteral("x"));
    // Every row gets "x" first so untouched cells stay visible; then the start row is overwritten
    // with the typed serial.
    grid.setCell(startRow, 1, serial);
    FillSerialNumbers(grid, startRow, pattern, count, twoRow);
    for (int row = 1; row <= 7; ++row)
        QCOMPARE(grid.cell(row, 1), expected.at(row - 1));
}

void TestGrid::prefixAndSuffix() {
    MeasurementGrid grid;
    grid.setCell(1, 1, QStringLiteral("12"));
    grid.setCell(2, 1, QStringLiteral(" "));
    grid.setCell(500, 1, QStringLiteral("99"));
    ApplySerialPrefix(grid, QStringLiteral("AB"));
    // A second prefix call stacks onto the first ("ABAB12-x"); a single space or an empty serial
    // is left alone, and row 500 is reached.
    ApplySerialPrefix(grid, QStringLiteral("AB"));
    ApplySerialSuffix(grid, QStringLiteral("-x"));
    QCOMPARE(grid.cell(1, 1), QStringLiteral("ABAB12-x"));
    QCOMPARE(grid.cell(2, 1), QStringLiteral(" "));
    QCOMPARE(grid.cell(3, 1), QString());
    QCOMPARE(grid.cell(500, 1), QStringLiteral("ABAB99-x"));
}

void TestGrid::copyDown_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("twoRow");
    // Pairs of target row <- source row, and the columns copied.
    QTest::addColumn<Copies>("copies");
    QTest::addColumn<QList<int>>("columns");

    const QList<int> data{2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("first row, one row, count 3")
        << int(CopyChoice::FirstRow) << 4 << 4 << 3 << false << Copies{{2, 1}, {3, 1}} << data;
    QTest::newRow("first row, two rows, count 2")
        << int(CopyChoice::FirstRow) << 4 << 4 << 2 << true << Copies{{3, 1}, {4, 2}} << data;
    QTest::newRow("row 2, one row, count 4")
        << int(CopyChoice::Row) << 2 << 3 << 4 << false << Copies{{3, 2}, {4, 2}} << data;
    QTest::newRow("row 3, two rows, count 3")
        << int(CopyChoice::Row) << 3 << 3 << 3 << true << Copies{{5, 3}, {6, 4}} << data;
    QTest::newRow("cell 2,4, one row, count 3")
        << int(CopyChoice::Cell) << 2 << 4 << 3 << false << Copies{{3, 2}} << QList<int>{4};
    QTest::newRow("cell 1,9, two rows, count 2")
        << int(CopyChoice::Cell) << 1 << 9 << 2 << true << Copies{{3, 1}, {4, 2}} << QList<int>{9};
    QTest::newRow("serial column is never copied")
        << int(CopyChoice::Cell) << 1 << 1 << 3 << false << Copies{} << QList<int>{};
    QTest::newRow("no count copies nothing (unsealed)")
        << int(CopyChoice::FirstRow) << 1 << 2 << 0 << false << Copies{} << QList<int>{};
}

void TestGrid::copyDown() {
    QFETCH(int, choice);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, count);
    QFETCH(bool, twoRow);
    QFETCH(Copies, copies);
    QFETCH(QList<int>, columns);

    const MeasurementGrid before = Filled(8);
    MeasurementGrid expected = before;
    // Each copy reads from before, not expected, so a chained copy cannot pick up a value already
    // written.
    for (const auto& [target, source] : copies) {
        for (int c : columns)
            expected.setCell(target, c, before.cell(source, c));
    }
    MeasurementGrid grid = before;
    CopyDown(grid, CopyChoice(choice), row, column, count, twoRow);
    // Comparing the list of differing cells, not whole grids, makes a failure print the exact
    // coordinates.
    QCOMPARE(Differences(grid, expected), Copies{});
}

void TestGrid::copyBufferBlock() {
    GridCopyBuffer buffer;
    MeasurementGrid grid = Filled(10);
    const MeasurementGrid before = grid;
    // The corners are inclusive: (2,2) to (3,3) is 2 rows by 2 columns.
    buffer.Copy(grid, 2, 2, 3, 3);
    QCOMPARE(buffer.RowCount(), 2);
    QCOMPARE(buffer.ColumnCount(), 2);

    // Paste returns the number of cells written; (7,6) receives the block's bottom-right cell,
    // "r3c3".
    QCOMPARE(buffer.Paste(grid, 6, 5), 4);
    const QList<QPair<int, int>> changed{{6, 5}, {6, 6}, {7, 5}, {7, 6}};
    QCOMPARE(Differences(grid, before), changed);
    QCOMPARE(grid.cell(7, 6), QStringLiteral("r3c3"));

    // DeleteBlock takes its corners in the same order as Copy and empties from the first to the
    // second.
    GridCopyBuffer::DeleteBlock(grid, 6, 5, 7, 6);
    for (const auto& [row, column] : changed)
        QVERIFY(grid.cell(row, column).isEmpty());
    // Deleting from the current cell towards the left or upwards empties nothing.
    const MeasurementGrid afterDelete = grid;
    GridCopyBuffer::DeleteBlock(grid, 3, 3, 2, 2);
    QCOMPARE(grid, afterDelete);
}

void TestGrid::copyBufferDirections() {
    GridCopyBuffer buffer;
    const MeasurementGrid grid = Filled(10);
    // A 1 by 2 block; the next two calls show that a leftward selection leaves the buffer as it
    // was, while an upward one empties it.
    buffer.Copy(grid, 2, 2, 2, 3);
    const QList<QStringList> copied = buffer.Rows();

    buffer.Copy(grid, 4, 5, 6, 4); // towards the left: unchanged
    QCOMPARE(buffer.Rows(), copied);
    QCOMPARE(buffer.ColumnCount(), 2);

    buffer.Copy(grid, 4, 4, 3, 5); // upwards: emptied
    QCOMPARE(buffer.RowCount(), 0);
    MeasurementGrid target = grid;
    // Pasting an empty buffer writes nothing and returns 0.
    QCOMPARE(buffer.Paste(target, 1, 1), 0);
    QCOMPARE(target, grid);
}

void TestGrid::copyBufferClipsAndKeepsFixedCells() {
    GridCopyBuffer buffer;
    MeasurementGrid grid = Filled(3);
    buffer.Copy(grid, 1, 1, 3, 3);
    const MeasurementGrid before = grid;
    // The 3 by 3 block pasted at (499, 8) fits only rows 499 and 500 and columns 8 and 9, so 4
    // cells are written and (500, 9) gets the block's second-row, second-column cell "r2c2".
    QCOMPARE(buffer.Paste(grid, 499, 8), 4); // 2 rows x 2 columns fit
    QCOMPARE(grid.cell(500, 9), QStringLiteral("r2c2"));
    QCOMPARE(Differences(grid, before).size(), 4);
    // Captions and ordinals are never written.
    grid = before;
    // Pasting at (0, 0) skips row 0 and column 0 without shifting the block: (1,1) gets the
    // block's offset (1,1), "r2c2", so again 4 cells change.
    QCOMPARE(buffer.Paste(grid, 0, 0), 4);
    QCOMPARE(grid.cell(0, 0), QString());
    QCOMPARE(grid.cell(1, 1), QStringLiteral("r2c2"));
    QCOMPARE(grid.cell(2, 2), QStringLiteral("r3c3"));
}

void TestGrid::proposedCellText_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("above");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("date");
    QTest::addColumn<QString>("expected");

    // Own non-blank text wins, otherwise the cell above is offered. A single space counts as blank
    // in the cell itself but is offered when it is the cell above. In date mode the text keeps its
    // last 8 characters, and a blank result becomes "00.00.00".
    QTest::newRow("own text") << "K1"
                              << "K2" << 4 << false << "K1";
    QTest::newRow("blank takes the cell above") << ""
                                                << "K2" << 4 << false << "K2";
    QTest::newRow("single space counts as blank") << " "
                                                  << "K2" << 4 << false << "K2";
    QTest::newRow("empty above") << ""
                                 << "" << 4 << false << "";
    QTest::newRow("space above is not empty") << ""
                                              << " " << 4 << false << " ";
    // Row 1 never reads row 0, which holds captions.
    QTest::newRow("row 1 never looks above") << ""
                                             << "cap" << 1 << false << "";
    QTest::newRow("date from above") << ""
                                     << "01.02.24" << 4 << true << "01.02.24";
    QTest::newRow("long date keeps its last 8") << "3x 01.02.24"
                                                << "" << 4 << true << "01.02.24";
    QTest::newRow("blank date") << ""
                                << "" << 4 << true << "00.00.00";
    QTest::newRow("space above a date") << ""
                                        << " " << 4 << true << "00.00.00";
    QTest::newRow("long text is not cut") << "3x 01.02.24"
                                          << "" << 4 << false << "3x 01.02.24";
}

void TestGrid::proposedCellText() {
    QFETCH(QString, cell);
    QFETCH(QString, above);
    QFETCH(int, row);
    QFETCH(bool, date);
    QFETCH(QString, expected);

    MeasurementGrid grid;
    grid.setCell(row, 4, cell);
    // For row 1 this writes the caption row, which the "row 1 never looks above" case relies on.
    grid.setCell(row - 1, 4, above);
    QCOMPARE(ProposedCellText(grid, row, 4, date), expected);
}

void TestGrid::dateColumns() {
    QList<int> sealed, unsealed;
    for (int column = 0; column < MeasurementGrid::kColumns; ++column) {
        if (IsDateColumn(SourceKind::Sealed, column))
            sealed.append(column);
        if (IsDateColumn(SourceKind::Unsealed, column))
            unsealed.append(column);
    }
    // Sealed sources treat column 4 as a date as well as 6, 8 and 9; unsealed material does not.
    QCOMPARE(sealed, (QList<int>{4, 6, 8, 9}));
    QCOMPARE(unsealed, (QList<int>{6, 8, 9}));
}

void TestGrid::scrollStep_data() {
    QTest::addColumn<int>("gridHeight");
    QTest::addColumn<int>("captionHeight");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("topRow");
    QTest::addColumn<int>("expected");

    // Heights in twips, as the grid is sized.
    QTest::newRow("2200 twips, 4 rows") << 2200 << 550 << 240 << 1 << 4;
    QTest::newRow("tall rows: row 4 below is hidden") << 2200 << 550 << 450 << 1 << 3;
    QTest::newRow("very tall rows") << 2200 << 550 << 1700 << 1 << 0;
    // From top row 498 the expected step is 2 although the page fits more rows, since only rows up
    // to 500 exist.
    QTest::newRow("near the end only existing rows count") << 2200 << 550 << 240 << 498 << 2;
    QTest::newRow("large grid") << 11000 << 550 << 240 << 10 << 20;
    // A page taller than all the rows gives a step of 0.
    QTest::newRow("page larger than the grid") << 550 * 502 << 550 << 240 << 1 << 0;
}

void TestGrid::scrollStep() {
    QFETCH(int, gridHeight);
    QFETCH(int, captionHeight);
    QFETCH(int, rowHeight);
    QFETCH(int, topRow);
    QFETCH(int, expected);
    QCOMPARE(ScrollGridPageStep(gridHeight, captionHeight, rowHeight, topRow), expected);
}

void TestGrid::scrollTop() {
    // The top moves by the step, up when the flag is true and down when false, and is clamped to
    // rows 1 and 500: 10 up by 4 is 6, 3 up by 4 stops at 1, 498 down by 4 stops at 500.
    QCOMPARE(ScrollGridPageTop(10, 4, true), 6);
    QCOMPARE(ScrollGridPageTop(3, 4, true), 1);
    QCOMPARE(ScrollGridPageTop(10, 4, false), 14);
    QCOMPARE(ScrollGridPageTop(498, 4, false), 500);
}

QTEST_GUILESS_MAIN(TestGrid)
#include "tst_grid.moc"
