/*
 * Queries SOURCE_O through CatalogueStore's Select and SelectFirst, passing only the where and
 * order part of the statement, with ? for each bound value.
 */
#include "store/SourceTypeStore.h"

namespace {

// Type order is S_type under the CZECH collation; rowid comes last so that entries with equal
// types always keep the same order, and the first of them is found the same way on every call.
const QString kTypeOrder = QStringLiteral(" ORDER BY S_type COLLATE CZECH, rowid");

using List = Result<std::vector<SourceTypeRecord>>;
using Single = Result<std::optional<SourceTypeRecord>>;

} // namespace

SourceTypeStore::SourceTypeStore(Database& db) : CatalogueStore(db, QStringLiteral("SOURCE_O")) {}

List SourceTypeStore::ListByType() {
    return Select(kTypeOrder);
}

List SourceTypeStore::ListById() {
    return Select(QStringLiteral("ORDER BY ID, rowid"));
}

List SourceTypeStore::ListByNuclide(const QString& nuclide) {
    // The appended order gives the nuclide's entries in type order.
    return Select(QStringLiteral("WHERE Nuclide = ? COLLATE CZECH") + kTypeOrder, {nuclide});
}

Single SourceTypeStore::FindByType(const QString& type) {
    return SelectFirst(QStringLiteral("WHERE S_type = ? COLLATE CZECH") + kTypeOrder, {type});
}

Single SourceTypeStore::FindByTypeAndSubtype(const QString& type, const QString& subtype) {
    return SelectFirst(QStringLiteral("WHERE S_type = ? COLLATE CZECH AND S_typeS = ? COLLATE CZECH") +
                           kTypeOrder,
                       {type, subtype});
}
