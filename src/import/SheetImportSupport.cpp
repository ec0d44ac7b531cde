/*
 * Shared helpers for sheet imports such as the production import. ImportSheet opens a workbook,
 * asks which sheet to use, loads that whole sheet and then answers cell queries by row and column.
 * The check functions (CheckBlankSerials, CheckNeededCells, NormalizeResultUnit) run before
 * anything is written and end the import through StopImport. The setters then write the
 * certificate, and NoteSources collects the end-of-import notes. Every step records its messages,
 * notes and flags in one ImportResult, and the sheet choice is kept in a file-level variable
 * between imports.
 */
#include "import/SheetImportSupport.h"

#include "certificate/ActivityUnit.h"
#include "certificate/CertificateBinding.h"
#include "certificate/GridRules.h"
#include "certificate/Prompt.h"
#include "import/WorkbookCellText.h"
#include "store/CzechText.h"
#include "store/MeasurementData.h"

#include <QHash>
#include <QRegularExpression>

namespace {
// The sheet chooser's choice, kept from one import to the next while the program runs.
int g_lastChosenSheet = 0;

// The warning for sources that do not fit the grid.
QString GridFullText(int fitted, int found) {
    // Example: found 30 and fitted 20 give "30 zdrojů … jen 20 … zbývajících 10".
    return QStringLiteral(
               "List obsahuje %1 zdrojů, do tabulky měření se jich vejde jen %2; zbývajících %3 zdrojů "
               "nebylo načteno.")
        .arg(found)
        .arg(fitted)
        .arg(found - fitted);
}

// A decimal number as typed: digits with at most one decimal comma or point.
bool IsDecimalNumber(const QString& text) {
    // Accepts "370", "3,7" and "-2.5". Rejects "3,", ",5", "1e3", "3 7" and the empty string. The
    // expression is static, so it is compiled only once.
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+(?:[.,]\\d+)?$"));
    return number.match(text).hasMatch();
}

// Names listed in one message before "a dalších N".
constexpr int kNamed = 12;

// "B2, I2, B7", at most kNamed of them, then how many more.
QString NameList(const QStringList& names) {
    // With fewer than kNamed names, mid returns all of them. With 15 names, the first 12 are
    // joined and " a dalších 3" is appended.
    QString text = names.mid(0, kNamed).join(QStringLiteral(", "));
    if (names.size() > kNamed)
        text += QStringLiteral(" a dalších %1").arg(names.size() - kNamed);
    return text;
}

// Row numbers as text, with the same cap as NameList.
QString RowList(const QList<int>& rows) {
    QStringList names;
    for (int row : rows)
        names << QString::number(row);
    return NameList(names);
}

// CellName for row 1 always ends in "1", so chopping one character leaves the letters. Column 28
// gives "AB1", then "AB".
QString ColumnName(int column) {
    QString name = CellName(1, column);
    name.chop(1);
    return name;
}

} // namespace

QString ImportTitle() {
    return QStringLiteral("Načtení dat z výroby");
}

// Columns are 1-based and use letters without a zero digit. For 28: (28-1)%26=1 gives 'B', c
// becomes 1, then 0 gives 'A', so the result is "AB". For 26 the result is "Z". A column of 0 or
// less yields only the row number.
QString CellName(int row, int column) {
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

// Keeps every digit and only the first comma or point that lies between two digits. "± 0,5 %"
// gives "0,5". Signs, spaces and units are dropped, so "-2" gives "2".
QString ToleranceDigits(const QString& text) {
    QString digits;
    bool separatorTaken = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch >= u'0' && ch <= u'9') {
            digits += ch;
        } else if ((ch == u',' || ch == u'.') && !separatorTaken && !digits.isEmpty() &&
                   i + 1 < text.size() && text.at(i + 1) >= u'0' && text.at(i + 1) <= u'9') {
            // The editor reads the tolerance as a decimal number with a comma or a point.
            digits += ch;
            separatorTaken = true;
        }
    }
    return digits;
}

// The unit must be 2 or 3 characters after trimming. The base "Bq" or "Ci" may be in any letter
// case, but the prefix is matched case by case. "mBq" is -1, because 'M' is the only mega, and
// "MCi" is -1, because only lowercase 'm' is accepted for Ci. Micro accepts 'u', the micro sign
// and the Greek mu. Any other input returns -1.
int ImportActivityUnit(const QString& text) {
    const QString unit = text.trimmed();
    if (unit.size() < 2 || unit.size() > 3)
        return -1;
    const QString base = unit.right(2).toLower();
    const QChar prefix = unit.size() == 3 ? unit.at(0) : QChar();
    if (base == QLatin1String("bq")) {
        if (prefix.isNull())
            return int(ActivityUnit::Bq);
        if (prefix == u'k' || prefix == u'K')
            return int(ActivityUnit::kBq);
        if (prefix == u'M')
            return int(ActivityUnit::MBq);
        if (prefix == u'G' || prefix == u'g')
            return int(ActivityUnit::GBq);
        if (prefix == u'T' || prefix == u't')
            return int(ActivityUnit::TBq);
    } else if (base == QLatin1String("ci")) {
        if (prefix.isNull())
            return int(ActivityUnit::Ci);
        if (prefix == u'u' || prefix == u'\u00B5' || prefix == u'\u03BC')
            return int(ActivityUnit::uCi);
        if (prefix == u'm')
            return int(ActivityUnit::mCi);
        if (prefix == u'k' || prefix == u'K')
            return int(ActivityUnit::kCi);
    }
    return -1;
}

// Walks back over the trailing letters to find the unit. For "370 kBq", start is 4, so the unit is
// "kBq" and the activity is "370 " with its space kept. Text with no letters gives an empty unit,
// which is -1. The unit is always written, so a caller can tell an unknown unit (unit < 0) from a
// bad number (unit ≥ 0, false).
bool SplitActivityWithUnit(const QString& text, QString& activity, int& unit) {
    const QString trimmed = text.trimmed();
    qsizetype start = trimmed.size();
    while (start > 0 && trimmed.at(start - 1).isLetter())
        --start;
    unit = ImportActivityUnit(trimmed.mid(start));
    activity = trimmed.left(start);
    return unit >= 0 && IsDecimalNumber(activity.trimmed());
}

QString KnownUnitsText() {
    return ActivityUnitTexts().join(QStringLiteral(", "));
}

// Checks in order: empty, not a decimal, not above zero. An empty result means the number is
// acceptable.
QString NominalActivityProblem(const QString& cell, const QString& text, const QString& number) {
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Buňka %1 („%2“) neobsahuje číslo nominální aktivity.").arg(cell, text);
    if (!IsDecimalNumber(trimmed))
        return QStringLiteral("Buňka %1 („%2“): nominální aktivitu „%3“ nelze přečíst jako číslo; zapište ji "
                              "číslicemi s nejvýše jednou desetinnou čárkou nebo tečkou, bez mezer a "
                              "exponentu (např. 370 nebo 3,7).")
            .arg(cell, text, trimmed);
    QString point = trimmed;
    point.replace(u',', u'.');
    if (!(point.toDouble() > 0))
        return QStringLiteral("Buňka %1 („%2“): nominální aktivita musí být větší než nula.").arg(cell, text);
    return QString();
}

// A number cell formatted as a percent holds a fraction, so 0.05 becomes "5 %". Other cells give
// their text as read.
QString ToleranceText(const WorkbookCell& cell) {
    if (cell.type == WorkbookCellType::Number && cell.percent)
        return WorkbookNumberText(cell.number * 100) + QStringLiteral(" %");
    return cell.text;
}

// ChooseItem returns a 0-based index. The stored sheet number is 1-based, so 0 stands for no
// choice, whether cancelled or out of range.
int ChooseSheet(const QStringList& sheetNames) {
    const int chosen = Prompt::Current().ChooseItem(QStringLiteral("Transport dat"), sheetNames, 0);
    if (chosen < 0 || chosen >= sheetNames.size())
        return 0;
    g_lastChosenSheet = chosen + 1;
    return g_lastChosenSheet;
}

int LastChosenSheet() {
    return g_lastChosenSheet;
}

void SetLastChosenSheet(int sheet) {
    g_lastChosenSheet = sheet;
}

// An error cell fails for every index. The message numbers fields from 1, so index 1 is "2. údaj".
Result<QString> FieldCell::Field(int index) const {
    if (error)
        return Result<QString>::Failure(
            QStringLiteral("Buňka %1 obsahuje chybovou hodnotu „%2“.").arg(name, text));
    if (index < 0 || index >= fields.size())
        return Result<QString>::Failure(
            text.isEmpty() ? QStringLiteral("Buňka %1 je prázdná, chybí v ní %2. údaj ukončený znakem „;“.")
                                 .arg(name)
                                 .arg(index + 1)
                           : QStringLiteral("Buňka %1 („%2“) nemá %3. údaj ukončený znakem „;“.")
                                 .arg(name, text)
                                 .arg(index + 1));
    return Result<QString>::Success(fields.at(index));
}

bool ImportSheet::Open(const QString& path, ImportResult& result) {
    if (path.isEmpty())
        return false; // the file dialog was cancelled
    WorkbookOpenResult opened = OpenWorkbook(path);
    if (!opened.Ok()) {
        result.messages << opened.errorText;
        Prompt::Current().Message(opened.errorText, ImportTitle(), PromptIcon::Error);
        return false;
    }
    result.opened = true;
    m_workbook = std::move(opened.workbook);
    m_sheet = ChooseSheet(m_workbook->SheetNames());
    if (m_sheet == 0)
        return false;
    // Read the whole sheet before anything is filled: a sheet that cannot be read changes nothing.
    const QString error = m_workbook->LoadSheet(m_sheet);
    // LoadSheet signals success with an empty error text.
    if (!error.isEmpty()) {
        result.messages << error;
        Prompt::Current().Message(error, ImportTitle(), PromptIcon::Error);
        return false;
    }
    m_sheetName = m_workbook->SheetName(m_sheet);
    result.sheet = m_sheet;
    return true;
}

// Without an opened workbook, every cell reads as a default WorkbookCell.
WorkbookCell ImportSheet::Cell(int row, int column) const {
    return m_workbook ? m_workbook->Cell(m_sheet, row, column) : WorkbookCell{};
}

// Only an error cell fails. An empty cell succeeds with empty text.
Result<QString> ImportSheet::Text(int row, int column) const {
    const WorkbookCell cell = Cell(row, column);
    if (cell.type == WorkbookCellType::Error)
        return Result<QString>::Failure(
            QStringLiteral("Buňka %1 obsahuje chybovou hodnotu „%2“.").arg(CellName(row, column), cell.text));
    return Result<QString>::Success(cell.text);
}

bool ImportSheet::IsRowHidden(int row) const {
    return m_workbook && m_workbook->IsRowHidden(m_sheet, row);
}

int ImportSheet::NextFilledRow(int column, int afterRow) const {
    return m_workbook ? m_workbook->NextFilledRow(m_sheet, column, afterRow) : 0;
}

bool ImportSheet::HasUncalculated() const {
    return m_workbook && m_workbook->HasUncalculated(m_sheet);
}

bool ImportSheet::OnlyUncalculated() const {
    return m_workbook && m_workbook->OnlyUncalculated(m_sheet);
}

// A cell of spaces is not empty here, so CountSheetSources counts it as a source, and
// CheckBlankSerials then reports it.
bool ImportSheet::IsEmpty(int row, int column) const {
    return Cell(row, column).text.isEmpty();
}

// Error cells keep an empty field list, so Field reports the error text instead of a missing
// field.
FieldCell ImportSheet::Fields(int row, int column) const {
    const WorkbookCell cell = Cell(row, column);
    FieldCell fields;
    fields.name = CellName(row, column);
    fields.text = cell.text;
    fields.error = cell.type == WorkbookCellType::Error;
    if (!fields.error) {
        // Only text terminated by ";" is a field; what follows the last ";" is not.
        QStringList parts = cell.text.split(u';');
        // "kBq;12;3" gives ["kBq","12"] and "a;b;" gives ["a","b"]. Text without ';', including
        // empty text, gives no fields, because split returns one part and that part is removed.
        parts.removeLast();
        fields.fields = parts;
    }
    return fields;
}

// The count is compared as text, so the sources are renumbered only when the count changes.
void SetSealedCount(Certificate& certificate, int count) {
    const QString text = QString::number(count);
    if (certificate.sealedCount == text)
        return;
    certificate.sealedCount = text;
    GridRules::RenumberSources(certificate.grid, text, certificate.twoRow);
}

// result.beeps is set only when the switch actually changes.
void SetTwoRowSwitch(Certificate& certificate, bool twoRow, int count, ImportResult& result) {
    if (certificate.twoRow == twoRow)
        return;
    certificate.twoRow = twoRow;
    result.beeps = GridRules::SetTwoRowLayout(certificate.grid, twoRow, count);
}

// Every imported value passes through SanitizeCellText before it reaches the grid.
void SetGridCell(Certificate& certificate, int row, int column, const QString& text) {
    certificate.grid.setCell(row, column, SanitizeCellText(text));
}

// Sources are 1-based and grid data starts at row 1. Source 3 is row 5 in two-row layout and row 3
// otherwise.
int SourceGridRow(int source, bool twoRow) {
    return 1 + (source - 1) * (twoRow ? 2 : 1);
}

// Uses the certificate's current twoRow, so the two-row switch must already be set when this runs.
// The production import runs its TwoRow step before Grid for this reason. All data rows are
// cleared, then column 0 gets the source numbers 1 to count.
void ClearImportedGrid(Certificate& certificate, int count) {
    MeasurementGrid& grid = certificate.grid;
    const bool twoRow = certificate.twoRow;
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row)
        for (int column = 0; column < MeasurementGrid::kColumns; ++column)
            grid.setCell(row, column, QString());
    for (int k = 1; k <= count; ++k)
        grid.setCell(SourceGridRow(k, twoRow), 0, QString::number(k));
}

// '|' is always replaced, and '@' only for per-source values. The cell name is recorded once,
// however often it changes.
QString SegmentValue(const QString& value, bool perSource, const QString& cell, ImportResult& result) {
    QString stored = value;
    stored.replace(u'|', u'/');
    if (perSource)
        stored.replace(u'@', u'/');
    if (stored != value && !result.replaced.contains(cell))
        result.replaced << cell;
    return stored;
}

QString ReplacedSeparatorsText(const ImportResult& result) {
    if (result.replaced.isEmpty())
        return QString();
    return QStringLiteral("Buňky %1 obsahují znak „|“ nebo „@“, kterým se oddělují uložené údaje "
                          "zákazníka; v osvědčení je nahrazen znakem „/“.")
        .arg(result.replaced.join(QStringLiteral(", ")));
}

// Marks the result as stopped. ImportProductionData checks this flag and then skips the notes and
// the closing warning.
void StopImport(const QString& reason, ImportResult& result) {
    const QString text = reason + QStringLiteral("\nData nebyla načtena; osvědčení zůstává beze změny.");
    result.stopped = true;
    result.messages << text;
    Prompt::Current().Message(text, ImportTitle(), PromptIcon::Error);
}

// A cell counts as empty when its trimmed text is empty. The added hint depends on the sheet and
// its cells. A sheet of only uncalculated formulas gets the strongest hint, then any listed cell
// that is uncalculated. Otherwise the user is asked to check that the right sheet was chosen.
bool CheckNeededCells(const ImportSheet& sheet, const QList<CellPosition>& cells, ImportResult& result) {
    QStringList empty;
    bool uncalculated = false;
    for (const CellPosition& position : cells) {
        const WorkbookCell cell = sheet.Cell(position.row, position.column);
        if (!cell.text.trimmed().isEmpty())
            continue;
        empty << CellName(position.row, position.column);
        uncalculated = uncalculated || cell.uncalculated;
    }
    if (empty.isEmpty())
        return true;
    QString reason = QStringLiteral("Na listu „%1“ jsou prázdné buňky, bez kterých data nelze načíst: %2.")
                         .arg(sheet.SheetName(), NameList(empty));
    const QString recalculate = QStringLiteral("(uložil jej program, který vzorce nepočítá); otevřete jej "
                                               "v tabulkovém procesoru, uložte a načtěte znovu.");
    if (sheet.OnlyUncalculated())
        reason += QStringLiteral("\nVšechny vyplněné buňky listu jsou vzorce bez uložených výsledků ") +
                  recalculate;
    else if (uncalculated)
        reason += QStringLiteral("\nSešit obsahuje vzorce bez uložených výsledků ") + recalculate;
    else
        reason += QStringLiteral("\nZkontrolujte, zda byl zvolen správný list.");
    StopImport(reason, result);
    return false;
}

// Flags cells that hold only spaces among the first count rows. Truly empty cells are not flagged,
// because counting stops at them.
bool CheckBlankSerials(const ImportSheet& sheet, int firstRow, int count, int column, ImportResult& result) {
    QStringList blank;
    for (int row = firstRow; row < firstRow + count; ++row) {
        const WorkbookCell cell = sheet.Cell(row, column);
        if (cell.type != WorkbookCellType::Error && !cell.text.isEmpty() && cell.text.trimmed().isEmpty())
            blank << CellName(row, column);
    }
    if (blank.isEmpty())
        return true;
    StopImport((blank.size() == 1 ? QStringLiteral("Buňka %1 obsahuje místo výrobního čísla jen mezery.")
                                  : QStringLiteral("Buňky %1 obsahují místo výrobního čísla jen mezery."))
                       .arg(NameList(blank)) +
                   QStringLiteral(" Výrobní číslo do ní zapište, nebo ji vymažte."),
               result);
    return false;
}

// The unit is cleared first, so every early return leaves a defined value. A missing field or an
// error cell passes here and fails later, in the grid step, with the cell's own message.
bool NormalizeResultUnit(const FieldCell& measure, QString& unit, ImportResult& result) {
    unit.clear();
    if (measure.error || measure.fields.isEmpty())
        return true; // the grid step reports the missing field
    const QString field = measure.fields.first();
    // A field of only spaces is kept as it is, not rejected.
    if (field.trimmed().isEmpty()) {
        unit = field;
        return true;
    }
    const int index = ImportActivityUnit(field);
    if (index < 0) {
        StopImport(QStringLiteral("Buňka %1 („%2“) nemá na prvním místě jednotku aktivity, kterou program "
                                  "zná (%3).")
                       .arg(measure.name, measure.text, KnownUnitsText()),
                   result);
        return false;
    }
    // A known unit is replaced by its listed spelling, so "kbq" is written the way
    // ActivityUnitText spells kBq.
    unit = ActivityUnitText(index);
    return true;
}

void NoteSources(const ImportSheet& sheet, const Certificate& certificate, const ImportOptions& options,
                 int firstRow, int count, int found, int column, ImportResult& result) {
    // Serial numbers as read, letter case folded for comparing.
    QStringList order; // folded serials in sheet order
    // Rows are keyed by the case-folded serial, so "ab1" and "AB1" are one serial. The first
    // spelling met is the one shown.
    QHash<QString, QList<int>> rows;
    QHash<QString, QString> spelling;
    QList<int> hidden;
    for (int row = firstRow; row < firstRow + count; ++row) {
        // A hidden row is counted even when its serial cell is empty or an error.
        if (sheet.IsRowHidden(row))
            hidden << row;
        const WorkbookCell cell = sheet.Cell(row, column);
        const QString serial = cell.text.trimmed();
        if (cell.type == WorkbookCellType::Error || serial.isEmpty())
            continue;
        const QString folded = serial.toCaseFolded();
        if (!rows.contains(folded)) {
            order << folded;
            spelling.insert(folded, serial);
        }
        rows[folded] << row;
    }

    QStringList repeated;
    for (const QString& folded : std::as_const(order))
        if (rows.value(folded).size() > 1)
            repeated
                << QStringLiteral("%1 (řádky %2)").arg(spelling.value(folded), RowList(rows.value(folded)));
    if (!repeated.isEmpty())
        result.notes << QStringLiteral("Na listu se opakují stejná výrobní čísla (bez ohledu na velká a malá "
                                       "písmena): %1. Osvědčení se stejným číslem ve dvou řádcích nelze "
                                       "uložit.")
                            .arg(repeated.mid(0, kNamed).join(QStringLiteral(", ")) +
                                 (repeated.size() > kNamed
                                      ? QStringLiteral(" a dalších %1").arg(repeated.size() - kNamed)
                                      : QString()));

    // The stored-serial lookup is optional. Serials that IsUnmarkedSerial accepts are not looked
    // up, and an empty list skips the callback with an empty success.
    if (options.findStoredSerials) {
        QStringList serials;
        for (const QString& folded : std::as_const(order))
            if (!IsUnmarkedSerial(spelling.value(folded)))
                serials << spelling.value(folded);
        const Result<SerialHits> hits = serials.isEmpty() ? Result<SerialHits>::Success(SerialHits{})
                                                          : options.findStoredSerials(serials);
        if (!hits.Ok()) {
            result.notes << QStringLiteral("Výrobní čísla nebylo možné porovnat s uloženými osvědčeními: %1")
                                .arg(hits.error);
        } else {
            const QString type = CertificateBinding::SplitSourceType(certificate.sourceType).type;
            const qint64 recordNumber = CertificateBinding::LeadingWholeNumber(certificate.recordNumber);
            QStringList stored;
            for (const QString& serial : std::as_const(serials)) {
                QStringList numbers;
                // Hits are looked up by the spelling passed in. A hit is skipped when its type
                // differs, when its ID equals this certificate's record number, or when its
                // certificate number was already listed.
                for (const SerialHit& hit : hits.value.value(serial)) {
                    if (CzechText::Compare(hit.P_S_type, type) != 0 || (hit.ID && *hit.ID == recordNumber) ||
                        numbers.contains(hit.P_Number))
                        continue;
                    numbers << hit.P_Number;
                }
                if (!numbers.isEmpty())
                    stored << QStringLiteral("%1 (řádek %2) v osvědčení č. %3")
                                  .arg(serial, RowList(rows.value(serial.toCaseFolded())), NameList(numbers));
            }
            if (!stored.isEmpty())
                result.notes
                    << QStringLiteral("Výrobní čísla jsou u typu zářiče %1 už uložena (bez ohledu na "
                                      "velká a malá písmena): %2.")
                           .arg(type, stored.mid(0, kNamed).join(QStringLiteral("; ")) +
                                          (stored.size() > kNamed
                                               ? QStringLiteral(" a dalších %1").arg(stored.size() - kNamed)
                                               : QString()));
        }
    }

    // The batch ends at the first empty cell; filled cells below it are not read.
    const int stopRow = firstRow + found;
    // stopRow is the first empty serial cell. For firstRow 7 and found 3, stopRow is 10. If B12 is
    // the next filled cell, the note names B10 and B12.
    const int next = sheet.NextFilledRow(column, stopRow);
    if (next > 0)
        result.notes << QStringLiteral("Buňka %1 je prázdná nebo sloučená, a tím seznam zdrojů končí: řádky "
                                       "za řádkem %2 nebyly načteny, ačkoli ve sloupci %3 jsou pod ní další "
                                       "vyplněné buňky (první je %4 „%5“).")
                            .arg(CellName(stopRow, column))
                            .arg(stopRow)
                            .arg(ColumnName(column), CellName(next, column), sheet.Cell(next, column).text);

    // Always set, including to zero, so the result reflects this import only.
    result.hiddenRows = int(hidden.size());
    if (!hidden.isEmpty())
        result.notes << QStringLiteral("Načteny byly i skryté řádky listu, celkem %1: %2.")
                            .arg(hidden.size())
                            .arg(RowList(hidden));
}

QString NotesText(const ImportResult& result) {
    return result.notes.join(QStringLiteral("\n\n"));
}

// Five adjacent cells of one row in the order of SourceFieldCells' members. The production import
// reads them as measure, leak, surface, visual and second leak, from D7 to H7.
SourceFieldCells ReadSourceFieldCells(const ImportSheet& sheet, int row, int column) {
    return {sheet.Fields(row, column), sheet.Fields(row, column + 1), sheet.Fields(row, column + 2),
            sheet.Fields(row, column + 3), sheet.Fields(row, column + 4)};
}

// The type is stored before the optional callback, so the callback sees it already set.
void ApplySourceType(Certificate& certificate, const QString& type, const ImportOptions& options) {
    certificate.sourceType = type;
    if (options.applySourceType)
        options.applySourceType(certificate, type);
}

// Counts down from firstRow until the first cell with empty text. Rows 7 to 9 filled and row 10
// empty give 3.
int CountSheetSources(const ImportSheet& sheet, int firstRow, int column) {
    int count = 0;
    while (!sheet.IsEmpty(firstRow + count, column))
        ++count;
    return count;
}

int FittingSources(int found, bool twoRow) {
    // Two-row layout uses two grid rows per source, so capacity is halved, and an odd last row is
    // left unused.
    const int capacity = twoRow ? MeasurementGrid::kLastDataRow / 2 : MeasurementGrid::kLastDataRow;
    return qMin(found, capacity);
}

void NoteLeftOutSources(int found, int fitted, ImportResult& result) {
    // Recorded even when zero. A warning appears only when sources were left out.
    result.leftOut = found - fitted;
    if (result.leftOut <= 0)
        return;
    const QString full = GridFullText(fitted, found);
    result.messages << full;
    Prompt::Current().Message(full, ImportTitle(), PromptIcon::Warning);
}
