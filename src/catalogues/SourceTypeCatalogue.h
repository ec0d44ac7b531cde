#pragma once

#include "catalogues/CatalogueCore.h"
#include "store/SourceTypeRecord.h"
#include "store/SourceTypeStore.h"

// What the source type catalogue window does with SOURCE_O: its entry list, the record its fields
// show, the new / change / save / delete commands and the button states after each of them.
class SourceTypeCatalogue : public CatalogueCore<SourceTypeRecord, SourceTypeStore> {
public:
    // The eighteen entry fields in the window's order, with their entry limits (0: unlimited).
    struct Field {
        const char* column;
        int maxLength;
        bool multiLine;
    };
    static const std::vector<Field>& Fields();

    // First line of NUKLID.TAB: no nuclide filter.
    static inline const QString kNoFilter = QStringLiteral("-----");
    // The nuclide choices of "\NUKLID.TAB" in the auxiliary files folder, sorted; empty when missing.
    static QStringList NuclideChoices(const QString& auxiliaryFolder);

    explicit SourceTypeCatalogue(const QString& databasePath);

    // Opens the database and lists every entry by type; entries without a subtype are listed with
    // " -> ?" and get the subtype " NONE". Failures leave the list empty.
    void Load();

    // Lists the entries of one nuclide (all for "-----" or nothing) and selects the first line.
    Status Search(const QString& nuclide);
    // Starts a new entry numbered highest ID + 1 with "0" in every field.
    Status BeginNew();
    // Starts changing the current entry.
    Status BeginChange();
    // Discards the pending new entry or change.
    Status Cancel();
    // Stores the field texts (in Fields() order): as a new entry with the next number, or into the
    // pending record. After saving as new the list is rebuilt for `nuclide`. A failure keeps the
    // pending entry so that nothing typed is lost.
    Status Save(bool asNew, const QStringList& texts, const QString& nuclide);

    // The texts the eighteen fields show (empty without a current record).
    QStringList FieldTexts() const;
    // "Nový", "Zpět NEW" or "Zpět EDIT".
    QString NewCaption() const;

private:
    static QString LineText(const SourceTypeRecord& record);
    void Fill(const std::vector<SourceTypeRecord>& records);
    // Lists all entries by type again and selects the first line.
    Status ListAgain() override;
};
