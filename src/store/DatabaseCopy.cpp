/*
 * Copies the program's tables between two databases, a file or a server in either direction, and
 * can first make the target file. OpenTarget opens an existing target or creates a new file shaped
 * like the source. CopyAll then keeps the tables both sides have, refuses a target table that
 * already holds rows, and streams the rows in rowid order inside one WriteTransaction. Before
 * committing, it reads both sides back and compares them value by value, so any early return
 * leaves the target as it was.
 */
#include "store/DatabaseCopy.h"

#include "store/Database.h"
#include "store/DatabaseCreation.h"
#include "store/Schema.h"
#include "store/SerialIndex.h"
#include "store/TableAccess.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

// The order of this list sets the order in which tables are copied, checked and reported.
const char* const kTables[] = {"PROTOCOL", "SOURCE_O", "CUSTOMERS"};

// The columns come in schema order, so column i of the query matches ColumnInfo i. Ordering by
// rowid lets the source and target read-backs be walked row by row.
QString SelectAll(const QString& table) {
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
        .arg(Schema::Names(Schema::Table(table)).join(QStringLiteral(", ")), table);
}

// Whether a value read back equals the one written, as its column stores it.
bool SameValue(const ColumnInfo& column, const QVariant& a, const QVariant& b) {
    // A Null equals only another Null; a Null and an empty text differ.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    switch (column.type) {
    case ColumnType::Long:
    case ColumnType::Short:
    case ColumnType::Byte:
        // Integers are compared as 64-bit values, so the same number read back through different
        // integer types still matches.
        return a.toLongLong() == b.toLongLong();
    case ColumnType::Single:
        // NaN never equals itself, so two NaNs count as the same value here.
        return a.toDouble() == b.toDouble() || (std::isnan(a.toDouble()) && std::isnan(b.toDouble()));
    case ColumnType::Text:
    case ColumnType::LongText:
    case ColumnType::DateTime:
        return a.toString() == b.toString();
    }
    // Only reached with a type the switch does not list, which then fails the check.
    return false;
}

// A text column's empty text stays an empty text (not Null) on the way.
QVariant AsBound(const ColumnInfo& column, const QVariant& value) {
    if (value.isNull())
        return QVariant();
    // A non-null empty text is bound as an explicit empty string, so it is not stored as Null.
    if (Schema::IsText(column.type) || column.type == ColumnType::DateTime)
        return value.toString().isEmpty() ? QVariant(QStringLiteral("")) : QVariant(value.toString());
    if (column.type == ColumnType::Single)
        return value.toDouble();
    return value.toLongLong();
}

} // namespace

namespace DatabaseCopy {

Status OpenTarget(const QString& location, Database& source, Database& target) {
    if (target.Open(location))
        return OkStatus();
    // A server target, or a file that exists but failed to open, is not created. When the open
    // left no error text (for example a read-only file), the write refusal explains why.
    if (target.IsServer() || target.State() != DatabaseState::NotFound)
        return Status::Failure(target.ErrorText().isEmpty() ? target.WriteRefusal() : target.ErrorText());
    // A new file with the tables of the source.
    const bool certificates = source.HasTable(QStringLiteral("PROTOCOL"));
    const bool sourceTypes = source.HasTable(QStringLiteral("SOURCE_O"));
    // A source with PROTOCOL gives a certificates file; any other source gives a source-types
    // file.
    const Status created = certificates ? DatabaseCreation::CreateCertificatesDatabase(location)
                                        : DatabaseCreation::CreateSourceTypesDatabase(location);
    if (!created.Ok())
        return created;
    // The file can vanish between its creation and this open, which leaves no error text.
    if (!target.Open(location))
        return Status::Failure(target.ErrorText().isEmpty() ? kUnknownDatabaseError : target.ErrorText());
    // A source holding both kinds of table gets SOURCE_O and CUSTOMERS added to the new
    // certificates file, so every source table has a target.
    if (certificates && sourceTypes) {
        QStringList statements = {Schema::CreateTableSql(QStringLiteral("SOURCE_O"), Schema::SourceTypes()),
                                  Schema::CreateTableSql(QStringLiteral("CUSTOMERS"), Schema::Customers())};
        statements << Schema::SourceTypesIndexSql();
        QSqlQuery q(target.Connection());
        for (const QString& sql : statements) {
            if (!q.exec(sql))
                return Status::Failure(target.Describe(q.lastError()));
        }
    }
    return OkStatus();
}

Result<std::vector<CopiedTable>> CopyAll(Database& source, Database& target,
                                         const std::function<void(const QString&, int)>& progress) {
    using Outcome = Result<std::vector<CopiedTable>>;
    if (!source.EnsureOpen())
        return Outcome::Failure(source.ErrorText().isEmpty() ? source.WriteRefusal() : source.ErrorText());
    // The result is not checked here: a target that is still closed makes WriteRefusal non-empty
    // on the next line.
    target.EnsureOpen();
    const QString refusal = target.WriteRefusal();
    if (!refusal.isEmpty())
        return Outcome::Failure(refusal);
    // Two servers match by their trimmed URIs and two files by canonical path; a file never
    // matches a server.
    const bool same = source.IsServer() == target.IsServer() &&
                      (source.IsServer() ? source.Path().trimmed() == target.Path().trimmed()
                                         : QFileInfo(source.Path()).canonicalFilePath() ==
                                               QFileInfo(target.Path()).canonicalFilePath());
    if (same)
        return Outcome::Failure(QStringLiteral("Zdroj a cíl jsou tatáž databáze."));
    QStringList tables;
    for (const char* name : kTables) {
        const QString table = QString::fromLatin1(name);
        if (source.HasTable(table) && target.HasTable(table))
            tables << table;
    }
    if (tables.isEmpty())
        return Outcome::Failure(QStringLiteral("Databáze %1 a %2 nemají žádnou společnou tabulku programu.")
                                    .arg(source.DisplayName(), target.DisplayName()));
    // Every early return after this line leaves through the destructor, which rolls back
    // everything written so far.
    WriteTransaction transaction(target);
    if (!transaction.Started())
        return Outcome::Failure(transaction.Started().error);
    // Nothing is mixed: every table to be filled must be empty.
    for (const QString& table : tables) {
        const Result<int> count = TableAccess::Count(target, table);
        if (!count.Ok())
            return Outcome::Failure(count.error);
        // One non-empty table refuses the whole copy, so nothing is mixed.
        if (count.value != 0)
            return Outcome::Failure(
                QStringLiteral(
                    "Tabulka %1 v cílové databázi %2 už obsahuje záznamy (%3); nic nebylo zkopírováno.")
                    .arg(table, target.DisplayName())
                    .arg(count.value));
    }
    std::vector<CopiedTable> copied;
    for (const QString& table : tables) {
        const std::vector<ColumnInfo>& columns = Schema::Table(table);
        QSqlQuery read(source.Connection());
        // Forward-only reading streams large tables row by row.
        read.setForwardOnly(true);
        if (!read.exec(SelectAll(table)))
            return Outcome::Failure(source.Describe(read.lastError()));
        QSqlQuery insert(target.Connection());
        if (!insert.prepare(TableAccess::InsertSql(table)))
            return Outcome::Failure(target.Describe(insert.lastError()));
        int rows = 0;
        while (read.next()) {
            for (size_t i = 0; i < columns.size(); ++i)
                insert.bindValue(int(i), AsBound(columns[i], read.value(int(i))));
            // The failing row number is 1-based: a failure on the first row reports row 1.
            if (!insert.exec())
                return Outcome::Failure(QStringLiteral("Řádek %1 tabulky %2: %3")
                                            .arg(rows + 1)
                                            .arg(table, target.Describe(insert.lastError())));
            ++rows;
            // Progress is reported every thousand rows and once more at the end. For 2500 rows the
            // calls give 1000, 2000 and then 2500.
            if (progress && rows % 1000 == 0)
                progress(table, rows);
        }
        // next() also returns false on a read error, so an error is told apart from the end of the
        // table here.
        if (read.lastError().isValid())
            return Outcome::Failure(source.Describe(read.lastError()));
        if (progress)
            progress(table, rows);
        copied.push_back({table, rows});
    }
    // Read back before committing: the same rows in the same order with the same values.
    for (const CopiedTable& done : copied) {
        const std::vector<ColumnInfo>& columns = Schema::Table(done.table);
        QSqlQuery a(source.Connection());
        QSqlQuery b(target.Connection());
        a.setForwardOnly(true);
        b.setForwardOnly(true);
        if (!a.exec(SelectAll(done.table)))
            return Outcome::Failure(source.Describe(a.lastError()));
        if (!b.exec(SelectAll(done.table)))
            return Outcome::Failure(target.Describe(b.lastError()));
        int row = 0;
        while (true) {
            const bool moreA = a.next();
            const bool moreB = b.next();
            // When one side has rows left and the other has none, the row counts differ.
            if (moreA != moreB)
                return Outcome::Failure(QStringLiteral("Kontrola kopie tabulky %1: počet řádků nesouhlasí; "
                                                       "nic nebylo zkopírováno.")
                                            .arg(done.table));
            if (!moreA)
                break;
            ++row;
            for (size_t i = 0; i < columns.size(); ++i) {
                if (!SameValue(columns[i], a.value(int(i)), b.value(int(i))))
                    return Outcome::Failure(QStringLiteral("Kontrola kopie tabulky %1: řádek %2, sloupec %3 "
                                                           "nesouhlasí; nic nebylo zkopírováno.")
                                                .arg(done.table)
                                                .arg(row)
                                                .arg(QString::fromLatin1(columns[i].name)));
            }
        }
    }
    if (target.HasTable(QStringLiteral("PROTOCOL"))) {
        // The serial index is brought in line inside the same transaction, so it commits or rolls
        // back together with the rows.
        const Status indexed = SerialIndex(target).SyncInTransaction();
        if (!indexed.Ok())
            return Outcome::Failure(indexed.error);
    }
    const Status committed = transaction.Commit();
    if (!committed.Ok())
        return Outcome::Failure(committed.error);
    // Fresh statistics, so the server's planner uses the indexes from the first look-up on, and
    // the pages marked all-visible, so the list is read from its index alone (until the server's
    // own vacuum came by, the planner sorted the whole table instead).
    // Only the tables written: a bare VACUUM warns about every catalogue table the role does not own.
    if (target.IsServer() && !copied.empty()) {
        QStringList written;
        for (const CopiedTable& done : copied)
            written << QStringLiteral("\"%1\"").arg(done.table); // names of the program's own schema
        QSqlQuery(target.Connection())
            .exec(QStringLiteral("VACUUM (ANALYZE) %1").arg(written.join(QStringLiteral(", "))));
    }
    return Outcome::Success(copied);
}

} // namespace DatabaseCopy
