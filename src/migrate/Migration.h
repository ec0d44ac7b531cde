#pragma once

#include "base/Result.h"
#include "migrate/JetDatabase.h"
#include "store/Schema.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

// One table of an old database as the migration reads it: its columns and a reader of its rows.
struct MigrationSource {
    QString table; // the name in this program's schema: PROTOCOL, SOURCE_O or CUSTOMERS
    QString path;  // the old file, for messages
    std::vector<JetColumn> columns;
    int rowCount = -1; // rows the old file declares; -1 when unknown
    // Calls onRow for every row in stored order (values in column order) until it returns false;
    // the reason when the rows cannot be read.
    std::function<Status(const std::function<bool(const QVariantList&)>& onRow)> read;
};

// One new database file and the old tables that fill it.
struct MigrationTarget {
    QString path;
    std::vector<MigrationSource> tables;
};

// How the columns of an old table meet the schema's columns, by name in any letter case.
struct ColumnMapping {
    std::vector<int> sourceOf; // per schema column: position in the old table, or -1
    QStringList missing;       // schema columns the old table lacks (left Null)
    QStringList unused;        // old columns the schema lacks (not taken)
};

// A row that could not be taken, with the reason.
struct RefusedRow {
    QString table;
    int row = 0; // 1-based position in the old table's stored order
    QString key; // the values that identify it, "ID_m=12, P_Number=012324"
    QString reason;
};

// Rows read and written of one table.
struct TableTally {
    QString table;
    int declared = -1; // rows the old file declares; -1 when unknown
    int read = 0;
    int written = 0;
    QStringList missing;
    QStringList unused;
};

// The outcome of a migration: committed (with any refused rows left out) or nothing written.
struct MigrationReport {
    bool committed = false;
    QString error; // why nothing was written
    std::vector<TableTally> tables;
    std::vector<RefusedRow> refused;

    // Tables whose rows read differ from the rows the old file declares.
    std::vector<TableTally> Shortfalls() const;
    // Every declared row read and written.
    bool Complete() const { return committed && refused.empty() && Shortfalls().empty(); }
};

// Brings the tables of old databases into new databases of this program: every row, every
// column mapped by name, values unchanged; all target files are written in one go or not at all.
class Migration {
public:
    using Progress = std::function<void(const QString& line)>;

    // Columns a record of the table cannot be without.
    static QStringList RequiredColumns(const QString& table);
    // Why the old table cannot fill the schema's table: none of its columns match, or it lacks a
    // required column; empty when it can.
    static QString CheckColumns(const QString& table, const QString& path, const ColumnMapping& mapping,
                                const std::vector<ColumnInfo>& schema);

    static ColumnMapping MapColumns(const std::vector<JetColumn>& old, const std::vector<ColumnInfo>& schema);
    // An old value as the schema column stores it; the reason when it does not fit.
    static Result<QVariant> ConvertValue(const QVariant& value, const ColumnInfo& column);
    // A table of an open Jet file as a source; the reason when the file lacks it.
    static Result<MigrationSource> SourceFromJet(JetDatabase& jet, const QString& table);

    // Writes every target: a missing file is created, an existing one must hold the tables and
    // no rows. On failure nothing is left: created files are removed, existing ones stay empty.
    // The serial index of a certificates file is built at the end.
    static MigrationReport Run(const std::vector<MigrationTarget>& targets, const Progress& progress = {});
};
