#include "import/CustomerImport.h"

#include "certificate/NumberFormat.h"
#include "certificate/Prompt.h"
#include "import/ImportSteps.h"

namespace {

// Sheet layout: header cells in rows 2 to 4, one source a row from row 8, common cells in the
// first source row.
constexpr int kFirstSourceRow = 8;
enum Column { B = 2, C, D, E, F, G, H, I, J, K, L, M };

class CustomerSteps : ImportSteps {
public:
    using ImportSteps::ImportSteps;

    void Run() {
        if (!Prepare())
            return;
        Step(ImportStep::SourceType, [this] { SourceType(); });
        Step(ImportStep::Order, [this] { Set(2, M, m_c.order); });
        Step(ImportStep::Activity, [this] { Set(2, I, m_c.activity); });
        Step(ImportStep::Unit, [this] { Unit(); });
        Step(ImportStep::Tolerance, [this] { Tolerance(); });
        Step(ImportStep::Count, [this] { Count(); });
        Step(ImportStep::TwoRow, [this] { TwoRow(); });
        Step(ImportStep::Grid, [this] { Grid(); });
        Step(ImportStep::Segments, [this] { Segments(); });
    }

private:
    // Checks, before anything is written, that the sheet has the header cells and, with sources,
    // their common cells, and that the unit is one of the list. False when the import stops.
    bool Prepare() {
        const WorkbookCell second = m_sheet.Cell(kFirstSourceRow, L);
        CountSources(kFirstSourceRow, F, second.type != WorkbookCellType::Error && second.text.size() > 2);
        QList<CellPosition> needed{{2, C}, {2, I}, {2, J}, {2, M}};
        if (m_sheet.Cell(kFirstSourceRow + m_found, F).uncalculated)
            needed.append({kFirstSourceRow + m_found, F});
        if (m_count > 0) {
            for (int column = H; column <= K; ++column)
                needed.append({kFirstSourceRow, column});
            // A blank measured value stands for the nominal activity; a formula without its
            // result is not blank.
            for (int k = 0; k < m_count; ++k)
                if (m_sheet.Cell(kFirstSourceRow + k, G).uncalculated)
                    needed.append({kFirstSourceRow + k, G});
        }
        if (!CheckBlankSerials(m_sheet, kFirstSourceRow, m_count, F, m_result) ||
            !CheckNeededCells(m_sheet, needed, m_result))
            return false;
        // The nominal activity by the rule of the production import; an error value is reported by
        // its step.
        const WorkbookCell activity = m_sheet.Cell(2, I);
        if (activity.type != WorkbookCellType::Error) {
            const QString problem = NominalActivityProblem(CellName(2, I), activity.text, activity.text);
            if (!problem.isEmpty()) {
                StopImport(problem, m_result);
                return false;
            }
        }
        const WorkbookCell unit = m_sheet.Cell(2, J);
        if (unit.type != WorkbookCellType::Error) { // else the unit step reports it
            m_unit = ImportActivityUnit(unit.text);
            if (m_unit < 0) {
                StopImport(QStringLiteral("Buňka %1 („%2“) nemá jednotku aktivity, kterou program zná (%3).")
                               .arg(CellName(2, J), unit.text, KnownUnitsText()),
                           m_result);
                return false;
            }
        }
        return m_count == 0 ||
               NormalizeResultUnit(m_sheet.Fields(kFirstSourceRow, H), m_resultUnit, m_result);
    }

public:
    // What the operator should check about the sources read.
    void Notes() { NoteSources(m_sheet, m_c, m_options, kFirstSourceRow, m_count, m_found, F, m_result); }

private:
    template <typename F> void Step(ImportStep step, F run) {
        m_wrote = false;
        m_stepFailed = false;
        run();
        if (m_wrote)
            m_result.filled << step;
        if (m_stepFailed)
            m_result.failed << step;
    }

    void Fail(const QString& failure) {
        m_stepFailed = true;
        if (!m_result.failures.contains(failure))
            m_result.failures << failure;
    }

    // The cell's text, or false (the failure noted) for an error value.
    bool Read(int row, int column, QString& text) {
        const Result<QString> read = m_sheet.Text(row, column);
        if (read) {
            text = read.value;
            return true;
        }
        Fail(read.error);
        return false;
    }

    void Set(int row, int column, QString& field) {
        if (Read(row, column, field))
            m_wrote = true;
    }

    bool Field(const FieldCell& cell, int index, QString& value) {
        const Result<QString> read = cell.Field(index);
        if (read) {
            value = read.value;
            return true;
        }
        Fail(read.error);
        return false;
    }

    void GridFromField(const FieldCell& cell, int index, int row, int column) {
        QString value;
        if (Field(cell, index, value)) {
            SetGridCell(m_c, row, column, value);
            m_wrote = true;
        }
    }

    void SourceType() {
        QString type;
        if (!Read(2, C, type))
            return;
        ApplySourceType(m_c, type, m_options);
        m_wrote = true;
    }

    // The unit of the list that J2 names; checked in Prepare.
    void Unit() {
        QString text;
        if (!Read(2, J, text))
            return;
        m_c.activityUnit = m_unit;
        m_wrote = true;
    }

    // The tolerance as the operator sees it: a percentage-formatted 0.1 is "10 %".
    void Tolerance() {
        if (!Read(3, C, m_toleranceText))
            return;
        m_toleranceText = ToleranceText(m_sheet.Cell(3, C));
        m_toleranceRead = true;
        m_c.tolerance = ToleranceDigits(m_toleranceText);
        m_wrote = true;
    }

    void Count() {
        WriteCount();
        m_wrote = true;
    }

    void TwoRow() {
        QString second;
        if (!Read(kFirstSourceRow, L, second))
            return;
        SetTwoRowSwitch(m_c, second.size() > 2, m_count, m_result);
        m_wrote = true;
    }

    // Adds a source's reference to a per-source list; a reference that cannot be read leaves an
    // empty entry, so the entries of later sources keep their positions.
    void Append(QString& list, int row, int column) {
        QString value;
        Read(row, column, value);
        list += SegmentValue(value, true, CellName(row, column), m_result) + u'@';
    }

    void Grid() {
        const SourceFieldCells cells = ReadSourceFieldCells(m_sheet, kFirstSourceRow, H);
        const bool twoRow = m_c.twoRow;
        ClearImportedGrid(m_c, m_count);
        ForEachSource(kFirstSourceRow, [&](int sheetRow, int r) {
            QString serial;
            if (Read(sheetRow, F, serial)) {
                SetGridCell(m_c, r, 1, serial);
                m_wrote = true;
            }
            const WorkbookCell measured = m_sheet.Cell(sheetRow, G);
            QString result;
            bool resultRead = true;
            if (!measured.text.isEmpty()) {
                resultRead = Read(sheetRow, G, result);
                result = NormalizeDecimal(result);
            } else {
                // No measured value: the nominal activity stands in, the tolerance text below it.
                result = m_c.activity;
                if (twoRow && m_toleranceRead)
                    SetGridCell(m_c, r + 1, 3, m_toleranceText);
            }
            if (resultRead) {
                SetGridCell(m_c, r, 3, result);
                m_wrote = true;
            }
            Append(m_listMat, sheetRow, B);
            Append(m_listKom, sheetRow, C);
            Append(m_listKpos, sheetRow, D);
            Append(m_listBestPos, sheetRow, E);
            QString resultUnit;
            if (resultRead && Field(cells.measure, 0, resultUnit))
                SetGridCell(m_c, r, 3, m_c.grid.cell(r, 3) + u' ' + m_resultUnit);
            GridFromField(cells.measure, 1, r, 2);
            GridFromField(cells.measure, 2, r, 4);
            GridFromField(cells.leak, 0, r, 5);
            GridFromField(cells.leak, 1, r, 6);
            GridFromField(cells.surface, 0, r, 7);
            GridFromField(cells.surface, 1, r, 8);
            GridFromField(cells.visual, 0, r, 9);
            if (twoRow) {
                GridFromField(cells.secondLeak, 0, r + 1, 5);
                GridFromField(cells.secondLeak, 1, r + 1, 6);
            }
        });
    }

    // A "|" would start a segment of its own on reading.
    void Segment(CustomerTag tag, const QString& value) {
        QString stored = value;
        stored.replace(u'|', u'/');
        m_c.tagSegments[size_t(tag)] = MakeTagSegment(tag, stored);
        m_wrote = true;
    }

    // A segment from a cell; a cell that cannot be read leaves the segment as it was.
    void SegmentFromCell(CustomerTag tag, int row, int column) {
        QString value;
        if (Read(row, column, value))
            Segment(tag, SegmentValue(value, false, CellName(row, column), m_result));
    }

    void Segments() {
        Segment(CustomerTag::Kom, m_listKom);
        Segment(CustomerTag::Kpos, m_listKpos);
        Segment(CustomerTag::Mat, m_listMat);
        Segment(CustomerTag::XPno, QString());
        SegmentFromCell(CustomerTag::XDno, 3, H);
        SegmentFromCell(CustomerTag::XDat1, 4, M);
        QString date;
        if (Field(m_sheet.Fields(kFirstSourceRow, H), 2, date))
            Segment(CustomerTag::XDat2, SegmentValue(date, false, CellName(kFirstSourceRow, H), m_result));
        SegmentFromCell(CustomerTag::XSform, 3, J);
        Segment(CustomerTag::XStyp, m_c.nuclide);
        SegmentFromCell(CustomerTag::XAkt, 2, I);
        SegmentFromCell(CustomerTag::Best, 3, M);
        Segment(CustomerTag::BestPos, m_listBestPos);
        SegmentFromCell(CustomerTag::XProductCode, 2, C);
        Segment(CustomerTag::XOrderNoQtv, m_c.number + m_c.numberYear);
    }

    bool m_stepFailed = false;
    int m_unit = 0;
    QString m_resultUnit; // the first field of H in the first source row as the unit list spells it
    QString m_toleranceText;
    bool m_toleranceRead = false;
    // The per-source lists start empty at every import.
    QString m_listKom;
    QString m_listKpos;
    QString m_listMat;
    QString m_listBestPos;
};

} // namespace

ImportResult ImportCustomerData(const QString& path, Certificate& certificate, const ImportOptions& options) {
    ImportResult result;
    if (path.isEmpty()) {
        // A cancelled file dialog still shows the sheet chooser, empty; nothing is imported.
        ChooseSheet({});
        return result;
    }
    ImportSheet sheet;
    if (!sheet.Open(path, result))
        return result;
    CustomerSteps steps(sheet, certificate, options, result);
    steps.Run();
    if (result.stopped)
        return result;
    steps.Notes();
    result.complete = result.failed.isEmpty();
    // One warning at the end: what was skipped, and separators that were replaced.
    QStringList parts;
    if (!result.complete)
        parts << QStringLiteral("Některé údaje listu „%1“ nebylo možné načíst a byly vynechány:\n")
                         .arg(sheet.SheetName()) +
                     result.failures.join(u'\n');
    const QString replaced = ReplacedSeparatorsText(result);
    if (!replaced.isEmpty())
        parts << replaced;
    if (!result.notes.isEmpty())
        parts << NotesText(result);
    if (!parts.isEmpty()) {
        const QString text = parts.join(QStringLiteral("\n\n"));
        result.messages << text;
        Prompt::Current().Message(text, ImportTitle(), PromptIcon::Warning);
    }
    return result;
}
