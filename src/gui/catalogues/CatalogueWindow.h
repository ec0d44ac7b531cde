#pragma once

#include "base/Result.h"
#include "catalogues/CatalogueButtons.h"
#include "gui/catalogues/CommandButtonsHidden.h"

#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QListWidget;
class CommandButton;

// What both catalogue windows share: the entry list, the ID box, the five command buttons and
// their states, the database failure message, the delete question and "Zavřít".
class CatalogueWindow : public QWidget {
    Q_OBJECT

public:
    ~CatalogueWindow() override;

    // The certificate editor makes the window unusable while it creates or changes a certificate.
    void SetUsable(bool usable) { setEnabled(usable); }

    QLineEdit* IdBox() const { return m_id; }
    CommandButton* NewButton() const { return m_new; }
    CommandButton* SaveButton() const { return m_save; }
    CommandButton* ChangeButton() const { return m_change; }
    CommandButton* DeleteButton() const { return m_delete; }
    CommandButton* CloseButton() const { return m_close; }

    // Room for long names: about 90 characters by 30 lines.
    QSize sizeHint() const override;

Q_SIGNALS:
    // The window's table was written.
    void tableChanged();
    // "Zavřít": the window wants to be minimised (it stays loaded).
    void minimizeRequested();

protected:
    explicit CatalogueWindow(QWidget* parent);

    // The first time the window shows inside the main window, it goes to the top left corner.
    void showEvent(QShowEvent* event) override;

    // Creates "Nový", "Uložit", "Změnit", "Zrušit" and "Zavřít" in a row, in that order.
    QHBoxLayout* CreateCommandButtons();
    // Connects the command buttons and the list (created by then) to the commands.
    void ConnectCommands();
    // Hides the command buttons until the returned guard ends.
    CommandButtonsHidden HideCommands() const;
    // Lists the lines with one selected, without treating that as the user's choice.
    void ShowLines(const QStringList& lines, int selected);
    void ShowButtons(const CatalogueButtons& buttons, const QString& newCaption);
    // The database failure message; nothing for a success.
    void ReportFailure(const Status& status);
    // "Opravdu chcete odstranit …": true when the user says yes.
    bool ConfirmDelete();
    // Title of the window's message boxes.
    static QString MessageTitle();

    QListWidget* m_list = nullptr;
    QLineEdit* m_id = nullptr;
    CommandButton* m_new = nullptr;
    CommandButton* m_save = nullptr;
    CommandButton* m_change = nullptr;
    CommandButton* m_delete = nullptr;
    CommandButton* m_close = nullptr;
    bool m_filling = false; // the list is being filled: selection changes are not the user's
    bool m_placed = false;  // already put in the top left corner of the main window

private:
    virtual void NewClicked() = 0;
    virtual void SaveClicked() = 0;
    virtual void LineSelected(int row) = 0;
    // The catalogue's steps behind "Změnit" and "Zrušit".
    virtual Status BeginChange() = 0;
    virtual Status DeleteCurrent() = 0;
    // Shows the catalogue's mode, list and buttons; `showEntry` also shows the current entry.
    virtual void ShowState(bool showEntry) = 0;
    void ChangeClicked();
    void DeleteClicked();
    void CloseClicked();
};
