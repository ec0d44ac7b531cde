/*
 * Turns raw cell values from the workbook readers into the WorkbookCell form the imports compare:
 * numbers with a decimal comma, dates as "dd.mm.yyyy" with an optional "H:mm:ss", and booleans as
 * Czech words. Serial dates are converted in either the 1900 or the 1904 date system. ISO texts
 * are turned into serials of the 1900 system. Two scanners decide from a number format whether a
 * number is a date or a percentage.
 */
#include "import/WorkbookCellText.h"

#include <QDateTime>
#include <QTime>

#include <cmath>

// Up to 15 significant digits, so 0.1 + 0.2 gives "0,3" rather than a long binary tail. Very large
// or small values keep exponent form, e.g. 1e20 gives "1E+20".
QString WorkbookNumberText(double value) {
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    QString text = QString::number(value, 'G', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

// An invalid date yields the time alone. A time of 0 seconds is left out, so a whole day shows
// only the date.
QString WorkbookDateTimeText(const QDate& date, int secondsOfDay) {
    const QTime time = QTime(0, 0).addSecs(secondsOfDay);
    if (!date.isValid())
        return time.toString(QStringLiteral("H:mm:ss"));
    if (secondsOfDay == 0)
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    return date.toString(QStringLiteral("dd.MM.yyyy ")) + time.toString(QStringLiteral("H:mm:ss"));
}

WorkbookCell WorkbookTextCell(const QString& text) {
    return WorkbookCell{WorkbookCellType::Text, text, 0};
}

// Infinite and NaN values become a "#NUM!" error cell instead of an empty-text number.
WorkbookCell WorkbookNumberCell(double value) {
    if (!std::isfinite(value))
        return WorkbookErrorCell(QStringLiteral("#NUM!"));
    return WorkbookCell{WorkbookCellType::Number, WorkbookNumberText(value), value};
}

WorkbookCell WorkbookBooleanCell(bool value) {
    return WorkbookCell{WorkbookCellType::Boolean,
                        value ? QStringLiteral("Pravda") : QStringLiteral("Nepravda"), value ? 1.0 : 0.0};
}

WorkbookCell WorkbookErrorCell(const QString& text) {
    return WorkbookCell{WorkbookCellType::Error, text, 0};
}

// Out-of-range serials stay plain numbers rather than becoming invalid dates.
WorkbookCell WorkbookSerialDateCell(double serial, bool date1904) {
    // The last day either date system can show is 31.12.9999.
    if (!std::isfinite(serial) || serial < 0 || serial >= (date1904 ? 2957004.0 : 2958466.0))
        return WorkbookNumberCell(serial);
    long long days = static_cast<long long>(std::floor(serial));
    // Rounding can reach a full day: 0.9999999 gives 86400 seconds, which becomes the next day at
    // 0:00.
    long long seconds = std::llround((serial - double(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    QDate date;
    QString text;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else if (days == 60) {
        // The 1900 date system counts a 29 February 1900 that never was.
        text = QStringLiteral("29.02.1900");
        if (seconds != 0)
            text += QLatin1Char(' ') + QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("H:mm:ss"));
        return WorkbookCell{WorkbookCellType::Date, text, serial};
    } else if (days > 60) {
        // From day 61 on, the offset from 30.12.1899 absorbs the nonexistent leap day: serial 61
        // gives 01.03.1900.
        date = QDate(1899, 12, 30).addDays(days);
    } else if (days > 0) {
        // Days 1 to 59 count from 31.12.1899: serial 1 gives 01.01.1900 and serial 59 gives
        // 28.02.1900.
        date = QDate(1899, 12, 31).addDays(days);
    } // day 0 has no date: a time of day only
    return WorkbookCell{WorkbookCellType::Date, WorkbookDateTimeText(date, int(seconds)), serial};
}

// Texts of up to 10 characters are read as a date alone. Longer texts are read as a date and time,
// first with milliseconds and then with the first 19 characters. Anything unreadable yields an
// empty cell.
WorkbookCell WorkbookIsoDateCell(const QString& iso) {
    const QString text = iso.trimmed();
    QDate date;
    int seconds = 0;
    if (text.size() <= 10) {
        date = QDate::fromString(text, Qt::ISODate);
    } else {
        QDateTime dateTime = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dateTime.isValid())
            dateTime = QDateTime::fromString(text.left(19), Qt::ISODate);
        if (dateTime.isValid()) {
            date = dateTime.date();
            const QTime time = dateTime.time();
            // Milliseconds of 500 or more round up to the next second. 23:59:59.600 reaches 86400
            // and moves to the next day at 0:00.
            seconds = time.hour() * 3600 + time.minute() * 60 + time.second() + (time.msec() >= 500 ? 1 : 0);
            if (seconds >= 86400) {
                date = date.addDays(1);
                seconds -= 86400;
            }
        }
    }
    if (!date.isValid())
        return WorkbookCell{};
    // The serial is always counted in the 1900 system from 30.12.1899.
    const double serial = double(QDate(1899, 12, 30).daysTo(date)) + seconds / 86400.0;
    return WorkbookCell{WorkbookCellType::Date, WorkbookDateTimeText(date, seconds), serial};
}

bool IsWorkbookDateFormat(int formatId, const QString& formatCode) {
    // Built-in format ids in these two ranges count as dates without looking at the code.
    if ((formatId >= 14 && formatId <= 22) || (formatId >= 45 && formatId <= 47))
        return true;
    // Only the first section counts; quoted and escaped characters, fill and padding characters and
    // bracketed colours, conditions and locales are no date parts, elapsed [h], [m], [s] are.
    const QString code = formatCode.toLower();
    // The scan is case-insensitive. Skipped parts jump past their closing character, so "0.0
    // \"dny\"" is not a date. "General" holds none of the date letters and is not a date either.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char(';'))
            return false;
        if (c == QLatin1Char('"')) {
            i = code.indexOf(QLatin1Char('"'), i + 1);
            if (i < 0)
                return false;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                return false;
            const QString inside = code.mid(i + 1, end - i - 1);
            // A bracket counts only when it holds one letter repeated, and that letter is h, m or
            // s: "[hh]" and "[mm]" are dates, "[red]" is not.
            if (!inside.isEmpty() && (inside.count(inside.at(0)) == inside.size()) &&
                QStringLiteral("hms").contains(inside.at(0)))
                return true;
            i = end;
        } else if (QStringLiteral("dmyhs").contains(c)) {
            return true;
        }
    }
    return false;
}

// Ids 9 and 10 are taken as percentages outright.
bool IsWorkbookPercentFormat(int formatId, const QString& formatCode) {
    if (formatId == 9 || formatId == 10)
        return true;
    // Only the first section is scanned, and quoted, escaped and bracketed parts are skipped:
    // "0.0%" is a percentage, "0\"%\"" is not.
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i);
        if (c == QLatin1Char(';'))
            return false;
        if (c == QLatin1Char('"')) {
            i = formatCode.indexOf(QLatin1Char('"'), i + 1);
            if (i < 0)
                return false;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            i = formatCode.indexOf(QLatin1Char(']'), i + 1);
            if (i < 0)
                return false;
        } else if (c == QLatin1Char('%')) {
            return true;
        }
    }
    return false;
}
