/*
 * Builds a listing as a sheet of typed cells with 1-based rows and columns, then writes it as an
 * .xlsx workbook through libxlsxwriter. Both listing sheets share one heading: dates in row 1,
 * choices in row 2, column titles in row 3, data from row 4. Write stops at the first failed cell
 * and removes the file on any failure. FileNameFor and ExportFolder choose where the file goes.
 */
#include "reports/ListingWorkbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <xlsxwriter.h>

void ListingSheet::Set(int row, int column, const SheetCell& cell) {
    // Positions below 1 are ignored. Rows and cells grow with empty cells as needed: Set(3, 2) on
    // an empty sheet leaves rows 1 and 2 empty and puts an empty cell before the new one.
    if (row < 1 || column < 1)
        return;
    while (m_rows.size() < row)
        m_rows.append(QList<SheetCell>());
    QList<SheetCell>& cells = m_rows[row - 1];
    while (cells.size() < column)
        cells.append(SheetCell());
    cells[column - 1] = cell;
}

const SheetCell& ListingSheet::At(int row, int column) const {
    // Reads out of range return one shared empty cell, so the reference stays valid and callers
    // need no bounds check.
    static const SheetCell empty;
    if (row < 1 || row > RowCount() || column < 1 || column > ColumnCount(row))
        return empty;
    return m_rows[row - 1][column - 1];
}

namespace {

// The number a grid text shows, read at full precision ("1,85E+11" -> 185000000000); 0 for none.
double ShownNumber(const QString& text) {
    QString s = text.trimmed();
    // Comma becomes a dot and the C locale reads the text, so either decimal separator works:
    // "1,85E+11" reads as 1.85E+11. Text that is not a number, empty text included, gives 0.
    s.replace(u',', u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(s, &ok);
    return ok ? value : 0.0;
}

void SetHeading(ListingSheet& sheet, const ListingChoice& choice, const QStringList& header) {
    sheet.Set(1, 1, SheetCell::Date(choice.from));
    sheet.Set(1, 2, SheetCell::Date(choice.to));
    sheet.Set(2, 1, SheetCell::Text(choice.nuclideChoice));
    for (int c = 0; c < header.size(); ++c)
        sheet.Set(3, c + 1, SheetCell::Text(header[c]));
}

SheetCell TextOrEmpty(const QString& text) {
    return text.isEmpty() ? SheetCell() : SheetCell::Text(text);
}

} // namespace

namespace ListingWorkbook {

ListingSheet SourceTypeSheet(const ListingChoice& choice, const SourceTypeListing& listing) {
    ListingSheet sheet;
    SetHeading(sheet, choice, ListingText::SourceTypeHeader());
    sheet.Set(2, 2, SheetCell::Text(choice.customerChoice));
    // Each row must hold at least four texts. Columns 1 and 3 stay empty when their text is empty,
    // while column 4 is always written, as 0 when its text is not a number.
    const QList<QStringList> rows = ListingText::SourceTypeRows(listing, QLocale::c());
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        const int sheetRow = r + 4;
        if (!row[0].isEmpty())
            sheet.Set(sheetRow, 1, SheetCell::Number(row[0].toDouble()));
        sheet.Set(sheetRow, 2, TextOrEmpty(row[1]));
        if (!row[2].isEmpty())
            sheet.Set(sheetRow, 3, SheetCell::Number(ShownNumber(row[2])));
        sheet.Set(sheetRow, 4, SheetCell::Number(ShownNumber(row[3])));
    }
    return sheet;
}

ListingSheet ReportSheet(const ListingChoice& choice, const std::vector<ReportLine>& lines) {
    ListingSheet sheet;
    SetHeading(sheet, choice, ListingText::ReportHeader());
    int sheetRow = 4;
    int number = 0;
    for (const ReportLine& line : lines) {
        // Only the fifth text of the formatted row is used, read back at full precision and shown
        // in scientific notation; the other cells come straight from the line. number counts from
        // 1.
        const QStringList texts = ListingText::ReportRow(++number, line, QLocale::c());
        sheet.Set(sheetRow, 1, SheetCell::Number(number));
        sheet.Set(sheetRow, 2, SheetCell::Text(line.number));
        sheet.Set(sheetRow, 3, TextOrEmpty(line.type));
        if (line.count)
            sheet.Set(sheetRow, 4, SheetCell::Number(*line.count));
        sheet.Set(sheetRow, 5, SheetCell::Number(ShownNumber(texts[4]), QStringLiteral("0.0000E+00")));
        sheet.Set(sheetRow, 6, TextOrEmpty(line.customer));
        sheet.Set(sheetRow, 7, TextOrEmpty(line.order));
        if (line.issued.isValid())
            sheet.Set(sheetRow, 8, SheetCell::Date(line.issued));
        // A measured text of the form dd.mm.yyyy becomes a date cell; any other text stays text.
        if (const auto measured = ReadSheetDate(line.measuredText))
            sheet.Set(sheetRow, 9, SheetCell::Date(*measured));
        else
            sheet.Set(sheetRow, 9, TextOrEmpty(line.measuredText));
        ++sheetRow;
    }
    return sheet;
}

std::optional<QDate> ReadSheetDate(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d\\d)\\.(\\d\\d)\\.(\\d\\d\\d\\d)$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern demands a two-digit day and month and a four-digit year; QDate then rejects
    // values such as month 13 or day 31 in a 30-day month.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

Status Write(const ListingSheet& sheet, const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook)
        return Status::Failure(QStringLiteral("Sešit %1 nelze vytvořit.").arg(path));
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    QHash<QString, lxw_format*> numberFormats;
    // ok turns false at the first failed write and ends both loops; a missing worksheet stops them
    // before any cell.
    bool ok = worksheet != nullptr;
    for (int r = 1; ok && r <= sheet.RowCount(); ++r) {
        for (int c = 1; ok && c <= sheet.ColumnCount(r); ++c) {
            const SheetCell& cell = sheet.At(r, c);
            const auto row = lxw_row_t(r - 1);
            const auto column = lxw_col_t(c - 1);
            lxw_error error = LXW_NO_ERROR;
            switch (cell.kind) {
            case SheetCell::Kind::Empty:
                break;
            case SheetCell::Kind::Text:
                error =
                    worksheet_write_string(worksheet, row, column, cell.text.toUtf8().constData(), nullptr);
                break;
            case SheetCell::Kind::Number: {
                lxw_format* format = nullptr;
                if (!cell.numberFormat.isEmpty()) {
                    // Formats are cached by their format string, so each distinct string is added
                    // to the workbook once.
                    format = numberFormats.value(cell.numberFormat);
                    if (!format) {
                        format = workbook_add_format(workbook);
                        format_set_num_format(format, cell.numberFormat.toUtf8().constData());
                        numberFormats.insert(cell.numberFormat, format);
                    }
                }
                error = worksheet_write_number(worksheet, row, column, cell.number, format);
                break;
            }
            case SheetCell::Kind::Date: {
                lxw_datetime value{cell.date.year(), cell.date.month(), cell.date.day(), 0, 0, 0.0};
                error = worksheet_write_datetime(worksheet, row, column, &value, dateFormat);
                break;
            }
            }
            ok = error == LXW_NO_ERROR;
        }
    }
    // workbook_close runs on every path, after a failed write too, since it also frees the
    // workbook; its error takes precedence in the message.
    const lxw_error closed = workbook_close(workbook);
    if (!ok || closed != LXW_NO_ERROR) {
        QFile::remove(path);
        const QString reason = closed != LXW_NO_ERROR ? QString::fromUtf8(lxw_strerror(closed))
                                                      : QStringLiteral("hodnota se nedá zapsat do buňky");
        return Status::Failure(
            QStringLiteral("Sešit %1 nelze zapsat: %2.").arg(QDir::toNativeSeparators(path), reason));
    }
    // The listing names customers and activities: readable by its user only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return OkStatus();
}

QString FileNameFor(const QString& folder, const QString& title, const QDateTime& now) {
    // The name is the title, a space, the stamp down to the minute and .xlsx; while that exists, "
    // (2)", " (3)" and so on are tried until a free name is found.
    const QString stem = title + u' ' + now.toString(QStringLiteral("yyyy-MM-dd HHmm"));
    QString name = stem + QStringLiteral(".xlsx");
    for (int n = 2; QFileInfo::exists(QDir(folder).filePath(name)); ++n)
        name = stem + QStringLiteral(" (%1).xlsx").arg(n);
    return QDir(folder).filePath(name);
}

QString ExportFolder() {
    // The user's own folder ($XDG_CACHE_HOME/TELVAR_CR/Vypisy), closed to other users: a shared
    // folder under /tmp belonged to whoever made it first.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // An unset or relative XDG_CACHE_HOME is replaced by .cache in the home folder, since the XDG
    // rules accept only absolute paths there.
    if (cache.isEmpty() || QDir::isRelativePath(cache))
        cache = QDir::home().filePath(QStringLiteral(".cache"));
    const QString program = QDir(cache).filePath(QStringLiteral("TELVAR_CR"));
    const QString folder = QDir(program).filePath(QStringLiteral("Vypisy"));
    QDir().mkpath(folder);
    // Both levels are restricted whether or not mkpath just created them.
    for (const QString& made : {program, folder})
        QFile::setPermissions(made, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

} // namespace ListingWorkbook
