#pragma once

#include "base/Result.h"

#include "certificate/Certificate.h"
#include "import/Workbook.h"
#include "store/SerialIndex.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Sets the source type as choosing it in the editor does: the type text, the catalogue data and,
// in a new certificate, the question whether production data will follow.
using ApplySourceTypeFn = std::function<void(Certificate& certificate, const QString& text)>;

// Finds the stored certificates that hold the serial numbers (letter case ignored).
using FindStoredSerialsFn = std::function<Result<SerialHits>(const QStringList& serials)>;

// What the imports need from the editor besides the certificate.
struct ImportOptions {
    // Runs after the type text is set; empty: only the text is set.
    ApplySourceTypeFn applySourceType;
    // Looks the imported serial numbers up in the certificates database; empty: not looked up.
    FindStoredSerialsFn findStoredSerials;
};

// The steps of the spreadsheet imports, as the result names them.
enum class ImportStep { SourceType, Order, Activity, Unit, Tolerance, Count, TwoRow, Grid, Segments };

// What an import did to the certificate.
struct ImportResult {
    bool opened = false;      // the workbook could be read
    int sheet = 0;            // the chosen sheet (1-based), 0 when none was chosen
    bool complete = false;    // every step ran without a failure
    QList<ImportStep> filled; // steps that wrote into the certificate, in order
    QList<ImportStep> failed; // steps that failed (the production import ends at the first)
    QStringList failures;     // what failed, one text each
    QStringList messages;     // the message texts shown to the user
    int count = 0;            // sources found on the sheet
    int beeps = 0;            // short beeps the two-row switch gives (1 off, 2 on)
    int leftOut = 0;          // sources that did not fit the grid and were not imported
    bool stopped = false;     // the sheet lacked what the import needs: nothing was changed
    QStringList replaced;     // cells whose separator characters were replaced
    QStringList notes;        // what the operator should check: repeated serials, rows not read
    int hiddenRows = 0;       // hidden sheet rows whose sources were imported

    bool Imported() const { return sheet > 0 && !stopped; }
};

// Title of the imports' message boxes.
QString ImportTitle();

// "D7" for row 7, column 4.
QString CellName(int row, int column);

// The tolerance of a text such as "±10 %": its digits in order ("10"). A decimal comma or point
// between digits is kept ("7,5 %" gives "7,5"), so a tolerance of 7.5 % stays 7.5 % and does not
// turn into 75 %.
QString ToleranceDigits(const QString& text);

// The activity unit of a text such as "kBq", " MBq" or "mCi": a unit of the ActivityUnit list after
// trimming, in any letter case where that is unambiguous ("KBq" and "kbq" are kilobecquerel, but
// "m" is only milli and "M" only mega). -1 when it is none of them.
int ImportActivityUnit(const QString& text);

// Splits a nominal activity with its unit ("370 kBq", "3,7 mCi"): the activity keeps the text
// before the unit ("370 "), the unit is a list position. False when the text is not a number
// followed by a unit of the list.
bool SplitActivityWithUnit(const QString& text, QString& activity, int& unit);

// The units the imports accept, for their messages.
QString KnownUnitsText();

// Why a nominal activity cannot be taken: empty when `number` (the text without its unit) is a
// decimal number above zero. Both imports read the nominal activity by this one rule. `cell` names
// the cell, `text` is its whole text.
QString NominalActivityProblem(const QString& cell, const QString& text, const QString& number);

// The tolerance text of a cell: a number formatted as a percentage (0.1 shown as "10 %") gives
// what the operator sees, "10 %"; anything else its text.
QString ToleranceText(const WorkbookCell& cell);

// A cell by its 1-based row and column.
struct CellPosition {
    int row;
    int column;
};

// Shows the sheet chooser with the first sheet selected and remembers the choice for the next
// import of this program run. Returns the 1-based position, or 0 when none was chosen.
int ChooseSheet(const QStringList& sheetNames);
// The sheet chosen last in this program run (1-based, 0 at first use); tests reset it.
int LastChosenSheet();
void SetLastChosenSheet(int sheet);

// A cell whose text is a list of fields, each terminated by ";" ("GBq;1;01.02.24;").
struct FieldCell {
    QString name; // "D7"
    QString text;
    bool error = false; // the cell holds an error value
    QStringList fields;

    // Field index (0-based); the failure text when the cell has no such field.
    Result<QString> Field(int index) const;
};

// The chosen sheet of an opened workbook, read the way both imports read it.
class ImportSheet {
public:
    // Opens the file, asks for the sheet and reads it. A file or sheet that cannot be read gives one
    // message (error icon) naming the file and the reason. False when nothing is to be imported;
    // an empty path (the file dialog was cancelled) shows nothing.
    bool Open(const QString& path, ImportResult& result);

    WorkbookCell Cell(int row, int column) const;
    // The cell's text; the failure text when the cell holds an error value.
    Result<QString> Text(int row, int column) const;
    // True when the cell is empty or holds an empty text.
    bool IsEmpty(int row, int column) const;
    FieldCell Fields(int row, int column) const;
    const QString& SheetName() const { return m_sheetName; }
    bool IsRowHidden(int row) const;
    // The first row below afterRow with a filled cell in the column; 0 when there is none.
    int NextFilledRow(int column, int afterRow) const;
    bool HasUncalculated() const;
    bool OnlyUncalculated() const;

private:
    std::unique_ptr<Workbook> m_workbook;
    int m_sheet = 0;
    QString m_sheetName;
};

// Stops the import before anything is changed: one error message with the reason.
void StopImport(const QString& reason, ImportResult& result);
// Stops the import, naming the cells, when any of them is empty (a wrong sheet, or formulas
// whose results the file does not keep). True when all are filled.
bool CheckNeededCells(const ImportSheet& sheet, const QList<CellPosition>& cells, ImportResult& result);

// Stops the import, naming the cells, when a serial number cell of the sources holds only blanks
// (it counts as a source but has no serial number). True when none does.
bool CheckBlankSerials(const ImportSheet& sheet, int firstRow, int count, int column, ImportResult& result);

// The result unit (first field of the measurement cell) as the unit list spells it ("kbq" gives
// "kBq"); an empty field stays empty. Stops the import naming the cell when the unit is not one of
// the list; false then.
bool NormalizeResultUnit(const FieldCell& measure, QString& unit, ImportResult& result);

// The notes about the sources read, the first on firstRow, `count` of them, serial numbers in the
// column: serials repeated on the sheet or stored for the source type already (letter case ignored),
// filled serial cells below the blank cell that ended the batch, hidden rows that were read.
void NoteSources(const ImportSheet& sheet, const Certificate& certificate, const ImportOptions& options,
                 int firstRow, int count, int found, int column, ImportResult& result);
// The notes as one text; empty when there are none.
QString NotesText(const ImportResult& result);

// The cells every source shares, side by side in the first source row: measurement (result unit;
// code; date), leak test, surface test, visual check, second leak test (number; date each).
struct SourceFieldCells {
    FieldCell measure;
    FieldCell leak;
    FieldCell surface;
    FieldCell visual;
    FieldCell secondLeak;
};
// The shared cells from the measurement cell at (row, column) rightwards.
SourceFieldCells ReadSourceFieldCells(const ImportSheet& sheet, int row, int column);

// Sets the source type text and runs the editor's own reaction to it, if any.
void ApplySourceType(Certificate& certificate, const QString& type, const ImportOptions& options);

// The filled cells down from firstRow in the column, up to the first empty one.
int CountSheetSources(const ImportSheet& sheet, int firstRow, int column);

// How many sources of `found` fit the grid in the layout.
int FittingSources(int found, bool twoRow);
// Warns that the sources beyond `fitted` were left out, naming how many.
void NoteLeftOutSources(int found, int fitted, ImportResult& result);

// Writes the count into the sealed count field; a changed count renumbers the grid as the field's
// own reaction does.
void SetSealedCount(Certificate& certificate, int count);
// Sets the two-row switch; a change runs the switch's own rearrangement of the grid.
void SetTwoRowSwitch(Certificate& certificate, bool twoRow, int count, ImportResult& result);
// Grid cell text as imported: TAB and line breaks become blanks.
void SetGridCell(Certificate& certificate, int row, int column, const QString& text);
// The grid row where source `source` (1-based) starts.
int SourceGridRow(int source, bool twoRow);
// Before the sources are written: every grid row is emptied except the ordinals of the `count`
// sources, so nothing of an earlier certificate or import is left in rows the import does not fill.
void ClearImportedGrid(Certificate& certificate, int count);

// A customer's value ready for a tag segment: the segment separator "|" (and in a per-source
// value also the list separator "@") would split the stored text on reading, so it becomes "/".
// Notes the cell in the result when something was replaced.
QString SegmentValue(const QString& value, bool perSource, const QString& cell, ImportResult& result);
// The warning that names the cells whose separators were replaced; empty when there are none.
QString ReplacedSeparatorsText(const ImportResult& result);
