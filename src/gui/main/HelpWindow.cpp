/*
 * Shows the HTML user manual in a separate top-level window: a text browser with back, forward,
 * contents and close buttons. The static functions find the manual's index.html. ManualFolders
 * gives the folders to search, either those set through SetManualFolders or two defaults relative
 * to the executable. IndexFile returns the first existing index in that order. The constructor
 * opens the index page it is given, and that page becomes the browser's home.
 */
#include "gui/main/HelpWindow.h"

#include "gui/widgets/CommandButton.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// A function-local static, created on first use. It holds the folders set by SetManualFolders and
// is shared by all calls.
QStringList& ChosenFolders() {
    static QStringList folders;
    return folders;
}
} // namespace

HelpWindow::HelpWindow(const QString& indexFile, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(Title());
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("manual"));
    // Links into the manual stay in the viewer; links out of it go to the desktop.
    m_browser->setOpenExternalLinks(true);
    // The search path is the index file's own folder, so relative links and pictures in the pages
    // resolve against it.
    m_browser->setSearchPaths({QFileInfo(indexFile).absolutePath()});
    // The first source set becomes the home page that the "Obsah" button returns to through
    // home().
    m_browser->setSource(QUrl::fromLocalFile(indexFile));

    auto* back = new CommandButton(QStringLiteral("Zpět"), this);
    back->setObjectName(QStringLiteral("backButton"));
    auto* forward = new CommandButton(QStringLiteral("Vpřed"), this);
    forward->setObjectName(QStringLiteral("forwardButton"));
    auto* contents = new CommandButton(QStringLiteral("Obsah"), this);
    contents->setObjectName(QStringLiteral("contentsButton"));
    auto* close = new CommandButton(QStringLiteral("Zavřít"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    // Both buttons start disabled. The backwardAvailable and forwardAvailable signals enable them
    // once the browser has history in that direction.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, m_browser, &QTextBrowser::home);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    for (CommandButton* button : {back, forward, contents})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);
    resize(900, 700);
}

QStringList HelpWindow::ManualFolders() {
    // A non-empty list from SetManualFolders replaces the defaults entirely. Setting an empty list
    // brings the defaults back.
    if (!ChosenFolders().isEmpty())
        return ChosenFolders();
    const QDir program(QCoreApplication::applicationDirPath());
    return {program.filePath(QStringLiteral("../share/telvar/manual")),
            program.filePath(QStringLiteral("manual"))};
}

void HelpWindow::SetManualFolders(const QStringList& folders) {
    ChosenFolders() = folders;
}

QString HelpWindow::IndexFile() {
    for (const QString& folder : ManualFolders()) {
        const QFileInfo index(QDir(folder).filePath(QStringLiteral("index.html")));
        // Only a regular file counts, so a folder named index.html is skipped. The result is an
        // absolute path, or empty when no folder holds the file.
        if (index.isFile())
            return index.absoluteFilePath();
    }
    return QString();
}
