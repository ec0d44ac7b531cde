#include "store/TableLoader.h"

#include "store/TableAccess.h"

#include <QDir>
#include <QSqlError>
#include <sqlite3.h>

TableLoader::TableLoader(Database& db, const QString& table) : m_db(db), m_table(table) {}

StoreStatus TableLoader::Prepare() {
    const QString refusal = m_db.WriteRefusal();
    if (!refusal.isEmpty())
        return StoreStatus::Failure(refusal);
    if (Schema::Table(m_table).empty() || !m_db.HasTable(m_table))
        return StoreStatus::Failure(QStringLiteral("Databáze %1 nemá tabulku %2.")
                                        .arg(QDir::toNativeSeparators(m_db.Path()), m_table));
    m_query = QSqlQuery(m_db.Connection());
    if (!m_query.prepare(TableAccess::InsertSql(m_table)))
        return StoreStatus::Failure(m_db.Describe(m_query.lastError()));
    m_prepared = true;
    return StoreOk();
}

StoreStatus TableLoader::Insert(const QVariantList& values) {
    if (!m_prepared)
        return StoreStatus::Failure(QStringLiteral("Vkládání do tabulky %1 není připraveno.").arg(m_table));
    const std::vector<ColumnInfo>& columns = Schema::Table(m_table);
    for (size_t i = 0; i < columns.size(); ++i)
        m_query.bindValue(
            int(i),
            TableAccess::ToStored(columns[i], i < size_t(values.size()) ? values.at(int(i)) : QVariant()));
    m_rowRefused = false;
    if (!m_query.exec()) {
        m_rowRefused = (m_query.lastError().nativeErrorCode().toInt() & 0xff) == SQLITE_CONSTRAINT;
        return StoreStatus::Failure(m_db.Describe(m_query.lastError()));
    }
    return StoreOk();
}

StoreStatus TableLoader::CheckEmpty(Database& db, const QStringList& tables) {
    if (!db.IsOpen())
        return StoreStatus::Failure(db.WriteRefusal());
    for (const QString& table : tables) {
        if (!db.HasTable(table))
            return StoreStatus::Failure(QStringLiteral("Databáze %1 nemá tabulku %2.")
                                            .arg(QDir::toNativeSeparators(db.Path()), table));
        const StoreResult<int> count = TableAccess::Count(db, table);
        if (!count.Ok())
            return StoreStatus::Failure(count.error);
        if (count.value != 0)
            return StoreStatus::Failure(QStringLiteral("Tabulka %1 v databázi %2 už obsahuje záznamy (%3).")
                                            .arg(table, QDir::toNativeSeparators(db.Path()))
                                            .arg(count.value));
    }
    return StoreOk();
}

StoreStatus TableLoader::RemoveAll(Database& db, const QStringList& tables) {
    WriteTransaction transaction(db);
    if (!transaction.Ok())
        return StoreStatus::Failure(transaction.ErrorText());
    for (const QString& table : tables) {
        if (Schema::Table(table).empty())
            return StoreStatus::Failure(QStringLiteral("Tabulka %1 není známa.").arg(table));
        QSqlQuery q(db.Connection());
        if (!q.exec(QStringLiteral("DELETE FROM %1").arg(table)))
            return StoreStatus::Failure(db.Describe(q.lastError()));
    }
    return transaction.Commit();
}
