#pragma once

#include "catalogues/SourceTypeCatalogue.h"
#include "gui/catalogues/CatalogueWindow.h"

#include <vector>

class QComboBox;
class QListWidget;

// The source type catalogue "Typ zářiče": lists SOURCE_O, shows the selected entry field by field
// and searches by nuclide, adds, changes, saves and deletes entries.
class SourceTypeCatalogueWindow : public CatalogueWindow {
    Q_OBJECT

public:
    // The source types database file and the auxiliary files folder (which holds NUKLID.TAB).
    SourceTypeCatalogueWindow(const QString& databasePath, const QString& auxiliaryFolder,
                              QWidget* parent = nullptr);

    // Reads the nuclide list and the entries again, as when the window is loaded.
    void Load();
    // A new entry or a change is waiting for "Uložit" or its cancel.
    bool HasPendingEntry() const { return m_catalogue.Mode() != CatalogueMode::Browse; }

    const SourceTypeCatalogue& Catalogue() const { return m_catalogue; }
    // The entry box of a column (a QLineEdit or a LimitedTextEdit); nullptr for another name.
    QWidget* FieldEditor(const QString& column) const;
    QString FieldText(const QString& column) const;
    QComboBox* NuclideList() const { return m_nuclides; }
    QListWidget* EntryList() const { return m_list; }
    CommandButton* SearchButton() const { return m_search; }

    // tableChanged(): SOURCE_O was written (saved, deleted or repaired).

private:
    void BuildControls();
    void ShowState(bool showFields) override;
    void ShowFields();
    QStringList TypedTexts() const;

    void SearchClicked();
    void NewClicked() override;
    void SaveClicked() override;
    Status BeginChange() override { return m_catalogue.BeginChange(); }
    Status DeleteCurrent() override { return m_catalogue.Delete(); }
    void LineSelected(int row) override;

    SourceTypeCatalogue m_catalogue;
    QString m_auxiliaryFolder;
    std::vector<QWidget*> m_fields; // in SourceTypeCatalogue::Fields() order
    QComboBox* m_nuclides = nullptr;
    CommandButton* m_search = nullptr;
};
