#pragma once

class QComboBox;
class QWidget;

// How the text fields of a window look, applied once to every field under `root`:
// - a one-line field filled by the program shows the start of its text, not the end;
// - a read-only text field has the window colour behind its text, so it does not look editable;
// - a drop-down list is as wide as its longest entry, however narrow its field.
void ApplyFieldLook(QWidget* root);

// The drop-down list of the combo box stays as wide as its longest entry as entries come and go.
void FitPopupToEntries(QComboBox* combo);
