#include "store/RecordFields.h"

#include <cmath>
#include <limits>

namespace RecordFields {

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
    return ok && std::isfinite(out);
}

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
