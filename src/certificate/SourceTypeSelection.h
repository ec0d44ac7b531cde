#pragma once

#include "certificate/Certificate.h"
#include "certificate/Prompt.h"
#include "store/SourceTypeRecord.h"
#include "store/SourceTypeStore.h"

#include <QString>
#include <optional>

// The language of the descriptive texts the two pictures beside the type list fill in.
enum class TypeTextLanguage { Czech, English };

// What choosing a source type changed in the certificate.
struct SourceTypeChange {
    bool applied = false;        // a catalogue entry was found and filled in
    bool asked = false;          // "Budete načítat data z výroby ?" was asked
    bool productionData = false; // answered Yes: the grid is left for the imports
    bool twoRowChanged = false;  // the two-row switch changed and the grid was re-laid out
    int beeps = 0;               // short beeps the switch gives (1 off, 2 on)
    QString error;               // the catalogue could not be read (nothing changed)
};

// Filling a new certificate from the source type catalogue when a type is chosen or typed, and
// refilling the descriptive texts in Czech or English.
class SourceTypeSelection {
public:
    SourceTypeSelection(SourceTypeStore& catalogue, Prompt& prompt);

    // The type list's text was chosen (typed false) or typed. Does nothing unless a new
    // certificate is being created. A text "TYPE -> SUB" looks for the type and subtype ("TYPE -> ?"
    // for the type alone); a text without " ->" for the type alone.
    SourceTypeChange ApplySourceType(Certificate& certificate, bool creatingNew, bool typed);

    // A language picture was clicked: the descriptive texts of the shown type in that language
    // (the subtype "?" is looked for as it stands). Returns whether the type was found.
    bool ApplyTypeTexts(Certificate& certificate, TypeTextLanguage language);

private:
    Result<std::optional<SourceTypeRecord>> Find(const QString& text, bool questionMarkIsType);

    SourceTypeStore& m_catalogue;
    Prompt& m_prompt;
};
