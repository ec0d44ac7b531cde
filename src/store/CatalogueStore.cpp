/*
 * Implements the shared catalogue store once, as a template that passes every call to TableAccess
 * with the database and table name given at construction. The explicit instantiations at the end
 * compile it only for CustomerRecord and SourceTypeRecord.
 */
#include "store/CatalogueStore.h"

#include "store/CustomerRecord.h"
#include "store/SourceTypeRecord.h"
#include "store/TableAccess.h"

template <typename R>
CatalogueStore<R>::CatalogueStore(Database& db, const QString& table) : m_db(db), m_table(table) {}

template <typename R> Result<std::optional<R>> CatalogueStore<R>::Load(qint64 rowId) {
    // Looks up by rowid, not ID, so a record is found even when its ID is Null or shared with
    // another row.
    return SelectFirst(QStringLiteral("WHERE rowid = ?"), {rowId});
}

template <typename R> Result<qint32> CatalogueStore<R>::NextId() {
    return TableAccess::NextId(m_db, m_table);
}

template <typename R> Result<int> CatalogueStore<R>::Count() {
    return TableAccess::Count(m_db, m_table);
}

template <typename R> Result<qint64> CatalogueStore<R>::Insert(const R& record) {
    return TableAccess::Insert(m_db, m_table, record);
}

template <typename R> Status CatalogueStore<R>::Update(const R& record) {
    return TableAccess::Update(m_db, m_table, record);
}

template <typename R> Status CatalogueStore<R>::Remove(qint64 rowId) {
    return TableAccess::RemoveRow(m_db, m_table, rowId);
}

template <typename R>
Result<std::vector<R>> CatalogueStore<R>::Select(const QString& tail, const QVariantList& values) {
    return TableAccess::Select<R>(m_db, m_table, tail, values);
}

template <typename R>
Result<std::optional<R>> CatalogueStore<R>::SelectFirst(const QString& tail, const QVariantList& values) {
    return TableAccess::SelectFirst<R>(m_db, m_table, tail, values);
}

// The member definitions live only in this file, so a store for another record type needs its own
// line here or it will not link.
template class CatalogueStore<CustomerRecord>;
template class CatalogueStore<SourceTypeRecord>;
