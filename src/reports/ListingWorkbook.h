#pragma once

#include "base/Result.h"
#include "reports/PeriodListing.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// One cell of a listing workbook, with its real type: texts stay texts whatever they look like.
struct SheetCell {
    enum class Kind { Empty, Text, Number, Date };
    Kind kind = Kind::Empty;
    QString text;
    double number = 0;
    QDate date;
    QString numberFormat; // for numbers: "0.0000E+00"; empty for the general format

    static SheetCell Text(const QString& value) { return {Kind::Text, value, 0, {}, {}}; }
    static SheetCell Number(double value, const QString& format = QString()) {
        return {Kind::Number, {}, value, {}, format};
    }
    static SheetCell Date(const QDate& value) { return {Kind::Date, {}, 0, value, {}}; }
};

// The cells of the one sheet of a listing workbook, rows and columns counted from 1 (A = 1).
class ListingSheet {
public:
    void Set(int row, int column, const SheetCell& cell);
    const SheetCell& At(int row, int column) const;
    int RowCount() const { return int(m_rows.size()); }
    int ColumnCount(int row) const { return row >= 1 && row <= RowCount() ? int(m_rows[row - 1].size()) : 0; }

private:
    QList<QList<SheetCell>> m_rows;
};

// The sheets of the two listings: A1 and B1 the period as dates "dd.mm.yyyy", A2 the nuclide
// line, the grid from row 3 with its header.
namespace ListingWorkbook {
// "Výpis dat": B2 the customer line; numbers and sums as numbers, the empty line's D as 0.
ListingSheet SourceTypeSheet(const ListingChoice& choice, const SourceTypeListing& listing);
// "Výpis dat pro hlášení": certificate numbers as text, counts and GBq as numbers, dates as dates.
ListingSheet ReportSheet(const ListingChoice& choice, const std::vector<ReportLine>& lines);

// A date text "dd.mm.yyyy" (the measurement date column), nothing otherwise.
std::optional<QDate> ReadSheetDate(const QString& text);

// Writes the sheet into a new .xlsx workbook at `path` (replacing a file of that name).
Status Write(const ListingSheet& sheet, const QString& path);
// A new file name in the folder that says what the listing is and when it was written:
// "<title> 2026-12-12 1530.xlsx", with " (2)", " (3)", ... when the name is taken.
QString FileNameFor(const QString& folder, const QString& title, const QDateTime& now);
// The folder the listings are written into (made when missing, for its user only):
// $XDG_CACHE_HOME/TELVAR_CR/Vypisy (~/.cache/TELVAR_CR/Vypisy).
QString ExportFolder();
} // namespace ListingWorkbook
