/*
 * Implements the Prompt interface with Qt dialogs. Show logs errors and warnings to the event log
 * and builds a QMessageBox from the PromptMessage's icon, buttons and default answer. It parents
 * the box to the active modal dialog or the active window, and maps the pressed button back to a
 * PromptAnswer. The other methods wrap Qt's standard text input, file and folder dialogs and the
 * sheet chooser, each parented to the active window.
 */
#include "gui/widgets/QtPrompt.h"

#include "config/EventLog.h"
#include "gui/widgets/SheetChooserDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
// Gives the standard button that becomes the box's default; a value outside the listed enumerators
// falls through to Ok.
QMessageBox::StandardButton ToButton(PromptAnswer answer) {
    switch (answer) {
    case PromptAnswer::Ok:
        return QMessageBox::Ok;
    case PromptAnswer::Cancel:
        return QMessageBox::Cancel;
    case PromptAnswer::Yes:
        return QMessageBox::Yes;
    case PromptAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// PromptIcon::Error shows as Qt's Critical icon; a value outside the listed enumerators shows no
// icon.
QMessageBox::Icon ToIcon(PromptIcon icon) {
    switch (icon) {
    case PromptIcon::None:
        return QMessageBox::NoIcon;
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Error:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
// Whether a shown window stays above the others (the label window does): a message must then
// stay above too, or it opens hidden behind that window.
bool StayOnTopWindowShown() {
    // Hidden windows and the splash screen are ignored, so an on-top splash screen does not push
    // messages above everything.
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() != Qt::SplashScreen &&
            window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return true;
    return false;
}

} // namespace

PromptAnswer QtPrompt::Show(const PromptMessage& message) {
    // Errors and warnings stay readable after they are clicked away.
    if (message.icon == PromptIcon::Error || message.icon == PromptIcon::Warning)
        EventLog::Write(message.icon == PromptIcon::Error ? QStringLiteral("chyba")
                                                          : QStringLiteral("varování"),
                        message.title + QStringLiteral(": ") + message.text);
    // A modal dialog in progress is preferred as parent so the box opens over it; with neither a
    // modal widget nor an active window the box has no parent.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(ToIcon(message.icon), message.title, message.text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("promptMessage"));
    if (StayOnTopWindowShown())
        box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    switch (message.buttons) {
    case PromptButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case PromptButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case PromptButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Must come after setStandardButtons, because the default is looked up among the buttons
    // already placed on the box.
    box.setDefaultButton(ToButton(message.defaultAnswer));
    // A system-modal message blocks every window of the application and stays on top, whether or
    // not an on-top window is shown.
    if (message.systemModal) {
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    }
    // exec blocks until the box closes and returns the standard button that closed it.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Cancel:
        return PromptAnswer::Cancel;
    default:
        return message.buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
}

// value carries the initial text in and the entered text out; it changes only when the dialog is
// accepted, so a cancel returns false and leaves the caller's text as it was.
bool QtPrompt::InputText(const QString& title, const QString& label, QString& value) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), title, label, QLineEdit::Normal, value, &ok);
    if (ok)
        value = text;
    return ok;
}

// Qt's dialog returns an empty string when the operator cancels.
QString QtPrompt::OpenFileName(const QString& title, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

QString QtPrompt::SaveFileName(const QString& title, const QString& path, const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, path, filter);
}

QString QtPrompt::FolderName(const QString& title, const QString& folder) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, folder);
}

// Returns the 0-based position chosen, or -1 when the chooser is cancelled or closed.
int QtPrompt::ChooseItem(const QString& title, const QStringList& items, int current) {
    return SheetChooserDialog::Run(title, items, current, QApplication::activeWindow());
}
