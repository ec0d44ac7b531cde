#pragma once

#include "base/Result.h"
#include "store/Database.h"

#include <QVariantList>
#include <optional>
#include <vector>

// What the stores of the two catalogue tables share: whole records read by a where and order
// part, loaded by row number, the next ID, the count, and writes. Made for CustomerRecord and
// SourceTypeRecord (CatalogueStore.cpp).
template <typename R> class CatalogueStore {
public:
    Result<std::optional<R>> Load(qint64 rowId);

    // The highest ID plus 1, or 1 for an empty table.
    Result<qint32> NextId();
    Result<int> Count();
    Result<qint64> Insert(const R& record);
    Status Update(const R& record);
    Status Remove(qint64 rowId);

protected:
    CatalogueStore(Database& db, const QString& table);
    ~CatalogueStore() = default;

    // Whole records; `tail` is the where and order part, with ? for each value.
    Result<std::vector<R>> Select(const QString& tail, const QVariantList& values = {});
    // The first of those records, if any.
    Result<std::optional<R>> SelectFirst(const QString& tail, const QVariantList& values);

private:
    Database& m_db;
    const QString m_table;
};
