#pragma once

#include <QString>

#include <optional>

// The high activity sealed source (HASS) rule: the nuclide's limit, the nominal activity in
// becquerel, and the sentence the note gains. Values are single precision, as the program has
// always compared them.
namespace Hass {

// English and Czech sentences of the note.
inline const QString kSentenceEn = QStringLiteral(
    "Source is classified as high activity sealed radioactive source (HASS), date of manufacture "
    "of the source is the same with the date issue of certificate.");
inline const QString kSentenceCz =
    QStringLiteral("Zdroj je klasifikován jako významný zdroj ionizujícího záření");

// The limit in becquerel of the first nuclide the field contains ("Co-60", "Kr-85", "Cs-137",
// "Am-241", "Cf-252", in that order, in any letter case: "co-60" is Co-60); nothing for any other
// nuclide.
std::optional<float> HassThreshold(const QString& nuclide);

// ParseDecimal(activity) in becquerel: times the becquerel per unit of the unit text (curie units
// too: 1 Ci is 3.7E10 Bq); a text that is none of the nine units counts as 1.
float NominalBecquerel(const QString& activity, const QString& unitText);

// Whether the nominal activity exceeds the nuclide's limit.
bool IsHass(const QString& nuclide, const QString& activity, const QString& unitText);

// The sentence for the chemical form: English when it contains "Chemical", Czech when it contains
// "Chemická", otherwise English.
QString SentenceFor(const QString& chemicalForm);

// The note, with the sentence, CR LF in front of the previous note, when the source is HASS and
// the note does not hold the sentence yet; otherwise the note unchanged.
QString NoteWithSentence(const QString& note, const QString& nuclide, const QString& activity,
                         const QString& unitText, const QString& chemicalForm);

} // namespace Hass

// True when the note does not contain the sentence yet.
bool Doplneni_HASS(const QString& note, const QString& sentence);
