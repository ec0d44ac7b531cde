#pragma once

#include "base/Result.h"
#include "catalogues/CatalogueButtons.h"
#include "store/Database.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

inline const QString kCatalogueNoRecord = QStringLiteral("Není vybrán žádný záznam.");
inline const QString kCatalogueRecordGone =
    QStringLiteral("Záznam už v databázi není (mezitím byl vymazán).");

// What both catalogues do alike with their table: the list lines, the current record and its number,
// the mode and button states, selecting a line, starting an entry, writing it and deleting.
template <typename Record, typename Store> class CatalogueCore {
public:
    virtual ~CatalogueCore() = default;

    // Makes the record of a list line current.
    Status SelectLine(int line) {
        if (m_mode != CatalogueMode::Browse || line < 0 || line >= int(m_lines.size()))
            return OkStatus();
        auto loaded = m_store.Load(m_lines[size_t(line)].rowId);
        if (!loaded)
            return Status::Failure(loaded.error);
        if (!loaded.value)
            return Status::Failure(kCatalogueRecordGone);
        m_selectedLine = line;
        ShowRecord(loaded.value);
        return OkStatus();
    }

    // Deletes the current entry and lists the entries again.
    Status Delete() {
        if (m_mode != CatalogueMode::Browse)
            return OkStatus();
        if (!m_current || m_current->rowId == 0) {
            m_lines.clear();
            m_selectedLine = -1;
            m_buttons = kEmptyTableButtons;
            return OkStatus();
        }
        const Status removed = m_store.Remove(m_current->rowId);
        if (!removed)
            return removed;
        Changed();
        return ListAgain();
    }

    const std::vector<CatalogueLine>& Lines() const { return m_lines; }
    QStringList LineTexts() const {
        QStringList texts;
        for (const CatalogueLine& line : m_lines)
            texts << line.text;
        return texts;
    }
    int SelectedLine() const { return m_selectedLine; }
    const std::optional<Record>& Current() const { return m_current; }
    QString IdText() const { return m_idText; }
    CatalogueMode Mode() const { return m_mode; }
    CatalogueButtons Buttons() const { return m_buttons; }

    // Called after every successful write to the table.
    void SetChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

protected:
    static constexpr CatalogueButtons kBrowseButtons{true, false, true, true, true};
    static constexpr CatalogueButtons kEmptyTableButtons{true, false, false, false, true};
    static constexpr CatalogueButtons kNewButtons{true, true, false, false, false};

    explicit CatalogueCore(const QString& databasePath) : m_path(databasePath) {}

    // Lists the entries again after a delete.
    virtual Status ListAgain() = 0;

    void ShowRecord(const std::optional<Record>& record) {
        m_current = record;
        m_idText = (record && record->ID) ? QString::number(*record->ID) : QString();
    }

    void Changed() {
        if (m_changed)
            m_changed();
    }

    // Starts a new entry numbered highest ID + 1; `fill` gives it its first values.
    template <typename Fill> Status BeginNewRecord(Fill fill) {
        if (m_mode != CatalogueMode::Browse)
            return OkStatus();
        auto next = m_store.NextId();
        if (!next)
            return Status::Failure(next.error);
        Record record;
        record.ID = next.value;
        fill(record);
        m_mode = CatalogueMode::New;
        m_buttons = kNewButtons;
        ShowRecord(record);
        return OkStatus();
    }

    // Starts changing the current entry as it is stored now; `buttons` hold while the change is pending.
    Status BeginChangeRecord(const CatalogueButtons& buttons) {
        if (m_mode != CatalogueMode::Browse)
            return OkStatus();
        if (!m_current || m_current->rowId == 0)
            return Status::Failure(kCatalogueNoRecord);
        auto fresh = m_store.Load(m_current->rowId);
        if (!fresh)
            return Status::Failure(fresh.error);
        if (!fresh.value)
            return Status::Failure(kCatalogueRecordGone);
        ShowRecord(fresh.value);
        m_mode = CatalogueMode::Edit;
        m_buttons = buttons;
        return OkStatus();
    }

    // After a cancelled new entry: shows the last record listed, or none with `emptyId` in the ID box.
    Status ShowLast(const Result<std::vector<Record>>& listed, const QString& emptyId) {
        if (!listed) {
            ShowRecord(std::nullopt);
            return Status::Failure(listed.error);
        }
        if (listed.value.empty()) {
            ShowRecord(std::nullopt);
            m_idText = emptyId;
            m_buttons = kEmptyTableButtons;
        } else {
            ShowRecord(listed.value.back());
        }
        return OkStatus();
    }

    // Inserts a new record or updates a stored one, then browses with it current. A failure keeps
    // the pending entry so that nothing typed is lost.
    Status Write(Record record) {
        if (record.rowId == 0) {
            auto inserted = m_store.Insert(record);
            if (!inserted)
                return Status::Failure(inserted.error);
            record.rowId = inserted.value;
        } else {
            const Status updated = m_store.Update(record);
            if (!updated)
                return updated;
        }
        m_mode = CatalogueMode::Browse;
        m_buttons = kBrowseButtons;
        ShowRecord(record);
        Changed();
        return OkStatus();
    }

    QString m_path;
    Database m_db;
    Store m_store{m_db};
    std::vector<CatalogueLine> m_lines;
    int m_selectedLine = -1;
    std::optional<Record> m_current;
    QString m_idText;
    CatalogueMode m_mode = CatalogueMode::Browse;
    CatalogueButtons m_buttons;
    std::function<void()> m_changed;
};
