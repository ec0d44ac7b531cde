/*
 * Reads and writes one column of a plain record type R. A Field is a pointer to one of R's members
 * of four kinds, and the column number selects R's nullTexts bit, which tells a stored Null text
 * from an empty one. Get turns the member into a QVariant, giving Null for an empty optional or an
 * invalid date-time. Set converts a QVariant through the To* functions and returns false when it
 * cannot, leaving the member unchanged.
 */
#pragma once

#include "store/Schema.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <variant>

// Column access of the plain records through a table of member pointers in column order.
namespace RecordFields {

// The four member types a record column can have: text, optional 32-bit integer, optional real,
// and date-time.
template <typename R>
using Field =
    std::variant<QString R::*, std::optional<qint32> R::*, std::optional<double> R::*, QDateTime R::*>;

// The one spelling of every stored date. The DateTime column check in Schema requires this same
// shape.
inline constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

bool ToInt(const QVariant& v, qint32& out);
bool ToReal(const QVariant& v, double& out);
bool ToDateTime(const QVariant& v, QDateTime& out);
// A text of kDateTimeFormat as a local date and time; false for any other text.
bool StoredDateTime(const QString& s, QDateTime& out);

template <typename R> QVariant Get(const R& r, const Field<R>& f, int column) {
    if (auto p = std::get_if<QString R::*>(&f)) {
        const QString& s = r.*(*p);
        // An empty text reads as Null only when its nullTexts bit was set by Set storing a Null.
        // This lets Null and "" read back as they were written.
        if (s.isEmpty() && (r.nullTexts >> column) & 1u)
            return QVariant();
        return s;
    }
    if (auto p = std::get_if<std::optional<qint32> R::*>(&f))
        return (r.*(*p)) ? QVariant(*(r.*(*p))) : QVariant();
    if (auto p = std::get_if<std::optional<double> R::*>(&f))
        return (r.*(*p)) ? QVariant(*(r.*(*p))) : QVariant();
    // Any Field that is not one of the three kinds above holds the date-time member.
    const QDateTime& d = r.*(std::get<QDateTime R::*>(f));
    return d.isValid() ? QVariant(d) : QVariant();
}

template <typename R> bool Set(R& r, const Field<R>& f, int column, const QVariant& v) {
    // An invalid QVariant and a typed Null both count as Null.
    const bool null = !v.isValid() || v.isNull();
    if (auto p = std::get_if<QString R::*>(&f)) {
        // A Null text is stored as an empty QString with its bit set. Any other value clears the
        // bit, an empty text included.
        r.*(*p) = null ? QString() : v.toString();
        if (null)
            r.nullTexts |= (1u << column);
        else
            r.nullTexts &= ~(1u << column);
        return true;
    }
    if (auto p = std::get_if<std::optional<qint32> R::*>(&f)) {
        qint32 i = 0;
        if (null)
            r.*(*p) = std::nullopt;
        else if (ToInt(v, i))
            r.*(*p) = i;
        else
            return false;
        return true;
    }
    if (auto p = std::get_if<std::optional<double> R::*>(&f)) {
        double d = 0;
        if (null)
            r.*(*p) = std::nullopt;
        else if (ToReal(v, d))
            r.*(*p) = d;
        else
            return false;
        return true;
    }
    QDateTime d;
    if (null) {
        r.*(std::get<QDateTime R::*>(f)) = QDateTime();
        return true;
    }
    // A text in none of the accepted formats leaves the member as it was and reports false.
    if (!ToDateTime(v, d))
        return false;
    r.*(std::get<QDateTime R::*>(f)) = d;
    return true;
}

} // namespace RecordFields
