#pragma once

#include "base/Result.h"
#include "store/Database.h"
#include "store/RecordFields.h"
#include "store/Schema.h"
#include "store/ServerQuery.h"

#include <QSqlQuery>
#include <QVariantList>
#include <optional>
#include <vector>

// Reading and writing whole records of one table: every value bound, column names only from the
// table's own list.
namespace TableAccess {

// "rowid, ID, P_Year, ..." for a select of whole records.
QString SelectColumns(const std::vector<ColumnInfo>& columns);
// A value as it is stored: single precision rounded, dates as text, empty texts kept non-Null.
QVariant ToStored(const ColumnInfo& column, const QVariant& value);
// A stored value as the record takes it.
QVariant FromStored(const ColumnInfo& column, const QVariant& value);
// The collation clause to use when comparing or ordering a column.
QString CollateFor(const ColumnInfo& column);

// A statement with its values bound, read forward: on a server straight through libpq (one round
// trip, the whole result at once), on a file through QSqlQuery.
class Query {
public:
    explicit Query(const Database& db);

    bool Run(const QString& sql, const QVariantList& values = {});
    bool next() { return m_onServer ? m_server.next() : m_sql.next(); }
    QVariant value(int column) const { return m_onServer ? m_server.value(column) : m_sql.value(column); }
    QSqlError lastError() const { return m_onServer ? m_server.lastError() : m_sql.lastError(); }
    int numRowsAffected() const { return m_onServer ? m_server.numRowsAffected() : m_sql.numRowsAffected(); }
    QVariant lastInsertId() const { return m_sql.lastInsertId(); }
    // Without a QVariant on a server: a whole number (none for Null), a text.
    std::optional<qint32> OptionalInt(int column) const;
    QString Text(int column) const {
        return m_onServer ? m_server.Text(column) : m_sql.value(column).toString();
    }
    // The rows of the result when known at once (on a server), else 0.
    int KnownSize() const { return m_onServer ? m_server.Size() : 0; }

private:
    QSqlQuery m_sql;
    ServerQuery m_server;
    bool m_onServer = false;
};

template <typename Q, typename R> void ReadRow(const Q& q, const std::vector<ColumnInfo>& columns, R& r) {
    r.rowId = q.value(0).toLongLong();
    for (size_t i = 0; i < columns.size(); ++i)
        r.SetValue(int(i), FromStored(columns[i], q.value(int(i) + 1)));
}

// Whole records of a table; `tail` is the where and order part, with ? for each value.
template <typename R>
Result<std::vector<R>> Select(Database& db, const QString& table, const QString& tail,
                              const QVariantList& values) {
    using Outcome = Result<std::vector<R>>;
    db.EnsureOpen();
    if (db.State() == DatabaseState::NotFound)
        return Outcome::Success({});
    if (!db.IsOpen())
        return Outcome::Failure(db.WriteRefusal());
    const std::vector<ColumnInfo>& columns = Schema::Table(table);
    Query q(db);
    if (!q.Run(QStringLiteral("SELECT %1 FROM %2 %3").arg(SelectColumns(columns), table, tail), values))
        return Outcome::Failure(db.Describe(q.lastError()));
    std::vector<R> rows;
    while (q.next()) {
        R r;
        ReadRow(q, columns, r);
        rows.push_back(std::move(r));
    }
    if (q.lastError().isValid())
        return Outcome::Failure(db.Describe(q.lastError()));
    return Outcome::Success(std::move(rows));
}

template <typename R>
Result<std::optional<R>> SelectFirst(Database& db, const QString& table, const QString& tail,
                                     const QVariantList& values) {
    using Outcome = Result<std::optional<R>>;
    auto all = Select<R>(db, table, tail + QStringLiteral(" LIMIT 1"), values);
    if (!all.Ok())
        return Outcome::Failure(all.error);
    if (all.value.empty())
        return Outcome::Success(std::nullopt);
    return Outcome::Success(std::move(all.value.front()));
}

template <typename R> QVariantList StoredValues(const R& r, const std::vector<ColumnInfo>& columns) {
    QVariantList values;
    for (size_t i = 0; i < columns.size(); ++i)
        values << ToStored(columns[i], r.Value(int(i)));
    return values;
}

// "INSERT INTO table (every column) VALUES (?, ...)".
QString InsertSql(const QString& table);

// Adds a record; returns its row number.
template <typename R> Result<qint64> Insert(Database& db, const QString& table, const R& r) {
    using Outcome = Result<qint64>;
    db.EnsureOpen();
    const QString refusal = db.WriteRefusal();
    if (!refusal.isEmpty())
        return Outcome::Failure(refusal);
    Query q(db);
    // A server reports the hidden key of the new row itself.
    const QString sql =
        db.IsServer() ? InsertSql(table) + QStringLiteral(" RETURNING rowid") : InsertSql(table);
    if (!q.Run(sql, StoredValues(r, Schema::Table(table))))
        return Outcome::Failure(db.Describe(q.lastError()));
    if (db.IsServer())
        return q.next() ? Outcome::Success(q.value(0).toLongLong())
                        : Outcome::Failure(db.Describe(q.lastError()));
    return Outcome::Success(q.lastInsertId().toLongLong());
}

Status UpdateValues(Database& db, const QString& table, qint64 rowId, const QVariantList& values);
Status RemoveRow(Database& db, const QString& table, qint64 rowId);

// Writes every column of a stored record (addressed by its row number).
template <typename R> Status Update(Database& db, const QString& table, const R& r) {
    return UpdateValues(db, table, r.rowId, StoredValues(r, Schema::Table(table)));
}

// The highest ID plus 1, or 1 for an empty table.
Result<qint32> NextId(Database& db, const QString& table);
Result<int> Count(Database& db, const QString& table);

} // namespace TableAccess
