#include "import/ProductionImport.h"

#include "certificate/NumberFormat.h"
#include "certificate/Prompt.h"
#include "import/ImportSteps.h"

namespace {

// Sheet layout: header cells in row 2, one source a row from row 7, common cells in row 7.
constexpr int kHeaderRow = 2;
constexpr int kFirstSourceRow = 7;
constexpr int kTypeColumn = 2;       // B
constexpr int kActivityColumn = 5;   // E
constexpr int kOrderColumn = 9;      // I
constexpr int kSerialColumn = 2;     // B
constexpr int kResultColumn = 3;     // C
constexpr int kMeasureColumn = 4;    // D, then leak test E, surface test F, visual check G
constexpr int kSecondLeakColumn = 8; // H: number; date

// The import of one sheet, step by step; each step returns false with a failure text.
class ProductionSteps : ImportSteps {
public:
    using ImportSteps::ImportSteps;

    bool Run() {
        if (!Prepare())
            return false;
        return Step(ImportStep::SourceType, [this] { return SourceType(); }) &&
               Step(ImportStep::Order, [this] { return Order(); }) &&
               Step(ImportStep::Activity, [this] { return Activity(); }) &&
               Step(ImportStep::Count, [this] { return Count(); }) &&
               Step(ImportStep::TwoRow, [this] { return TwoRow(); }) &&
               Step(ImportStep::Grid, [this] { return Grid(); });
    }

private:
    // Checks, before anything is written, that the sheet has what the import needs: the header
    // cells, the common cells and the results of the sources, and a nominal activity in a unit of
    // the list. False when the import stops.
    bool Prepare() {
        const WorkbookCell second = m_sheet.Cell(kFirstSourceRow, kSecondLeakColumn);
        CountSources(kFirstSourceRow, kSerialColumn,
                     second.type != WorkbookCellType::Error && second.text.size() > 2);
        QList<CellPosition> needed{
            {kHeaderRow, kTypeColumn}, {kHeaderRow, kActivityColumn}, {kHeaderRow, kOrderColumn}};
        if (m_sheet.Cell(kFirstSourceRow + m_found, kSerialColumn).uncalculated)
            needed.append({kFirstSourceRow + m_found, kSerialColumn});
        if (m_count > 0) {
            for (int column = kMeasureColumn; column < kSecondLeakColumn; ++column)
                needed.append({kFirstSourceRow, column});
            for (int k = 0; k < m_count; ++k)
                needed.append({kFirstSourceRow + k, kResultColumn});
        }
        if (!CheckBlankSerials(m_sheet, kFirstSourceRow, m_count, kSerialColumn, m_result) ||
            !CheckNeededCells(m_sheet, needed, m_result))
            return false;
        const WorkbookCell activity = m_sheet.Cell(kHeaderRow, kActivityColumn);
        if (activity.type != WorkbookCellType::Error) {
            const QString cell = CellName(kHeaderRow, kActivityColumn);
            QString problem;
            if (!SplitActivityWithUnit(activity.text, m_activity, m_unit) && m_unit < 0)
                problem =
                    QStringLiteral("Buňka %1 („%2“) nemá nominální aktivitu s jednotkou, kterou program "
                                   "zná (%3).")
                        .arg(cell, activity.text, KnownUnitsText());
            else
                problem = NominalActivityProblem(cell, activity.text, m_activity);
            if (!problem.isEmpty()) {
                StopImport(problem, m_result);
                return false;
            }
        }
        if (m_count > 0 &&
            !NormalizeResultUnit(m_sheet.Fields(kFirstSourceRow, kMeasureColumn), m_resultUnit, m_result))
            return false;
        return true;
    }

public:
    // What the operator should check about the sources read.
    void Notes() {
        NoteSources(m_sheet, m_c, m_options, kFirstSourceRow, m_count, m_found, kSerialColumn, m_result);
    }

private:
    template <typename F> bool Step(ImportStep step, F run) {
        m_wrote = false;
        const bool ok = run();
        if (m_wrote)
            m_result.filled << step;
        if (!ok) {
            m_result.failed << step;
            m_result.failures << m_failure;
        }
        return ok;
    }

    // The text read, or false with the failure noted.
    bool Take(const Result<QString>& read, QString& text) {
        if (!read) {
            m_failure = read.error;
            return false;
        }
        text = read.value;
        return true;
    }

    bool SourceType() {
        QString type;
        if (!Take(m_sheet.Text(kHeaderRow, kTypeColumn), type))
            return false;
        ApplySourceType(m_c, type, m_options);
        m_wrote = true;
        return true;
    }

    bool Order() {
        if (!Take(m_sheet.Text(kHeaderRow, kOrderColumn), m_c.order))
            return false;
        m_wrote = true;
        return true;
    }

    // "370 kBq": the activity as read before the unit ("370 ") and the unit; checked in Prepare.
    bool Activity() {
        QString text;
        if (!Take(m_sheet.Text(kHeaderRow, kActivityColumn), text))
            return false;
        m_c.activityUnit = m_unit;
        m_c.activity = m_activity;
        m_wrote = true;
        return true;
    }

    bool Count() {
        WriteCount();
        m_wrote = true;
        return true;
    }

    bool TwoRow() {
        QString second;
        if (!Take(m_sheet.Text(kFirstSourceRow, kSecondLeakColumn), second))
            return false;
        SetTwoRowSwitch(m_c, second.size() > 2, m_count, m_result);
        m_wrote = true;
        return true;
    }

    // Writes one grid cell from a field of a common cell; false when the field is missing.
    bool FromField(const FieldCell& cell, int index, int row, int column) {
        QString value;
        if (!Take(cell.Field(index), value))
            return false;
        SetGridCell(m_c, row, column, value);
        m_wrote = true;
        return true;
    }

    bool Grid() {
        const SourceFieldCells cells = ReadSourceFieldCells(m_sheet, kFirstSourceRow, kMeasureColumn);
        const FieldCell& measure = cells.measure;
        const bool twoRow = m_c.twoRow;
        ClearImportedGrid(m_c, m_count);
        return ForEachSource(kFirstSourceRow, [&](int sheetRow, int r) {
            QString serial;
            QString result;
            QString resultUnit;
            if (!Take(m_sheet.Text(sheetRow, kSerialColumn), serial))
                return false;
            SetGridCell(m_c, r, 1, serial);
            m_wrote = true;
            if (!Take(m_sheet.Text(sheetRow, kResultColumn), result) || !Take(measure.Field(0), resultUnit))
                return false;
            SetGridCell(m_c, r, 3, NormalizeDecimal(result) + u' ' + m_resultUnit);
            if (!FromField(measure, 1, r, 2) || !FromField(measure, 2, r, 4) ||
                !FromField(cells.leak, 0, r, 5) || !FromField(cells.leak, 1, r, 6) ||
                !FromField(cells.surface, 0, r, 7) || !FromField(cells.surface, 1, r, 8) ||
                !FromField(cells.visual, 0, r, 9))
                return false;
            if (twoRow &&
                (!FromField(cells.secondLeak, 0, r + 1, 5) || !FromField(cells.secondLeak, 1, r + 1, 6)))
                return false;
            return true;
        });
    }

    QString m_failure;
    QString m_activity;
    int m_unit = 0;
    QString m_resultUnit; // the first field of D7 as the unit list spells it
};

} // namespace

ImportResult ImportProductionData(const QString& path, Certificate& certificate,
                                  const ImportOptions& options) {
    ImportResult result;
    ImportSheet sheet;
    if (!sheet.Open(path, result))
        return result;
    ProductionSteps steps(sheet, certificate, options, result);
    result.complete = steps.Run();
    if (result.stopped)
        return result;
    steps.Notes();
    // One warning at the end: the step that failed, then what the operator should check.
    QStringList parts;
    if (!result.complete)
        parts << result.failures.last() +
                     QStringLiteral("\nNačítání dat bylo ukončeno; údaje načtené do té doby zůstávají "
                                    "v osvědčení.");
    if (!result.notes.isEmpty())
        parts << NotesText(result);
    if (!parts.isEmpty()) {
        const QString text = parts.join(QStringLiteral("\n\n"));
        result.messages << text;
        Prompt::Current().Message(text, ImportTitle(), PromptIcon::Warning);
    }
    return result;
}
