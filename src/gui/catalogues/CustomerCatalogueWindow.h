#pragma once

#include "catalogues/CustomerCatalogue.h"
#include "gui/catalogues/CatalogueWindow.h"

class QLabel;
class QListWidget;

// The customer list "Zákazníci": lists CUSTOMERS by name, adds, changes, saves and deletes
// customers; a hidden command imports KUNDE.TAB.
class CustomerCatalogueWindow : public CatalogueWindow {
    Q_OBJECT

public:
    // The source types database file and the auxiliary files folder (which holds KUNDE.TAB).
    CustomerCatalogueWindow(const QString& databasePath, const QString& auxiliaryFolder,
                            QWidget* parent = nullptr);

    // Reads the customers again, as when the window is loaded.
    void Load();
    // A new customer or a change is waiting for "Uložit" (or, for a new one, "Zpět").
    bool HasPendingEntry() const { return m_catalogue.Mode() != CatalogueMode::Browse; }

    const CustomerCatalogue& Catalogue() const { return m_catalogue; }
    QLineEdit* NameBox() const { return m_name; }
    QListWidget* CustomerList() const { return m_list; }
    QLabel* IdLabel() const { return m_idLabel; }
    QLabel* NameLabel() const { return m_nameLabel; }
    CommandButton* ImportButton() const { return m_import; }

    // tableChanged(): CUSTOMERS was written (saved, deleted or imported).

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ShowState(bool showName) override;

    void NewClicked() override;
    void SaveClicked() override;
    Status BeginChange() override { return m_catalogue.BeginChange(); }
    Status DeleteCurrent() override { return m_catalogue.Delete(); }
    void ImportClicked();
    void LineSelected(int row) override;

    CustomerCatalogue m_catalogue;
    QString m_auxiliaryFolder;
    QLineEdit* m_name = nullptr;
    QLabel* m_idLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    CommandButton* m_import = nullptr;
};
