#pragma once

#include "base/Result.h"
#include "store/CatalogueStore.h"
#include "store/SourceTypeRecord.h"

#include <optional>
#include <vector>

// The source type catalogue SOURCE_O: lists in the catalogue's orders, look-ups by type and
// subtype, writes. Text comparisons and orders ignore letter case and follow Czech order.
class SourceTypeStore : public CatalogueStore<SourceTypeRecord> {
public:
    explicit SourceTypeStore(Database& db);

    Result<std::vector<SourceTypeRecord>> ListByType();
    Result<std::vector<SourceTypeRecord>> ListById();
    // Entries of one nuclide (letter case ignored), in type order.
    Result<std::vector<SourceTypeRecord>> ListByNuclide(const QString& nuclide);

    // First entry in type order with this type.
    Result<std::optional<SourceTypeRecord>> FindByType(const QString& type);
    // First entry in type order with this type and subtype.
    Result<std::optional<SourceTypeRecord>> FindByTypeAndSubtype(const QString& type, const QString& subtype);
};
