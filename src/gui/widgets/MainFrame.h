#pragma once

#include <QString>

class QWidget;

// The windows the main window loads, at most one of each.
enum class WindowKind {
    CertificateEditor,
    SourceTypes,
    Customers,
    List,
    Report,
    Labels,
    Preview,
    Query,
    Period,
};

// A short name of the kind for object names: "cert", "typ", "cus", "list", "report", "labels",
// "preview", "query", "period".
QString WindowKindName(WindowKind kind);

// What the windows need from the program's main window: the status message panel, the "&Systém"
// menu switch and the loaded windows by kind. Null while no main window exists (tests of one window).
class MainFrame {
public:
    virtual ~MainFrame() = default;

    // Writes the first panel of the status bar and lets pending events run once so that it shows.
    virtual void SetStatusMessage(const QString& text) = 0;
    // Disabled while a certificate is being created or changed.
    virtual void SetSystemMenuEnabled(bool enabled) = 0;
    virtual bool SystemMenuEnabled() const = 0;
    // The window of a kind, or null when it is not loaded.
    virtual QWidget* LoadedWindow(WindowKind kind) const = 0;
    // Loads the window of a kind when needed and returns it (not shown).
    virtual QWidget* LoadWindow(WindowKind kind) = 0;

    static MainFrame* Current();
    static void SetCurrent(MainFrame* frame);
};

// Status message through the main window; does nothing without one.
void SetStatusMessage(const QString& text);
