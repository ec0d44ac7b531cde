#pragma once

#include <QString>

#include <array>

// What the certificate editor is doing: showing stored certificates, creating one or changing one.
enum class EditorMode { View, New, Edit };

// The enabled states of the editor's commands and controls in one mode.
struct EditorModeStates {
    // The command strip by index 0 to 12; indexes 4 and 11 do not exist and stay false.
    std::array<bool, 13> commandEnabled{};
    QString firstCaption;               // "Nový", "Zpět NEW" or "Zpět EDIT"
    bool serialControlsEnabled = false; // prefix and suffix fields and buttons, "x 2 řádky"
    bool listEnabled = false;           // the certificate list
    bool systemMenuEnabled = false;     // the main window's "&Systém" menu
    bool fieldsEditable = false;        // UnlockEditor (New, Edit) or LockEditor (View)
};

namespace EditorModes {

// Command indexes of the command strip.
inline constexpr int kNew = 0;
inline constexpr int kChange = 1;
inline constexpr int kSave = 2;
inline constexpr int kDelete = 3;
inline constexpr int kLabels = 5;
inline constexpr int kFind = 6;
inline constexpr int kData = 7;
inline constexpr int kPrint = 8;
inline constexpr int kPrintPerSource = 9;
inline constexpr int kCustomerData = 10;
inline constexpr int kSerialNumbers = 12;

// Whether the command strip has this index.
bool IsCommandIndex(int index);
// The caption of a command as shown in View mode; empty for a missing index.
QString CommandCaption(int index);
// The caption of command 0 in a mode.
QString FirstCaption(EditorMode mode);
// The mode the caption of command 0 stands for (View for anything else).
EditorMode ModeFromCaption(const QString& caption);
// The table of enabled states; "Změnit" and "Vymazat" only in administrator mode.
EditorModeStates StatesFor(EditorMode mode, bool administrator);

} // namespace EditorModes
