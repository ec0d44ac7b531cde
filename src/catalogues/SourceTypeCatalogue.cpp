/*
 * Implements the source type catalogue on top of CatalogueCore: the field table, the nuclide
 * choices, the list lines and the mode changes for new, change, cancel and save. Listing goes
 * through the store's ListByType or ListByNuclide and then Fill, which rebuilds m_lines and shows
 * the first record. Load also writes " NONE" into entries whose subtype is Null and reports that
 * through Changed. Save writes through CatalogueCore's Write and, for a new entry only, lists
 * again for the chosen nuclide.
 */
#include "catalogues/SourceTypeCatalogue.h"

#include "store/CzechText.h"
#include "store/ListFile.h"
#include "store/PathJoin.h"

#include <algorithm>

namespace {

// Column of the subtype, tested for Null when listing and repaired by Load.
const QString kSubtype = QStringLiteral("S_typeS");

} // namespace

const std::vector<SourceTypeCatalogue::Field>& SourceTypeCatalogue::Fields() {
    // Built once on first call and shared. Index i here is index i in FieldTexts and in Save's
    // texts.
    static const std::vector<Field> fields = {
        {"S_type", 15, false},
        {"S_typeS", 15, false},
        {"ISO_clas", 20, false},
        {"Code_M", 1, false},
        {"Nuclide", 10, false},
        {"N_test1", 1, false},
        {"N_test2", 1, false},
        {"N_test3", 1, false},
        {"Live_W", 3, false},
        {"Ch_form_Cz", 100, true},
        {"Ch_form_En", 100, true},
        {"F_form_Cz", 100, true},
        {"F_form_En", 100, true},
        {"Total_Dimension", 100, true},
        {"Sealing_technique_Cz", 100, true},
        {"Sealing_technique_En", 100, true},
        {"Notes_Cz", 0, true},
        {"Notes_En", 0, true},
    };
    return fields;
}

QStringList SourceTypeCatalogue::NuclideChoices(const QString& auxiliaryFolder) {
    QStringList choices = ReadListFile(JoinRelative(auxiliaryFolder, QStringLiteral("\\NUKLID.TAB")));
    // stable_sort keeps lines that CzechText::Compare finds equal in their file order.
    std::stable_sort(choices.begin(), choices.end(),
                     [](const QString& a, const QString& b) { return CzechText::Compare(a, b) < 0; });
    return choices;
}

SourceTypeCatalogue::SourceTypeCatalogue(const QString& databasePath) : CatalogueCore(databasePath) {}

// Example: type "A" with subtype "B" gives "A -> B"; type "A" with a Null subtype gives "A -> ?".
QString SourceTypeCatalogue::LineText(const SourceTypeRecord& record) {
    if (record.IsNull(kSubtype))
        return record.S_type + QStringLiteral(" -> ?");
    return record.S_type + QStringLiteral(" -> ") + record.S_typeS;
}

void SourceTypeCatalogue::Load() {
    // Mode, buttons, lines and selection are reset before reading, so a failed listing leaves an
    // empty list with the empty table buttons.
    m_db.Open(m_path);
    m_mode = CatalogueMode::Browse;
    m_buttons = {};
    m_lines.clear();
    m_selectedLine = -1;
    ShowRecord(std::nullopt);

    auto all = m_store.ListByType();
    std::vector<SourceTypeRecord> records = all.Ok() ? std::move(all.value) : std::vector<SourceTypeRecord>{};
    bool repaired = false;
    for (SourceTypeRecord& record : records) {
        // The line is built before the repair, so a repaired entry still shows " -> ?" until the
        // list is built again.
        m_lines.push_back({LineText(record), record.rowId});
        if (record.IsNull(kSubtype)) {
            // Entries without a subtype get a visible one, so that they can be found by it.
            record.SetValue(kSubtype, QStringLiteral(" NONE"));
            // A failed update leaves that entry Null; repaired turns true only after a successful
            // one.
            repaired = m_store.Update(record).Ok() || repaired;
        }
    }
    if (!records.empty()) {
        m_selectedLine = 0;
        ShowRecord(records.front());
        m_buttons = kBrowseButtons;
    } else {
        m_buttons = kEmptyTableButtons;
    }
    if (repaired)
        Changed();
}

void SourceTypeCatalogue::Fill(const std::vector<SourceTypeRecord>& records) {
    m_lines.clear();
    for (const SourceTypeRecord& record : records)
        m_lines.push_back({LineText(record), record.rowId});
    m_selectedLine = records.empty() ? -1 : 0;
    ShowRecord(records.empty() ? std::nullopt : std::optional<SourceTypeRecord>(records.front()));
}

Status SourceTypeCatalogue::Search(const QString& nuclide) {
    // Does nothing while an entry is pending, so a search cannot drop it.
    if (m_mode != CatalogueMode::Browse)
        return OkStatus();
    auto found =
        (nuclide.isEmpty() || nuclide == kNoFilter) ? m_store.ListByType() : m_store.ListByNuclide(nuclide);
    // On a store failure the list stays as it was.
    if (!found)
        return Status::Failure(found.error);
    Fill(found.value);
    return OkStatus();
}

Status SourceTypeCatalogue::BeginNew() {
    // The initialiser puts "0" into every column of Fields(); the numbering is left to
    // BeginNewRecord.
    return BeginNewRecord([](SourceTypeRecord& record) {
        for (const Field& field : Fields())
            record.SetValue(QString::fromLatin1(field.column), QStringLiteral("0"));
    });
}

Status SourceTypeCatalogue::BeginChange() {
    // "Zpět EDIT" cancels the change.
    return BeginChangeRecord({true, true, false, false, false});
}

Status SourceTypeCatalogue::Cancel() {
    // Mode and buttons return to browsing before any read, so even a failed read leaves no pending
    // entry.
    if (m_mode == CatalogueMode::Browse)
        return OkStatus();
    const CatalogueMode was = m_mode;
    m_mode = CatalogueMode::Browse;
    m_buttons = kBrowseButtons;
    // After a new entry the window shows the entry with the highest number.
    if (was == CatalogueMode::New)
        return ShowLast(m_store.ListById(), QStringLiteral("0"));
    // A cancelled change reads the record again by row id (0 without a current record), which
    // discards the typed values.
    auto fresh = m_store.Load(m_current ? m_current->rowId : 0);
    if (!fresh)
        return Status::Failure(fresh.error);
    ShowRecord(fresh.value);
    return OkStatus();
}

Status SourceTypeCatalogue::Save(bool asNew, const QStringList& texts, const QString& nuclide) {
    // Refuses with kCatalogueNoRecord unless an entry is pending.
    if (m_mode == CatalogueMode::Browse || !m_current)
        return Status::Failure(kCatalogueNoRecord);
    SourceTypeRecord record;
    if (asNew) {
        auto next = m_store.NextId();
        if (!next)
            return Status::Failure(next.error);
        record.ID = next.value;
        // Every column is written; texts.value(i) gives an empty string where the list is shorter.
        for (int i = 0; i < int(Fields().size()); ++i)
            record.SetValue(QString::fromLatin1(Fields()[size_t(i)].column), texts.value(i));
    } else {
        record = *m_current;
        // Only what was changed is written, so an untouched empty column stays Null.
        for (int i = 0; i < int(Fields().size()); ++i) {
            const QString column = QString::fromLatin1(Fields()[size_t(i)].column);
            // A Null column reads as an empty string, so it is only set when its box holds
            // something.
            if (record.Value(column).toString() != texts.value(i))
                record.SetValue(column, texts.value(i));
        }
    }
    const Status written = Write(record);
    if (!written)
        return written;
    // A saved change keeps the list as it is; only a new entry is listed again, for the chosen
    // nuclide.
    if (asNew)
        return Search(nuclide);
    return OkStatus();
}

Status SourceTypeCatalogue::ListAgain() {
    auto all = m_store.ListByType();
    if (!all)
        return Status::Failure(all.error);
    Fill(all.value);
    // Only an empty result changes the buttons here; otherwise they stay as the caller set them.
    if (all.value.empty())
        m_buttons = kEmptyTableButtons;
    return OkStatus();
}

QStringList SourceTypeCatalogue::FieldTexts() const {
    QStringList texts;
    // Always one text per Fields() entry, so eighteen texts even without a current record.
    for (const Field& field : Fields())
        texts << (m_current ? m_current->Value(QString::fromLatin1(field.column)).toString() : QString());
    return texts;
}

QString SourceTypeCatalogue::NewCaption() const {
    switch (m_mode) {
    case CatalogueMode::New:
        return QStringLiteral("Zpět NEW");
    case CatalogueMode::Edit:
        return QStringLiteral("Zpět EDIT");
    case CatalogueMode::Browse:
        break;
    }
    // Browse mode falls through to "Nový".
    return QStringLiteral("Nový");
}
