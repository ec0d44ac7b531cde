/*
 * Describes the three tables as fixed column lists in created order and turns them into SQLite
 * statements. ColumnSql gives each column a CHECK named after it that enforces the range or width
 * of its type, and CreateTableSql joins these into one CREATE TABLE. The index list is shared, and
 * each file takes only the indexes of its own tables. Table names and column names are looked up
 * ignoring letter case, and Canonical gives back the stored spelling.
 */
#include "store/Schema.h"

namespace {

// The order here is the created column order that Names and IndexOf report. For example, P_Count
// is at position 11.
const std::vector<ColumnInfo> kProtocol = {
    {"ID", ColumnType::Long},
    {"P_Year", ColumnType::Short},
    {"P_date", ColumnType::Text, 8},
    {"P_Number", ColumnType::Text, 15},
    {"P_Order", ColumnType::Text, 20},
    {"P_Customer", ColumnType::Text, 100},
    {"P_S_type", ColumnType::Text, 15},
    {"P_ISO_clas", ColumnType::Text, 20},
    {"P_Nuclide", ColumnType::Text, 10},
    {"P_Activity", ColumnType::Single},
    {"P_A_degree", ColumnType::Short},
    {"P_Count", ColumnType::Short},
    {"P_Interval", ColumnType::Single},
    {"P_Ch_form", ColumnType::Text, 100},
    {"P_F_form", ColumnType::Text, 100},
    {"P_Total_dimension", ColumnType::Text, 100},
    {"P_Sealing_technique", ColumnType::Text, 100},
    {"P_name", ColumnType::Text, 20},
    {"P_S_typeS", ColumnType::Text, 15},
    {"ID_m", ColumnType::Long},
    {"P_datum", ColumnType::DateTime},
    {"P_S_CO", ColumnType::Byte},
    {"P_Notes", ColumnType::LongText},
    {"P_Data", ColumnType::LongText},
    {"Toler_A", ColumnType::Single},
    {"QR_code", ColumnType::LongText},
};

const std::vector<ColumnInfo> kSourceTypes = {
    {"ID", ColumnType::Long},
    {"S_type", ColumnType::Text, 15},
    {"S_typeS", ColumnType::Text, 15},
    {"ISO_clas", ColumnType::Text, 20},
    {"Nuclide", ColumnType::Text, 10},
    {"Code_M", ColumnType::Text, 1},
    {"N_test1", ColumnType::Text, 1},
    {"N_test2", ColumnType::Text, 1},
    {"N_test3", ColumnType::Text, 1},
    {"Live_W", ColumnType::Text, 3},
    {"Ch_form_Cz", ColumnType::Text, 100},
    {"Ch_form_En", ColumnType::Text, 100},
    {"F_form_Cz", ColumnType::Text, 100},
    {"F_form_En", ColumnType::Text, 100},
    {"Total_Dimension", ColumnType::Text, 100},
    {"Sealing_technique_Cz", ColumnType::Text, 100},
    {"Sealing_technique_En", ColumnType::Text, 100},
    {"Notes_Cz", ColumnType::LongText},
    {"Notes_En", ColumnType::LongText},
};

const std::vector<ColumnInfo> kCustomers = {
    {"ID", ColumnType::Long},
    {"S_Customer", ColumnType::Text, 100},
};

// Returned by Table for an unknown name, so callers always get a valid, empty list.
const std::vector<ColumnInfo> kNone;

// Builds one column definition from its type. For example, {"P_Count", Short} gives P_Count
// INTEGER CONSTRAINT "P_Count" CHECK(P_Count BETWEEN -32768 AND 32767).
QString ColumnSql(const ColumnInfo& c) {
    const QString n = QString::fromLatin1(c.name);
    // Each check is named after its column, so a refusal names the column.
    const QString check = QStringLiteral(" CONSTRAINT \"%1\" CHECK(").arg(n);
    switch (c.type) {
    // A Null makes BETWEEN yield Null, and SQLite lets a CHECK pass unless it is false, so integer
    // columns still accept Null.
    case ColumnType::Long:
        return n + QStringLiteral(" INTEGER") + check + n +
               QStringLiteral(" BETWEEN -2147483648 AND 2147483647)");
    case ColumnType::Short:
        return n + QStringLiteral(" INTEGER") + check + n + QStringLiteral(" BETWEEN -32768 AND 32767)");
    case ColumnType::Byte:
        return n + QStringLiteral(" INTEGER") + check + n + QStringLiteral(" BETWEEN 0 AND 255)");
    // REAL affinity turns numeric input into a real before the check, so the typeof test refuses
    // only values that stay text or blob. The bound is the largest single-precision value.
    case ColumnType::Single:
        return n + QStringLiteral(" REAL") + check +
               QStringLiteral("%1 IS NULL OR (typeof(%1) = 'real' AND abs(%1) <= 3.4028234663852886e38))")
                   .arg(n);
    // length counts characters, matching the width given in characters. For example, P_Nuclide
    // with width 10 takes at most 10 characters; Null is allowed explicitly.
    case ColumnType::Text:
        return n + QStringLiteral(" TEXT") + check +
               QStringLiteral("%1 IS NULL OR (typeof(%1) = 'text' AND length(%1) <= %2))")
                   .arg(n)
                   .arg(c.width);
    // Only the storage type is checked; a long text has no length bound.
    case ColumnType::LongText:
        return n + QStringLiteral(" TEXT") + check +
               QStringLiteral("%1 IS NULL OR typeof(%1) = 'text')").arg(n);
    // Checks only the shape "yyyy-MM-dd HH:mm:ss", digit by digit, and not that the date exists. A
    // Null makes GLOB Null, so Null passes.
    case ColumnType::DateTime:
        return n + QStringLiteral(" TEXT") + check +
               QStringLiteral(
                   "%1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]')")
                   .arg(n);
    }
    // Not reached for any of the seven types; it keeps every path returning a value.
    return n;
}

} // namespace

const std::vector<ColumnInfo>& Schema::Protocol() {
    return kProtocol;
}

const std::vector<ColumnInfo>& Schema::SourceTypes() {
    return kSourceTypes;
}

const std::vector<ColumnInfo>& Schema::Customers() {
    return kCustomers;
}

// Table names match in any letter case. A name that is none of the three gives the empty kNone
// list.
const std::vector<ColumnInfo>& Schema::Table(const QString& table) {
    if (table.compare(QLatin1String("PROTOCOL"), Qt::CaseInsensitive) == 0)
        return kProtocol;
    if (table.compare(QLatin1String("SOURCE_O"), Qt::CaseInsensitive) == 0)
        return kSourceTypes;
    if (table.compare(QLatin1String("CUSTOMERS"), Qt::CaseInsensitive) == 0)
        return kCustomers;
    return kNone;
}

QStringList Schema::Names(const std::vector<ColumnInfo>& columns) {
    QStringList names;
    for (const ColumnInfo& c : columns)
        names << QString::fromLatin1(c.name);
    return names;
}

// Linear search over the columns. The name is trimmed first, so " p_count " finds P_Count at 11 in
// the PROTOCOL columns.
int Schema::IndexOf(const std::vector<ColumnInfo>& columns, const QString& name) {
    const QString trimmed = name.trimmed();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (trimmed.compare(QLatin1String(columns[i].name), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString Schema::Canonical(const std::vector<ColumnInfo>& columns, const QString& name) {
    const int i = IndexOf(columns, name);
    // A name the table does not have gives an empty text rather than a guess.
    return i < 0 ? QString() : QString::fromLatin1(columns[size_t(i)].name);
}

QString Schema::CreateTableSql(const QString& table, const std::vector<ColumnInfo>& columns) {
    QStringList parts;
    for (const ColumnInfo& c : columns)
        parts << ColumnSql(c);
    // The column definitions are joined by ",\n  " inside one statement, and the table name is
    // inserted as given.
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(table, parts.join(QStringLiteral(",\n  ")));
}

const std::vector<IndexDefinition>& Schema::Indexes() {
    // Built once on the first call and shared by every later caller. Each statement uses IF NOT
    // EXISTS, so it can run on a file that already has the index.
    static const std::vector<IndexDefinition> indexes = {
        // Covers the certificate list, so it is read without touching the records.
        {"PROTOCOL_ID_m", "PROTOCOL",
         "CREATE INDEX IF NOT EXISTS PROTOCOL_ID_m ON PROTOCOL (ID_m, P_Number, P_S_CO, ID)"},
        // NOCASE is built in, so the stock sqlite3 tool keeps this index usable and up to date.
        {"PROTOCOL_P_Number", "PROTOCOL",
         "CREATE INDEX IF NOT EXISTS PROTOCOL_P_Number ON PROTOCOL (P_Number COLLATE NOCASE)"},
        {"PROTOCOL_P_datum", "PROTOCOL", "CREATE INDEX IF NOT EXISTS PROTOCOL_P_datum ON PROTOCOL (P_datum)"},
        // The free record number check on saving looks ID up as well as ID_m.
        {"PROTOCOL_ID", "PROTOCOL", "CREATE INDEX IF NOT EXISTS PROTOCOL_ID ON PROTOCOL (ID)"},
        // Holds only the numbers still to be padded to six digits (normally none).
        {"PROTOCOL_P_Number_short", "PROTOCOL",
         "CREATE INDEX IF NOT EXISTS PROTOCOL_P_Number_short ON PROTOCOL (P_Number) "
         "WHERE length(P_Number) BETWEEN 1 AND 5"},
        {"SOURCE_O_S_type", "SOURCE_O",
         "CREATE INDEX IF NOT EXISTS SOURCE_O_S_type ON SOURCE_O (S_type COLLATE NOCASE)"},
        {"CUSTOMERS_S_Customer", "CUSTOMERS",
         "CREATE INDEX IF NOT EXISTS CUSTOMERS_S_Customer ON CUSTOMERS (S_Customer COLLATE NOCASE)"},
    };
    return indexes;
}

namespace {
// Keeps the statements of the named tables in list order. Table names match exactly, as the list
// spells them.
QStringList IndexSqlOf(const QStringList& tables) {
    QStringList sql;
    for (const IndexDefinition& index : Schema::Indexes()) {
        if (tables.contains(QLatin1String(index.table)))
            sql << QString::fromLatin1(index.sql);
    }
    return sql;
}
} // namespace

QStringList Schema::ProtocolIndexSql() {
    return IndexSqlOf({QStringLiteral("PROTOCOL")});
}

QStringList Schema::SourceTypesIndexSql() {
    // SOURCE_O and CUSTOMERS are indexed together.
    return IndexSqlOf({QStringLiteral("SOURCE_O"), QStringLiteral("CUSTOMERS")});
}
