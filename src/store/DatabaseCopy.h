#pragma once

#include "base/Result.h"

#include <QString>
#include <functional>
#include <vector>

class Database;

// Rows copied into one table.
struct CopiedTable {
    QString table;
    int rows = 0;
};

// Moving the program's tables between a file and a server database (either direction).
namespace DatabaseCopy {

// Copies every table of the program (PROTOCOL, SOURCE_O, CUSTOMERS) that the source holds and the
// target has, rows in storing order, every value unchanged (Nulls stay Null), in one transaction.
// A target table that already holds records is refused before anything is written. The copy is read
// back and compared with the source before it is committed; any difference leaves the target as it was.
Result<std::vector<CopiedTable>>
CopyAll(Database& source, Database& target,
        const std::function<void(const QString& table, int rows)>& progress = {});

// Opens a copy target: a server database, an existing file, or a new file with the tables of the
// source (a source with every table gives a file with every table).
Status OpenTarget(const QString& location, Database& source, Database& target);

} // namespace DatabaseCopy
