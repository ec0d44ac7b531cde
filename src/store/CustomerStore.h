#pragma once

#include "store/CustomerRecord.h"
#include "store/Database.h"
#include "store/StoreResult.h"

#include <optional>
#include <vector>

// The customer list CUSTOMERS: listed by name in Czech order, found by name with letter case
// ignored, written.
class CustomerStore {
public:
    explicit CustomerStore(Database& db);

    StoreResult<std::vector<CustomerRecord>> ListByName();
    StoreResult<std::optional<CustomerRecord>> Load(qint64 rowId);
    StoreResult<std::optional<CustomerRecord>> FindByName(const QString& name);

    // The highest ID plus 1, or 1 for an empty table.
    StoreResult<qint32> NextId();
    StoreResult<int> Count();
    StoreResult<qint64> Insert(const CustomerRecord& record);
    StoreStatus Update(const CustomerRecord& record);
    StoreStatus Remove(qint64 rowId);

private:
    Database& m_db;
};
