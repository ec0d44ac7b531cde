#pragma once

#include "base/Result.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

// Fills a table of a new database with many rows: one insert statement prepared once, every value
// bound and stored as its column keeps it. The caller holds the write transaction; a refused row
// leaves the transaction and the rows before it intact.
class TableLoader {
public:
    TableLoader(Database& db, const QString& table);

    // Prepares the insert; fails for a table the schema does not know or the file lacks.
    Status Prepare();
    // Adds one row, values in the table's column order (a null QVariant for Null). The error text
    // names the column when a value does not fit it.
    Status Insert(const QVariantList& values);
    // Whether the last failed Insert was a refusal of that row's values (a width or range
    // check), after which the following rows can still be added.
    bool LastWasRowRefusal() const { return m_rowRefused; }

    // Whether every listed table of the file exists and holds no rows; otherwise the reason.
    static Status CheckEmpty(Database& db, const QStringList& tables);
    // Deletes every row of the listed tables in a write transaction of its own.
    static Status RemoveAll(Database& db, const QStringList& tables);

private:
    Database& m_db;
    QString m_table;
    QSqlQuery m_query;
    bool m_prepared = false;
    bool m_rowRefused = false;
};
