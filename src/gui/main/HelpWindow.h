#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QTextBrowser;

// The user manual "Nápověda": the HTML pages installed with the program, shown in the program's own
// viewer (links, back and forward, the pictures), a separate window that stays open beside the work.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(const QString& indexFile, QWidget* parent = nullptr);

    QTextBrowser* Browser() const { return m_browser; }
    static QString Title() { return QStringLiteral("Nápověda - TELVAR_CR"); }

    // The manual's first page: the first of the places below that holds it, or empty.
    static QString IndexFile();
    // Folders looked in, in order: the installed manual (../share/telvar/manual from the
    // executable's folder), then "manual" beside the executable (the build tree's copy).
    static QStringList ManualFolders();
    static void SetManualFolders(const QStringList& folders); // for tests; empty: the default

private:
    QTextBrowser* m_browser = nullptr;
};
