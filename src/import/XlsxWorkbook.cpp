/*
 * Reads an Office Open XML workbook out of its zip package. Open finds the workbook part through
 * the package relationships. ReadWorkbookPart then collects the sheet names, each sheet's part and
 * the 1904 flag, and ReadStyles turns the styles part into per-style date and percent flags. The
 * shared strings part is only located at open; it is read on the first ReadSheet call, which then
 * streams one worksheet's cells into a WorkbookSheet. ResolvePart turns relationship targets into
 * full part names, and each part's XML errors are reported through WorkbookZip::XmlError.
 */
#include "import/XlsxWorkbook.h"

#include "import/WorkbookCellText.h"
#include "import/WorkbookSheet.h"
#include "import/WorkbookZip.h"

#include <QDir>
#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// One entry of a relationships part; the map that holds it is keyed by the entry's Id.
struct Relationship {
    QString type;
    QString target; // full part name inside the package
};

// "xl/workbook.xml" + "worksheets/sheet1.xml" -> "xl/worksheets/sheet1.xml"
QString ResolvePart(const QString& sourcePart, const QString& target) {
    // Targets are URIs, so percent escapes are decoded before the path is joined. A leading slash
    // makes the name relative to the package root.
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    if (decoded.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(decoded.mid(1));
    // A relative target is joined to the folder of the source part. The empty source used for the
    // package itself gives an empty folder, so "xl/workbook.xml" stays as written.
    const qsizetype slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
    QString part = QDir::cleanPath(folder + decoded);
    // cleanPath keeps leading ".." steps that climb above the root. They are dropped here so the
    // name stays inside the package: "../x.xml" from "a.xml" becomes "x.xml".
    while (part.startsWith(QLatin1String("../")))
        part = part.mid(3);
    return part;
}

// The relationships part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"
QString RelationshipsPart(const QString& part) {
    // With no slash, lastIndexOf gives -1, so the empty source used for the package yields
    // "_rels/.rels".
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Fills the map from a part's relationships. A part without a relationships entry is not an error
// and leaves the map unchanged. Targets marked External are skipped, and a repeated Id keeps the
// last entry read.
WorkbookError ReadRelationships(WorkbookZip& zip, const QString& sourcePart,
                                QHash<QString, Relationship>& into, QString& detail) {
    const QString part = RelationshipsPart(sourcePart);
    if (!zip.Contains(part))
        return WorkbookError::None;
    WorkbookError error = WorkbookError::None;
    std::unique_ptr<QIODevice> entry = zip.OpenEntry(part, error, detail);
    if (!entry)
        return error;
    QXmlStreamReader xml(entry.get());
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            if (attributes.value(QLatin1String("TargetMode")) != QLatin1String("External"))
                into.insert(attributes.value(QLatin1String("Id")).toString(),
                            Relationship{attributes.value(QLatin1String("Type")).toString(),
                                         ResolvePart(sourcePart,
                                                     attributes.value(QLatin1String("Target")).toString())});
        }
    }
    // Reached after the whole part is scanned. If a parse error is found midway, the entries read
    // before it stay in the map and the error is still returned.
    return zip.XmlError(entry.get(), xml, part, detail);
}

// Texts may carry characters escaped as _xHHHH_.
QString DecodeEscapes(QString text) {
    // Each _xHHHH_ sequence is seven characters long, and it is replaced only when four hex digits
    // are followed by the closing underscore; "a_x0041_b" becomes "aAb". After a replacement the
    // search resumes past the new character, so a decoded underscore never starts another escape.
    qsizetype at = text.indexOf(QLatin1String("_x"));
    while (at >= 0 && at + 7 <= text.size()) {
        bool ok = false;
        const ushort code = QStringView(text).mid(at + 2, 4).toUShort(&ok, 16);
        if (ok && text.at(at + 6) == QLatin1Char('_')) {
            text.replace(at, 7, QChar(code));
            at = text.indexOf(QLatin1String("_x"), at + 1);
        } else {
            // Not a valid escape, so the search skips past this "_x" and keeps looking.
            at = text.indexOf(QLatin1String("_x"), at + 2);
        }
    }
    return text;
}

// The text of a string item (<si> or <is>): its <t> runs, without phonetic runs.
QString ReadStringItem(QXmlStreamReader& xml) {
    QString text;
    // The element's own name is kept so the loop stops at its matching end tag and not at the end
    // of a child.
    const QString element = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == element)
            break;
        if (!xml.isStartElement())
            continue;
        // Phonetic runs hold reading hints, not cell text, so they are skipped whole, together
        // with the <t> elements nested in them.
        if (xml.name() == QLatin1String("rPh"))
            xml.skipCurrentElement();
        else if (xml.name() == QLatin1String("t"))
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    // Escapes are decoded once, after all runs have been joined.
    return DecodeEscapes(text);
}

// Boolean attributes may be written as "1" or "true". Anything else, including a missing
// attribute, reads as false.
bool IsTrue(QStringView value) {
    return value == QLatin1String("1") || value == QLatin1String("true");
}

// "BC12" -> column 55, row 12; zeros where a part is missing or out of range.
void ParseReference(QStringView reference, int& row, int& column) {
    // Both values start at zero, so every early return reports no usable reference.
    row = 0;
    column = 0;
    qsizetype i = 0;
    long long c = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i) {
        // The letters form a bijective base-26 number: for "BC", B gives 2, then 2*26 + 3 for C
        // gives 55. toUpper accepts lower-case references.
        c = c * 26 + (reference.at(i).toUpper().unicode() - 'A' + 1);
        // Checked inside the loop, so a long run of letters stops before the value can overflow.
        if (c > WorkbookSheet::kMaxColumn)
            return;
    }
    long long r = 0;
    for (; i < reference.size() && reference.at(i).isDigit(); ++i) {
        r = r * 10 + reference.at(i).digitValue();
        if (r > WorkbookSheet::kMaxRow)
            return;
    }
    // Anything after the digits, as in "A1:B2", voids the whole reference. A reference with
    // letters but no digits passes with row 0.
    if (i != reference.size())
        return;
    column = int(c);
    row = int(r);
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const QString& path) : Workbook(path) {}

XlsxWorkbook::~XlsxWorkbook() = default;

// Takes ownership of the already opened zip and keeps it for later ReadSheet calls.
WorkbookOpenResult XlsxWorkbook::Open(const QString& path, std::unique_ptr<WorkbookZip> zip) {
    std::unique_ptr<XlsxWorkbook> workbook(new XlsxWorkbook(path));
    workbook->m_zip = std::move(zip);
    WorkbookZip& package = *workbook->m_zip;

    QString detail;
    QHash<QString, Relationship> packageRelationships;
    WorkbookError error = ReadRelationships(package, QString(), packageRelationships, detail);
    if (error != WorkbookError::None)
        return WorkbookOpenFailure(error, path, detail);
    QString workbookPart;
    for (const Relationship& relationship : std::as_const(packageRelationships))
        if (relationship.type.endsWith(QLatin1String("/officeDocument")))
            workbookPart = relationship.target;
    // Falls back to the usual location when the package names no main document.
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    // A binary workbook part gets its own message instead of being parsed as XML.
    if (workbookPart.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive))
        return WorkbookOpenFailure(WorkbookError::Unsupported, path,
                                   QStringLiteral("binární sešit .xlsb; uložte jej jako .xlsx"));
    if (!package.Contains(workbookPart))
        return WorkbookOpenFailure(WorkbookError::NotWorkbook, path);

    error = workbook->ReadWorkbookPart(workbookPart, detail);
    if (error != WorkbookError::None)
        return WorkbookOpenFailure(error, path, detail);
    WorkbookOpenResult result;
    result.workbook = std::move(workbook);
    return result;
}

// The relationships are read first because each <sheet> element names its worksheet by
// relationship id.
WorkbookError XlsxWorkbook::ReadWorkbookPart(const QString& part, QString& detail) {
    QHash<QString, Relationship> relationships;
    WorkbookError error = ReadRelationships(*m_zip, part, relationships, detail);
    if (error != WorkbookError::None)
        return error;

    std::unique_ptr<QIODevice> entry = m_zip->OpenEntry(part, error, detail);
    if (!entry)
        return error;
    QXmlStreamReader xml(entry.get());
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            m_date1904 = IsTrue(xml.attributes().value(QLatin1String("date1904")));
        } else if (xml.name() == QLatin1String("sheet")) {
            QString id;
            // The id attribute carries a namespace prefix (r:id), so it is matched by local name
            // across all attributes.
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                if (attribute.name() == QLatin1String("id"))
                    id = attribute.value().toString();
            // An unknown id gives an empty Relationship, so the sheet keeps its name but gets no
            // part.
            const Relationship target = relationships.value(id);
            m_sheetNames.append(xml.attributes().value(QLatin1String("name")).toString());
            // Names and parts are appended together, so both lists share one index per sheet.
            m_sheetParts.push_back(target.type.endsWith(QLatin1String("/worksheet")) ? target.target
                                                                                     : QString());
        }
    }
    error = m_zip->XmlError(entry.get(), xml, part, detail);
    // The workbook entry is closed before the styles part is opened below.
    entry.reset();
    if (error != WorkbookError::None)
        return error;
    if (m_sheetNames.isEmpty()) {
        detail = QStringLiteral("sešit nemá žádný list");
        return WorkbookError::Damaged;
    }

    // The shared strings part is only remembered here. The styles part is read at once, and only
    // if the package holds it; its error ends the loop.
    for (const Relationship& relationship : std::as_const(relationships)) {
        if (relationship.type.endsWith(QLatin1String("/sharedStrings")))
            m_sharedStringsPart = relationship.target;
        else if (relationship.type.endsWith(QLatin1String("/styles")) && m_zip->Contains(relationship.target))
            error = ReadStyles(relationship.target, detail);
        if (error != WorkbookError::None)
            return error;
    }
    return WorkbookError::None;
}

WorkbookError XlsxWorkbook::ReadStyles(const QString& part, QString& detail) {
    WorkbookError error = WorkbookError::None;
    std::unique_ptr<QIODevice> entry = m_zip->OpenEntry(part, error, detail);
    if (!entry)
        return error;
    // Holds the custom number formats by id, and the numFmtId of each cell format in document
    // order. A cell's s attribute indexes into that order.
    QHash<int, QString> formatCodes;
    std::vector<int> cellFormats;
    bool inCellFormats = false;
    QXmlStreamReader xml(entry.get());
    while (!xml.atEnd()) {
        xml.readNext();
        // Only <xf> elements inside <cellXfs> are cell formats. The <xf> elements of
        // <cellStyleXfs> are ignored through this flag.
        if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
            inCellFormats = false;
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("numFmt"))
            formatCodes.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                               attributes.value(QLatin1String("formatCode")).toString());
        else if (xml.name() == QLatin1String("cellXfs"))
            inCellFormats = true;
        else if (inCellFormats && xml.name() == QLatin1String("xf") && cellFormats.size() < 1000000)
            cellFormats.push_back(attributes.value(QLatin1String("numFmtId")).toInt());
    }
    error = m_zip->XmlError(entry.get(), xml, part, detail);
    if (error != WorkbookError::None)
        return error;
    m_dateStyles.reserve(cellFormats.size());
    m_percentStyles.reserve(cellFormats.size());
    for (int id : cellFormats) {
        // An id that has a custom code is passed as -1, so only its code is judged. Any other id
        // is judged as a built-in format with an empty code.
        const int builtIn = formatCodes.contains(id) ? -1 : id;
        m_dateStyles.push_back(IsWorkbookDateFormat(builtIn, formatCodes.value(id)));
        m_percentStyles.push_back(IsWorkbookPercentFormat(builtIn, formatCodes.value(id)));
    }
    return WorkbookError::None;
}

WorkbookError XlsxWorkbook::ReadSharedStrings(QString& detail) {
    // Set before reading so later sheets do not read again; ReadSheet clears it when this call
    // fails.
    m_sharedStringsRead = true;
    // A workbook without shared strings is valid. Cells of type "s" then find no text.
    if (m_sharedStringsPart.isEmpty() || !m_zip->Contains(m_sharedStringsPart))
        return WorkbookError::None;
    WorkbookError error = WorkbookError::None;
    std::unique_ptr<QIODevice> entry = m_zip->OpenEntry(m_sharedStringsPart, error, detail);
    if (!entry)
        return error;
    QXmlStreamReader xml(entry.get());
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            m_sharedStrings.push_back(ReadStringItem(xml));
    }
    return m_zip->XmlError(entry.get(), xml, m_sharedStringsPart, detail);
}

QString XlsxWorkbook::ReadSheet(int index, WorkbookSheet& sheet) {
    QString detail;
    WorkbookError error = WorkbookError::None;
    // Shared strings are read once, on the first sheet request, and kept for every later sheet.
    if (!m_sharedStringsRead)
        error = ReadSharedStrings(detail);
    if (error != WorkbookError::None) {
        // Cleared so that the next ReadSheet call tries again.
        m_sharedStringsRead = false;
        return WorkbookErrorText(error, m_path, detail);
    }
    // index must be in range; it indexes m_sheetParts and m_sheetNames alike.
    const QString part = m_sheetParts[size_t(index)];
    if (part.isEmpty())
        return QString(); // a sheet without cells
    std::unique_ptr<QIODevice> entry = m_zip->OpenEntry(part, error, detail);
    if (!entry)
        return WorkbookErrorText(error, m_path, detail);

    QXmlStreamReader xml(entry.get());
    int row = 0;
    int column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const int number = xml.attributes().value(QLatin1String("r")).toInt();
            // A missing or non-positive r attribute gives 0 here, so the row number becomes one
            // past the previous row.
            row = number > 0 ? number : row + 1; // without a reference rows follow each other
            // Cells without a reference in this row then count from column 1.
            column = 0;
            if (IsTrue(xml.attributes().value(QLatin1String("hidden"))))
                sheet.AddHiddenRows(row, row);
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        int cellRow = 0;
        int cellColumn = 0;
        // A cell's own reference overrides the running position and also moves it, so the
        // unreferenced cells that follow continue after it.
        ParseReference(attributes.value(QLatin1String("r")), cellRow, cellColumn);
        if (cellColumn > 0 && cellRow > 0) {
            row = cellRow;
            column = cellColumn;
        } else {
            ++column; // without a reference cells follow each other
        }
        const QString type = attributes.value(QLatin1String("t")).toString();
        const int style = attributes.value(QLatin1String("s")).toInt();
        QString value;
        QString inlineText;
        bool hasValue = false;
        bool hasFormula = false;
        // Reads the cell's children up to </c>. Only <v>, <is> and <f> matter; any other child is
        // skipped whole.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("v")) {
                value = xml.readElementText(QXmlStreamReader::SkipChildElements);
                hasValue = true;
            } else if (xml.name() == QLatin1String("is")) {
                inlineText = ReadStringItem(xml);
                hasValue = true;
            } else if (xml.name() == QLatin1String("f")) {
                hasFormula = true;
                xml.skipCurrentElement();
            } else {
                xml.skipCurrentElement();
            }
        }
        const bool textType =
            type == QLatin1String("s") || type == QLatin1String("str") || type == QLatin1String("inlineStr");
        // A non-text cell whose formula has an absent or blank cached value is flagged as
        // uncalculated instead of dropped.
        const bool uncalculated = hasFormula && !textType && value.trimmed().isEmpty();
        // A cell with neither a value nor such a formula adds nothing to the sheet.
        if (!hasValue && !uncalculated)
            continue;
        WorkbookCell cell;
        if (uncalculated) {
            cell.uncalculated = true;
        } else if (type == QLatin1String("s")) {
            bool ok = false;
            // An index that does not parse or is out of range leaves the default WorkbookCell,
            // which is still added.
            const qsizetype at = value.trimmed().toLongLong(&ok);
            if (ok && at >= 0 && size_t(at) < m_sharedStrings.size())
                cell = WorkbookTextCell(m_sharedStrings[size_t(at)]);
        } else if (type == QLatin1String("inlineStr")) {
            cell = WorkbookTextCell(inlineText);
        } else if (type == QLatin1String("str")) {
            cell = WorkbookTextCell(DecodeEscapes(value));
        } else if (type == QLatin1String("b")) {
            cell = WorkbookBooleanCell(IsTrue(value.trimmed()));
        } else if (type == QLatin1String("e")) {
            cell = WorkbookErrorCell(value);
        } else if (type == QLatin1String("d")) {
            cell = WorkbookIsoDateCell(value);
        } else if (!value.trimmed().isEmpty()) {
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            if (!ok)
                cell = WorkbookTextCell(value);
            else if (style >= 0 && size_t(style) < m_dateStyles.size() && m_dateStyles[size_t(style)])
                cell = WorkbookSerialDateCell(number, m_date1904);
            else
                cell = WorkbookNumberCell(number);
            // Percent is set only on plain numbers, so a value with a date style is never marked.
            cell.percent = cell.type == WorkbookCellType::Number && style >= 0 &&
                           size_t(style) < m_percentStyles.size() && m_percentStyles[size_t(style)];
        }
        // A failed Add is reported as a sheet over kMaxCells, and the rest of the sheet is not
        // read.
        if (!sheet.Add(row, row, column, column, cell))
            return WorkbookErrorText(WorkbookError::TooLarge, m_path,
                                     QStringLiteral("list „%1“ má více než %2 vyplněných buněk")
                                         .arg(m_sheetNames.at(index))
                                         .arg(WorkbookSheet::kMaxCells));
    }
    error = m_zip->XmlError(entry.get(), xml, part, detail);
    return error == WorkbookError::None ? QString() : WorkbookErrorText(error, m_path, detail);
}
