/*
 * Opens spreadsheet files by their content and keeps their sheets in memory. OpenWorkbook sniffs
 * the first bytes and hands the file to the reader for its format; zip packages are split further
 * into OpenDocument and Office Open XML. The base Workbook reads each sheet once, on first use,
 * through the reader's ReadSheet and caches it. Every cell, hidden-row and uncalculated-formula
 * query goes through LoadSheet first. A sheet that failed to read is cached as empty together with
 * its error text, so later queries give empty answers instead of reading again.
 */
#include "import/Workbook.h"

#include "import/OdsWorkbook.h"
#include "import/WorkbookSheet.h"
#include "import/WorkbookZip.h"
#include "import/XlsWorkbook.h"
#include "import/XlsxWorkbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// One cache entry per sheet: the read sheet and its error text. An entry that exists means the
// sheet was already read, whether or not that worked.
struct Workbook::LoadedSheet {
    WorkbookSheet sheet;
    QString error;
};

Workbook::Workbook(const QString& path) : m_path(path) {}

Workbook::~Workbook() = default;

QString Workbook::SheetName(int sheet) const {
    return sheet >= 1 && sheet <= SheetCount() ? m_sheetNames.at(sheet - 1) : QString();
}

// Sheet numbers are 1-based. An out-of-range number gives a message and leaves the cache
// untouched.
QString Workbook::LoadSheet(int sheet) {
    if (sheet < 1 || sheet > SheetCount())
        return QStringLiteral("Sešit „%1“ nemá list číslo %2.")
            .arg(QDir::toNativeSeparators(m_path))
            .arg(sheet);
    // The cache is resized whenever its size differs from the sheet count, so it follows
    // m_sheetNames however the reader filled them.
    if (m_loaded.size() != size_t(SheetCount()))
        m_loaded.resize(size_t(SheetCount()));
    std::unique_ptr<LoadedSheet>& loaded = m_loaded[size_t(sheet - 1)];
    if (!loaded) {
        loaded = std::make_unique<LoadedSheet>();
        loaded->error = ReadSheet(sheet - 1, loaded->sheet);
        if (!loaded->error.isEmpty())
            loaded->sheet = WorkbookSheet(); // a sheet that failed reads as empty
        // Finish runs on the emptied sheet too, so a failed sheet is queried the same way as a
        // read one.
        loaded->sheet.Finish();
    }
    return loaded->error;
}

WorkbookCell Workbook::Cell(int sheet, int row, int column) {
    // Positions outside the sheet limits are rejected before LoadSheet, so they never cause the
    // sheet to be read.
    if (row < 1 || column < 1 || row > WorkbookSheet::kMaxRow || column > WorkbookSheet::kMaxColumn)
        return WorkbookCell{};
    if (!LoadSheet(sheet).isEmpty())
        return WorkbookCell{};
    const WorkbookCell* cell = m_loaded[size_t(sheet - 1)]->sheet.Find(row, column);
    return cell ? *cell : WorkbookCell{};
}

bool Workbook::IsRowHidden(int sheet, int row) {
    // The cache is indexed only after LoadSheet succeeded, which also proves the sheet number is
    // in range.
    return LoadSheet(sheet).isEmpty() && m_loaded[size_t(sheet - 1)]->sheet.IsRowHidden(row);
}

int Workbook::NextFilledRow(int sheet, int column, int afterRow) {
    return LoadSheet(sheet).isEmpty() ? m_loaded[size_t(sheet - 1)]->sheet.NextFilledRow(column, afterRow)
                                      : 0;
}

bool Workbook::HasUncalculated(int sheet) {
    return LoadSheet(sheet).isEmpty() && m_loaded[size_t(sheet - 1)]->sheet.UncalculatedRuns() > 0;
}

bool Workbook::OnlyUncalculated(int sheet) {
    if (!LoadSheet(sheet).isEmpty())
        return false;
    const WorkbookSheet& loaded = m_loaded[size_t(sheet - 1)]->sheet;
    // True only when there is at least one run and every run is uncalculated: 3 of 3 gives true, 0
    // of 0 gives false.
    return loaded.UncalculatedRuns() > 0 && loaded.UncalculatedRuns() == loaded.CellRuns();
}

// None gives an empty text. Missing and Encrypted are complete sentences that ignore the detail.
// The other errors append the detail after a colon.
QString WorkbookErrorText(WorkbookError error, const QString& path, const QString& detail) {
    const QString file = QDir::toNativeSeparators(path);
    QString text;
    switch (error) {
    case WorkbookError::None:
        return QString();
    case WorkbookError::Missing:
        return QStringLiteral("Soubor „%1“ neexistuje.").arg(file);
    case WorkbookError::Unreadable:
        text = QStringLiteral("Soubor „%1“ nelze otevřít").arg(file);
        break;
    case WorkbookError::NotWorkbook:
        text = QStringLiteral("Soubor „%1“ není sešit aplikace Excel ani LibreOffice (.xls, .xlsx, .ods)")
                   .arg(file);
        break;
    case WorkbookError::Damaged:
        text = QStringLiteral("Soubor „%1“ je poškozený a nelze jej načíst").arg(file);
        break;
    case WorkbookError::Encrypted:
        return QStringLiteral("Soubor „%1“ je chráněn heslem (zašifrován) a nelze jej načíst.").arg(file);
    case WorkbookError::Unsupported:
        text = QStringLiteral("Soubor „%1“ má formát, který program neumí načíst").arg(file);
        break;
    case WorkbookError::TooLarge:
        text = QStringLiteral("Soubor „%1“ je příliš velký a nelze jej načíst").arg(file);
        break;
    }
    if (detail.isEmpty())
        return text + QLatin1Char('.');
    // One sentence, whatever the detail ends with.
    QString tail = detail;
    // Every trailing period is stripped, so a detail ending in "..." still yields one closing
    // period.
    while (tail.endsWith(u'.'))
        tail.chop(1);
    return text + QStringLiteral(": ") + tail + QLatin1Char('.');
}

namespace {

// A zip package: an OpenDocument spreadsheet or an Office Open XML workbook.
WorkbookOpenResult OpenZipWorkbook(const QString& path) {
    // The zip is opened once here, and ownership of it passes to the chosen reader.
    auto zip = std::make_unique<WorkbookZip>();
    if (!zip->Open(path)) {
        return WorkbookOpenFailure(WorkbookError::Damaged, path,
                                   QStringLiteral("archiv zip je neúplný nebo poškozený"));
    }
    // A package with content.xml but without [Content_Types].xml is treated as OpenDocument. Every
    // other package goes to the Office Open XML reader, which reports its own failures.
    if (zip->Contains(QStringLiteral("content.xml")) &&
        !zip->Contains(QStringLiteral("[Content_Types].xml"))) {
        QByteArray mimeType;
        WorkbookError error = WorkbookError::None;
        QString detail;
        // Errors from reading the mimetype entry are ignored. A missing or unreadable mimetype
        // leaves the text empty and the package is still opened as a spreadsheet; only a mimetype
        // naming another OpenDocument kind is refused.
        if (zip->Contains(QStringLiteral("mimetype")))
            zip->ReadEntry(QStringLiteral("mimetype"), mimeType, error, detail);
        if (!mimeType.isEmpty() && !mimeType.startsWith("application/vnd.oasis.opendocument.spreadsheet")) {
            return WorkbookOpenFailure(WorkbookError::NotWorkbook, path,
                                       QStringLiteral("dokument OpenDocument, který není tabulka"));
        }
        return OdsWorkbook::Open(path, std::move(zip));
    }
    return XlsxWorkbook::Open(path, std::move(zip));
}

} // namespace

// The workbook pointer stays null, so Ok() is false.
WorkbookOpenResult WorkbookOpenFailure(WorkbookError error, const QString& path, const QString& detail) {
    WorkbookOpenResult result;
    result.error = error;
    result.errorText = WorkbookErrorText(error, path, detail);
    return result;
}

// The checks run in this order: existence, folder, readability, empty file. The file name and
// extension are never consulted.
WorkbookOpenResult OpenWorkbook(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return WorkbookOpenFailure(WorkbookError::Missing, path);
    if (info.isDir())
        return WorkbookOpenFailure(WorkbookError::NotWorkbook, path, QStringLiteral("je to složka"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return WorkbookOpenFailure(WorkbookError::Unreadable, path, file.errorString());
    // At most 512 bytes are read, and every signature test below looks only at them.
    const QByteArray head = file.read(512);
    file.close();
    if (head.isEmpty())
        return WorkbookOpenFailure(WorkbookError::NotWorkbook, path, QStringLiteral("soubor je prázdný"));

    // These are the zip signatures: a local file header or an empty archive's end record.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return OpenZipWorkbook(path);
    // A file starting with these eight bytes goes to the .xls reader.
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return XlsWorkbook::Open(path);
    // Excel 2 to 4 wrote a bare record stream that starts with a BOF record
    if (head.size() >= 4 && head.at(0) == 0x09 &&
        (head.at(1) == 0x00 || head.at(1) == 0x02 || head.at(1) == 0x04))
        return WorkbookOpenFailure(WorkbookError::Unsupported, path,
                                   QStringLiteral("sešit Excel 2.x až 4.x; uložte jej jako .xls nebo .xlsx"));
    // The search covers only the first 512 bytes, so a 2003 XML spreadsheet whose namespace
    // appears later ends as NotWorkbook.
    if (head.contains("urn:schemas-microsoft-com:office:spreadsheet"))
        return WorkbookOpenFailure(WorkbookError::Unsupported, path,
                                   QStringLiteral("tabulka XML 2003; uložte ji jako .xls nebo .xlsx"));
    return WorkbookOpenFailure(WorkbookError::NotWorkbook, path);
}
