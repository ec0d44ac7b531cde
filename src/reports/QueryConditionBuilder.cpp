/*
 * Keeps the conditions of the query search together with the query text the SQL field shows. And
 * checks each condition with CertificateStore::CheckCondition before it counts. The first accepted
 * condition after a start opens a new "select … where" text, and each later one is joined with "
 * AND ". m_count, m_text and m_conditions are shared by And, Search and Clear. Search either hands
 * back the accumulated conditions with the order part added, or runs the current condition alone
 * and sets m_count to 0 so the next And starts over. WriteFieldList is separate: it writes a list
 * of column names to a file.
 */
#include "reports/QueryConditionBuilder.h"

#include "store/Schema.h"
#include "store/Windows1250.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QSaveFile>

namespace {

// AllText and Search add kOrder, but the text And returns has no order part, so the field shows an
// accumulated query without "order by ID" until it is run.
const QString kSelect = QStringLiteral("select * from PROTOCOL");
const QString kOrder = QStringLiteral(" order by ID");

// A condition as the old query text wrote it; `likeBlank` puts a blank between "Like" and the
// quote ("Hledat" did, "And" did not). Apostrophes inside an apostrophe-quoted value are doubled
// so that the shown text stays one valid statement.
QString ConditionText(const QueryCondition& c, bool likeBlank) {
    // The quote is looked up with the column name as typed; an unknown name gets an apostrophe.
    const QString q = QueryConditionBuilder::QuoteFor(c.column);
    QString value = c.value;
    // Only apostrophe-quoted values are doubled; for example O'Brien becomes 'O''Brien'. Number
    // values sit between blanks and are left as typed.
    if (q == QLatin1String("'"))
        value.replace(QLatin1Char('\''), QStringLiteral("''"));
    // When Schema does not know the column, Canonical gives an empty name, and the typed name is
    // shown instead so the text still reads.
    const QString column = Schema::Canonical(Schema::Protocol(), c.column);
    const QString name = column.isEmpty() ? c.column : column;
    // Example: column P_Customer, value abc. With likeBlank this gives "P_Customer Like '*abc*'",
    // without it "P_Customer Like'*abc*'".
    if (c.op.trimmed().compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0)
        return name + QStringLiteral(" Like") + (likeBlank ? QStringLiteral(" ") : QString()) + q +
               QLatin1Char('*') + value + QLatin1Char('*') + q;
    // Example: "P_Number ='123'" for a text column, "P_Count >= 5 " for a number column, whose
    // quote is a blank.
    return name + QLatin1Char(' ') + c.op.trimmed() + q + value + q;
}

} // namespace

const QStringList& QueryConditionBuilder::Operators() {
    static const QStringList operators = {QStringLiteral("="),   QStringLiteral("<>"), QStringLiteral(">"),
                                          QStringLiteral(">="),  QStringLiteral("<"),  QStringLiteral("<="),
                                          QStringLiteral("Like")};
    return operators;
}

QString QueryConditionBuilder::QuoteFor(const QString& column) {
    const int i = Schema::IndexOf(Schema::Protocol(), column);
    if (i < 0)
        return QStringLiteral("'");
    const ColumnType type = Schema::Protocol()[size_t(i)].type;
    // Text and DateTime columns get an apostrophe; every other known type is treated as a number
    // and gets a blank.
    return Schema::IsText(type) || type == ColumnType::DateTime ? QStringLiteral("'") : QStringLiteral(" ");
}

QString QueryConditionBuilder::AllText() {
    return kSelect + kOrder;
}

QString QueryConditionBuilder::ValueText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime d = value.toDateTime();
        // A value at midnight shows only its date, such as "31.12.2024"; any other time adds "
        // HH:mm:ss".
        return d.toString(d.time() == QTime(0, 0) ? QStringLiteral("dd.MM.yyyy")
                                                  : QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // Single precision values, shown with the digits single precision holds.
        QString text = QString::number(double(float(value.toDouble())), 'g', 7);
        const QString point = QLocale().decimalPoint();
        // With a comma as the user's decimal separator, "1234.568" becomes "1234,568", as the
        // operator would type it.
        if (point != QLatin1String("."))
            text.replace(QLatin1Char('.'), point);
        return text;
    }
    default:
        return value.toString();
    }
}

Result<QString> QueryConditionBuilder::And(const QueryCondition& condition) {
    // A refused condition returns before m_count, m_text or m_conditions change.
    const Status checked = CertificateStore::CheckCondition(condition);
    if (!checked.Ok())
        return Result<QString>::Failure(checked.error);
    ++m_count;
    // The list is cleared only here, on the first And after a start. Search only resets m_count,
    // so Conditions() still reports the previous list until this point.
    if (m_count == 1) {
        m_conditions.clear();
        m_text = kSelect + QStringLiteral(" where ");
    } else {
        m_text += QStringLiteral(" AND ");
    }
    m_text += ConditionText(condition, false);
    m_conditions.push_back(condition);
    return Result<QString>::Success(m_text);
}

void QueryConditionBuilder::Clear() {
    m_conditions.clear();
    m_text.clear();
    m_count = 0;
}

// When the field shows text and conditions were accumulated, the run reuses them without checking
// again, since And accepted each one.
QuerySearchRun QueryConditionBuilder::Search(const QueryCondition& current, bool sqlFieldEmpty) {
    QuerySearchRun run;
    if (!sqlFieldEmpty && !m_conditions.empty()) {
        run.conditions = m_conditions;
        run.text = m_text + kOrder;
        return run;
    }
    // m_text and m_conditions are kept here; the next And clears them because m_count is 0.
    m_count = 0;
    run.conditions = {current};
    // The text is built before the check, so run.text is filled even when run.error says the query
    // cannot run.
    run.text = kSelect + QStringLiteral(" where ") + ConditionText(current, true) + kOrder;
    const Status checked = CertificateStore::CheckCondition(current);
    if (!checked.Ok())
        run.error = checked.error;
    return run;
}

Status WriteFieldList(const QString& path, const QStringList& columns) {
    // An encoding failure is returned before the file is opened, so the file is left as it was.
    const Result<QByteArray> encoded =
        Windows1250::Encode(columns.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (!encoded)
        return Status::Failure(encoded.error);
    const QByteArray& bytes = encoded.value;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit leaves any existing file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Status::Failure(QStringLiteral("Soubor %1 nelze zapsat: %2")
                                   .arg(QDir::toNativeSeparators(path), file.errorString()));
    return OkStatus();
}
