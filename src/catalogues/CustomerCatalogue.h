#pragma once

#include "catalogues/CatalogueCore.h"
#include "store/CustomerRecord.h"
#include "store/CustomerStore.h"

// What the customer list window does with CUSTOMERS: the list by name, the record its field shows,
// the new / change / save / delete commands, the KUNDE.TAB import and the button states.
class CustomerCatalogue : public CatalogueCore<CustomerRecord, CustomerStore> {
public:
    static constexpr int kMaxNameLength = 100;

    explicit CustomerCatalogue(const QString& databasePath);

    // Opens the database and lists the customers by name. Failures leave the list empty.
    void Load();

    // Starts a new customer numbered highest ID + 1, named "?".
    Status BeginNew();
    // Starts changing the current customer (only saving ends it).
    Status BeginChange();
    // Discards the pending new customer.
    Status Cancel();
    // Stores the name into the pending record and lists the customers again. A failure keeps the
    // pending entry so that nothing typed is lost.
    Status Save(const QString& name);

    // The lines of "\KUNDE.TAB" in the auxiliary files folder; the reason, ready to show, when the
    // file is missing or cannot be used.
    static Result<QStringList> ReadImportFile(const QString& auxiliaryFolder);
    // Appends the names as customers numbered from 1, all or nothing, and gives their count. The
    // caller loads the list again afterwards.
    Result<int> Import(const QStringList& names);

    QString NameText() const { return m_current ? m_current->S_Customer : QString(); }
    // "Nový" or "Zpět".
    QString NewCaption() const;

private:
    // Lists the customers by name again and selects the first line.
    Status ListAgain() override;
};
