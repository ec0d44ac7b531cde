#pragma once

#include "base/Result.h"
#include "store/CertificateStore.h"
#include "store/Database.h"

#include <QByteArray>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3_stmt;

// Long reads straight through SQLite's own interface: a million rows through QSqlQuery cost a
// QVariant per value. Values come out as QSqlQuery would give them.
namespace DirectRead {

// The list entries of every certificate in ID_m order, ties in storing order (rowid), as
// "ORDER BY ID_m, rowid" gives them; nothing when the connection is not an SQLite one (the caller
// reads through QSqlQuery then).
std::optional<Result<std::vector<CertificateListEntry>>> ListEntries(const Database& db);

// One row of ForEachRowInOrder.
class Row {
public:
    Row(sqlite3_stmt* stmt, bool utf8) : m_stmt(stmt), m_utf8(utf8) {}
    // The column's value as QSqlQuery gives it (Null as an invalid QVariant).
    QVariant Value(int column) const;
    // The column's storage class (SQLITE_INTEGER ... SQLITE_NULL).
    int Type(int column) const;
    qint64 Integer(int column) const;
    double Real(int column) const;
    // The column's text as UTF-8 (SQLite converts other encodings), valid until the next row.
    QByteArrayView Utf8(int column) const;
    // The text up to and including its n-th TAB, as Value() would begin it; the whole text when it
    // has fewer TABs. Spares converting a long text when only its first cells are wanted.
    QString TextThroughTab(int column, int n) const;

private:
    sqlite3_stmt* m_stmt;
    bool m_utf8; // the file stores its text in UTF-8
};

// Runs sql with values bound as QSqlQuery binds them, handing each row to each until it returns
// false. Nothing when the connection is not an SQLite one or a value is of a kind not bound here.
std::optional<Status> ForEachRow(const Database& db, const QString& sql, const QVariantList& values,
                                 const std::function<bool(const Row&)>& each);

// ForEachRow with the statement prepared once for the connection and kept until it closes (a
// look-up run again and again is not parsed and planned each time).
std::optional<Status> ForEachRowPrepared(const Database& db, const QString& sql, const QVariantList& values,
                                         const std::function<bool(const Row&)>& each);
// The connection is about to close: its kept statements go.
void Closing(const QSqlDatabase& db);

// Runs orderSql with values bound as QSqlQuery binds them, then rowSql (one "?" for the rowid) for
// each rowid it gives, in that order, handing each row to each until it returns false: SQLite sorts
// only the row numbers, not long records. Both read the same state of the file. Nothing when the
// connection is not an SQLite one or a value is of a kind not bound here (the caller reads through
// QSqlQuery then). A rowid listed by orderSql whose row cannot be read (a damaged file) is
// skipped and counted in unreadable.
std::optional<Status> ForEachRowInOrder(const Database& db, const QString& orderSql,
                                        const QVariantList& values, const QString& rowSql,
                                        const std::function<bool(const Row&)>& each,
                                        int* unreadable = nullptr);

} // namespace DirectRead
