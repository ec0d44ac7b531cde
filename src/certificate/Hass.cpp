/*
 * Decides whether a source is a high activity sealed source by comparing its nominal activity with
 * a limit for its nuclide, and adds the matching sentence to the note once. NoteWithSentence ties
 * the steps together: SentenceFor picks the language, IsHass combines HassThreshold with
 * NominalBecquerel, and Doplneni_HASS keeps the sentence from being added twice.
 */
#include "certificate/Hass.h"

#include "certificate/ActivityUnit.h"
#include "certificate/NumberFormat.h"

namespace Hass {

std::optional<float> HassThreshold(const QString& nuclide) {
    struct Limit {
        const char* nuclide;
        float becquerel; // the single nearest to the listed value
    };
    static const Limit limits[] = {
        {"Co-60", 3E10f}, {"Kr-85", 3E13f}, {"Cs-137", 1E11f}, {"Am-241", 6E10f}, {"Cf-252", 2E10f},
    };
    // The first table entry contained in the field wins, so the table order decides between names.
    for (const Limit& l : limits) {
        if (nuclide.contains(QLatin1String(l.nuclide), Qt::CaseInsensitive))
            return l.becquerel;
    }
    return std::nullopt;
}

float NominalBecquerel(const QString& activity, const QString& unitText) {
    const int unit = ActivityUnitIndex(unitText.trimmed());
    // A negative unit index multiplies by 1. For example, an activity of 2 with a factor of 3.7E10
    // gives 7.4E10, which is above Co-60's 3E10.
    return ParseDecimal(activity) * (unit < 0 ? 1.0f : BecquerelPerUnit(unit));
}

bool IsHass(const QString& nuclide, const QString& activity, const QString& unitText) {
    const std::optional<float> limit = HassThreshold(nuclide);
    // Only a strictly greater activity counts; an unlisted nuclide is never HASS.
    return limit && NominalBecquerel(activity, unitText) > *limit;
}

QString SentenceFor(const QString& chemicalForm) {
    // Checked first and case-sensitive, so a text holding both words gets the English sentence.
    if (chemicalForm.contains(QLatin1String("Chemical")))
        return kSentenceEn;
    if (chemicalForm.contains(QStringLiteral("Chemická")))
        return kSentenceCz;
    return kSentenceEn;
}

QString NoteWithSentence(const QString& note, const QString& nuclide, const QString& activity,
                         const QString& unitText, const QString& chemicalForm) {
    const QString sentence = SentenceFor(chemicalForm);
    // Only the chosen sentence is searched for, so a note that holds the other language's sentence
    // still gains this one.
    if (!IsHass(nuclide, activity, unitText) || !Doplneni_HASS(note, sentence))
        return note;
    return sentence + QStringLiteral("\r\n") + note;
}

} // namespace Hass

// Plain case-sensitive containment of the whole sentence.
bool Doplneni_HASS(const QString& note, const QString& sentence) {
    return !note.contains(sentence);
}
