#pragma once

#include "import/Workbook.h"

#include <QDate>

// Cell values turned into the texts the imports read, as the spreadsheet application gives them on
// a Czech system.

// 1.5 -> "1,5", 370 -> "370", 1e-7 -> "1E-07": up to 15 significant digits, no needless zeros.
QString WorkbookNumberText(double value);
// A date and time of day; time only when there is no date, date only at midnight.
QString WorkbookDateTimeText(const QDate& date, int secondsOfDay);

WorkbookCell WorkbookTextCell(const QString& text);
WorkbookCell WorkbookNumberCell(double value);
WorkbookCell WorkbookBooleanCell(bool value);
WorkbookCell WorkbookErrorCell(const QString& text);
// A date-formatted number (serial day of the 1900 or the 1904 date system); a number the date
// system cannot show stays a number.
WorkbookCell WorkbookSerialDateCell(double serial, bool date1904);
// A date and time given as ISO 8601 text ("2024-02-01", "2024-02-01T12:30:00"); empty if invalid.
WorkbookCell WorkbookIsoDateCell(const QString& iso);

// Whether a number format shows a date or time: built-in ids 14-22 and 45-47, or a format code
// with day, month, year, hour or second parts.
bool IsWorkbookDateFormat(int formatId, const QString& formatCode);
// Whether a number format shows a percentage: built-in ids 9 and 10, or a format code whose first
// section has a "%" that is not quoted or escaped.
bool IsWorkbookPercentFormat(int formatId, const QString& formatCode);
