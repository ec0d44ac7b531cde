#include "store/CustomerStore.h"

#include "store/TableAccess.h"

namespace {

const QString kTable = QStringLiteral("CUSTOMERS");
const QString kNameOrder = QStringLiteral(" ORDER BY S_Customer COLLATE CZECH, rowid");

} // namespace

CustomerStore::CustomerStore(Database& db) : m_db(db) {}

StoreResult<std::vector<CustomerRecord>> CustomerStore::ListByName() {
    return TableAccess::Select<CustomerRecord>(m_db, kTable, kNameOrder, {});
}

StoreResult<std::optional<CustomerRecord>> CustomerStore::Load(qint64 rowId) {
    return TableAccess::SelectFirst<CustomerRecord>(m_db, kTable, QStringLiteral("WHERE rowid = ?"), {rowId});
}

StoreResult<std::optional<CustomerRecord>> CustomerStore::FindByName(const QString& name) {
    return TableAccess::SelectFirst<CustomerRecord>(
        m_db, kTable, QStringLiteral("WHERE S_Customer = ? COLLATE CZECH") + kNameOrder, {name});
}

StoreResult<qint32> CustomerStore::NextId() {
    return TableAccess::NextId(m_db, kTable);
}

StoreResult<int> CustomerStore::Count() {
    return TableAccess::Count(m_db, kTable);
}

StoreResult<qint64> CustomerStore::Insert(const CustomerRecord& record) {
    return TableAccess::Insert(m_db, kTable, record);
}

StoreStatus CustomerStore::Update(const CustomerRecord& record) {
    return TableAccess::Update(m_db, kTable, record);
}

StoreStatus CustomerStore::Remove(qint64 rowId) {
    return TableAccess::RemoveRow(m_db, kTable, rowId);
}
