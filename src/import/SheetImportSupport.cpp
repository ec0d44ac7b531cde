#include "import/SheetImportSupport.h"

#include "certificate/GridRules.h"
#include "certificate/Prompt.h"
#include "store/MeasurementData.h"

namespace {
// The sheet chooser's choice, kept from one import to the next while the program runs.
int g_lastChosenSheet = 0;

// The last grid row a source may start on so that all its rows fit.
int LastSourceRow(bool twoRow) {
    return twoRow ? MeasurementGrid::kLastDataRow - 1 : MeasurementGrid::kLastDataRow;
}

// The warning for sources that do not fit the grid.
QString GridFullText(int fitted, int count) {
    return QStringLiteral(
               "List obsahuje %1 zdrojů, do tabulky měření se jich vejde jen %2; další zdroje nebyly "
               "načteny.")
        .arg(count)
        .arg(fitted);
}

} // namespace

QString ImportTitle() {
    return QStringLiteral("Načtení dat z výroby");
}

QString CellName(int row, int column) {
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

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

bool FieldCell::Field(int index, QString& value, QString& failure) const {
    if (error) {
        failure = QStringLiteral("Buňka %1 obsahuje chybovou hodnotu „%2“.").arg(name, text);
        return false;
    }
    if (index < 0 || index >= fields.size()) {
        failure = text.isEmpty()
                      ? QStringLiteral("Buňka %1 je prázdná, chybí v ní %2. údaj ukončený znakem „;“.")
                            .arg(name)
                            .arg(index + 1)
                      : QStringLiteral("Buňka %1 („%2“) nemá %3. údaj ukončený znakem „;“.")
                            .arg(name, text)
                            .arg(index + 1);
        return false;
    }
    value = fields.at(index);
    return true;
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
    if (!error.isEmpty()) {
        result.messages << error;
        Prompt::Current().Message(error, ImportTitle(), PromptIcon::Error);
        return false;
    }
    m_sheetName = m_workbook->SheetName(m_sheet);
    result.sheet = m_sheet;
    return true;
}

WorkbookCell ImportSheet::Cell(int row, int column) const {
    return m_workbook ? m_workbook->Cell(m_sheet, row, column) : WorkbookCell{};
}

bool ImportSheet::Text(int row, int column, QString& text, QString& failure) const {
    const WorkbookCell cell = Cell(row, column);
    if (cell.type == WorkbookCellType::Error) {
        failure =
            QStringLiteral("Buňka %1 obsahuje chybovou hodnotu „%2“.").arg(CellName(row, column), cell.text);
        return false;
    }
    text = cell.text;
    return true;
}

bool ImportSheet::IsEmpty(int row, int column) const {
    return Cell(row, column).text.isEmpty();
}

FieldCell ImportSheet::Fields(int row, int column) const {
    const WorkbookCell cell = Cell(row, column);
    FieldCell fields;
    fields.name = CellName(row, column);
    fields.text = cell.text;
    fields.error = cell.type == WorkbookCellType::Error;
    if (!fields.error) {
        // Only text terminated by ";" is a field; what follows the last ";" is not.
        QStringList parts = cell.text.split(u';');
        parts.removeLast();
        fields.fields = parts;
    }
    return fields;
}

void SetSealedCount(Certificate& certificate, int count) {
    const QString text = QString::number(count);
    if (certificate.sealedCount == text)
        return;
    certificate.sealedCount = text;
    GridRules::RenumberSources(certificate.grid, text, certificate.twoRow);
}

void SetTwoRowSwitch(Certificate& certificate, bool twoRow, int count, ImportResult& result) {
    if (certificate.twoRow == twoRow)
        return;
    certificate.twoRow = twoRow;
    result.beeps = GridRules::SetTwoRowLayout(certificate.grid, twoRow, count);
}

void SetGridCell(Certificate& certificate, int row, int column, const QString& text) {
    certificate.grid.setCell(row, column, SanitizeCellText(text));
}

int SourceGridRow(int source, int count, bool twoRow, ImportResult& result) {
    const int row = 1 + (source - 1) * (twoRow ? 2 : 1);
    if (row <= LastSourceRow(twoRow))
        return row;
    const QString full = GridFullText(source - 1, count);
    result.messages << full;
    Prompt::Current().Message(full, ImportTitle(), PromptIcon::Warning);
    return 0;
}

SourceFieldCells ReadSourceFieldCells(const ImportSheet& sheet, int row, int column) {
    return {sheet.Fields(row, column), sheet.Fields(row, column + 1), sheet.Fields(row, column + 2),
            sheet.Fields(row, column + 3), sheet.Fields(row, column + 4)};
}

void ApplySourceType(Certificate& certificate, const QString& type, const ImportOptions& options) {
    certificate.sourceType = type;
    if (options.applySourceType)
        options.applySourceType(certificate, type);
}

int ImportSourceCount(const ImportSheet& sheet, int firstRow, int column, Certificate& certificate,
                      ImportResult& result) {
    int count = 0;
    while (!sheet.IsEmpty(firstRow + count, column))
        ++count;
    result.count = count;
    SetSealedCount(certificate, count);
    return count;
}
