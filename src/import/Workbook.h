#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class WorkbookSheet;

// What a cell holds, as the imports tell cells apart.
enum class WorkbookCellType { Empty, Text, Number, Date, Boolean, Error };

// One cell as the spreadsheet application delivers it on a Czech system: text unchanged, numbers
// with a decimal comma ("1,5"), dates as "dd.mm.yyyy", booleans "Pravda"/"Nepravda", errors "#DIV/0!".
struct WorkbookCell {
    WorkbookCellType type = WorkbookCellType::Empty;
    QString text;
    double number = 0; // the value of a Number, Date (serial day) or Boolean (1 or 0) cell
    // An empty cell holding a formula whose result the file does not keep (a writer that does not
    // calculate): the value is unknown, not empty.
    bool uncalculated = false;
    // A number formatted as a percentage: 0.1 is shown as "10 %".
    bool percent = false;

    bool IsEmpty() const { return type == WorkbookCellType::Empty; }
};

// Why a workbook could not be opened.
enum class WorkbookError {
    None,
    Missing,
    Unreadable,
    NotWorkbook,
    Damaged,
    Encrypted,
    Unsupported,
    TooLarge
};

// A workbook opened for reading: sheets in workbook order, cells by 1-based sheet, row and column
// (A1 is row 1, column 1). Sheets are read on first use and kept.
class Workbook {
public:
    virtual ~Workbook();

    const QString& Path() const { return m_path; }
    int SheetCount() const { return int(m_sheetNames.size()); }
    // Empty when the position is out of range.
    QString SheetName(int sheet) const;
    const QStringList& SheetNames() const { return m_sheetNames; }

    // Reads the sheet if not read yet; returns an error text naming the file, or empty when fine.
    QString LoadSheet(int sheet);
    // An empty cell when the position is out of range or the sheet cannot be read.
    WorkbookCell Cell(int sheet, int row, int column);
    QString CellText(int sheet, int row, int column) { return Cell(sheet, row, column).text; }
    // Whether the row is hidden (zero height, collapsed or filtered away).
    bool IsRowHidden(int sheet, int row);
    // The first row below afterRow whose cell in the column is filled; 0 when there is none.
    int NextFilledRow(int sheet, int column, int afterRow);
    // Whether the sheet holds formulas whose results the file does not keep, and whether its
    // filled cells are all such formulas.
    bool HasUncalculated(int sheet);
    bool OnlyUncalculated(int sheet);

protected:
    explicit Workbook(const QString& path);
    // Fills the sheet at the 0-based position; returns an error text (empty when fine).
    virtual QString ReadSheet(int index, WorkbookSheet& sheet) = 0;

    QString m_path;
    QStringList m_sheetNames;

private:
    struct LoadedSheet;
    std::vector<std::unique_ptr<LoadedSheet>> m_loaded;
};

// The outcome of opening a workbook: the workbook, or the reason and a message naming the file.
struct WorkbookOpenResult {
    std::unique_ptr<Workbook> workbook;
    WorkbookError error = WorkbookError::None;
    QString errorText;

    bool Ok() const { return workbook != nullptr; }
};

// Opens an .xls, .xlsx/.xlsm or .ods workbook; the kind is told by the content, not the name.
WorkbookOpenResult OpenWorkbook(const QString& path);

// The message for a workbook that cannot be read, naming the file and the reason.
QString WorkbookErrorText(WorkbookError error, const QString& path, const QString& detail = QString());
// The outcome of a workbook that cannot be opened, with that message.
WorkbookOpenResult WorkbookOpenFailure(WorkbookError error, const QString& path,
                                       const QString& detail = QString());
