#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class CommandButton;

// The sheet chooser "Transport dat": the workbook's sheet names; "Načti" or a double-click takes
// the selected one, "Storno" or the close box takes none.
class SheetChooserDialog : public QDialog {
    Q_OBJECT

public:
    explicit SheetChooserDialog(const QStringList& items, int current = 0, QWidget* parent = nullptr);

    // The chosen position (0-based) after "Načti" or a double-click, -1 otherwise.
    int Chosen() const { return m_chosen; }
    QListWidget* List() const { return m_list; }
    CommandButton* LoadButton() const { return m_load; }
    CommandButton* CancelButton() const { return m_cancel; }

    // Shows the window modally and returns the chosen position (0-based) or -1.
    static int Run(const QString& title, const QStringList& items, int current, QWidget* parent = nullptr);

private:
    void Take();

    QListWidget* m_list = nullptr;
    CommandButton* m_load = nullptr;
    CommandButton* m_cancel = nullptr;
    int m_chosen = -1;
};
