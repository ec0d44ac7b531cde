#pragma once

#include "catalogues/SourceTypeCatalogue.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class MyButton;

// The source type catalogue "Typ zářiče": lists SOURCE_O, shows the selected entry field by field
// and searches by nuclide, adds, changes, saves and deletes entries.
class Form2_U : public QWidget {
    Q_OBJECT

public:
    // The source types database file and the auxiliary files folder (which holds NUKLID.TAB).
    Form2_U(const QString& databasePath, const QString& auxiliaryFolder, QWidget* parent = nullptr);

    // Reads the nuclide list and the entries again, as when the window is loaded.
    void Load();
    // The certificate editor makes the window unusable while it creates or changes a certificate.
    void SetUsable(bool usable) { setEnabled(usable); }
    // A new entry or a change is waiting for "Uložit" or its cancel.
    bool HasPendingEntry() const { return m_catalogue.Mode() != CatalogueMode::Browse; }

    const SourceTypeCatalogue& Catalogue() const { return m_catalogue; }
    // The entry box of a column (a QLineEdit or a LimitedTextEdit); nullptr for another name.
    QWidget* FieldEditor(const QString& column) const;
    QString FieldText(const QString& column) const;
    QComboBox* NuclideList() const { return m_nuclides; }
    QListWidget* EntryList() const { return m_list; }
    QLineEdit* IdBox() const { return m_id; }
    MyButton* SearchButton() const { return m_search; }
    MyButton* NewButton() const { return m_new; }
    MyButton* SaveButton() const { return m_save; }
    MyButton* ChangeButton() const { return m_change; }
    MyButton* DeleteButton() const { return m_delete; }
    MyButton* CloseButton() const { return m_close; }

Q_SIGNALS:
    // SOURCE_O was written (saved, deleted or repaired).
    void tableChanged();
    // "Zavřít": the window wants to be minimised (it stays loaded).
    void minimizeRequested();

private:
    void BuildControls();
    void ShowState(bool showFields);
    void ShowFields();
    QStringList TypedTexts() const;
    void Fail(const StoreStatus& status);

    void SearchClicked();
    void NewClicked();
    void SaveClicked();
    void ChangeClicked();
    void DeleteClicked();
    void CloseClicked();
    void LineSelected(int row);

    SourceTypeCatalogue m_catalogue;
    QString m_auxiliaryFolder;
    std::vector<QWidget*> m_fields; // in SourceTypeCatalogue::Fields() order
    QComboBox* m_nuclides = nullptr;
    QListWidget* m_list = nullptr;
    QLineEdit* m_id = nullptr;
    MyButton* m_search = nullptr;
    MyButton* m_new = nullptr;
    MyButton* m_save = nullptr;
    MyButton* m_change = nullptr;
    MyButton* m_delete = nullptr;
    MyButton* m_close = nullptr;
    bool m_filling = false;
};
