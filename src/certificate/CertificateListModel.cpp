/*
 * Keeps the certificate list entries and produces each line's text only when the view asks for it.
 * After a full SetEntries, entries are edited in place by appending, removing, renumbering or
 * dropping unknown kinds. Two facts are kept current through every change: the row with the
 * longest text, found by TextLength without building any strings, and whether the entries are in
 * table order, which lets RowOfIdM use a binary search.
 */
#include "certificate/CertificateListModel.h"

#include <QHash>

#include <algorithm>

namespace {
// An entry is of unknown kind when P_S_CO is missing or is neither 0 nor 1.
bool UnknownKind(const CertificateListEntry& e) {
    return !e.P_S_CO || (*e.P_S_CO != 0 && *e.P_S_CO != 1);
}

// Characters of EntryText, counted without making the text.
qsizetype TextLength(const CertificateListEntry& e) {
    // An ID_m of -123 counts as 4 characters: three digits plus the sign. The value is widened to
    // qint64 first so that negating the smallest int cannot overflow.
    qsizetype digits = 0;
    if (e.ID_m) {
        qint64 v = *e.ID_m;
        digits = v < 0 ? 2 : 1;
        for (v = v < 0 ? -v : v; v >= 10; v /= 10)
            ++digits;
    }
    const bool known = e.P_S_CO && (*e.P_S_CO == 0 || *e.P_S_CO == 1);
    // The 2 is " (". The 10 is ")  - OPEN " or ")  - CLOSE", and the 6 is ")  - ?", matching
    // EntryText.
    return e.P_Number.size() + 2 + digits + (known ? 10 : 6);
}

// The table's order: ID_m (an empty one first, as Null sorts), then storing order.
bool SortsAfter(const CertificateListEntry& a, const CertificateListEntry& b) {
    // A missing ID_m compares below every number in std::optional, so entries without an ID_m come
    // first. Ties fall back to rowId.
    if (a.ID_m != b.ID_m)
        return a.ID_m > b.ID_m;
    return a.rowId > b.rowId;
}
} // namespace

QString CertificateListModel::EntryText(const CertificateListEntry& entry) {
    QString tail;
    if (entry.P_S_CO && *entry.P_S_CO == 0)
        tail = QStringLiteral(")  - OPEN ");
    else if (entry.P_S_CO && *entry.P_S_CO == 1)
        tail = QStringLiteral(")  - CLOSE");
    else
        tail = QStringLiteral(")  - ?");
    return entry.P_Number + QStringLiteral(" (") + (entry.ID_m ? QString::number(*entry.ID_m) : QString()) +
           tail;
}

std::optional<qint32> CertificateListModel::IdMOfText(const QString& text) {
    const int open = text.indexOf(QLatin1Char('('));
    if (open < 0)
        return std::nullopt;
    const int close = text.indexOf(QLatin1Char(')'), open + 1);
    // Without a closing ")", the rest of the text after "(" is read. "000124 (17)  - CLOSE" gives
    // 17.
    const QString inner = close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
    bool ok = false;
    const qint32 value = inner.trimmed().toInt(&ok);
    if (inner.trimmed().isEmpty() || !ok)
        return std::nullopt;
    return value;
}

void CertificateListModel::SetEntries(std::vector<CertificateListEntry> entries, bool knownKindsOnly) {
    // Unknown kinds are filtered out before the reset, so views only ever see the kept entries.
    if (knownKindsOnly)
        entries.erase(std::remove_if(entries.begin(), entries.end(), UnknownKind), entries.end());
    beginResetModel();
    m_entries = std::move(entries);
    FindLongest();
    // The comparator puts a before b when b sorts after a, which checks ascending table order.
    m_sorted = std::is_sorted(
        m_entries.begin(), m_entries.end(),
        [](const CertificateListEntry& a, const CertificateListEntry& b) { return SortsAfter(b, a); });
    endResetModel();
}

void CertificateListModel::FindLongest() {
    m_longestRow = -1;
    qsizetype longest = -1;
    for (size_t row = 0; row < m_entries.size(); ++row) {
        const qsizetype length = TextLength(m_entries[row]);
        // Strict comparison keeps the first of equally long rows.
        if (length > longest) {
            longest = length;
            m_longestRow = int(row);
        }
    }
}

QString CertificateListModel::LongestText() const {
    return m_longestRow >= 0 ? TextAt(m_longestRow) : QString();
}

bool CertificateListModel::AppendIfLast(const CertificateListEntry& entry) {
    // An entry that does not sort strictly after the last one is refused. Appending therefore
    // never breaks table order, and m_sorted stays valid.
    if (!m_entries.empty() && !SortsAfter(entry, m_entries.back()))
        return false;
    const int row = Count();
    beginInsertRows(QModelIndex(), row, row);
    m_entries.push_back(entry);
    // Uses the same strict comparison as FindLongest, so a tie keeps the earlier row.
    if (m_longestRow < 0 || TextLength(entry) > TextLength(m_entries[size_t(m_longestRow)]))
        m_longestRow = row;
    endInsertRows();
    return true;
}

bool CertificateListModel::RemoveRowId(qint64 rowId) {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [rowId](const CertificateListEntry& e) { return e.rowId == rowId; });
    if (it == m_entries.end())
        return false;
    const int row = int(it - m_entries.begin());
    beginRemoveRows(QModelIndex(), row, row);
    m_entries.erase(it);
    // Only removing the longest row forces a rescan. Removing an earlier row shifts the stored
    // index down by one.
    if (row == m_longestRow)
        FindLongest();
    else if (row < m_longestRow)
        --m_longestRow;
    endRemoveRows();
    return true;
}

void CertificateListModel::SetNumbers(const std::vector<PaddedNumber>& numbers) {
    if (numbers.empty())
        return;
    // When a rowId appears twice in numbers, the later number wins.
    QHash<qint64, QString> byRow;
    for (const PaddedNumber& n : numbers)
        byRow.insert(n.rowId, n.P_Number);
    std::vector<int> changedRows;
    for (size_t row = 0; row < m_entries.size(); ++row) {
        const auto it = byRow.constFind(m_entries[row].rowId);
        if (it == byRow.constEnd())
            continue;
        m_entries[row].P_Number = it.value();
        changedRows.push_back(int(row));
    }
    if (changedRows.empty())
        return;
    // Numbers do not take part in table order, so the order and m_sorted stay as they were, but
    // the longest row may change.
    FindLongest();
    for (const int row : changedRows) {
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

void CertificateListModel::DropUnknownKinds() {
    // Skips the model reset when nothing would be dropped. Removing entries keeps the remaining
    // order, so m_sorted stays valid.
    if (std::none_of(m_entries.begin(), m_entries.end(), UnknownKind))
        return;
    beginResetModel();
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), UnknownKind), m_entries.end());
    FindLongest();
    endResetModel();
}

const CertificateListEntry* CertificateListModel::EntryAt(int row) const {
    if (row < 0 || row >= Count())
        return nullptr;
    return &m_entries[size_t(row)];
}

QString CertificateListModel::TextAt(int row) const {
    const CertificateListEntry* entry = EntryAt(row);
    return entry ? EntryText(*entry) : QString();
}

int CertificateListModel::RowOfIdM(qint32 idM) const {
    if (m_sorted) {
        // In table order the first entry of an ID_m is found by halving.
        const std::optional<qint32> wanted = idM;
        // lower_bound lands on the first entry with this ID_m, because equal ID_m entries are
        // ordered by rowId after any smaller ID_m.
        const auto it = std::lower_bound(
            m_entries.begin(), m_entries.end(), wanted,
            [](const CertificateListEntry& e, const std::optional<qint32>& v) { return e.ID_m < v; });
        return it != m_entries.end() && it->ID_m == wanted ? int(it - m_entries.begin()) : -1;
    }
    for (int row = 0; row < Count(); ++row) {
        if (m_entries[size_t(row)].ID_m == idM)
            return row;
    }
    return -1;
}

int CertificateListModel::RowOfNumber(const QString& number) const {
    for (int row = 0; row < Count(); ++row) {
        // Numbers are compared case-insensitively, and the first match in row order is returned.
        if (m_entries[size_t(row)].P_Number.compare(number, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

int CertificateListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : Count();
}

QVariant CertificateListModel::data(const QModelIndex& index, int role) const {
    // Only the display text is provided, and it is built on each call from the entry.
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return TextAt(index.row());
}
