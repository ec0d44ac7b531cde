#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// How a column is stored; widths and ranges follow the column's type.
enum class ColumnType { Long, Short, Byte, Single, Text, LongText, DateTime };

// One column of a table as it is created.
struct ColumnInfo {
    const char* name;
    ColumnType type;
    int width = 0; // characters, for Text only
};

// An index of this program: name, table, and its statement (created only when missing).
struct IndexDefinition {
    const char* name;
    const char* table;
    const char* sql;
};

// The tables of the certificates file and the source types file: columns in their created order,
// the statements that create them, and the look-up of column names written in any letter case.
class Schema {
public:
    static const std::vector<ColumnInfo>& Protocol();
    static const std::vector<ColumnInfo>& SourceTypes();
    static const std::vector<ColumnInfo>& Customers();
    static const std::vector<ColumnInfo>& Table(const QString& table);

    // Column names in created order.
    static QStringList Names(const std::vector<ColumnInfo>& columns);
    // Position of a column named in any letter case, or -1 when the table has no such column.
    static int IndexOf(const std::vector<ColumnInfo>& columns, const QString& name);
    // The stored spelling of a column named in any letter case; empty when there is none.
    static QString Canonical(const std::vector<ColumnInfo>& columns, const QString& name);

    static bool IsText(ColumnType type) { return type == ColumnType::Text || type == ColumnType::LongText; }

    // CREATE TABLE statement with width and range checks; only standard SQLite in it.
    static QString CreateTableSql(const QString& table, const std::vector<ColumnInfo>& columns);
    // Indexes that speed up the certificate list, number look-up, period queries and the padding
    // of short numbers; none changes a result.
    static const std::vector<IndexDefinition>& Indexes();
    static QStringList ProtocolIndexSql();
    static QStringList SourceTypesIndexSql();
};
