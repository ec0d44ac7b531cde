/*
 * Customer catalogue built on CatalogueCore over the customers table. Load opens the database and
 * lists the named customers. ListAgain lists them again after saves and deletes, and BeginNew,
 * BeginChange, Cancel and Save move between browsing, a new entry and a change. ReadImportFile
 * reads and checks the KUNDE.TAB name list, and Import inserts those names in one transaction,
 * then calls the changed handler.
 */
#include "catalogues/CustomerCatalogue.h"

#include "store/ListFile.h"
#include "store/PathJoin.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Column whose null state decides whether a record is listed, and which holds the customer name.
const QString kName = QStringLiteral("S_Customer");

// Lists the named customers by name and selects the first line; false when none is listed.
bool FillLines(const std::vector<CustomerRecord>& records, std::vector<CatalogueLine>& lines,
               std::optional<CustomerRecord>& first) {
    lines.clear();
    first.reset();
    for (const CustomerRecord& record : records) {
        if (record.IsNull(kName))
            continue;
        if (!first)
            first = record;
        lines.push_back({record.S_Customer, record.rowId});
    }
    return !lines.empty();
}

} // namespace

CustomerCatalogue::CustomerCatalogue(const QString& databasePath) : CatalogueCore(databasePath) {}

void CustomerCatalogue::Load() {
    m_db.Open(m_path);
    m_mode = CatalogueMode::Browse;
    // A failed listing is treated like an empty table.
    auto all = m_store.ListByName();
    const std::vector<CustomerRecord> records =
        all.Ok() ? std::move(all.value) : std::vector<CustomerRecord>{};
    std::optional<CustomerRecord> first;
    FillLines(records, m_lines, first);
    m_selectedLine = first ? 0 : -1;
    ShowRecord(first);
    m_buttons = records.empty() ? kEmptyTableButtons : kBrowseButtons;
}

// After a write or delete, the first named line becomes current again. When none is left, nothing
// is current and only New and Close stay enabled.
Status CustomerCatalogue::ListAgain() {
    auto all = m_store.ListByName();
    if (!all)
        return Status::Failure(all.error);
    std::optional<CustomerRecord> first;
    if (FillLines(all.value, m_lines, first)) {
        m_selectedLine = 0;
        ShowRecord(first);
    } else {
        m_selectedLine = -1;
        ShowRecord(std::nullopt);
        m_buttons = kEmptyTableButtons;
    }
    return OkStatus();
}

Status CustomerCatalogue::BeginNew() {
    // A new customer starts with "?" as its name until it is saved.
    return BeginNewRecord([](CustomerRecord& record) { record.SetValue(kName, QStringLiteral("?")); });
}

Status CustomerCatalogue::BeginChange() {
    // A change has no cancel: only saving ends it.
    return BeginChangeRecord({false, true, false, false, false});
}

// Only a pending new entry can be cancelled. The last customer by name then becomes current, or
// "?" fills the ID box when the table is empty.
Status CustomerCatalogue::Cancel() {
    if (m_mode != CatalogueMode::New)
        return OkStatus();
    m_mode = CatalogueMode::Browse;
    m_buttons = kBrowseButtons;
    return ShowLast(m_store.ListByName(), QStringLiteral("?"));
}

Status CustomerCatalogue::Save(const QString& name) {
    // Refused while browsing or when no record is current.
    if (m_mode == CatalogueMode::Browse || !m_current)
        return Status::Failure(kCatalogueNoRecord);
    CustomerRecord record = *m_current;
    // The name column is set when it was null or differs from the typed text.
    if (record.IsNull(kName) || record.S_Customer != name)
        record.SetValue(kName, name);
    const Status written = Write(record);
    if (!written)
        return written;
    // Listing again makes the first line current, not the customer just saved.
    return ListAgain();
}

Result<QStringList> CustomerCatalogue::ReadImportFile(const QString& auxiliaryFolder) {
    using Outcome = Result<QStringList>;
    // The backslash-led file name is joined to the auxiliary folder. Messages show the path with
    // native separators.
    const QString path = JoinRelative(auxiliaryFolder, QStringLiteral("\\KUNDE.TAB"));
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    // A missing file, or a folder with that name, fails before anything is read.
    if (!info.exists() || info.isDir())
        return Outcome::Failure(
            QStringLiteral("Soubor s adresami %1 nebyl nalezen. Adresy nebyly načteny.").arg(shown));
    QString readError;
    const QStringList names = ReadListFile(path, &readError);
    if (!readError.isEmpty())
        return Outcome::Failure(
            QStringLiteral("Soubor %1 nelze přečíst (%2). Adresy nebyly načteny.").arg(shown, readError));
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).size() > kMaxNameLength)
            return Outcome::Failure(
                QStringLiteral("Řádek %1 souboru %2 je delší než %3 znaků. Adresy nebyly načteny.")
                    .arg(i + 1)
                    .arg(shown)
                    .arg(kMaxNameLength));
    }
    return Outcome::Success(names);
}

Result<int> CustomerCatalogue::Import(const QStringList& names) {
    using Outcome = Result<int>;
    if (m_mode != CatalogueMode::Browse)
        return Outcome::Failure(QStringLiteral("Nejprve uložte nebo zrušte rozpracovaný záznam."));

    // All lines or none: a failure half way leaves the table as it was.
    WriteTransaction transaction(m_db);
    // Started() yields a Status, so its error text is passed on when the transaction could not
    // begin.
    if (!transaction.Started())
        return Outcome::Failure(transaction.Started().error);
    int counter = 0;
    // IDs run 1, 2, 3 in file order, whatever IDs are already stored. An empty list commits
    // nothing and reports 0.
    for (const QString& name : names) {
        CustomerRecord record;
        record.ID = ++counter;
        record.SetValue(kName, name);
        auto inserted = m_store.Insert(record);
        // Returning before Commit drops every insert made in this run.
        if (!inserted)
            return Outcome::Failure(inserted.error);
    }
    const Status committed = transaction.Commit();
    if (!committed)
        return Outcome::Failure(committed.error);
    // Only a committed import calls the changed handler. The list lines are not rebuilt here.
    Changed();
    return Outcome::Success(counter);
}

QString CustomerCatalogue::NewCaption() const {
    // The New button reads "Zpět" while a new entry is pending, when pressing it cancels that
    // entry.
    return m_mode == CatalogueMode::New ? QStringLiteral("Zpět") : QStringLiteral("Nový");
}
