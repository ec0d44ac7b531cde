#pragma once

#include "catalogues/CatalogueButtons.h"
#include "store/CustomerRecord.h"
#include "store/CustomerStore.h"
#include "store/Database.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// What the customer list window does with CUSTOMERS: the list by name, the record its field shows,
// the new / change / save / delete commands, the KUNDE.TAB import and the button states.
class CustomerCatalogue {
public:
    static constexpr int kMaxNameLength = 100;

    // Outcome of importing KUNDE.TAB.
    struct ImportResult {
        enum class Outcome { Done, FileMissing, FileUnusable, DatabaseFailed };
        Outcome outcome = Outcome::Done;
        int imported = 0;
        QString error; // what went wrong, ready to show
    };

    explicit CustomerCatalogue(const QString& databasePath);

    // Opens the database and lists the customers by name. Failures leave the list empty.
    void Load();

    StoreStatus SelectLine(int line);
    // Starts a new customer numbered highest ID + 1, named "?".
    StoreStatus BeginNew();
    // Starts changing the current customer (only saving ends it).
    StoreStatus BeginChange();
    // Discards the pending new customer.
    StoreStatus Cancel();
    // Stores the name into the pending record and lists the customers again. A failure keeps the
    // pending entry so that nothing typed is lost.
    StoreStatus Save(const QString& name);
    StoreStatus Delete();

    // Appends every line of "\KUNDE.TAB" in the auxiliary files folder as a customer numbered from 1,
    // all or nothing. The caller loads the list again afterwards.
    ImportResult Import(const QString& auxiliaryFolder);

    const std::vector<CatalogueLine>& Lines() const { return m_lines; }
    QStringList LineTexts() const;
    int SelectedLine() const { return m_selectedLine; }
    const std::optional<CustomerRecord>& Current() const { return m_current; }
    QString NameText() const { return m_current ? m_current->S_Customer : QString(); }
    QString IdText() const { return m_idText; }
    CatalogueMode Mode() const { return m_mode; }
    CatalogueButtons Buttons() const { return m_buttons; }
    // "Nový" or "Zpět".
    QString NewCaption() const;

    // Called after every successful write to CUSTOMERS.
    void SetChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    StoreStatus Refill();
    void ShowRecord(const std::optional<CustomerRecord>& record);
    void Changed();

    QString m_path;
    Database m_db;
    CustomerStore m_store{m_db};
    std::vector<CatalogueLine> m_lines;
    int m_selectedLine = -1;
    std::optional<CustomerRecord> m_current;
    QString m_idText;
    CatalogueMode m_mode = CatalogueMode::Browse;
    CatalogueButtons m_buttons;
    std::function<void()> m_changed;
};
