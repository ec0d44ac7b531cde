/*
 * Maps the six captions of the quick-search list to PROTOCOL columns. Find turns one choice and
 * its text into a single Like condition and hands it to CertificateStore::Search, ordered by ID.
 * The criteria list is a static, so its positions match the list shown for the whole run.
 */
#include "reports/QuickSearch.h"

namespace QuickSearch {

const std::vector<QuickSearchCriterion>& Criteria() {
    static const std::vector<QuickSearchCriterion> criteria = {
        {QStringLiteral("Číslo osvědčení"), QStringLiteral("P_Number")},
        {QStringLiteral("Číslo objednávky"), QStringLiteral("P_Order")},
        {QStringLiteral("Odběratel"), QStringLiteral("P_Customer")},
        {QStringLiteral("Typ zářiče"), QStringLiteral("P_S_Type")},
        {QStringLiteral("Nuklid"), QStringLiteral("P_Nuclide")},
        // The encoded measurement rows hold the serial numbers.
        {QStringLiteral("Výrobní číslo zářiče"), QStringLiteral("P_Data")},
    };
    return criteria;
}

Result<std::vector<CertificateListEntry>> Find(CertificateStore& store, int criterion, const QString& value) {
    using Outcome = Result<std::vector<CertificateListEntry>>;
    // An index outside the list, such as -1 when nothing is chosen, gives the message instead of a
    // search.
    if (criterion < 0 || criterion >= int(Criteria().size()))
        return Outcome::Failure(QStringLiteral("Vyberte, podle čeho hledat."));
    // The value goes in without "*"; CertificateStore::Search puts the wildcards around it for
    // Like conditions.
    const QueryCondition condition{Criteria()[size_t(criterion)].column, QStringLiteral("Like"), value};
    return store.Search({condition}, QStringLiteral("ID"));
}

} // namespace QuickSearch
