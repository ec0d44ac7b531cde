#include "store/CustomerStore.h"

#include "store/TableAccess.h"

namespace {

const QString kTable = QStringLiteral("CUSTOMERS");
const QString kNameOrder = QStringLiteral(" ORDER BY S_Customer COLLATE CZECH, rowid");

} // namespace

CustomerStore::CustomerStore(Database& db) : m_db(db) {}

Result<std::vector<CustomerRecord>> CustomerStore::ListByName() {
    return TableAccess::Select<CustomerRecord>(m_db, kTable, kNameOrder, {});
}

Result<std::optional<CustomerRecord>> CustomerStore::Load(qint64 rowId) {
    return TableAccess::SelectFirst<CustomerRecord>(m_db, kTable, QStringLiteral("WHERE rowid = ?"), {rowId});
}

Result<std::optional<CustomerRecord>> CustomerStore::FindByName(const QString& name) {
    return TableAccess::SelectFirst<CustomerRecord>(
        m_db, kTable, QStringLiteral("WHERE S_Customer = ? COLLATE CZECH") + kNameOrder, {name});
}

Result<qint32> CustomerStore::NextId() {
    return TableAccess::NextId(m_db, kTable);
}

Result<int> CustomerStore::Count() {
    return TableAccess::Count(m_db, kTable);
}

Result<qint64> CustomerStore::Insert(const CustomerRecord& record) {
    return TableAccess::Insert(m_db, kTable, record);
}

Status CustomerStore::Update(const CustomerRecord& record) {
    return TableAccess::Update(m_db, kTable, record);
}

Status CustomerStore::Remove(qint64 rowId) {
    return TableAccess::RemoveRow(m_db, kTable, rowId);
}
