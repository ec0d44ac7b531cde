/*
 * Fills a certificate from a source type catalogue entry. Find splits the type list text into type
 * and subtype and looks up either the type alone or the pair. ApplySourceType uses Find only while
 * a certificate is being created: it asks through the Prompt whether production data will be
 * loaded, and fills grid cells only on No. ApplyTypeTexts refills the descriptive fields in the
 * chosen language at any time. The catalogue and the prompt are held by reference and must outlive
 * this object.
 */
#include "certificate/SourceTypeSelection.h"

#include "certificate/CertificateBinding.h"
#include "certificate/GridRules.h"
#include "store/MeasurementData.h"

namespace {

// Whitespace-only text counts as absent, so a blank catalogue field never overwrites a grid cell.
bool Present(const QString& value) {
    return !value.trimmed().isEmpty();
}

void SetIfPresent(MeasurementGrid& grid, int row, int column, const QString& value) {
    if (Present(value))
        grid.setCell(row, column, value);
}

// Positions of the unsealed panel's physical and chemical form among its seven fields.
constexpr int kUnsealedPhysicalForm = 1;
constexpr int kUnsealedChemicalForm = 2;

} // namespace

SourceTypeSelection::SourceTypeSelection(SourceTypeStore& catalogue, Prompt& prompt)
    : m_catalogue(catalogue), m_prompt(prompt) {}

Result<std::optional<SourceTypeRecord>> SourceTypeSelection::Find(const QString& text,
                                                                  bool questionMarkIsType) {
    const CertificateBinding::SourceTypeParts parts = CertificateBinding::SplitSourceType(text);
    // A typed type without a subtype is looked for alone, never with an earlier choice's subtype.
    if (!parts.hasArrow || (questionMarkIsType && parts.subtype == QLatin1String("?")))
        return m_catalogue.FindByType(parts.type);
    return m_catalogue.FindByTypeAndSubtype(parts.type, parts.subtype);
}

SourceTypeChange SourceTypeSelection::ApplySourceType(Certificate& c, bool creatingNew, bool typed) {
    SourceTypeChange change;
    if (!creatingNew)
        return change;
    const auto found = Find(c.sourceType, true);
    // A catalogue read failure is reported through change.error with the certificate untouched. A
    // type missing from the catalogue returns with applied still false.
    if (!found.Ok()) {
        change.error = found.error;
        return change;
    }
    if (!found.value)
        return change;
    const SourceTypeRecord& t = *found.value;
    change.applied = true;
    c.isoClass = t.ISO_clas;
    c.nuclide = t.Nuclide;
    // The subtype of the list text decides; a typed type alone takes its entry's subtype.
    const CertificateBinding::SourceTypeParts parts = CertificateBinding::SplitSourceType(c.sourceType);
    const QString subtype = parts.hasArrow ? parts.subtype : t.S_typeS;
    // The OPEN subtype takes the unsealed path: only the two form fields of unsealedFields are
    // filled and nothing is asked. Every other subtype is handled as sealed.
    if (subtype != QLatin1String("OPEN")) {
        c.workingLife = t.Live_W;
        change.asked = true;
        // Yes is the default answer, so a prompt that answers with defaults leaves the grid for
        // the imports.
        change.productionData =
            m_prompt.Show({QStringLiteral("Budete načítat data z výroby ?"), QStringLiteral("TELVAR_CR"),
                           PromptIcon::None, PromptButtons::YesNo, PromptAnswer::Yes}) == PromptAnswer::Yes;
        if (!change.productionData) {
            // The switch first, so that the cells below land in the layout they belong to.
            const bool twoRow = Present(t.N_test2);
            if (twoRow != c.twoRow) {
                c.twoRow = twoRow;
                change.twoRowChanged = true;
                // The grid is re-laid out, with its beeps, only when the switch actually changes
                // value.
                change.beeps = GridRules::SetTwoRowLayout(c.grid, twoRow, ParseCountText(c.sealedCount));
            }
            // Code_M goes to row 1 column 2, and the first and second test values to column 5 of
            // rows 1 and 2. Blank fields leave those cells as they were.
            SetIfPresent(c.grid, 1, 2, t.Code_M);
            SetIfPresent(c.grid, 1, 5, t.N_test1);
            SetIfPresent(c.grid, 2, 5, t.N_test2);
        }
        // N_test3 is written whenever the grid is filled, and also for a typed type even when
        // production data will be loaded.
        if (!change.productionData || typed)
            SetIfPresent(c.grid, 1, 7, t.N_test3);
        c.chemicalForm = t.Ch_form_En;
        c.physicalForm = t.F_form_En;
        c.dimension = t.Total_Dimension;
        c.sealingTechnique = t.Sealing_technique_En;
    } else {
        c.unsealedFields[kUnsealedChemicalForm] = t.Ch_form_En;
        c.unsealedFields[kUnsealedPhysicalForm] = t.F_form_En;
    }
    // The English note is set in both branches; ApplyTypeTexts can switch it to Czech later.
    c.note = t.Notes_En;
    return change;
}

bool SourceTypeSelection::ApplyTypeTexts(Certificate& c, TypeTextLanguage language) {
    const auto found = Find(c.sourceType, false);
    // A read error and a missing entry both return false, so the caller cannot tell them apart.
    if (!found.Ok() || !found.value)
        return false;
    const SourceTypeRecord& t = *found.value;
    // isoClass, nuclide and dimension have no language variants. Unlike ApplySourceType, this
    // never touches the grid and never asks anything.
    const bool czech = language == TypeTextLanguage::Czech;
    c.isoClass = t.ISO_clas;
    c.nuclide = t.Nuclide;
    c.chemicalForm = czech ? t.Ch_form_Cz : t.Ch_form_En;
    c.physicalForm = czech ? t.F_form_Cz : t.F_form_En;
    c.sealingTechnique = czech ? t.Sealing_technique_Cz : t.Sealing_technique_En;
    c.dimension = t.Total_Dimension;
    c.note = czech ? t.Notes_Cz : t.Notes_En;
    return true;
}
