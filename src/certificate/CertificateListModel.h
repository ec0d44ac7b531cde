#pragma once

#include "store/CertificateStore.h"

#include <QAbstractListModel>

#include <optional>
#include <vector>

// The entries of the editor's certificate list (List1): one line per certificate,
// "000124 (17)  - CLOSE". Texts are made when shown, so a list of 100,000 certificates costs
// only the three columns it was read from.
class CertificateListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // P_Number, " (", ID_m, then ")  - OPEN " (unsealed), ")  - CLOSE" (sealed) or ")  - ?".
    static QString EntryText(const CertificateListEntry& entry);
    // The ID_m between the first "(" and the following ")" of an entry text; nothing when empty
    // or not a number.
    static std::optional<qint32> IdMOfText(const QString& text);

    // Replaces the entries; knownKindsOnly drops certificates whose kind is neither 0 nor 1.
    void SetEntries(std::vector<CertificateListEntry> entries, bool knownKindsOnly = false);

    // Updating the entries in place after a change made by this program, instead of reading the
    // whole table again.
    // Adds the entry of a new certificate when it sorts after every entry (ID_m, then storing
    // order); false when it belongs elsewhere (read the list again then).
    bool AppendIfLast(const CertificateListEntry& entry);
    // Removes the entry of a stored certificate; false when none has this row number.
    bool RemoveRowId(qint64 rowId);
    // New certificate numbers of stored certificates.
    void SetNumbers(const std::vector<PaddedNumber>& numbers);
    // Drops certificates whose kind is neither 0 nor 1.
    void DropUnknownKinds();
    const std::vector<CertificateListEntry>& Entries() const { return m_entries; }
    const CertificateListEntry* EntryAt(int row) const;
    QString TextAt(int row) const;
    int Count() const { return int(m_entries.size()); }
    // The entry with the most characters, for the width of the list's columns (-1 / empty when
    // there are none); kept up to date by every change.
    int LongestRow() const { return m_longestRow; }
    QString LongestText() const;
    // First row whose certificate has this ID_m, -1 when none.
    int RowOfIdM(qint32 idM) const;
    // First row whose certificate has this number, -1 when none.
    int RowOfNumber(const QString& number) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void FindLongest();

    std::vector<CertificateListEntry> m_entries;
    int m_longestRow = -1;
    bool m_sorted = true; // in table order (ID_m, then storing order): searches can halve
};
