/*
 * Builds and runs the certificate editor. The constructor creates fields, panels and command
 * buttons, opens both databases, fills the lists and shows the last certificate of the record set,
 * locked in View mode. Value() collects every widget into a Certificate and SetValue() writes one
 * back, so most operations read the value, let CertificateBinding or SourceTypeSelection change it
 * and set it again. The counter m_filling is raised around programmatic changes so that handlers,
 * validators and list selection ignore them. The record set list is patched in place while its
 * change mark matches the database, and read again otherwise.
 */
#include "gui/editor/CertificateEditor.h"

#include "certificate/ActivityUnit.h"
#include "certificate/CertificateBinding.h"
#include "certificate/EditorCommandRules.h"
#include "certificate/GridRules.h"
#include "certificate/NoteLayout.h"
#include "certificate/Prompt.h"
#include "certificate/SourceTypeSelection.h"
#include "certificate/UnitConversions.h"
#include "gui/editor/CertificateListView.h"
#include "gui/editor/LabelFit.h"
#include "gui/editor/MeasurementGridView.h"
#include "gui/widgets/CommandButton.h"
#include "gui/widgets/FieldLook.h"
#include "gui/widgets/MainFrame.h"
#include "gui/widgets/Tones.h"
#include "store/CustomerStore.h"
#include "store/ListFile.h"
#include "store/PathJoin.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>

namespace {

const QString kCaption = QStringLiteral("Certifikát - Uzavřené zářiče");
// Note length past which typing is refused; see the note's textChanged handler.
constexpr int kNoteLimit = 500;

// Limits typed text to a length (and to digits) without cutting a longer text that was shown:
// such a text may shrink but not grow. Texts the editor fills in itself are taken as they are.
class LimitValidator : public QValidator {
public:
    // filling points at the editor's m_filling counter, so the validator sees the editor's current
    // state without being told each time.
    LimitValidator(QLineEdit* field, int limit, bool digitsOnly, const int* filling)
        : QValidator(field), m_limit(limit), m_digits(digitsOnly), m_filling(filling) {
        // The field's text is already the edited one while it is validated: keep the last length.
        connect(field, &QLineEdit::textChanged, this,
                [this](const QString& text) { m_shownSize = text.size(); });
    }
    // The cursor position is not used.
    State validate(QString& input, int&) const override {
        // Any nonzero counter means the editor itself sets the text, which is then taken whole.
        if (*m_filling)
            return Acceptable;
        if (m_digits) {
            for (QChar c : input) {
                if (!c.isDigit())
                    return Invalid;
            }
        }
        // Example: limit 2, a shown "7,5" (3 characters): deleting to "7," passes and the shown
        // size drops to 2, after which a third character is refused. A limit of 0 checks digits
        // only.
        if (m_limit > 0 && input.size() > m_limit && input.size() > m_shownSize)
            return Invalid;
        return Acceptable;
    }

private:
    int m_limit;
    bool m_digits;
    const int* m_filling;
    qsizetype m_shownSize = 0;
};

// Sends every turn of the mouse wheel over the editor to the grid, so that no list, field or
// number under the pointer changes. A dropped-down list is a window of its own and keeps it.
class WheelToGrid : public QObject {
public:
    WheelToGrid(CertificateEditor* editor, MeasurementGridView* grid)
        : QObject(editor), m_editor(editor), m_grid(grid) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only wheel events on widgets are taken; returning false passes every other event on.
        if (event->type() != QEvent::Wheel || !watched->isWidgetType())
            return false;
        const auto* widget = static_cast<QWidget*>(watched);
        // Widgets outside the editor, such as another window or a dropped-down list, keep their
        // wheel turns.
        if (widget != m_editor && !m_editor->isAncestorOf(widget))
            return false;
        // Only the vertical part of the turn is passed on, and the event is consumed so the widget
        // under the pointer never sees it.
        m_grid->TurnWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
        event->accept();
        return true;
    }

private:
    CertificateEditor* m_editor;
    MeasurementGridView* m_grid;
};

// A QComboBox text as the list shows it, selecting the entry of that text when there is one.
void SetComboText(QComboBox* combo, const QString& text) {
    // An exact match selects the entry; an editable combo also gets the text itself, so a text not
    // in the list is still shown. A non-editable combo without a match keeps its current entry.
    const int index = combo->findText(text, Qt::MatchExactly);
    if (index >= 0)
        combo->setCurrentIndex(index);
    if (combo->isEditable())
        combo->setEditText(text);
}

} // namespace

CertificateEditor::CertificateEditor(const Settings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_store(m_certificatesDb), m_sourceTypes(m_sourceTypesDb) {
    setObjectName(QStringLiteral("CertificateEditor"));
    setWindowTitle(kCaption);
    // Status messages go to the application's status line; Status() skips an empty handler.
    m_status = [](const QString& text) { ::SetStatusMessage(text); };

    // Fields come before panels and commands: BuildPanels moves m_equivalent onto the sealed
    // panel, and BuildCommands takes the serial number button from the grid.
    BuildFields();
    BuildPanels();
    BuildCommands();
    OpenDatabases();

    // Opening: lists, cleared editor, all certificates, the last one shown
    FillLists(CertificateBinding::kCustomerSeparator);
    // The unit list is filled before ClearEditor and SetValue, which select a unit by index.
    m_activityUnit->addItems(ActivityUnitTexts());
    m_activityUnit->setCurrentIndex(0);
    const QStringList names =
        ReadListFile(JoinRelative(m_settings.filesFolder, QStringLiteral("\\NAMELST.TAB")));
    m_signatory->addItems(names);
    // An empty name list leaves the signatory without a current entry (index -1).
    m_signatory->setCurrentIndex(names.isEmpty() ? -1 : 0);
    m_grid->SetResultUnits(
        ReadResultUnits(JoinRelative(m_settings.filesFolder, QStringLiteral("\\UNIT.Tab"))));
    // Cleared before the first load, because LoadCertificate binds the record onto the editor's
    // current value.
    ClearEditor();
    // All kinds are listed at opening; rebuilds after a change pass true.
    ReadRecordSet(false);
    ShowRecordCount();
    ShowLastRecord();
    LockEditor();
    SetMode(EditorMode::View);
    LayoutWindow();
    // Installed on the whole application because a wheel event goes first to the widget under the
    // pointer; the filter is a child of the editor and is deleted with it.
    qApp->installEventFilter(new WheelToGrid(this, m_grid));
    // Called last, when every child widget exists.
    ApplyFieldLook(this);
}

CertificateEditor::~CertificateEditor() {
    // An editor discarded in New or Edit mode no longer holds the menu and the catalogues.
    if (m_mode != EditorMode::View) {
        // Without a main frame the menu is left as it is; the catalogue windows are handled the
        // same way inside SetCatalogueWindowsEnabled.
        if (MainFrame* frame = MainFrame::Current())
            frame->SetSystemMenuEnabled(true);
        SetCatalogueWindowsEnabled(true);
    }
}

// ---- building ----

void CertificateEditor::BuildFields() {
    m_strip = new QLabel(this);
    m_strip->setObjectName(QStringLiteral("strip"));
    m_strip->setAutoFillBackground(true);
    QPalette stripPalette = m_strip->palette();
    stripPalette.setColor(QPalette::Window, QColor(0, 70, 140));
    m_strip->setPalette(stripPalette);

    auto line = [this](const QString& name, int limit, const QString& label, bool digits = false) {
        auto* field = new QLineEdit(this);
        field->setObjectName(name);
        // A field with neither a limit nor the digits rule gets no validator.
        if (limit > 0 || digits)
            field->setValidator(new LimitValidator(field, limit, digits, &m_filling));
        if (!label.isEmpty()) {
            auto* text = new QLabel(label, this);
            // m_labelsOf pairs each field with its caption label; an empty caption adds no pair.
            m_labelsOf[field] = text;
        }
        return field;
    };
    auto combo = [this](const QString& name, const QString& label) {
        auto* list = new QComboBox(this);
        list->setObjectName(name);
        list->setEditable(true);
        // Typed text never becomes a new list entry; it is read back through currentText().
        list->setInsertPolicy(QComboBox::NoInsert);
        list->setMaxVisibleItems(20);
        m_labelsOf[list] = new QLabel(label, this);
        return list;
    };

    m_numberLabel = new QLabel(QStringLiteral("Číslo osvědčení :"), this);
    m_numberLabel->installEventFilter(this);
    m_number = line(QStringLiteral("number"), 15, QString());
    // The year part's caption is the "/" between number and year.
    m_year = line(QStringLiteral("numberYear"), 2, QStringLiteral("/"));
    m_recordNumber = new QLabel(this);
    m_recordNumber->setObjectName(QStringLiteral("recordNumber"));
    m_labelsOf[m_recordNumber] = new QLabel(QStringLiteral("ID:"), this);
    m_creationDate = new QLabel(this);
    m_creationDate->setObjectName(QStringLiteral("creationDate"));
    m_creationDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_yearDisplay = new QLabel(this);
    // Kept hidden; it only carries yearDisplay from SetValue to Value.
    m_yearDisplay->hide();
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("recordCount"));

    m_order = line(QStringLiteral("order"), 20, QStringLiteral("Č.obj.:"));
    m_customer = combo(QStringLiteral("customer"), QStringLiteral("Odběratel :"));
    m_sourceType = combo(QStringLiteral("sourceType"), QStringLiteral("Typ zářiče :"));
    const QStringList languages{QStringLiteral("CZ"), QStringLiteral("EN")};
    for (int i = 0; i < 2; ++i) {
        m_languagePictures[size_t(i)] = new QLabel(languages.at(i), this);
        m_languagePictures[size_t(i)]->setAlignment(Qt::AlignCenter);
        // The frame marks the language last picked in eventFilter; the EN picture starts framed.
        m_languagePictures[size_t(i)]->setFrameShape(i == 1 ? QFrame::Box : QFrame::NoFrame);
        m_languagePictures[size_t(i)]->installEventFilter(this);
    }
    m_sealedOption = new QRadioButton(QStringLiteral("Uzavřený "), this);
    m_unsealedOption = new QRadioButton(QStringLiteral("Otevřený"), this);
    m_sealedOption->setChecked(true);
    m_iso = line(QStringLiteral("isoClass"), 20, QStringLiteral("ISO klasifikace :"));
    m_nuclide = line(QStringLiteral("nuclide"), 20, QStringLiteral("Nuklid :"));
    // A limit of 0 without the digits rule: the activity and the issue date below get no
    // validator.
    m_activity = line(QStringLiteral("activity"), 0, QStringLiteral("Nominální aktivita :"));
    m_activityUnit = new QComboBox(this);
    m_activityUnit->setObjectName(QStringLiteral("activityUnit"));
    m_equivalent = new QLabel(this);
    m_equivalent->setObjectName(QStringLiteral("equivalent"));
    m_equivalent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Two typed characters; a longer imported tolerance such as "7,5" is still shown whole.
    m_tolerance = line(QStringLiteral("tolerance"), 2, QStringLiteral("+/-              %"));
    m_issueDate = line(QStringLiteral("issueDate"), 0, QStringLiteral("Datum vystavení :"));
    m_issueDate->installEventFilter(this);
    m_signatory = combo(QStringLiteral("signatory"), QStringLiteral("Jméno :"));
    m_note = new QTextEdit(this);
    m_note->setObjectName(QStringLiteral("note"));
    // The note's lines break where the certificate breaks them: the printed font and width.
    m_note->setAcceptRichText(false);
    m_note->setFont(NoteLayout::PrintedFont());
    m_note->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_note->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_note->setLineWrapColumnOrWidth(NoteLayout::FieldWrapWidth(m_note->logicalDpiX()));
    m_labelsOf[m_note] = new QLabel(QStringLiteral("Poznámka :"), this);

    // Typing may not take the note past its limit; a longer note (stored, or lengthened by the
    // HASS sentence) stays whole and may only shrink.
    connect(m_note, &QTextEdit::textChanged, this, [this] {
        const QString text = m_note->toPlainText();
        // Example: a stored note of 600 characters; typing to 601 is refused, deleting to 599 is
        // accepted. A note of at most 500 characters always passes.
        if (!m_filling && text.size() > kNoteLimit && text.size() > m_noteAccepted.size()) {
            const int position =
                qMax(0, int(m_note->textCursor().position() - (text.size() - m_noteAccepted.size())));
            // Raised so that the textChanged caused by setPlainText falls through to the accept
            // branch and changes nothing.
            ++m_filling;
            m_note->setPlainText(m_noteAccepted);
            QTextCursor cursor = m_note->textCursor();
            cursor.setPosition(qMin(position, int(m_noteAccepted.size())));
            m_note->setTextCursor(cursor);
            --m_filling;
            return;
        }
        // Also reached while filling, so a note set by SetValue becomes the accepted text.
        m_noteAccepted = text;
    });
    // A date of issue typed short is completed when the field is left.
    connect(m_issueDate, &QLineEdit::editingFinished, this, [this] {
        const QString completed = GridRules::CompleteDateText(m_issueDate->text());
        // Nothing happens while filling or in a read-only field, and the text is set only when
        // completing changed it.
        if (!m_filling && !m_issueDate->isReadOnly() && completed != m_issueDate->text())
            m_issueDate->setText(completed);
    });
    connect(m_activity, &QLineEdit::textChanged, this, &CertificateEditor::UpdateEquivalent);
    // Both the amount and the unit feed the equivalent shown on the sealed panel.
    connect(m_activityUnit, &QComboBox::currentIndexChanged, this, &CertificateEditor::UpdateEquivalent);
    connect(m_sealedOption, &QRadioButton::toggled, this, [this](bool) {
        if (!m_filling) {
            // Only the user's toggles choose the panel; SetValue restores m_sealedPanelShown
            // itself and calls ApplyKindLayout once at its end.
            m_sealedPanelShown = m_sealedOption->isChecked();
            ApplyKindLayout();
        }
    });
    // A picked list entry is applied as chosen; the editTextChanged handler below reacts only to
    // typed text matching no entry.
    connect(m_sourceType, &QComboBox::activated, this, [this] { ApplySourceType(false); });
    connect(m_sourceType, &QComboBox::editTextChanged, this, [this] {
        // A text equal to an entry is left to activated, so a pick does not apply the type twice.
        if (m_sourceType->findText(m_sourceType->currentText(), Qt::MatchExactly) < 0)
            ApplySourceType(true);
    });

    m_listModel = new CertificateListModel(this);
    m_list = new CertificateListView(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setModel(m_listModel);
    m_list->SetColumnsAcross(3);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->installEventFilter(this);
    // Selection changes made while filling are ignored; a user's choice loads that certificate.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!m_filling && current.isValid())
                    ShowListEntry(current.row());
            });

    m_grid = new MeasurementGridView(this);
    m_grid->setObjectName(QStringLiteral("MeasurementGrid"));
    connect(m_grid, &MeasurementGridView::captionBandClicked, this, &CertificateEditor::ToggleLargeGrid);
}

void CertificateEditor::BuildPanels() {
    auto panelField = [this](QFrame* panel, const QString& name, const QString& label, int limit, bool digits,
                             QList<QPair<QLabel*, QWidget*>>& rows) {
        auto* field = new QLineEdit(panel);
        field->setObjectName(name);
        // Every panel field gets a validator, even with limit 0, so the digit-only count fields
        // refuse other characters.
        field->setValidator(new LimitValidator(field, limit, digits, &m_filling));
        rows.append({new QLabel(label, panel), field});
        return field;
    };
    // No widgets are placed here: each label is named after its field and both get the row index
    // in a "row" property.
    auto layoutPanel = [](QFrame*, const QList<QPair<QLabel*, QWidget*>>& rows) {
        int y = 0;
        for (const auto& row : rows) {
            row.first->setObjectName(row.second->objectName() + QStringLiteral("Label"));
            row.first->setProperty("row", y);
            row.second->setProperty("row", y);
            ++y;
        }
    };

    m_sealedPanel = new QFrame(this);
    m_sealedPanel->setObjectName(QStringLiteral("Data_u"));
    QList<QPair<QLabel*, QWidget*>> sealedRows;
    m_sealedCount = panelField(m_sealedPanel, QStringLiteral("sealedCount"), QStringLiteral("Počet kusů :"),
                               0, true, sealedRows);
    m_twoRow = new QCheckBox(QStringLiteral("x 2 řádky"), m_sealedPanel);
    m_workingLife = panelField(m_sealedPanel, QStringLiteral("workingLife"),
                               QStringLiteral("Dop.doba užívání :"), 0, false, sealedRows);
    m_chemicalForm = panelField(m_sealedPanel, QStringLiteral("chemicalForm"),
                                QStringLiteral("Chemická forma :"), 100, false, sealedRows);
    m_physicalForm = panelField(m_sealedPanel, QStringLiteral("physicalForm"),
                                QStringLiteral("Fyzikální forma :"), 100, false, sealedRows);
    m_dimension = panelField(m_sealedPanel, QStringLiteral("dimension"), QStringLiteral("Rozměr :"), 100,
                             false, sealedRows);
    m_sealingTechnique = panelField(m_sealedPanel, QStringLiteral("sealingTechnique"),
                                    QStringLiteral("Technologie uz. :"), 100, false, sealedRows);
    // The equivalent activity label moves onto the sealed panel, so it shows and hides with it.
    m_equivalent->setParent(m_sealedPanel);
    m_equivalent->setVisible(true);
    layoutPanel(m_sealedPanel, sealedRows);

    m_unsealedPanel = new QFrame(this);
    m_unsealedPanel->setObjectName(QStringLiteral("Data_o"));
    QList<QPair<QLabel*, QWidget*>> unsealedRows;
    m_unsealedCount = panelField(m_unsealedPanel, QStringLiteral("unsealedCount"),
                                 QStringLiteral("Počet kusů :"), 0, true, unsealedRows);
    const QStringList labels{QStringLiteral("Vnitřní kontejner :"), QStringLiteral("Fyzikální forma :"),
                             QStringLiteral("Chemická forma :"),    QStringLiteral("Hm. koncentrace :"),
                             QStringLiteral("Radiochem. čist.:"),   QStringLiteral("Fyz. vlastnosti :"),
                             QStringLiteral("Chem. nečistoty :")};
    for (int i = 0; i < kUnsealedFieldCount; ++i) {
        m_unsealedFields[size_t(i)] = panelField(m_unsealedPanel, QStringLiteral("unsealedField%1").arg(i),
                                                 labels.at(i), i == 1 ? 50 : 100, false, unsealedRows);
    }
    layoutPanel(m_unsealedPanel, unsealedRows);

    m_customerPanel = new QFrame(this);
    m_customerPanel->setObjectName(QStringLiteral("customerData"));
    m_customerPanel->setFrameShape(QFrame::Box);
    m_customerPanel->setAutoFillBackground(true);
    auto* close = new QLabel(QStringLiteral("×"), m_customerPanel);
    close->setObjectName(QStringLiteral("customerDataClose"));
    // The × hides the panel on a mouse press; see eventFilter.
    close->setGeometry(4, 4, 16, 16);
    close->installEventFilter(this);
    for (int i = 0; i < kTagCount; ++i) {
        auto* tag = new QLabel(CustomerTags().at(i), m_customerPanel);
        tag->setObjectName(QStringLiteral("tagLabel%1").arg(i));
        m_tagFields[size_t(i)] = new QLineEdit(m_customerPanel);
        m_tagFields[size_t(i)]->setObjectName(QStringLiteral("tag%1").arg(i));
        m_derivedFields[size_t(i)] = new QLineEdit(m_customerPanel);
        m_derivedFields[size_t(i)]->setObjectName(QStringLiteral("derived%1").arg(i));
        // Derived fields are only shown; the tag fields are made editable or not in
        // SetFieldsEditable.
        m_derivedFields[size_t(i)]->setReadOnly(true);
    }
    // Starts hidden; a double click on the number label toggles it.
    m_customerPanel->hide();

    connect(m_sealedCount, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The grid gets every count change, filled or typed; only a typed change renumbers the
        // sources.
        m_grid->SetCountText(text);
        if (!m_filling)
            m_grid->RenumberSources();
    });
    m_sealedCount->installEventFilter(this);
    connect(m_twoRow, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            m_grid->SetTwoRowLayout(on);
    });
}

void CertificateEditor::BuildCommands() {
    // Only the indices from 0 to 12 that EditorModes accepts get a button; CommandButtonAt returns
    // nullptr for the rest.
    for (int index = 0; index <= 12; ++index) {
        if (!EditorModes::IsCommandIndex(index))
            continue;
        CommandButton* button = index == EditorModes::kSerialNumbers
                                    ? m_grid->SerialButton()
                                    : new CommandButton(EditorModes::CommandCaption(index), this);
        button->setObjectName(QStringLiteral("commandButton_%1").arg(index));
        m_commands[size_t(index)] = button;
        // "v.č." lives on the grid's caption band but runs as a command of the editor.
        if (index == EditorModes::kSerialNumbers)
            disconnect(button, &QPushButton::clicked, m_grid, &MeasurementGridView::FillSerialNumbers);
        // index is captured by value, so each button runs its own command.
        connect(button, &QPushButton::clicked, this, [this, index] { RunCommand(index); });
    }
}

void CertificateEditor::OpenDatabases() {
    // A missing or unreadable file gives an empty editor; loading a window shows no message.
    m_certificatesDb.Open(m_settings.certificatesDatabase);
    m_sourceTypesDb.Open(m_settings.sourceTypesDatabase);
}

void CertificateEditor::FillLists(const QString& customerSeparator) {
    // Raised so that clearing and refilling the combos does not reach ApplySourceType or the other
    // handlers.
    ++m_filling;
    m_sourceType->clear();
    // The separator is always entry 0, which ClearEditor takes as the empty choice.
    m_sourceType->addItem(CertificateBinding::kSourceTypeSeparator);
    if (m_sourceTypesDb.IsOpen()) {
        if (const auto list = m_sourceTypes.ListByType()) {
            for (const SourceTypeRecord& type : list.value) {
                // Types without S_type are left out; a null subtype is passed on so its entry text
                // can differ from that of an empty one.
                if (type.IsNull(QStringLiteral("S_type")))
                    continue;
                m_sourceType->addItem(CertificateBinding::CatalogueEntryText(
                    type.S_type, type.S_typeS, type.IsNull(QStringLiteral("S_typeS"))));
            }
        }
    }
    m_sourceType->setCurrentIndex(0);
    m_customer->clear();
    m_customer->addItem(customerSeparator);
    if (m_sourceTypesDb.IsOpen()) {
        // Customers are read from the source types database, not the certificates one.
        CustomerStore customers(m_sourceTypesDb);
        if (const auto list = customers.ListByName()) {
            for (const CustomerRecord& customer : list.value) {
                if (!customer.IsNull(QStringLiteral("S_Customer")))
                    m_customer->addItem(customer.S_Customer);
            }
        }
    }
    m_customer->setCurrentIndex(0);
    --m_filling;
}

// ---- the value ----

Certificate CertificateEditor::Value() const {
    Certificate c;
    c.recordNumber = m_recordNumber->text();
    c.creationDate = m_creationDate->text();
    c.yearDisplay = m_yearDisplay->text();
    c.number = m_number->text();
    c.numberYear = m_year->text();
    c.order = m_order->text();
    c.customer = m_customer->currentText();
    c.sourceType = m_sourceType->currentText();
    // kindSelected is false when neither option is checked; kind then reads Sealed.
    c.kindSelected = m_sealedOption->isChecked() || m_unsealedOption->isChecked();
    c.kind = m_unsealedOption->isChecked() ? SourceKind::Unsealed : SourceKind::Sealed;
    // The panel shown is kept apart from the checked option, since only the user's toggles change
    // it.
    c.sealedPanelShown = m_sealedPanelShown;
    c.isoClass = m_iso->text();
    c.nuclide = m_nuclide->text();
    c.activity = m_activity->text();
    c.activityUnit = m_activityUnit->currentIndex();
    c.tolerance = m_tolerance->text();
    c.note = m_note->toPlainText();
    // QTextEdit works with \n; the value carries \r\n line ends, and SetValue turns them back.
    c.note.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    c.issueDate = m_issueDate->text();
    c.signatory = m_signatory->currentText();
    c.sealedCount = m_sealedCount->text();
    c.twoRow = m_twoRow->isChecked();
    c.workingLife = m_workingLife->text();
    c.chemicalForm = m_chemicalForm->text();
    c.physicalForm = m_physicalForm->text();
    c.dimension = m_dimension->text();
    c.sealingTechnique = m_sealingTechnique->text();
    c.unsealedCount = m_unsealedCount->text();
    for (int i = 0; i < kUnsealedFieldCount; ++i)
        c.unsealedFields[size_t(i)] = m_unsealedFields[size_t(i)]->text();
    c.unsealedUnits = m_grid->UnsealedUnits();
    c.grid = m_grid->Grid();
    c.resultUnit = m_grid->ResultUnit();
    c.resultFormat = m_grid->ResultFormat();
    for (int i = 0; i < kTagCount; ++i) {
        c.tagSegments[size_t(i)] = m_tagFields[size_t(i)]->text();
        c.derivedFields[size_t(i)] = m_derivedFields[size_t(i)]->text();
    }
    return c;
}

void CertificateEditor::SetValue(const Certificate& c) {
    // The whole of SetValue runs with m_filling raised, so validators accept every text and the
    // field handlers ignore what it sets.
    ++m_filling;
    m_recordNumber->setText(c.recordNumber);
    m_creationDate->setText(c.creationDate);
    m_yearDisplay->setText(c.yearDisplay);
    m_number->setText(c.number);
    m_year->setText(c.numberYear);
    m_order->setText(c.order);
    SetComboText(m_customer, c.customer);
    SetComboText(m_sourceType, c.sourceType);
    // When no kind is selected, both options stay as they are.
    if (c.kindSelected)
        (c.kind == SourceKind::Unsealed ? m_unsealedOption : m_sealedOption)->setChecked(true);
    m_sealedPanelShown = c.sealedPanelShown;
    m_iso->setText(c.isoClass);
    m_nuclide->setText(c.nuclide);
    m_activity->setText(c.activity);
    m_activityUnit->setCurrentIndex(c.activityUnit);
    m_tolerance->setText(c.tolerance);
    QString note = c.note;
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Set only when it differs, so an unchanged note keeps its cursor and scroll position.
    if (note != m_note->toPlainText())
        m_note->setPlainText(note);
    m_issueDate->setText(c.issueDate);
    SetComboText(m_signatory, c.signatory);
    m_sealedCount->setText(c.sealedCount);
    m_twoRow->setChecked(c.twoRow);
    m_workingLife->setText(c.workingLife);
    m_chemicalForm->setText(c.chemicalForm);
    m_physicalForm->setText(c.physicalForm);
    m_dimension->setText(c.dimension);
    m_sealingTechnique->setText(c.sealingTechnique);
    m_unsealedCount->setText(c.unsealedCount);
    for (int i = 0; i < kUnsealedFieldCount; ++i)
        m_unsealedFields[size_t(i)]->setText(c.unsealedFields[size_t(i)]);
    for (int i = 0; i < kTagCount; ++i) {
        m_tagFields[size_t(i)]->setText(c.tagSegments[size_t(i)]);
        m_derivedFields[size_t(i)]->setText(c.derivedFields[size_t(i)]);
    }
    // The grid follows the panel shown, not the checked option, and its kind is changed only when
    // it differs.
    const SourceKind gridKind = c.sealedPanelShown ? SourceKind::Sealed : SourceKind::Unsealed;
    if (m_grid->Kind() != gridKind)
        m_grid->SetKind(gridKind);
    m_grid->SetTwoRow(c.twoRow);
    m_grid->SetCountText(c.sealedCount);
    m_grid->SetUnsealedUnits(c.unsealedUnits);
    m_grid->SetResultUnit(c.resultUnit);
    m_grid->SetResultFormat(c.resultFormat);
    // The grid contents are set last, after kind, row layout, count, units and format.
    m_grid->SetGrid(c.grid);
    // A text set again unchanged leaves the cursor at its end: every field shows its start.
    for (QLineEdit* field : findChildren<QLineEdit*>())
        if (!field->hasFocus())
            field->setCursorPosition(0);
    // The kind layout and the equivalent are updated once, after m_filling has dropped, so their
    // handlers run normally.
    --m_filling;
    ApplyKindLayout();
    UpdateEquivalent();
}

// ---- record operations ----

void CertificateEditor::LoadCertificate(const CertificateRecord& record) {
    // The record is bound onto the editor's current value rather than onto an empty Certificate.
    Certificate value = Value();
    CertificateBinding::LoadCertificate(record, value);
    // The pink marks are cleared before the new grid is set.
    m_grid->ClearPink();
    SetValue(value);
    // Remembered only after the value has been shown.
    m_currentRecord = record;
}

void CertificateEditor::ClearEditor() {
    Certificate value = Value();
    // Entry 0 of each list, the separator FillLists adds, becomes the cleared choice; an empty
    // list gives an empty text.
    CertificateBinding::ClearEditor(value, m_sourceType->count() ? m_sourceType->itemText(0) : QString(),
                                    m_customer->count() ? m_customer->itemText(0) : QString());
    SetValue(value);
}

void CertificateEditor::SetFieldsEditable(bool editable) {
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        // Customer panel fields and the grid's own line edits are skipped; the tags are handled
        // below and the grid through SetEditable.
        if (field->parent() == m_customerPanel || m_grid->isAncestorOf(field))
            continue;
        field->setReadOnly(!editable);
    }
    m_note->setReadOnly(!editable);
    for (QLineEdit* tag : m_tagFields)
        tag->setReadOnly(!editable);
    for (QComboBox* list : {m_sourceType, m_customer, m_signatory, m_activityUnit})
        list->setEnabled(editable);
    m_sealedOption->setEnabled(editable);
    m_unsealedOption->setEnabled(editable);
    m_twoRow->setEnabled(editable);
    m_grid->SetEditable(editable);
}

void CertificateEditor::LockEditor() {
    SetFieldsEditable(false);
    SetCatalogueWindowsEnabled(true);
}

void CertificateEditor::UnlockEditor() {
    SetFieldsEditable(true);
    // Only an administrator may change the certificate number and its year.
    if (!m_settings.administrator) {
        m_number->setReadOnly(true);
        m_year->setReadOnly(true);
    }
    SetCatalogueWindowsEnabled(false);
}

void CertificateEditor::SetCatalogueWindowsEnabled(bool enabled) {
    if (MainFrame* frame = MainFrame::Current()) {
        for (const WindowKind kind : {WindowKind::SourceTypes, WindowKind::Customers}) {
            if (QWidget* window = frame->LoadedWindow(kind))
                window->setEnabled(enabled);
        }
    }
}

void CertificateEditor::ReadRecordSet(bool knownKindsOnly) {
    std::vector<CertificateListEntry> entries;
    // The mark is dropped first, so a failed read leaves the list counted as not current.
    m_listMark.reset();
    if (m_certificatesDb.EnsureOpen()) {
        // Taken before the read: a change committed in between makes the next update read again.
        const auto mark = m_store.ChangeMark();
        if (auto listed = m_store.ListEntries()) {
            entries = std::move(listed.value);
            if (mark)
                m_listMark = mark.value;
        }
    } else if (m_certificatesDb.State() == DatabaseState::Failed) {
        Status(
            QStringLiteral("Databázi certifikátů nyní nelze otevřít; zkusím to znovu při dalším příkazu."));
    }
    // A closed or failed database gives an empty list and a count of 0.
    m_recordSetCount = int(entries.size());
    ++m_filling;
    m_listModel->SetEntries(std::move(entries), knownKindsOnly);
    --m_filling;
}

void CertificateEditor::RebuildCertificateList(bool padShortNumbers) {
    RebuildCertificateList(padShortNumbers, 0, 0);
}

void CertificateEditor::RebuildCertificateList(bool padShortNumbers, qint64 storedRowId,
                                               qint64 deletedRowId) {
    std::vector<PaddedNumber> padded;
    // Short numbers are padded only when asked and the database is open; the padded numbers are
    // then patched into the list.
    if (padShortNumbers && m_certificatesDb.IsOpen()) {
        if (auto done = m_store.PadShortNumbers())
            padded = std::move(done.value);
    }
    // When the list can't be patched in place it is read again, with known kinds only.
    if (!UpdateRecordSet(padded, storedRowId, deletedRowId))
        ReadRecordSet(true);
}

bool CertificateEditor::ListIsCurrent() {
    // No mark (after a search or a failed read) or a closed database: the list has to be read
    // again.
    if (!m_listMark || !m_certificatesDb.IsOpen())
        return false;
    const auto mark = m_store.ChangeMark();
    return mark && mark.value == *m_listMark;
}

bool CertificateEditor::UpdateRecordSet(const std::vector<PaddedNumber>& padded, qint64 storedRowId,
                                        qint64 deletedRowId) {
    // Only this window's own changes are known: another connection's commit means reading again.
    // (Nothing else writes the table through this window's connection.)
    if (!ListIsCurrent())
        return false;
    std::optional<CertificateListEntry> stored;
    // A row ID of 0 means no stored certificate; the same holds for the deleted row below.
    if (storedRowId) {
        const auto entry = m_store.Entry(storedRowId);
        // A stored row that can't be read makes the caller read the whole list again.
        if (!entry || !entry.value)
            return false;
        stored = std::move(entry.value);
    }
    ++m_filling;
    bool updated = true;
    // Padded numbers are applied before any removal or append.
    m_listModel->SetNumbers(padded);
    if (deletedRowId) {
        updated = m_listModel->RemoveRowId(deletedRowId);
        // The count follows only a removal that happened; a row ID not in the list fails the
        // update.
        m_recordSetCount -= updated ? 1 : 0;
    }
    if (updated && stored) {
        // When the entry can't simply be appended, the update fails and the caller reads
        // everything again.
        updated = m_listModel->AppendIfLast(*stored);
        m_recordSetCount += updated ? 1 : 0;
    }
    if (updated)
        m_listModel->DropUnknownKinds();
    --m_filling;
    return updated;
}

void CertificateEditor::SelectListRow(int row) {
    // Rows out of range, including -1 for an empty list, do nothing.
    if (row < 0 || row >= m_listModel->Count())
        return;
    ++m_filling;
    // Selected with m_filling raised so currentChanged does not load; ShowListEntry below loads
    // once.
    m_list->setCurrentIndex(m_listModel->index(row));
    --m_filling;
    m_list->scrollTo(m_listModel->index(row));
    ShowListEntry(row);
}

void CertificateEditor::ShowListEntry(int row) {
    const CertificateListEntry* entry = m_listModel->EntryAt(row);
    if (!entry)
        return;
    // The position is remembered even for an entry without ID_m, which loads nothing.
    m_rememberedPosition = row;
    if (!entry->ID_m)
        return;
    // The first certificate of the record set with that ID_m.
    const CertificateListEntry* first = m_listModel->EntryAt(m_listModel->RowOfIdM(*entry->ID_m));
    // The certificate loaded is the first one with the same ID_m, which need not be the clicked
    // row.
    const auto loaded = m_store.Load(first->rowId);
    if (!loaded || !loaded.value)
        return;
    // Locked and cleared before loading, so nothing of the previous certificate stays editable or
    // shown.
    LockEditor();
    ClearEditor();
    LoadCertificate(*loaded.value);
}

void CertificateEditor::ShowLastRecord() {
    const int last = m_listModel->Count() - 1;
    // An empty record set leaves the fields as they were, with no current record.
    if (last < 0) {
        m_currentRecord.reset();
        return;
    }
    SelectListRow(last);
}

void CertificateEditor::ShowNoCertificate() {
    m_currentRecord.reset();
    ClearEditor();
    // After ClearEditor the record number, dates, tags and derived fields are emptied as well, so
    // nothing of the previous record remains.
    Certificate value = Value();
    value.recordNumber.clear();
    value.creationDate.clear();
    value.yearDisplay.clear();
    value.tagSegments = {};
    value.derivedFields = {};
    SetValue(value);
    m_grid->ClearPink();
}

void CertificateEditor::ShowRecordCount() {
    m_countLabel->setText(QStringLiteral("Počet záznamů :") + QString::number(m_recordSetCount));
    FitLabelText(m_countLabel);
}

void CertificateEditor::ShowSearchResults(std::vector<CertificateListEntry> entries) {
    // No results leave the list and the editor as they were.
    if (entries.empty())
        return;
    // A search result has no change mark, so the next update reads the whole record set again.
    m_listMark.reset();
    // Hidden while refilled and moved to the last entry, then shown again.
    m_list->hide();
    m_recordSetCount = int(entries.size());
    ++m_filling;
    m_listModel->SetEntries(std::move(entries));
    --m_filling;
    ShowRecordCount();
    ShowLastRecord();
    m_list->show();
}

void CertificateEditor::ShowAllCertificates() {
    ReadRecordSet(false);
    ShowRecordCount();
    ShowLastRecord();
}

bool CertificateEditor::ShowCertificateNumber(const QString& number) {
    // Looks only in the current record set; false when the number isn't listed or its certificate
    // can't be loaded.
    const int row = m_listModel->RowOfNumber(number);
    if (row < 0)
        return false;
    const auto loaded = m_store.Load(m_listModel->EntryAt(row)->rowId);
    if (!loaded || !loaded.value)
        return false;
    LockEditor();
    ClearEditor();
    LoadCertificate(*loaded.value);
    return true;
}

// ---- display ----

void CertificateEditor::UpdateEquivalent() {
    // A text that gives no equivalent leaves the last shown one.
    if (const auto equivalent = EquivalentActivityText(m_activity->text(), m_activityUnit->currentIndex()))
        m_equivalent->setText(equivalent->Text());
}

void CertificateEditor::ToggleCustomerPanel() {
    m_customerPanel->setVisible(!m_customerPanel->isVisible());
    if (m_customerPanel->isVisible())
        m_customerPanel->raise();
}

bool CertificateEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_numberLabel && event->type() == QEvent::MouseButtonDblClick) {
        ToggleCustomerPanel();
        return true;
    }
    // Matched by object name, since no member keeps the close label.
    if (watched->objectName() == QLatin1String("customerDataClose") &&
        event->type() == QEvent::MouseButtonPress) {
        m_customerPanel->hide();
        return true;
    }
    // A click into the date of issue selects it whole, as the Tab key does: a date typed over the
    // proposed one replaces it.
    if (watched == m_issueDate && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason && !m_issueDate->isReadOnly())
        QTimer::singleShot(0, m_issueDate, [field = m_issueDate] {
            if (field->hasFocus())
                field->selectAll();
        });
    // Not consumed: the press still reaches the count field.
    if (watched == m_sealedCount && event->type() == QEvent::MouseButtonPress && !m_filling)
        m_grid->RenumberSources();
    // Focusing the list remembers its current row.
    if (watched == m_list && event->type() == QEvent::FocusIn && m_list->currentIndex().isValid())
        m_rememberedPosition = m_list->currentIndex().row();
    for (int i = 0; i < 2; ++i) {
        if (watched == m_languagePictures[size_t(i)] && event->type() == QEvent::MouseButtonPress) {
            m_languagePictures[size_t(i)]->setFrameShape(QFrame::Box);
            m_languagePictures[size_t(1 - i)]->setFrameShape(QFrame::NoFrame);
            // Index 0 is CZ and picks the Czech type texts, 1 the English ones; the click is
            // consumed.
            ApplyTypeTexts(i == 0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CertificateEditor::wheelEvent(QWheelEvent* event) {
    // Wheel turns that reach the editor itself also go to the grid.
    m_grid->TurnWheel(event->angleDelta().y());
    event->accept();
}

void CertificateEditor::closeEvent(QCloseEvent* event) {
    if (m_mode != EditorMode::View) {
        const QString question =
            m_mode == EditorMode::New
                ? QStringLiteral("Nový certifikát není uložen. Chcete ho zahodit a okno zavřít ?")
                : QStringLiteral("Změny certifikátu nejsou uloženy. Chcete je zahodit a okno zavřít ?");
        // Declining keeps the window open and the pending entry as it is.
        if (!Prompt::Current().Question(question, QStringLiteral("Dotaz"), false)) {
            event->ignore();
            return;
        }
        // Runs before the base close handling, so the window closes without the pending entry.
        RunCommand(EditorModes::kNew); // "Zpět NEW" / "Zpět EDIT"
    }
    QWidget::closeEvent(event);
}

CommandButton* CertificateEditor::CommandButtonAt(int index) const {
    // Indices that are not commands give nullptr.
    return EditorModes::IsCommandIndex(index) ? m_commands[size_t(index)] : nullptr;
}

QLineEdit* CertificateEditor::Field(const QString& name) const {
    // Finds a line edit by object name anywhere under the editor, panels included.
    return findChild<QLineEdit*>(name);
}

void CertificateEditor::Status(const QString& text) {
    if (m_status)
        m_status(text);
}

// ---- source type selection ----

void CertificateEditor::ApplySourceType(bool typed) {
    // Applies only in New mode with the source types database open; changes made while filling are
    // ignored.
    if (m_filling || m_mode != EditorMode::New || !m_sourceTypesDb.IsOpen())
        return;
    Certificate value = Value();
    if (ApplySourceTypeTo(value, typed))
        SetValue(value);
}

bool CertificateEditor::ApplySourceTypeTo(Certificate& value, bool typed) {
    // Checked again, so the method does nothing outside New mode even when called directly.
    if (m_mode != EditorMode::New || !m_sourceTypesDb.IsOpen())
        return false;
    SourceTypeSelection selection(m_sourceTypes, Prompt::Current());
    // The beeps the selection asks for are played whether or not the type was applied.
    const SourceTypeChange change = selection.ApplySourceType(value, true, typed);
    PlayShortBeeps(change.beeps);
    // True when the value was changed and has to be set again.
    return change.applied;
}

void CertificateEditor::ApplyTypeTexts(bool czech) {
    if (!m_sourceTypesDb.IsOpen())
        return;
    Certificate value = Value();
    SourceTypeSelection selection(m_sourceTypes, Prompt::Current());
    // Works in any mode; the value is set again only when the type texts were applied.
    if (selection.ApplyTypeTexts(value, czech ? TypeTextLanguage::Czech : TypeTextLanguage::English))
        SetValue(value);
}
