#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>

class Database;

// The program's tables on a PostgreSQL server: the same columns, checks and indexes as the files,
// the Czech collations (ICU) and a hidden row key; and the translation of the old engine's Like
// patterns into the server's regular expressions.
namespace ServerSchema {

// Every statement that makes an empty server database ready: collations, tables, indexes.
QStringList Statements();
// Runs them on an open, empty server database in one transaction; refuses one that already holds
// any of the program's tables.
Status Initialize(Database& db);

// Connects to a server database (reading only) and checks that it holds the table; the Czech
// reason when not (malformed URI, password in it, server not reachable, tables not made).
Status CheckConnection(const QString& uri, const QString& table);

// A Like pattern (* ? # [..] [!..], letter case ignored) as a regular expression for lowered text.
QString LikeRegex(const QString& pattern);

// The statement with Nulls ordered as in the files: first when ascending, last when descending.
QString WithFileNullOrder(const QString& sql);

} // namespace ServerSchema
