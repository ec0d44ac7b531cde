/*
 * Maps command strip indexes to captions and derives, from the mode and the administrator flag,
 * which commands and controls are enabled. The first command's caption also marks the mode:
 * FirstCaption writes it and ModeFromCaption reads it back, so both must use the same texts.
 * StatesFor builds the whole table in one pass.
 */
#include "certificate/EditorMode.h"

namespace EditorModes {

bool IsCommandIndex(int index) {
    // Indexes 4 and 11 are gaps in the strip.
    return index >= 0 && index <= 12 && index != 4 && index != 11;
}

QString CommandCaption(int index) {
    switch (index) {
    case kNew:
        return QStringLiteral("Nový");
    case kChange:
        return QStringLiteral("Změnit");
    case kSave:
        return QStringLiteral("Uložit");
    case kDelete:
        return QStringLiteral("Vymazat");
    case kLabels:
        return QStringLiteral("Štítky");
    case kFind:
        return QStringLiteral("Najdi");
    case kData:
        return QStringLiteral("Data");
    case kPrint:
        return QStringLiteral("Tisk");
    case kPrintPerSource:
        return QStringLiteral("EH Tisk");
    case kCustomerData:
        return QStringLiteral("EH Data");
    case kSerialNumbers:
        return QStringLiteral("v.č.");
    default:
        return QString();
    }
}

QString FirstCaption(EditorMode mode) {
    switch (mode) {
    case EditorMode::New:
        return QStringLiteral("Zpět NEW");
    case EditorMode::Edit:
        return QStringLiteral("Zpět EDIT");
    case EditorMode::View:
        break;
    }
    // View falls through to "Nový", the same caption CommandCaption gives kNew.
    return QStringLiteral("Nový");
}

EditorMode ModeFromCaption(const QString& caption) {
    if (caption == QStringLiteral("Zpět NEW"))
        return EditorMode::New;
    if (caption == QStringLiteral("Zpět EDIT"))
        return EditorMode::Edit;
    // Any other caption, "Nový" included, means View.
    return EditorMode::View;
}

EditorModeStates StatesFor(EditorMode mode, bool administrator) {
    const bool view = mode == EditorMode::View;
    EditorModeStates states;
    states.firstCaption = FirstCaption(mode);
    auto& on = states.commandEnabled;
    // Command 0 is the "Zpět" command in New and Edit, so it is enabled in every mode.
    on[kNew] = true;
    on[kChange] = view && administrator;
    on[kDelete] = view && administrator;
    on[kSave] = !view;
    // Listing, searching and printing work on stored certificates only; the data and serial
    // commands work only while editing. Indexes 4 and 11 are never set and stay false.
    for (int index : {kLabels, kFind, kPrint, kPrintPerSource})
        on[size_t(index)] = view;
    for (int index : {kData, kCustomerData, kSerialNumbers})
        on[size_t(index)] = !view;
    states.serialControlsEnabled = !view;
    states.listEnabled = view;
    states.systemMenuEnabled = view;
    states.fieldsEditable = !view;
    return states;
}

} // namespace EditorModes
