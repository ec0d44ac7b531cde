#pragma once

#include "base/Result.h"
#include "store/CertificateStore.h"

#include <QString>
#include <vector>

// One entry of the list "Hledej podle >": its caption and the column of PROTOCOL it searches.
struct QuickSearchCriterion {
    QString caption;
    QString column;
};

// The quick search: the certificates whose chosen column contains a text anywhere. The text is a
// Like pattern between two "*" (its own wildcards keep their meaning, letter case is ignored, Czech
// letters included) and is always bound, so an apostrophe is just a character.
namespace QuickSearch {

// The six criteria in the order of the list.
const std::vector<QuickSearchCriterion>& Criteria();

// The certificates matching criterion `criterion` (position in Criteria()), in ID order.
Result<std::vector<CertificateListEntry>> Find(CertificateStore& store, int criterion, const QString& value);

} // namespace QuickSearch
