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

private:
    sqlite3_stmt* m_stmt;
    bool m_utf8; // the file stores its text in UTF-8
};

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
