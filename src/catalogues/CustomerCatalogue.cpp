#include "catalogues/CustomerCatalogue.h"

#include "store/ListFile.h"
#include "store/PathJoin.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kName = QStringLiteral("S_Customer");
const QString kNoRecord = QStringLiteral("Není vybrán žádný záznam.");
const QString kRecordGone = QStringLiteral("Záznam už v databázi není (mezitím byl vymazán).");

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

CustomerCatalogue::CustomerCatalogue(const QString& databasePath) : m_path(databasePath) {}

void CustomerCatalogue::ShowRecord(const std::optional<CustomerRecord>& record) {
    m_current = record;
    m_idText = (record && record->ID) ? QString::number(*record->ID) : QString();
}

void CustomerCatalogue::Changed() {
    if (m_changed)
        m_changed();
}

void CustomerCatalogue::Load() {
    m_db.Open(m_path);
    m_mode = CatalogueMode::Browse;
    auto all = m_store.ListByName();
    const std::vector<CustomerRecord> records =
        all.Ok() ? std::move(all.value) : std::vector<CustomerRecord>{};
    std::optional<CustomerRecord> first;
    FillLines(records, m_lines, first);
    m_selectedLine = first ? 0 : -1;
    ShowRecord(first);
    m_buttons = records.empty() ? CatalogueButtons{true, false, false, false, true}
                                : CatalogueButtons{true, false, true, true, true};
}

StoreStatus CustomerCatalogue::Refill() {
    auto all = m_store.ListByName();
    if (!all)
        return StoreStatus::Failure(all.error);
    std::optional<CustomerRecord> first;
    if (FillLines(all.value, m_lines, first)) {
        m_selectedLine = 0;
        ShowRecord(first);
    } else {
        m_selectedLine = -1;
        ShowRecord(std::nullopt);
        m_buttons = {true, false, false, false, true};
    }
    return StoreOk();
}

StoreStatus CustomerCatalogue::SelectLine(int line) {
    if (m_mode != CatalogueMode::Browse || line < 0 || line >= int(m_lines.size()))
        return StoreOk();
    auto loaded = m_store.Load(m_lines[size_t(line)].rowId);
    if (!loaded)
        return StoreStatus::Failure(loaded.error);
    if (!loaded.value)
        return StoreStatus::Failure(kRecordGone);
    m_selectedLine = line;
    ShowRecord(loaded.value);
    return StoreOk();
}

StoreStatus CustomerCatalogue::BeginNew() {
    if (m_mode != CatalogueMode::Browse)
        return StoreOk();
    auto next = m_store.NextId();
    if (!next)
        return StoreStatus::Failure(next.error);
    CustomerRecord record;
    record.ID = next.value;
    record.SetValue(kName, QStringLiteral("?"));
    m_mode = CatalogueMode::New;
    m_buttons = {true, true, false, false, false};
    ShowRecord(record);
    return StoreOk();
}

StoreStatus CustomerCatalogue::BeginChange() {
    if (m_mode != CatalogueMode::Browse)
        return StoreOk();
    if (!m_current || m_current->rowId == 0)
        return StoreStatus::Failure(kNoRecord);
    auto fresh = m_store.Load(m_current->rowId);
    if (!fresh)
        return StoreStatus::Failure(fresh.error);
    if (!fresh.value)
        return StoreStatus::Failure(kRecordGone);
    ShowRecord(fresh.value);
    m_mode = CatalogueMode::Edit;
    m_buttons = {false, true, false, false, false};
    return StoreOk();
}

StoreStatus CustomerCatalogue::Cancel() {
    if (m_mode != CatalogueMode::New)
        return StoreOk();
    m_mode = CatalogueMode::Browse;
    m_buttons = {true, false, true, true, true};
    auto all = m_store.ListByName();
    if (!all) {
        ShowRecord(std::nullopt);
        return StoreStatus::Failure(all.error);
    }
    if (all.value.empty()) {
        ShowRecord(std::nullopt);
        m_idText = QStringLiteral("?");
        m_buttons = {true, false, false, false, true};
    } else {
        ShowRecord(all.value.back());
    }
    return StoreOk();
}

StoreStatus CustomerCatalogue::Save(const QString& name) {
    if (m_mode == CatalogueMode::Browse || !m_current)
        return StoreStatus::Failure(kNoRecord);
    CustomerRecord record = *m_current;
    if (record.IsNull(kName) || record.S_Customer != name)
        record.SetValue(kName, name);
    if (record.rowId == 0) {
        auto inserted = m_store.Insert(record);
        if (!inserted)
            return StoreStatus::Failure(inserted.error);
        record.rowId = inserted.value;
    } else {
        const StoreStatus updated = m_store.Update(record);
        if (!updated)
            return updated;
    }
    m_mode = CatalogueMode::Browse;
    m_buttons = {true, false, true, true, true};
    ShowRecord(record);
    Changed();
    return Refill();
}

StoreStatus CustomerCatalogue::Delete() {
    if (m_mode != CatalogueMode::Browse)
        return StoreOk();
    if (!m_current || m_current->rowId == 0) {
        m_lines.clear();
        m_selectedLine = -1;
        m_buttons = {true, false, false, false, true};
        return StoreOk();
    }
    const StoreStatus removed = m_store.Remove(m_current->rowId);
    if (!removed)
        return removed;
    Changed();
    return Refill();
}

CustomerCatalogue::ImportResult CustomerCatalogue::Import(const QString& auxiliaryFolder) {
    using Outcome = ImportResult::Outcome;
    ImportResult result;
    const QString path = JoinRelative(auxiliaryFolder, QStringLiteral("\\KUNDE.TAB"));
    const QString shown = QDir::toNativeSeparators(path);
    if (m_mode != CatalogueMode::Browse) {
        result.outcome = Outcome::DatabaseFailed;
        result.error = QStringLiteral("Nejprve uložte nebo zrušte rozpracovaný záznam.");
        return result;
    }
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        result.outcome = Outcome::FileMissing;
        result.error =
            QStringLiteral("Soubor s adresami %1 nebyl nalezen. Adresy nebyly načteny.").arg(shown);
        return result;
    }
    QString readError;
    const QStringList names = ReadListFile(path, &readError);
    if (!readError.isEmpty()) {
        result.outcome = Outcome::FileUnusable;
        result.error =
            QStringLiteral("Soubor %1 nelze přečíst (%2). Adresy nebyly načteny.").arg(shown, readError);
        return result;
    }
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).size() > kMaxNameLength) {
            result.outcome = Outcome::FileUnusable;
            result.error = QStringLiteral("Řádek %1 souboru %2 je delší než %3 znaků. Adresy nebyly načteny.")
                               .arg(i + 1)
                               .arg(shown)
                               .arg(kMaxNameLength);
            return result;
        }
    }

    // All lines or none: a failure half way leaves the table as it was.
    WriteTransaction transaction(m_db);
    if (!transaction.Ok()) {
        result.outcome = Outcome::DatabaseFailed;
        result.error = transaction.ErrorText();
        return result;
    }
    int counter = 0;
    for (const QString& name : names) {
        CustomerRecord record;
        record.ID = ++counter;
        record.SetValue(kName, name);
        auto inserted = m_store.Insert(record);
        if (!inserted) {
            result.outcome = Outcome::DatabaseFailed;
            result.error = inserted.error;
            return result;
        }
    }
    const StoreStatus committed = transaction.Commit();
    if (!committed) {
        result.outcome = Outcome::DatabaseFailed;
        result.error = committed.error;
        return result;
    }
    result.imported = counter;
    Changed();
    return result;
}

QStringList CustomerCatalogue::LineTexts() const {
    QStringList texts;
    for (const CatalogueLine& line : m_lines)
        texts << line.text;
    return texts;
}

QString CustomerCatalogue::NewCaption() const {
    return m_mode == CatalogueMode::New ? QStringLiteral("Zpět") : QStringLiteral("Nový");
}
