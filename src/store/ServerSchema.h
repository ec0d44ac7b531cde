#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>

class Database;

// The program's tables on a PostgreSQL server: the same columns, checks and indexes as the files,
// the Czech collations (ICU) and a hidden row key; and the translation of the old engine's Like
// patterns into the server's regular expressions.
namespace ServerSchema {

// The lowered cells of the measurement data (split at TABs and at the unsealed header's bar), as
// the index of serial numbers holds them: every serial is one of them. (string_to_array and
// replace cost a fraction of a regular expression split, which matters when rows are scanned.)
inline constexpr const char* kCellsExpression =
    "string_to_array(replace(lower(P_Data COLLATE czech_exact), '|', chr(9)), chr(9))";
inline constexpr const char* kCellsIndex = "protocol_serial_cells";

// The one-row table counting the transactions that changed PROTOCOL (moved by triggers).
inline constexpr const char* kChangesTable = "protocol_changes";

// Every statement that makes an empty server database ready: collations, tables, indexes, the
// change counter.
QStringList Statements();
// Runs them on an open, empty server database in one transaction; refuses one that already holds
// any of the program's tables.
Status Initialize(Database& db);
// Adds to a server database what it lacks (tables, indexes, the change counter, as Initialize
// makes them), keeping everything there; runs again without harm. One transaction.
Status Upgrade(Database& db);

// Connects to a server database (reading only) and checks that it holds the table; the Czech
// reason when not (malformed URI, password in it, server not reachable, tables not made).
Status CheckConnection(const QString& uri, const QString& table);

// A Like pattern (* ? # [..] [!..], letter case ignored) as a regular expression for lowered text.
QString LikeRegex(const QString& pattern);

// The statement with Nulls ordered as in the files: first when ascending, last when descending.
QString WithFileNullOrder(const QString& sql);

} // namespace ServerSchema
