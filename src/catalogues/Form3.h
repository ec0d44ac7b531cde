#pragma once

#include "catalogues/CustomerCatalogue.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class MyButton;

// The customer list "Zákazníci": lists CUSTOMERS by name, adds, changes, saves and deletes
// customers; a hidden command imports KUNDE.TAB.
class Form3 : public QWidget {
    Q_OBJECT

public:
    // The source types database file and the auxiliary files folder (which holds KUNDE.TAB).
    Form3(const QString& databasePath, const QString& auxiliaryFolder, QWidget* parent = nullptr);

    // Reads the customers again, as when the window is loaded.
    void Load();
    // The certificate editor makes the window unusable while it creates or changes a certificate.
    void SetUsable(bool usable) { setEnabled(usable); }
    // A new customer or a change is waiting for "Uložit" (or, for a new one, "Zpět").
    bool HasPendingEntry() const { return m_catalogue.Mode() != CatalogueMode::Browse; }

    const CustomerCatalogue& Catalogue() const { return m_catalogue; }
    QLineEdit* NameBox() const { return m_name; }
    QLineEdit* IdBox() const { return m_id; }
    QListWidget* CustomerList() const { return m_list; }
    QLabel* IdLabel() const { return m_idLabel; }
    QLabel* NameLabel() const { return m_nameLabel; }
    MyButton* NewButton() const { return m_new; }
    MyButton* SaveButton() const { return m_save; }
    MyButton* ChangeButton() const { return m_change; }
    MyButton* DeleteButton() const { return m_delete; }
    MyButton* CloseButton() const { return m_close; }
    MyButton* ImportButton() const { return m_import; }

Q_SIGNALS:
    // CUSTOMERS was written (saved, deleted or imported).
    void tableChanged();
    // "Zavřít": the window wants to be minimised (it stays loaded).
    void minimizeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ShowState(bool showName);
    void Fail(const StoreStatus& status);

    void NewClicked();
    void SaveClicked();
    void ChangeClicked();
    void DeleteClicked();
    void CloseClicked();
    void ImportClicked();
    void LineSelected(int row);

    CustomerCatalogue m_catalogue;
    QString m_auxiliaryFolder;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_id = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_idLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    MyButton* m_new = nullptr;
    MyButton* m_save = nullptr;
    MyButton* m_change = nullptr;
    MyButton* m_delete = nullptr;
    MyButton* m_close = nullptr;
    MyButton* m_import = nullptr;
    bool m_filling = false;
};
