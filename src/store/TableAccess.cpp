/*
 * Converts values between records and stored columns, and runs statements through Query, which
 * answers from libpq on a PostgreSQL server and from QSqlQuery otherwise. The row helpers build
 * their statements from a table name and the schema's column list, bind every value, and turn
 * driver errors into text through Describe. Writes stop first on a non-empty WriteRefusal; NextId
 * and Count answer a database in the NotFound state with 1 and 0 without running a query.
 */
#include "store/TableAccess.h"

#include "store/CzechText.h"
#include "store/ServerSchema.h"

#include <QSqlDriver>
#include <QSqlError>

namespace TableAccess {

QString SelectColumns(const std::vector<ColumnInfo>& columns) {
    return QStringLiteral("rowid, ") + Schema::Names(columns).join(QStringLiteral(", "));
}

// An invalid or Null value becomes an invalid QVariant, which is bound as Null; the integer kinds
// are widened to qint64.
QVariant ToStored(const ColumnInfo& column, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (column.type) {
    case ColumnType::Long:
    case ColumnType::Short:
    case ColumnType::Byte:
        return value.toLongLong();
    // For example 0.1 passes through float and is stored as 0.10000000149011612.
    case ColumnType::Single:
        // Kept as single precision holds it.
        return double(float(value.toDouble()));
    case ColumnType::DateTime:
        // Dates are stored as text in RecordFields::kDateTimeFormat, which FromStored reads back.
        return value.toDateTime().toString(QString::fromLatin1(RecordFields::kDateTimeFormat));
    case ColumnType::Text:
    case ColumnType::LongText: {
        const QString s = value.toString();
        // A null QString would be bound as Null; an empty text stays an empty text.
        return s.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(s);
    }
    }
    // Reached only for a column type outside the listed cases; the value is stored unchanged.
    return value;
}

QVariant FromStored(const ColumnInfo& column, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QVariant();
    // A date text that ToDateTime cannot read comes back as Null rather than as an invalid date.
    if (column.type == ColumnType::DateTime) {
        QDateTime d;
        return RecordFields::ToDateTime(value, d) ? QVariant(d) : QVariant();
    }
    if (Schema::IsText(column.type))
        return value.toString();
    return value;
}

QString CollateFor(const ColumnInfo& column) {
    return Schema::IsText(column.type)
               ? QStringLiteral(" COLLATE %1").arg(QLatin1String(CzechText::kCollation))
               : QString();
}

// Both queries use the same connection; Run decides for each statement which of them answers, and
// forward-only reading lets the driver drop rows already read.
Query::Query(const Database& db) : m_sql(db.Connection()), m_server(db.Connection()) {
    m_sql.setForwardOnly(true);
}

bool Query::Run(const QString& sql, const QVariantList& values) {
    // Only a PostgreSQL driver gets the rewrite of the Null order; statements on a file run as
    // written.
    const bool server = m_sql.driver() && m_sql.driver()->dbmsType() == QSqlDriver::PostgreSQL;
    const QString text = server ? ServerSchema::WithFileNullOrder(sql) : sql;
    // On a server the values go as bind parameters in one round trip. When that cannot be done
    // (connection gone, another result still being read), the driver's prepared statement runs
    // and reports why.
    m_onServer = server && m_server.Ready();
    // m_onServer stays set until the next Run and decides whether next, value, lastError and the
    // other readers use m_server or m_sql.
    if (m_onServer)
        return m_server.Exec(text, values);
    if (!m_sql.prepare(text))
        return false;
    for (const QVariant& v : values)
        m_sql.addBindValue(v);
    return m_sql.exec();
}

std::optional<qint32> Query::OptionalInt(int column) const {
    // On a server the cell is read by Integer without a QVariant, and the 64-bit number is cut to
    // qint32.
    if (m_onServer)
        return m_server.IsNull(column) ? std::nullopt
                                       : std::optional<qint32>(qint32(m_server.Integer(column)));
    const QVariant v = m_sql.value(column);
    return v.isNull() ? std::nullopt : std::optional<qint32>(v.toInt());
}

// For columns ID and S_type of table T this gives INSERT INTO T (ID, S_type) VALUES (?, ?); rowid
// is not listed, so the database assigns it.
QString InsertSql(const QString& table) {
    const std::vector<ColumnInfo>& columns = Schema::Table(table);
    QStringList marks;
    for (size_t i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, Schema::Names(columns).join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// values must follow the order of Schema::Table, one per column; rowId is appended as the last
// bound value, for WHERE rowid = ?.
Status UpdateValues(Database& db, const QString& table, qint64 rowId, const QVariantList& values) {
    db.EnsureOpen();
    const QString refusal = db.WriteRefusal();
    if (!refusal.isEmpty())
        return Status::Failure(refusal);
    const std::vector<ColumnInfo>& columns = Schema::Table(table);
    QStringList sets;
    for (const QString& name : Schema::Names(columns))
        sets << name + QStringLiteral(" = ?");
    QVariantList bound = values;
    bound << rowId;
    Query q(db);
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets.join(QStringLiteral(", ")));
    if (!q.Run(sql, bound))
        return Status::Failure(db.Describe(q.lastError()));
    // No affected row means the row with this rowid is gone, and the message says it was deleted
    // in the meantime.
    if (q.numRowsAffected() != 1)
        return Status::Failure(QStringLiteral("Záznam už v databázi není (mezitím byl vymazán)."));
    return OkStatus();
}

Status RemoveRow(Database& db, const QString& table, qint64 rowId) {
    db.EnsureOpen();
    const QString refusal = db.WriteRefusal();
    if (!refusal.isEmpty())
        return Status::Failure(refusal);
    Query q(db);
    if (!q.Run(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table), {rowId}))
        return Status::Failure(db.Describe(q.lastError()));
    // The same check as in UpdateValues: deleting a row that is already gone fails with the same
    // message.
    if (q.numRowsAffected() != 1)
        return Status::Failure(QStringLiteral("Záznam už v databázi není (mezitím byl vymazán)."));
    return OkStatus();
}

Result<qint32> NextId(Database& db, const QString& table) {
    using Outcome = Result<qint32>;
    db.EnsureOpen();
    // A database in the NotFound state has no rows yet, so numbering starts at 1.
    if (db.State() == DatabaseState::NotFound)
        return Outcome::Success(1);
    if (!db.IsOpen())
        return Outcome::Failure(db.WriteRefusal());
    Query q(db);
    // A failed Run and a missing result row both report the query's last error.
    if (!q.Run(QStringLiteral("SELECT max(ID) FROM %1").arg(table)) || !q.next())
        return Outcome::Failure(db.Describe(q.lastError()));
    // max(ID) is Null on an empty table, which gives 1; with IDs 3 and 7 the result is 8.
    return Outcome::Success(q.value(0).isNull() ? 1 : q.value(0).toInt() + 1);
}

Result<int> Count(Database& db, const QString& table) {
    using Outcome = Result<int>;
    db.EnsureOpen();
    // As in NextId, a database that is not found counts as empty and gives 0.
    if (db.State() == DatabaseState::NotFound)
        return Outcome::Success(0);
    if (!db.IsOpen())
        return Outcome::Failure(db.WriteRefusal());
    Query q(db);
    if (!q.Run(QStringLiteral("SELECT count(*) FROM %1").arg(table)) || !q.next())
        return Outcome::Failure(db.Describe(q.lastError()));
    return Outcome::Success(q.value(0).toInt());
}

} // namespace TableAccess
