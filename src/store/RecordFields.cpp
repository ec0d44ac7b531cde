/*
 * Turns loosely typed values into the record field types. Texts may carry spaces and a decimal
 * comma, and dates may come in several spellings. StoredDateTime is the fast path for the store's
 * own format, "yyyy-MM-dd HH:mm:ss", and caches its results per thread. ToDateTime falls back to
 * the other formats only when StoredDateTime refuses the text.
 */
#include "store/RecordFields.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace RecordFields {

namespace {

// Digits at s[from, from + count) as a number, -1 when any is not an ASCII digit.
int Digits(const QString& s, int from, int count) {
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

bool StoredDateTime(const QString& s, QDateTime& out) {
    // "yyyy-MM-dd HH:mm:ss", as every date of the store is kept: read without the format parser,
    // and the local time of a text looked up once (each look-up asks the time zone rules).
    if (s.size() != 19 || s.at(4) != u'-' || s.at(7) != u'-' || s.at(10) != u' ' || s.at(13) != u':' ||
        s.at(16) != u':')
        return false;
    // Each part is read straight from its fixed position. A non-digit anywhere makes that part -1.
    const int year = Digits(s, 0, 4), month = Digits(s, 5, 2), day = Digits(s, 8, 2);
    const int hour = Digits(s, 11, 2), minute = Digits(s, 14, 2), second = Digits(s, 17, 2);
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // The explicit negative checks matter because a year of -1 would still make a valid QDate.
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || !date.isValid() ||
        !time.isValid())
        return false;
    // Per-thread cache keyed by the whole text, so no lock is needed. A repeated date skips the
    // time-zone look-up.
    thread_local QHash<QString, QDateTime> seen;
    const auto it = seen.constFind(s);
    if (it != seen.constEnd()) {
        out = it.value();
        return true;
    }
    out = QDateTime(date, time);
    // An invalid result is refused and is never cached.
    if (!out.isValid())
        return false;
    // The cache is emptied whole once it holds 20000 texts, which bounds memory per thread.
    if (seen.size() >= 20000)
        seen.clear();
    seen.insert(s, out);
    return true;
}

// Texts are trimmed and a decimal comma is accepted. For example, " 2,6 " reads as 2.6 and rounds
// to 3. NaN, infinities and values outside qint32 after rounding are refused, and out is left
// unchanged.
bool ToInt(const QVariant& v, qint32& out) {
    bool ok = false;
    double d = 0;
    if (v.typeId() == QMetaType::QString)
        d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    else
        d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    d = std::round(d);
    if (d < double(std::numeric_limits<qint32>::min()) || d > double(std::numeric_limits<qint32>::max()))
        return false;
    out = qint32(d);
    return true;
}

bool ToReal(const QVariant& v, double& out) {
    bool ok = false;
    if (v.typeId() == QMetaType::QString)
        out = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    else
        out = v.toDouble(&ok);
    // A text that does not parse, or an infinite value, gives false. out may still have been
    // written in that case.
    return ok && std::isfinite(out);
}

// A QDateTime passes through as it is, and a QDate becomes midnight of that day. Any other value
// is read as trimmed text.
bool ToDateTime(const QVariant& v, QDateTime& out) {
    if (v.typeId() == QMetaType::QDateTime) {
        out = v.toDateTime();
        return out.isValid();
    }
    if (v.typeId() == QMetaType::QDate) {
        out = QDateTime(v.toDate(), QTime(0, 0));
        return out.isValid();
    }
    const QString s = v.toString().trimmed();
    if (StoredDateTime(s, out))
        return true;
    // Each format is tried first as a date-time and then as a date alone at midnight. The first
    // valid reading wins.
    for (const char* format : {kDateTimeFormat, "yyyy-MM-dd", "dd.MM.yyyy HH:mm:ss", "d.M.yyyy H:mm:ss",
                               "dd.MM.yyyy", "d.M.yyyy"}) {
        out = QDateTime::fromString(s, QString::fromLatin1(format));
        if (out.isValid())
            return true;
        const QDate date = QDate::fromString(s, QString::fromLatin1(format));
        if (date.isValid()) {
            out = QDateTime(date, QTime(0, 0));
            return true;
        }
    }
    return false;
}

} // namespace RecordFields
