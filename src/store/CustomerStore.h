#pragma once

#include "base/Result.h"
#include "store/CatalogueStore.h"
#include "store/CustomerRecord.h"

#include <optional>
#include <vector>

// The customer list CUSTOMERS: listed by name in Czech order, found by name with letter case
// ignored, written.
class CustomerStore : public CatalogueStore<CustomerRecord> {
public:
    explicit CustomerStore(Database& db);

    Result<std::vector<CustomerRecord>> ListByName();
    Result<std::optional<CustomerRecord>> FindByName(const QString& name);
};
