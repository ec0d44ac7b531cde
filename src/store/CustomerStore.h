#pragma once

#include "base/Result.h"
#include "store/CustomerRecord.h"
#include "store/Database.h"

#include <optional>
#include <vector>

// The customer list CUSTOMERS: listed by name in Czech order, found by name with letter case
// ignored, written.
class CustomerStore {
public:
    explicit CustomerStore(Database& db);

    Result<std::vector<CustomerRecord>> ListByName();
    Result<std::optional<CustomerRecord>> Load(qint64 rowId);
    Result<std::optional<CustomerRecord>> FindByName(const QString& name);

    // The highest ID plus 1, or 1 for an empty table.
    Result<qint32> NextId();
    Result<int> Count();
    Result<qint64> Insert(const CustomerRecord& record);
    Status Update(const CustomerRecord& record);
    Status Remove(qint64 rowId);

private:
    Database& m_db;
};
