#pragma once

#include "store/Database.h"
#include "store/SourceTypeRecord.h"
#include "store/StoreResult.h"

#include <optional>
#include <vector>

// The source type catalogue SOURCE_O: lists in the catalogue's orders, look-ups by type and
// subtype, writes. Text comparisons and orders ignore letter case and follow Czech order.
class SourceTypeStore {
public:
    explicit SourceTypeStore(Database& db);

    StoreResult<std::vector<SourceTypeRecord>> ListByType();
    StoreResult<std::vector<SourceTypeRecord>> ListById();
    // Entries of one nuclide (letter case ignored), in type order.
    StoreResult<std::vector<SourceTypeRecord>> ListByNuclide(const QString& nuclide);

    StoreResult<std::optional<SourceTypeRecord>> Load(qint64 rowId);
    // First entry in type order with this type.
    StoreResult<std::optional<SourceTypeRecord>> FindByType(const QString& type);
    // First entry in type order with this type and subtype.
    StoreResult<std::optional<SourceTypeRecord>> FindByTypeAndSubtype(const QString& type,
                                                                      const QString& subtype);

    // The highest ID plus 1, or 1 for an empty table.
    StoreResult<qint32> NextId();
    StoreResult<int> Count();
    StoreResult<qint64> Insert(const SourceTypeRecord& record);
    StoreStatus Update(const SourceTypeRecord& record);
    StoreStatus Remove(qint64 rowId);

private:
    Database& m_db;
};
