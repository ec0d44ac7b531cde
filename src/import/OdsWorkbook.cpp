/*
 * Reads OpenDocument spreadsheets from a zip archive. Open rejects encrypted packages through the
 * manifest, then scans content.xml once for the table names; a workbook without tables counts as
 * damaged. ReadSheet reopens content.xml, skips to the table at the given position and streams its
 * rows. It expands row and column repeat counts into ranges added to the WorkbookSheet, clamped to
 * its row and column limits. ReadCell turns each cell's value-type attributes into a typed
 * WorkbookCell, with ReadCellText supplying the shown text.
 */
#include "import/OdsWorkbook.h"

#include "import/WorkbookCellText.h"
#include "import/WorkbookSheet.h"
#include "import/WorkbookZip.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

const QString kContentPart = QStringLiteral("content.xml");
constexpr QLatin1String TableNamespace("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
constexpr QLatin1String OfficeNamespace("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
constexpr QLatin1String TextNamespace("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// Compares the local name and namespace URI, so the prefix the file uses does not matter.
bool IsElement(const QXmlStreamReader& xml, QLatin1String nameSpace, QLatin1String name) {
    return xml.name() == name && xml.namespaceUri() == nameSpace;
}

// A repeat count, kept within the sheet so that a claimed million costs nothing more than one.
long long Repeat(const QXmlStreamReader& xml, QLatin1String attribute, int limit) {
    // A missing or unparsable attribute reads as 0 and is raised to 1, so a plain row or cell
    // counts once; a count above the limit becomes the limit.
    const long long count = xml.attributes().value(TableNamespace, attribute).toLongLong();
    return std::clamp<long long>(count, 1, limit);
}

// The text of a cell: its paragraphs joined by line breaks, with spaces, tabs and breaks of the
// text elements; notes and drawings are no part of it. Reads to the cell's end element.
QString ReadCellText(QXmlStreamReader& xml) {
    // A cell holds at most 32767 characters; space counts could claim far more.
    constexpr qsizetype kMaxText = 32767;
    QString text;
    int paragraphs = 0;
    // Counts elements opened inside the cell; the cell's own end element arrives at depth 0 and
    // ends the loop.
    int depth = 0;
    int paragraphDepth = -1; // depth of the open paragraph, -1 outside one
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            // A paragraph closes only at its own end element, so spans nested inside keep it open.
            if (depth == paragraphDepth)
                paragraphDepth = -1;
            if (depth-- == 0)
                break;
            continue;
        }
        if (xml.isCharacters()) {
            // Character data counts only inside a paragraph, which drops whitespace between
            // elements; appending stops once the limit is reached.
            if (paragraphDepth >= 0 && text.size() < kMaxText)
                text += xml.text();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        ++depth;
        if (xml.namespaceUri() == TextNamespace) {
            if (xml.name() == QLatin1String("p") || xml.name() == QLatin1String("h")) {
                // A paragraph nested in an open one adds no line; each later top-level paragraph
                // is preceded by a line break, so paragraphs "a" and "b" give "a\nb".
                if (paragraphDepth < 0) {
                    if (paragraphs++ > 0)
                        text += QLatin1Char('\n');
                    paragraphDepth = depth;
                }
            } else if (xml.name() == QLatin1String("s")) {
                // text:s stands for c spaces, one when c is missing, clamped to 1..1000: c="3"
                // adds three spaces.
                const int count =
                    std::clamp(xml.attributes().value(TextNamespace, QLatin1String("c")).toInt(), 1, 1000);
                if (text.size() < kMaxText)
                    text += QString(count, QLatin1Char(' '));
            } else if (xml.name() == QLatin1String("tab")) {
                // Tabs and breaks are not checked against the limit; the final trim cuts any
                // excess.
                text += QLatin1Char('\t');
            } else if (xml.name() == QLatin1String("line-break")) {
                text += QLatin1Char('\n');
            }
            continue;
        }
        // office:annotation, draw:frame and the like
        xml.skipCurrentElement();
        // skipCurrentElement consumes the element through its end element, so no end event will
        // undo this depth; it is undone here.
        --depth;
    }
    // Trims whatever the last chunk, tab or break added beyond the limit.
    return text.left(kMaxText);
}

// "PT12H30M05S" -> seconds; -1 when not a duration.
long long ParseDuration(const QString& text) {
    // Optional days, an optional T, then hours, minutes and seconds with an optional fraction.
    static const QRegularExpression pattern(
        QStringLiteral("^-?P(?:(\\d+)D)?T?(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+(?:\\.\\d*)?)S)?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return -1;
    // Each group is cut to its first 9 characters (12 for seconds) before conversion;
    // "PT12H30M05S" gives 12*3600 + 30*60 + 5 = 45005.
    const long long seconds =
        match.captured(1).left(9).toLongLong() * 86400 + match.captured(2).left(9).toLongLong() * 3600 +
        match.captured(3).left(9).toLongLong() * 60 + qRound64(match.captured(4).left(12).toDouble());
    return seconds;
}

// Reads one table:table-cell to its end element.
WorkbookCell ReadCell(QXmlStreamReader& xml) {
    // Copied before ReadCellText moves the reader past the cell's start element, after which
    // xml.attributes() no longer describes the cell.
    const QXmlStreamAttributes attributes = xml.attributes();
    const QString type = attributes.value(OfficeNamespace, QLatin1String("value-type")).toString();
    // The error flag comes from an extension namespace's value-type, separate from the office
    // value-type.
    const bool isError =
        attributes.value(
            QLatin1String("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"),
            QLatin1String("value-type")) == QLatin1String("error");
    const bool formula = attributes.hasAttribute(TableNamespace, QLatin1String("formula"));
    // Read for every cell, because it also consumes the cell up to its end element.
    const QString text = ReadCellText(xml);
    if (isError)
        return WorkbookErrorCell(text);
    // A formula with no shown text and no saved result counts as uncalculated. A string type or
    // any value attribute means a result was saved, so a float formula with office:value="0" and
    // empty text is read as the number.
    if (formula && text.isEmpty() &&
        (type.isEmpty() || (type != QLatin1String("string") &&
                            !attributes.hasAttribute(OfficeNamespace, QLatin1String("value")) &&
                            !attributes.hasAttribute(OfficeNamespace, QLatin1String("date-value")) &&
                            !attributes.hasAttribute(OfficeNamespace, QLatin1String("time-value")) &&
                            !attributes.hasAttribute(OfficeNamespace, QLatin1String("boolean-value"))))) {
        // A formula saved without its result (by a writer that does not calculate).
        WorkbookCell cell;
        cell.uncalculated = true;
        return cell;
    }
    // Numeric types take office:value; an unparsable value falls back to the shown text.
    if (type == QLatin1String("float") || type == QLatin1String("percentage") ||
        type == QLatin1String("currency")) {
        bool ok = false;
        const double value = attributes.value(OfficeNamespace, QLatin1String("value")).toDouble(&ok);
        if (!ok)
            return WorkbookTextCell(text);
        WorkbookCell cell = WorkbookNumberCell(value);
        // The percent flag marks the number as percentage-formatted.
        cell.percent = type == QLatin1String("percentage");
        return cell;
    }
    if (type == QLatin1String("date")) {
        const WorkbookCell cell =
            WorkbookIsoDateCell(attributes.value(OfficeNamespace, QLatin1String("date-value")).toString());
        // When the ISO date conversion gives an empty cell, the shown text is kept instead.
        return cell.IsEmpty() ? WorkbookTextCell(text) : cell;
    }
    if (type == QLatin1String("time")) {
        const long long seconds =
            ParseDuration(attributes.value(OfficeNamespace, QLatin1String("time-value")).toString());
        if (seconds < 0)
            return WorkbookTextCell(text);
        // A duration under one day becomes a time-only date cell whose number is the fraction of a
        // day: 45005 s gives 45005 / 86400 ≈ 0.5209.
        if (seconds < 86400)
            return WorkbookCell{WorkbookCellType::Date, WorkbookDateTimeText(QDate(), int(seconds)),
                                seconds / 86400.0};
        // A day or more is treated as a serial date-time of that many days.
        return WorkbookSerialDateCell(seconds / 86400.0, false);
    }
    if (type == QLatin1String("boolean"))
        return WorkbookBooleanCell(attributes.value(OfficeNamespace, QLatin1String("boolean-value")) ==
                                   QLatin1String("true"));
    // A string-value attribute, when present, wins over the paragraph text, even if it is empty.
    if (type == QLatin1String("string")) {
        const QStringView value = attributes.value(OfficeNamespace, QLatin1String("string-value"));
        return WorkbookTextCell(attributes.hasAttribute(OfficeNamespace, QLatin1String("string-value"))
                                    ? value.toString()
                                    : text);
    }
    // An unknown or missing type keeps non-empty text as text; otherwise the cell is empty.
    return text.isEmpty() ? WorkbookCell{} : WorkbookTextCell(text);
}

} // namespace

OdsWorkbook::OdsWorkbook(const QString& path) : Workbook(path) {}

OdsWorkbook::~OdsWorkbook() = default;

WorkbookOpenResult OdsWorkbook::Open(const QString& path, std::unique_ptr<WorkbookZip> zip) {
    QString detail;
    WorkbookError error = WorkbookError::None;
    QByteArray manifest;
    // The raw manifest is searched for "encryption-data"; a missing or unreadable manifest does
    // not stop the opening.
    if (zip->Contains(QStringLiteral("META-INF/manifest.xml")) &&
        zip->ReadEntry(QStringLiteral("META-INF/manifest.xml"), manifest, error, detail) &&
        manifest.contains("encryption-data"))
        return WorkbookOpenFailure(WorkbookError::Encrypted, path);

    std::unique_ptr<OdsWorkbook> workbook(new OdsWorkbook(path));
    // The archive must be moved in before ReadSheetNames, which reads through m_zip.
    workbook->m_zip = std::move(zip);
    error = workbook->ReadSheetNames(detail);
    if (error != WorkbookError::None)
        return WorkbookOpenFailure(error, path, detail);
    if (workbook->m_sheetNames.isEmpty())
        return WorkbookOpenFailure(WorkbookError::Damaged, path, QStringLiteral("sešit nemá žádný list"));
    WorkbookOpenResult result;
    result.workbook = std::move(workbook);
    return result;
}

WorkbookError OdsWorkbook::ReadSheetNames(QString& detail) {
    WorkbookError error = WorkbookError::None;
    std::unique_ptr<QIODevice> entry = m_zip->OpenEntry(kContentPart, error, detail);
    if (!entry)
        return error;
    QXmlStreamReader xml(entry.get());
    bool inSpreadsheet = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Only direct children of office:spreadsheet are examined; each is skipped whole, so table
        // contents are not parsed here and nested tables are not counted.
        if (xml.isStartElement() && IsElement(xml, OfficeNamespace, QLatin1String("spreadsheet"))) {
            inSpreadsheet = true;
        } else if (xml.isEndElement() && IsElement(xml, OfficeNamespace, QLatin1String("spreadsheet"))) {
            // The end of the spreadsheet element ends the scan; the rest of content.xml is not
            // read.
            break;
        } else if (inSpreadsheet && xml.isStartElement()) {
            // A table without a name attribute adds an empty name, keeping the names aligned with
            // table positions.
            if (IsElement(xml, TableNamespace, QLatin1String("table")))
                m_sheetNames.append(xml.attributes().value(TableNamespace, QLatin1String("name")).toString());
            xml.skipCurrentElement();
        }
    }
    // Reports a read or parse error of content.xml, or None when the scan succeeded.
    return m_zip->XmlError(entry.get(), xml, kContentPart, detail);
}

// Returns an empty string on success, otherwise the error text for the workbook's path.
QString OdsWorkbook::ReadSheet(int index, WorkbookSheet& sheet) {
    QString detail;
    WorkbookError error = WorkbookError::None;
    std::unique_ptr<QIODevice> entry = m_zip->OpenEntry(kContentPart, error, detail);
    if (!entry)
        return WorkbookErrorText(error, m_path, detail);
    QXmlStreamReader xml(entry.get());

    // Find the table at the position among the spreadsheet's tables.
    bool inSpreadsheet = false;
    int tables = 0;
    bool found = false;
    while (!found && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && IsElement(xml, OfficeNamespace, QLatin1String("spreadsheet")))
            inSpreadsheet = true;
        else if (inSpreadsheet && xml.isStartElement()) {
            // Tables are counted in document order from 0; the one at index stops the search with
            // the reader on its start element, and every other child is skipped whole.
            if (IsElement(xml, TableNamespace, QLatin1String("table")) && tables++ == index)
                found = true;
            else
                xml.skipCurrentElement();
        }
    }

    // Sheet row of the next table-row element, 1-based; long long so large repeat counts cannot
    // overflow it.
    long long row = 1;
    // Counts open grouping elements such as row groups and header rows; the table's end element
    // arrives at depth 0.
    int depth = 0;
    // Filled cells of the current row as column ranges, buffered until the row ends and then added
    // once for the row's whole repeat range.
    struct Span {
        int first;
        int last;
        WorkbookCell cell;
    };
    std::vector<Span> spans;
    while (found && !xml.atEnd() && row <= WorkbookSheet::kMaxRow) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (depth-- == 0)
                break; // the end of the table
            continue;
        }
        if (!xml.isStartElement())
            continue;
        // Elements of other namespaces, column definitions and shapes are skipped whole; they hold
        // no cells.
        if (xml.namespaceUri() != TableNamespace || xml.name() == QLatin1String("table-column") ||
            xml.name() == QLatin1String("shapes")) {
            xml.skipCurrentElement();
            continue;
        }
        if (xml.name() != QLatin1String("table-row")) {
            ++depth; // row groups, header rows
            continue;
        }
        const long long rows = Repeat(xml, QLatin1String("number-rows-repeated"), WorkbookSheet::kMaxRow);
        const QXmlStreamAttributes rowAttributes = xml.attributes();
        const QStringView visibility = rowAttributes.value(TableNamespace, QLatin1String("visibility"));
        // A row with any visibility other than "visible" marks its whole repeat range hidden,
        // clamped to the last row.
        if (!visibility.isEmpty() && visibility != QLatin1String("visible") && row <= WorkbookSheet::kMaxRow)
            sheet.AddHiddenRows(int(row), int(std::min<long long>(row + rows - 1, WorkbookSheet::kMaxRow)));
        long long column = 1;
        spans.clear();
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement())
                break; // the end of the row
            if (!xml.isStartElement())
                continue;
            // A covered cell, hidden by a merge, adds nothing but still advances the column by its
            // repeat count.
            const bool covered = IsElement(xml, TableNamespace, QLatin1String("covered-table-cell"));
            if (!covered && !IsElement(xml, TableNamespace, QLatin1String("table-cell"))) {
                xml.skipCurrentElement();
                continue;
            }
            const long long columns =
                Repeat(xml, QLatin1String("number-columns-repeated"), WorkbookSheet::kMaxColumn);
            if (covered) {
                xml.skipCurrentElement(); // merged away: empty, as in the spreadsheet application
            } else {
                const WorkbookCell cell = ReadCell(xml);
                // Empty cells add no range, but an uncalculated formula is kept though empty. A
                // cell at column 3 repeated 4 times gives the range 3..6; a range starting past
                // the last column is dropped and one running past it is cut.
                if ((!cell.IsEmpty() || cell.uncalculated) && column <= WorkbookSheet::kMaxColumn)
                    spans.push_back(Span{
                        int(column),
                        int(std::min<long long>(column + columns - 1, WorkbookSheet::kMaxColumn)), cell});
            }
            // The column advances by the full repeat count, even for skipped and empty cells.
            column += columns;
        }
        for (const Span& span : spans) {
            // A false return from Add means the sheet's filled-cell limit was passed; reading
            // stops with a too-large error naming the sheet.
            if (!sheet.Add(int(row), int(std::min<long long>(row + rows - 1, WorkbookSheet::kMaxRow)),
                           span.first, span.last, span.cell))
                return WorkbookErrorText(WorkbookError::TooLarge, m_path,
                                         QStringLiteral("list „%1“ má více než %2 vyplněných buněk")
                                             .arg(m_sheetNames.value(index))
                                             .arg(WorkbookSheet::kMaxCells));
        }
        // A row repeated 5 times at row 10 covers rows 10 to 14, and the next row element starts
        // at 15.
        row += rows;
    }
    // Passing the last row ends the reading without error, even though the rest of the XML is left
    // unread.
    if (!xml.hasError() && row > WorkbookSheet::kMaxRow)
        return QString(); // the rest lies beyond the last row
    // Otherwise a parse or read error of content.xml becomes the error text, and none gives an
    // empty string.
    error = m_zip->XmlError(entry.get(), xml, kContentPart, detail);
    return error == WorkbookError::None ? QString() : WorkbookErrorText(error, m_path, detail);
}
