/*
 * Drives the measurement grid widget through real mouse clicks, key presses, wheel events and its
 * caption controls on a shown window, then checks cell texts, the current cell, signals, prompts
 * and tones. GridFixture shows an editable view and wraps its model in a model tester, so every
 * case also checks that the model reports its changes consistently. In the view's API and in the
 * fixture's helpers, row 0 and column 0 are the fixed caption row and ordinal column, so data
 * cells start at 1 while the Qt model index starts at 0. The copy buffer is shared by the whole
 * process, so it is emptied before each case.
 */
#include "certificate/GridCopyBuffer.h"
#include "certificate/NumberFormat.h"
#include "certificate/ScriptedPrompt.h"
#include "certificate/UnitConversions.h"
#include "gui/editor/GridCopyDialog.h"
#include "gui/editor/MeasurementGridView.h"
#include "gui/widgets/CommandButton.h"
#include "gui/widgets/Tones.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace {

// An editable sealed grid on screen, wide enough for every caption control.
struct GridFixture {
    // Declared before the tester because members are built in declaration order, and the tester
    // reads this view's model while it is being constructed.
    MeasurementGridView view;
    // The tester checks the model's signals and indexes on every change and reports any
    // inconsistency as a QtTest failure in the running case.
    QAbstractItemModelTester tester{view.Table()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest};

    // The window is shown and activated, and the fixture waits until it is exposed so that visual
    // rectangles and mouse positions match real geometry; the wait's result is not checked, so the
    // case continues either way.
    GridFixture() {
        view.resize(1100, 600);
        view.SetEditable(true);
        view.show();
        view.activateWindow();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&view);
    }

    QTableView* Table() const { return view.Table(); }
    // Maps view coordinates to the model by subtracting one, e.g. view cell (3, 2) becomes model
    // index (2, 1); the rectangle is in viewport coordinates, which is why clicks are sent to the
    // viewport.
    QPoint CellCentre(int row, int column) const {
        return Table()->visualRect(Table()->model()->index(row - 1, column - 1)).center();
    }
    void DoubleClick(int row, int column) {
        QTest::mouseDClick(Table()->viewport(), Qt::LeftButton, {}, CellCentre(row, column));
    }
    // Keys go to the table itself, not to an open cell editor; tests that type into the editor
    // send their keys to CellEditor() directly.
    void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(Table(), Qt::Key(key), modifiers);
    }
};

} // namespace

// The grid widget driven through its mouse, keys, editors and caption controls.
class TestGridView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every case, so a block copied in one case can never be pasted in the next.
    void init() { GridCopyBuffer::Shared().Clear(); }
    void layoutFollowsKind();
    void doubleClickOpensEditorOverCell();
    void enterCommitsAndMovesRight();
    void escapeCancels();
    void focusLossDoesNotCommit();
    void dateEditorMask();
    void enterOnLastColumnStays();
    void commitClearsPink();
    void unsealedCommitConverts();
    void viewModeOnlyScrolls();
    void copyPasteDeleteThroughKeys();
    void fixedCellsNeverBecomeCurrent();
    void rightButtonOpensCopyDialog();
    void serialButtonAsksForPattern();
    void prefixAndSuffixButtons();
    void twoRowSwitchMovesRowsAndBeeps();
    void wheelScrollsByPage();
    void captionBandClickIsSignalled();
    void resultListsRunTheirCommands();
};

// Column widths are shares of the table width out of 3530; e.g. a 1000-pixel table gives column 0
// a width of 1000 * 210 / 3530 = 59 and column 3 a width of 169, both after integer division.
void TestGridView::layoutFollowsKind() {
    GridFixture f;
    MeasurementGridView& view = f.view;
    const int gridWidth = view.Table()->width();
    QCOMPARE(view.ColumnWidth(0), gridWidth * 210 / 3530);
    QCOMPARE(view.ColumnWidth(3), gridWidth * 600 / 3530);
    // The captions are stored in row 0 of the grid itself, and each caption band text ends with a
    // carriage return.
    QCOMPARE(view.Grid().cell(0, 3), QStringLiteral("výsledek"));
    QCOMPARE(view.CaptionBandTexts().at(4), QStringLiteral("zkouška povrchové kontaminace\r"));
    QVERIFY(view.ResultUnitList()->isVisible());
    QVERIFY(!view.UnsealedUnitList(0)->isVisible());
    QCOMPARE(view.Table()->horizontalHeader()->height(), view.CaptionRowHeight());
    // The caption controls sit inside their caption cells.
    QVERIFY(view.CellRect(0, 0).contains(view.SerialButton()->geometry()));
    QVERIFY(view.CellRect(0, 1).contains(view.PrefixButton()->geometry()));
    QVERIFY(view.PrefixButton()->geometry().top() < view.SuffixButton()->geometry().top());
    QVERIFY(view.CellRect(0, 3).contains(view.ResultFormatList()->geometry()));

    // Switching to unsealed sources changes the widths, collapses columns 7 to 9 to zero, clears
    // the result caption and replaces the single result unit list with four unit lists over
    // columns 2 to 5.
    view.SetKind(SourceKind::Unsealed);
    QCOMPARE(view.ColumnWidth(1), gridWidth * 660 / 3530);
    for (int column = 7; column <= 9; ++column)
        QCOMPARE(view.ColumnWidth(column), 0);
    QCOMPARE(view.Grid().cell(0, 6), QStringLiteral("datum"));
    QCOMPARE(view.Grid().cell(0, 3), QString());
    QCOMPARE(view.CaptionBandTexts().at(2), QStringLiteral("Aktivita\r"));
    QVERIFY(!view.ResultUnitList()->isVisible());
    for (int i = 0; i < 4; ++i)
        QVERIFY(view.CellRect(0, 2 + i).contains(view.UnsealedUnitList(i)->geometry()));
    // A change of kind puts the current cell back at row 1, column 0, in the fixed ordinal column.
    QCOMPARE(view.CurrentRow(), 1);
    QCOMPARE(view.CurrentColumn(), 0);
}

// Double-clicking an empty cell proposes the text of the cell above it, fully selected so that
// typing replaces it. The editor covers exactly that cell, has the yellow base colour and, outside
// the date columns, has no input mask.
void TestGridView::doubleClickOpensEditorOverCell() {
    GridFixture f;
    MeasurementGrid grid;
    grid.setCell(2, 2, QStringLiteral("K1"));
    f.view.SetGrid(grid);
    f.DoubleClick(3, 2);
    QLineEdit* editor = f.view.CellEditor();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("K1")); // proposed from the cell above
    QCOMPARE(editor->selectedText(), QStringLiteral("K1"));
    QCOMPARE(editor->geometry(), f.Table()->visualRect(f.Table()->model()->index(2, 1)));
    QCOMPARE(editor->palette().color(QPalette::Base), QColor(MeasurementGridView::kEditorYellow));
    QVERIFY(editor->inputMask().isEmpty());
}

// Return on the current cell opens the editor, and Return in the editor commits, closes it, emits
// gridChanged exactly once and moves one column right on the same row.
void TestGridView::enterCommitsAndMovesRight() {
    GridFixture f;
    QSignalSpy changed(&f.view, &MeasurementGridView::gridChanged);
    f.view.SetCurrentCell(1, 1);
    f.Key(Qt::Key_Return);
    QLineEdit* editor = f.view.CellEditor();
    QVERIFY(editor);
    // A serial number loses the blanks at its ends; other cells keep them.
    QTest::keyClicks(editor, QStringLiteral(" SN 1 "));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(f.view.CellText(1, 1), QStringLiteral("SN 1"));
    QVERIFY(!f.view.IsCellEditorOpen());
    QVERIFY(!editor->isVisible());
    QCOMPARE(f.view.CurrentColumn(), 2);
    QCOMPARE(f.view.CurrentRow(), 1);
    QCOMPARE(changed.count(), 1);
    f.Key(Qt::Key_Return);
    QTest::keyClicks(f.view.CellEditor(), QStringLiteral(" K1 "));
    QTest::keyClick(f.view.CellEditor(), Qt::Key_Return);
    // The second commit checks the other half of the rule: column 2 keeps its surrounding blanks.
    QCOMPARE(f.view.CellText(1, 2), QStringLiteral(" K1 "));
}

// Escape discards the typed "999", keeps the stored text and leaves the current cell where it was.
void TestGridView::escapeCancels() {
    GridFixture f;
    f.view.SetCellText(2, 3, QStringLiteral("1.5 MBq"));
    f.DoubleClick(2, 3);
    QLineEdit* editor = f.view.CellEditor();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("999"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!f.view.IsCellEditorOpen());
    QCOMPARE(f.view.CellText(2, 3), QStringLiteral("1.5 MBq"));
    QCOMPARE(f.view.CurrentColumn(), 3);
}

// Moving focus to the prefix field and then clicking another cell neither commits nor closes the
// editor; the editor stays bound to the cell it was opened on.
void TestGridView::focusLossDoesNotCommit() {
    GridFixture f;
    f.DoubleClick(2, 2);
    QLineEdit* editor = f.view.CellEditor();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("K9"));
    f.view.PrefixField()->setFocus();
    QTest::mouseClick(f.Table()->viewport(), Qt::LeftButton, {}, f.CellCentre(5, 5));
    QCOMPARE(f.view.CellText(2, 2), QString());
    QVERIFY(f.view.IsCellEditorOpen());
    // Enter still writes into the cell the editor was opened on.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(f.view.CellText(2, 2), QStringLiteral("K9"));
    QCOMPARE(f.view.CellText(5, 5), QString());
}

// Date columns use the mask "99.99.99;_": digits only, with an underscore for each blank position.
// A stored date is shown unchanged; "3x 05.06.24" shows only its date part; an empty cell proposes
// "00.00.00".
void TestGridView::dateEditorMask() {
    GridFixture f;
    MeasurementGrid grid;
    grid.setCell(3, 4, QStringLiteral("01.02.24"));
    grid.setCell(1, 6, QStringLiteral("3x 05.06.24"));
    f.view.SetGrid(grid);

    f.DoubleClick(4, 4);
    QLineEdit* editor = f.view.CellEditor();
    QVERIFY(editor);
    QCOMPARE(editor->inputMask(), QStringLiteral("99.99.99;_"));
    QCOMPARE(editor->displayText(), QStringLiteral("01.02.24"));
    QTest::keyClick(editor, Qt::Key_Escape);

    f.DoubleClick(1, 6);
    QCOMPARE(f.view.CellEditor()->displayText(), QStringLiteral("05.06.24"));
    QTest::keyClick(f.view.CellEditor(), Qt::Key_Escape);

    f.DoubleClick(1, 8);
    editor = f.view.CellEditor();
    QCOMPARE(editor->displayText(), QStringLiteral("00.00.00"));
    editor->clear();
    editor->setCursorPosition(0);
    // The mask rejects the letters, so only 0, 1 and 0 land, giving "01.0_.__"; Enter commits the
    // displayed text, underscores included, and moves on to column 9.
    QTest::keyClicks(editor, QStringLiteral("0a1x0"));
    QCOMPARE(editor->displayText(), QStringLiteral("01.0_.__"));
    QTest::keyClick(editor, Qt::Key_Enter);
    QCOMPARE(f.view.CellText(1, 8), QStringLiteral("01.0_.__"));
    QCOMPARE(f.view.CurrentColumn(), 9);
}

// On the last editable column Enter commits but does not move; committing an untouched empty date
// stores "00.00.00".
void TestGridView::enterOnLastColumnStays() {
    GridFixture f;
    f.view.SetCurrentCell(2, 9);
    f.Key(Qt::Key_Enter);
    QTest::keyClick(f.view.CellEditor(), Qt::Key_Return);
    QCOMPARE(f.view.CurrentColumn(), 9);
    QCOMPARE(f.view.CellText(2, 9), QStringLiteral("00.00.00"));

    // With unsealed sources columns 7 to 9 have zero width, so column 6 is the last column
    // reachable by Enter.
    f.view.SetKind(SourceKind::Unsealed);
    f.view.SetCurrentCell(2, 6);
    f.Key(Qt::Key_Return);
    QTest::keyClick(f.view.CellEditor(), Qt::Key_Return);
    QCOMPARE(f.view.CurrentColumn(), 6); // the hidden columns are never entered
}

// A pink mark shows as background (255, 150, 150). A commit clears only the mark of the committed
// cell, and ClearPink removes all remaining marks.
void TestGridView::commitClearsPink() {
    GridFixture f;
    f.view.MarkPink(2, 4);
    f.view.MarkPink(3, 4);
    const QModelIndex index = f.Table()->model()->index(1, 3);
    QCOMPARE(index.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 150, 150));
    f.DoubleClick(2, 4);
    QTest::keyClick(f.view.CellEditor(), Qt::Key_Return);
    QVERIFY(!f.view.IsPink(2, 4));
    QVERIFY(f.view.IsPink(3, 4));
    QCOMPARE(index.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    f.view.ClearPink();
    QVERIFY(!f.view.IsPink(3, 4));
}

void TestGridView::unsealedCommitConverts() {
    GridFixture f;
    f.view.SetKind(SourceKind::Unsealed);
    f.view.SetCellText(1, 5, QStringLiteral("2"));
    // With the volume in column 5 at 2 and 37 entered as kBq, the commit fills column 3 with 37
    // kBq = 1 uCi and column 4 with 37000 Bq / 2 ml = 18500 Bq/ml, both in the "0.00E+00" format.
    f.view.SetUnsealedUnits(UnsealedColumnUnits{{0, 0, 1, 0}}); // kBq, uCi, Bq/ml, ml
    f.DoubleClick(1, 2);
    QTest::keyClicks(f.view.CellEditor(), QStringLiteral("37"));
    QTest::keyClick(f.view.CellEditor(), Qt::Key_Return);
    QCOMPARE(f.view.CellText(1, 3), FormatNumber(1.0, QStringLiteral("0.00E+00")));
    QCOMPARE(f.view.CellText(1, 4), FormatNumber(18500.0, QStringLiteral("0.00E+00")));

    // A confirmed column 6 converts nothing.
    f.view.SetCellText(1, 3, QStringLiteral("x"));
    // Confirming the date column leaves the "x" in column 3, so only the activity entry triggers
    // the conversion.
    f.DoubleClick(1, 6);
    QTest::keyClick(f.view.CellEditor(), Qt::Key_Return);
    QCOMPARE(f.view.CellText(1, 3), QStringLiteral("x"));
}

// In view mode double-click and Return open no editor, the caption controls are disabled, Delete
// clears nothing, and the right button opens no copy dialog.
void TestGridView::viewModeOnlyScrolls() {
    GridFixture f;
    f.view.SetEditable(false);
    f.DoubleClick(2, 2);
    QVERIFY(!f.view.IsCellEditorOpen());
    f.Key(Qt::Key_Return);
    QVERIFY(!f.view.IsCellEditorOpen());
    QVERIFY(!f.view.SerialButton()->isEnabled());
    QVERIFY(!f.view.ResultUnitList()->isEnabled());
    f.view.SetCellText(2, 2, QStringLiteral("K1"));
    f.view.SetCurrentCell(2, 2);
    f.Key(Qt::Key_Delete);
    QCOMPARE(f.view.CellText(2, 2), QStringLiteral("K1"));
    QTest::mouseClick(f.Table()->viewport(), Qt::RightButton, {}, f.CellCentre(2, 2));
    QVERIFY(!f.view.findChild<GridCopyDialog*>());
    // A click into the locked count field leaves a shown certificate's grid as stored.
    f.view.SetCellText(1, 2, QStringLiteral("K9"));
    f.view.SetCountText(QStringLiteral("3"));
    // With the grid locked, renumbering for a count of 3 neither copies row 1 into later rows nor
    // writes an ordinal into row 3.
    f.view.RenumberSources();
    QCOMPARE(f.view.CellText(2, 2), QStringLiteral("K1"));
    QCOMPARE(f.view.CellText(3, 0), QString());

    // Locking cancels an open editor without writing.
    f.view.SetEditable(true);
    f.DoubleClick(2, 2);
    QTest::keyClicks(f.view.CellEditor(), QStringLiteral("zz"));
    // Locking while the editor is open closes it and throws away the typed "zz".
    f.view.SetEditable(false);
    QVERIFY(!f.view.IsCellEditorOpen());
    QCOMPARE(f.view.CellText(2, 2), QStringLiteral("K1"));
}

void TestGridView::copyPasteDeleteThroughKeys() {
    GridFixture f;
    MeasurementGrid grid;
    // Every data cell gets the text "row/column", so any moved or overwritten cell is visible by
    // its content.
    for (int row = 1; row <= 10; ++row) {
        for (int column = 1; column <= 9; ++column)
            grid.setCell(row, column, QStringLiteral("%1/%2").arg(row).arg(column));
    }
    f.view.SetGrid(grid);
    const MeasurementGrid before = f.view.Grid();

    f.view.SetCurrentCell(2, 2);
    // Shift+Down and then Shift+Right from (2, 2) select a 2×2 block, which Ctrl+C puts into the
    // shared buffer as two rows of two cells.
    f.Key(Qt::Key_Down, Qt::ShiftModifier);
    f.Key(Qt::Key_Right, Qt::ShiftModifier);
    f.Key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(GridCopyBuffer::Shared().RowCount(), 2);
    QCOMPARE(GridCopyBuffer::Shared().ColumnCount(), 2);

    QTest::mouseClick(f.Table()->viewport(), Qt::LeftButton, {}, f.CellCentre(6, 5));
    // The block is pasted with its top-left corner at the clicked cell: (6, 5) to (7, 6) become
    // 2/2, 2/3, 3/2 and 3/3. That is exactly four cells, counted over the whole grid including the
    // fixed row and column.
    f.Key(Qt::Key_V, Qt::ControlModifier);
    int changed = 0;
    for (int row = 0; row < MeasurementGrid::kRows; ++row) {
        for (int column = 0; column < MeasurementGrid::kColumns; ++column)
            changed += f.view.CellText(row, column) != before.cell(row, column);
    }
    QCOMPARE(changed, 4);
    QCOMPARE(f.view.CellText(6, 5), QStringLiteral("2/2"));
    QCOMPARE(f.view.CellText(7, 6), QStringLiteral("3/3"));

    // A block selected towards the left leaves the buffer as it was.
    f.view.SetCurrentCell(4, 4);
    // Shift+Left from (4, 4) selects leftwards, and the copy keeps the earlier buffer, whose first
    // cell is still 2/2.
    f.Key(Qt::Key_Left, Qt::ShiftModifier);
    f.Key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(GridCopyBuffer::Shared().Rows().at(0).at(0), QStringLiteral("2/2"));

    // Delete empties the selected block from the current cell.
    f.view.SetCurrentCell(8, 3);
    f.Key(Qt::Key_Down, Qt::ShiftModifier);
    // Only (8, 3) and (9, 3), the block reached by Shift+Down, are emptied; the neighbours to the
    // right and below keep their text.
    f.Key(Qt::Key_Delete);
    QCOMPARE(f.view.CellText(8, 3), QString());
    QCOMPARE(f.view.CellText(9, 3), QString());
    QCOMPARE(f.view.CellText(8, 4), QStringLiteral("8/4"));
    QCOMPARE(f.view.CellText(10, 3), QStringLiteral("10/3"));
}

void TestGridView::fixedCellsNeverBecomeCurrent() {
    GridFixture f;
    f.view.SetCurrentCell(3, 3);
    QHeaderView* captions = f.Table()->horizontalHeader();
    QHeaderView* ordinals = f.Table()->verticalHeader();
    // Clicks on a caption section and on an ordinal section, plus a double-click on the ordinal,
    // must leave the current cell at (3, 3) with a single selected index and no editor open.
    QTest::mouseClick(captions->viewport(), Qt::LeftButton, {},
                      QPoint(captions->sectionViewportPosition(4) + 5, captions->height() - 3));
    QTest::mouseClick(ordinals->viewport(), Qt::LeftButton, {},
                      QPoint(ordinals->width() / 2, ordinals->sectionViewportPosition(5) + 3));
    QTest::mouseDClick(ordinals->viewport(), Qt::LeftButton, {},
                       QPoint(ordinals->width() / 2, ordinals->sectionViewportPosition(5) + 3));
    QCOMPARE(f.view.CurrentRow(), 3);
    QCOMPARE(f.view.CurrentColumn(), 3);
    QCOMPARE(f.Table()->selectionModel()->selectedIndexes().size(), 1);
    QVERIFY(!f.view.IsCellEditorOpen());

    // From "row 1, column 0" the arrow keys enter the first data cell.
    f.view.ResetCurrentCell();
    QCOMPARE(f.view.CurrentColumn(), 0);
    // The first Right from the fixed column lands on a data column.
    f.Key(Qt::Key_Right);
    QVERIFY(f.view.CurrentColumn() >= 1);
}

void TestGridView::rightButtonOpensCopyDialog() {
    GridFixture f;
    MeasurementGrid grid;
    for (int column = 1; column <= 9; ++column) {
        grid.setCell(1, column, QStringLiteral("a%1").arg(column));
        grid.setCell(2, column, QStringLiteral("b%1").arg(column));
    }
    f.view.SetGrid(grid);
    // The grid is in two-row mode with a count of 2 and the current cell at (2, 4); the dialog's
    // texts are built from these values, not from the right-clicked cell (5, 5).
    f.view.SetTwoRow(true);
    f.view.SetCountText(QStringLiteral("2"));
    f.view.SetCurrentCell(2, 4);

    QString title;
    QStringList choices;
    bool closed = false;
    // The dialog is modal, so the right click does not return until it closes. A zero-delay timer
    // queued beforehand runs inside the dialog's own event loop, reads it, presses Copy and then
    // Cancel.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = f.view.findChild<GridCopyDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        title = dialog->windowTitle();
        for (auto choice :
             {GridRules::CopyChoice::FirstRow, GridRules::CopyChoice::Row, GridRules::CopyChoice::Cell})
            choices << dialog->ChoiceButton(choice)->text();
        QCOMPARE(dialog->Choice(), GridRules::CopyChoice::FirstRow);
        dialog->CopyButton()->click();
        QVERIFY(dialog->isVisible()); // stays open after copying
        dialog->CancelButton()->click();
        closed = true;
    });
    QTest::mouseClick(f.Table()->viewport(), Qt::RightButton, {}, f.CellCentre(5, 5));
    // A failing check inside the timer only leaves the lambda, so `closed` staying false makes
    // that failure show here as well.
    QVERIFY(closed);
    QCOMPARE(title, QStringLiteral("Kopírování dat ..."));
    QCOMPARE(choices, (QStringList{QStringLiteral("kopírování prvního řádku (dvou řádků)"),
                                   QStringLiteral("kopírování 2-tého řádku (dvou řádků)"),
                                   QStringLiteral("kopírování 2-tého řádku a 4-tého sloupce")}));
    QCOMPARE(f.view.CurrentRow(), 2); // the right button does not move the current cell
    // The default first-row choice copies the first pair of rows into rows 3 and 4 for columns 2
    // to 9, while column 1 of row 3 stays empty.
    for (int column = 2; column <= 9; ++column) {
        QCOMPARE(f.view.CellText(3, column), QStringLiteral("a%1").arg(column));
        QCOMPARE(f.view.CellText(4, column), QStringLiteral("b%1").arg(column));
    }
    QCOMPARE(f.view.CellText(3, 1), QString());
}

void TestGridView::serialButtonAsksForPattern() {
    GridFixture f;
    ScriptedPrompt prompt;
    f.view.SetCountText(QStringLiteral("3"));
    f.view.SetCellText(1, 1, QStringLiteral("12"));
    f.view.SetCurrentCell(1, 1);
    // The scripted prompt answers the input dialog with the pattern "000" before the button is
    // pressed.
    prompt.AnswerText(QStringLiteral("000"));
    f.view.SerialButton()->click();
    QCOMPARE(prompt.Shown().size(), 1);
    const ScriptedPrompt::Record& asked = prompt.Shown().first();
    QCOMPARE(asked.kind, ScriptedPrompt::Kind::Input);
    QCOMPARE(asked.message.title, QStringLiteral("Formát výrobního čísla"));
    QCOMPARE(asked.detail, QStringLiteral("Zadejte formát čísla ( počet čísel např. x = '000' )"));
    QCOMPARE(asked.message.text, QStringLiteral("0"));
    // Numbering continues from 12 by one per row over the count of 3, each number padded to the
    // pattern's width: "012" in row 1 and "014" in row 3.
    QCOMPARE(f.view.CellText(1, 1), QStringLiteral("012"));
    QCOMPARE(f.view.CellText(3, 1), QStringLiteral("014"));

    // A cancelled input leaves the serial numbers untouched.
    prompt.AnswerCancel();
    f.view.SetCellText(1, 1, QStringLiteral("5"));
    f.view.SerialButton()->click();
    QCOMPARE(f.view.CellText(1, 1), QStringLiteral("5"));
}

void TestGridView::prefixAndSuffixButtons() {
    GridFixture f;
    f.view.SetCellText(1, 1, QStringLiteral("12"));
    f.view.SetCellText(2, 1, QStringLiteral(" "));
    f.view.PrefixField()->setText(QStringLiteral("A-"));
    f.view.SuffixField()->setText(QStringLiteral("/24"));
    // The prefix and the suffix are added around each serial number; a cell holding only a blank
    // is skipped.
    QTest::mouseClick(f.view.PrefixButton(), Qt::LeftButton);
    QTest::mouseClick(f.view.SuffixButton(), Qt::LeftButton);
    QCOMPARE(f.view.CellText(1, 1), QStringLiteral("A-12/24"));
    QCOMPARE(f.view.CellText(2, 1), QStringLiteral(" "));
}

void TestGridView::twoRowSwitchMovesRowsAndBeeps() {
    QList<QList<Tone>> played;
    // Tones are sent to a recorder before the view exists, so every beep from the layout switch is
    // captured; the output is reset at the end of the case.
    SetToneOutput([&](const QList<Tone>& tones, int) { played.append(tones); });
    GridFixture f;
    MeasurementGrid grid;
    for (int row = 1; row <= 3; ++row)
        grid.setCell(row, 1, QStringLiteral("S%1").arg(row));
    f.view.SetGrid(grid);
    f.view.SetCountText(QStringLiteral("3"));

    // In the two-row layout each source takes two rows, so source 3 moves to row 5 with its
    // ordinal "3" in column 0. Switching on plays two 100/100 tones, and switching off plays one.
    f.view.SetTwoRowLayout(true);
    QCOMPARE(f.view.CellText(5, 1), QStringLiteral("S3"));
    QCOMPARE(f.view.CellText(5, 0), QStringLiteral("3"));
    QCOMPARE(played.size(), 1);
    QCOMPARE(played.last(), (QList<Tone>{{100, 100}, {100, 100}}));

    f.view.SetTwoRowLayout(false);
    QCOMPARE(f.view.CellText(3, 1), QStringLiteral("S3"));
    QCOMPARE(played.last(), (QList<Tone>{{100, 100}}));

    // Read-only: the switch is only remembered.
    f.view.SetEditable(false);
    // When read-only, the switch only sets the flag: rows stay where they are and no tone is
    // played, so the recording still holds two entries.
    f.view.SetTwoRowLayout(true);
    QVERIFY(f.view.TwoRow());
    QCOMPARE(f.view.CellText(3, 1), QStringLiteral("S3"));
    QCOMPARE(played.size(), 2);
    SetToneOutput({});
}

void TestGridView::wheelScrollsByPage() {
    GridFixture f;
    f.view.SetEditable(false); // scrolling works in every mode
    const int caption = f.view.CaptionRowHeight();
    // The view is sized to hold the caption band plus four and a half caption rows, so the table
    // fits four whole caption heights; the page step is derived from that height by GridRules.
    f.view.resize(1100, f.view.CaptionBandHeight() + 4 * caption + caption / 2);
    QCOMPARE(f.Table()->height() / caption, 4);
    const int step = GridRules::ScrollGridPageStep(f.Table()->height(), caption,
                                                   f.Table()->verticalHeader()->defaultSectionSize(), 1);
    QVERIFY(step > 0);

    // Each wheel event is aimed at the centre of the current top row, column 2, and sent straight
    // to the viewport.
    auto turn = [&](int delta) {
        const QPoint at = f.CellCentre(f.view.TopRow(), 2);
        QWheelEvent event(at, f.Table()->viewport()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.Table()->viewport(), &event);
    };
    turn(-120);
    QCOMPARE(f.view.TopRow(), 1 + step);
    turn(-120);
    QCOMPARE(f.view.TopRow(), 1 + 2 * step);
    turn(120);
    turn(120);
    turn(120);
    // Three notches back after two forward still end at row 1, so scrolling up stops at the first
    // row.
    QCOMPARE(f.view.TopRow(), 1);
}

void TestGridView::captionBandClickIsSignalled() {
    GridFixture f;
    f.view.SetEditable(false);
    QSignalSpy clicked(&f.view, &MeasurementGridView::captionBandClicked);
    // The click on the caption band is signalled even in view mode.
    QTest::mouseClick(f.view.CaptionBand(), Qt::LeftButton, {}, QPoint(20, 5));
    QCOMPARE(clicked.count(), 1);
}

void TestGridView::resultListsRunTheirCommands() {
    GridFixture f;
    ScriptedPrompt prompt;
    f.view.SetResultUnits({QStringLiteral("kBq"), QStringLiteral("MBq")});
    f.view.SetCellText(1, 3, QStringLiteral("1.2"));
    f.view.SetCellText(2, 3, QStringLiteral(" "));
    // Each choice of a unit appends it again, so choosing MBq twice gives "1.2 MBq MBq"; a cell
    // holding only a blank is skipped.
    f.view.ChooseResultUnit(1);
    f.view.ChooseResultUnit(1);
    QCOMPARE(f.view.CellText(1, 3), QStringLiteral("1.2 MBq MBq"));
    QCOMPARE(f.view.CellText(2, 3), QStringLiteral(" "));

    f.view.SetCellText(1, 3, QStringLiteral("2,5 GBq"));
    // Reformatting reads the comma as the decimal point and keeps the unit: "2,5 GBq" becomes
    // "2.500 GBq", and no prompt is shown.
    f.view.ChooseResultFormat(int(ResultFormats().indexOf(QStringLiteral("#0.000"))));
    QCOMPARE(f.view.CellText(1, 3), QStringLiteral("2.500 GBq"));
    QVERIFY(prompt.Shown().isEmpty());

    f.view.SetCellText(2, 3, QStringLiteral("7"));
    // Choosing format 0 with the number 7 in row 2 shows exactly one message, the exponent format
    // warning.
    f.view.ChooseResultFormat(0);
    QCOMPARE(prompt.MessageTexts(), QStringList{ExponentFormatWarning()});
}

// The moc include is needed because the Q_OBJECT test class is defined in this source file.
QTEST_MAIN(TestGridView)
#include "tst_gridview.moc"
