/*
 * Reads CUSTOMERS through CatalogueStore's Select and SelectFirst, always in Czech name order.
 */
#include "store/CustomerStore.h"

namespace {

// rowid breaks ties between names that CZECH holds equal, such as names differing only in letter
// case.
const QString kNameOrder = QStringLiteral(" ORDER BY S_Customer COLLATE CZECH, rowid");

} // namespace

CustomerStore::CustomerStore(Database& db) : CatalogueStore(db, QStringLiteral("CUSTOMERS")) {}

Result<std::vector<CustomerRecord>> CustomerStore::ListByName() {
    return Select(kNameOrder);
}

Result<std::optional<CustomerRecord>> CustomerStore::FindByName(const QString& name) {
    return SelectFirst(QStringLiteral("WHERE S_Customer = ? COLLATE CZECH") + kNameOrder, {name});
}
