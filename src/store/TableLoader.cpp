/*
 * Loads rows into one table through a single prepared insert, and checks or empties lists of
 * tables. Prepare checks that the database takes writes and has the table, then prepares the
 * statement. Each Insert binds one value per schema column, runs the statement and records whether
 * SQLite refused the row on a constraint. Insert must follow a successful Prepare. The two static
 * helpers work on their own: one checks that every listed table exists and has no rows, the other
 * deletes every row inside one write transaction.
 */
#include "store/TableLoader.h"

#include "store/TableAccess.h"

#include <QDir>
#include <QSqlError>
#include <sqlite3.h>

TableLoader::TableLoader(Database& db, const QString& table) : m_db(db), m_table(table) {}

Status TableLoader::Prepare() {
    // A non-empty refusal text from the database stops preparation before any table check.
    const QString refusal = m_db.WriteRefusal();
    if (!refusal.isEmpty())
        return Status::Failure(refusal);
    // The schema must list columns for the table, and the open file must also contain it.
    if (Schema::Table(m_table).empty() || !m_db.HasTable(m_table))
        return Status::Failure(QStringLiteral("Databáze %1 nemá tabulku %2.")
                                   .arg(QDir::toNativeSeparators(m_db.Path()), m_table));
    // The query is made on the database's own connection, so its inserts join any transaction open
    // on it.
    m_query = QSqlQuery(m_db.Connection());
    if (!m_query.prepare(TableAccess::InsertSql(m_table)))
        return Status::Failure(m_db.Describe(m_query.lastError()));
    // Insert refuses every row until this flag is set.
    m_prepared = true;
    return OkStatus();
}

Status TableLoader::Insert(const QVariantList& values) {
    if (!m_prepared)
        return Status::Failure(QStringLiteral("Vkládání do tabulky %1 není připraveno.").arg(m_table));
    // Binding is by position over the schema columns. A shorter values list binds a null QVariant
    // to each missing column, and extra values are never bound: 3 values for 5 columns bind null
    // at indices 3 and 4.
    const std::vector<ColumnInfo>& columns = Schema::Table(m_table);
    for (size_t i = 0; i < columns.size(); ++i)
        m_query.bindValue(
            int(i),
            TableAccess::ToStored(columns[i], i < size_t(values.size()) ? values.at(int(i)) : QVariant()));
    // The flag is reset for each row, so a success or a non-constraint failure never reports an
    // earlier refusal.
    m_rowRefused = false;
    if (!m_query.exec()) {
        // SQLite extended result codes keep the primary code in the low byte, so masking maps
        // SQLITE_CONSTRAINT_CHECK (275) to SQLITE_CONSTRAINT (19).
        m_rowRefused = (m_query.lastError().nativeErrorCode().toInt() & 0xff) == SQLITE_CONSTRAINT;
        return Status::Failure(m_db.Describe(m_query.lastError()));
    }
    return OkStatus();
}

Status TableLoader::CheckEmpty(Database& db, const QStringList& tables) {
    if (!db.IsOpen())
        return Status::Failure(db.WriteRefusal());
    // The loop stops at the first table that is missing, cannot be counted or has rows. An empty
    // list succeeds.
    for (const QString& table : tables) {
        if (!db.HasTable(table))
            return Status::Failure(QStringLiteral("Databáze %1 nemá tabulku %2.")
                                       .arg(QDir::toNativeSeparators(db.Path()), table));
        const Result<int> count = TableAccess::Count(db, table);
        if (!count.Ok())
            return Status::Failure(count.error);
        if (count.value != 0)
            return Status::Failure(QStringLiteral("Tabulka %1 v databázi %2 už obsahuje záznamy (%3).")
                                       .arg(table, QDir::toNativeSeparators(db.Path()))
                                       .arg(count.value));
    }
    return OkStatus();
}

Status TableLoader::RemoveAll(Database& db, const QStringList& tables) {
    // All deletions share one transaction, and it is committed only after every table has been
    // emptied. Any early return skips Commit.
    WriteTransaction transaction(db);
    if (!transaction.Started())
        return Status::Failure(transaction.Started().error);
    for (const QString& table : tables) {
        // A table name reaches the SQL text only once the schema knows it.
        if (Schema::Table(table).empty())
            return Status::Failure(QStringLiteral("Tabulka %1 není známa.").arg(table));
        QSqlQuery q(db.Connection());
        if (!q.exec(QStringLiteral("DELETE FROM %1").arg(table)))
            return Status::Failure(db.Describe(q.lastError()));
    }
    return transaction.Commit();
}
