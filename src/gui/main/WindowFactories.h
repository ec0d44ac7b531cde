#pragma once

class MainWindow;

// Registers the program's windows (editor, catalogues, listings, labels, preview, searches) and the
// editor's lock on the main window; keys without a window yet show placeholders.
void RegisterProgramWindows(MainWindow& frame);
