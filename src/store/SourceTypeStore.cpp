#include "store/SourceTypeStore.h"

#include "store/TableAccess.h"

namespace {

const QString kTable = QStringLiteral("SOURCE_O");
const QString kTypeOrder = QStringLiteral(" ORDER BY S_type COLLATE CZECH, rowid");

using List = Result<std::vector<SourceTypeRecord>>;
using Single = Result<std::optional<SourceTypeRecord>>;

} // namespace

SourceTypeStore::SourceTypeStore(Database& db) : m_db(db) {}

List SourceTypeStore::ListByType() {
    return TableAccess::Select<SourceTypeRecord>(m_db, kTable, kTypeOrder, {});
}

List SourceTypeStore::ListById() {
    return TableAccess::Select<SourceTypeRecord>(m_db, kTable, QStringLiteral("ORDER BY ID, rowid"), {});
}

List SourceTypeStore::ListByNuclide(const QString& nuclide) {
    return TableAccess::Select<SourceTypeRecord>(
        m_db, kTable, QStringLiteral("WHERE Nuclide = ? COLLATE CZECH") + kTypeOrder, {nuclide});
}

Single SourceTypeStore::Load(qint64 rowId) {
    return TableAccess::SelectFirst<SourceTypeRecord>(m_db, kTable, QStringLiteral("WHERE rowid = ?"),
                                                      {rowId});
}

Single SourceTypeStore::FindByType(const QString& type) {
    return TableAccess::SelectFirst<SourceTypeRecord>(
        m_db, kTable, QStringLiteral("WHERE S_type = ? COLLATE CZECH") + kTypeOrder, {type});
}

Single SourceTypeStore::FindByTypeAndSubtype(const QString& type, const QString& subtype) {
    return TableAccess::SelectFirst<SourceTypeRecord>(
        m_db, kTable,
        QStringLiteral("WHERE S_type = ? COLLATE CZECH AND S_typeS = ? COLLATE CZECH") + kTypeOrder,
        {type, subtype});
}

Result<qint32> SourceTypeStore::NextId() {
    return TableAccess::NextId(m_db, kTable);
}

Result<int> SourceTypeStore::Count() {
    return TableAccess::Count(m_db, kTable);
}

Result<qint64> SourceTypeStore::Insert(const SourceTypeRecord& record) {
    return TableAccess::Insert(m_db, kTable, record);
}

Status SourceTypeStore::Update(const SourceTypeRecord& record) {
    return TableAccess::Update(m_db, kTable, record);
}

Status SourceTypeStore::Remove(qint64 rowId) {
    return TableAccess::RemoveRow(m_db, kTable, rowId);
}
