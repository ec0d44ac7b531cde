/*
 * Builds and runs the source type catalogue window. One editor is created per entry of
 * SourceTypeCatalogue::Fields(), in that order, and kept in m_fields, so index i of m_fields, of
 * FieldTexts() and of TypedTexts() refers to the same column; FieldEditor finds an editor by
 * column name. Each command hides the buttons, calls SourceTypeCatalogue, reports failures and
 * redraws through ShowState. A nuclide combo filled from the auxiliary folder drives Search and
 * goes with every Save.
 */
#include "gui/catalogues/SourceTypeCatalogueWindow.h"

#include "certificate/Prompt.h"
#include "gui/catalogues/LimitedTextEdit.h"
#include "gui/widgets/CommandButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

QLabel* SmallHeading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    // The headings over the test number boxes are drawn at 80% of the label font size.
    font.setPointSizeF(font.pointSizeF() * 0.8);
    label->setFont(font);
    return label;
}

} // namespace

SourceTypeCatalogueWindow::SourceTypeCatalogueWindow(const QString& databasePath,
                                                     const QString& auxiliaryFolder, QWidget* parent)
    : CatalogueWindow(parent), m_catalogue(databasePath), m_auxiliaryFolder(auxiliaryFolder) {
    setWindowTitle(QStringLiteral("Typ zářiče"));
    BuildControls();
    m_catalogue.SetChangedHandler([this] { Q_EMIT tableChanged(); });

    ConnectCommands();
    connect(m_search, &QPushButton::clicked, this, &SourceTypeCatalogueWindow::SearchClicked);

    Load();
}

void SourceTypeCatalogueWindow::BuildControls() {
    const auto& fields = SourceTypeCatalogue::Fields();
    for (const auto& field : fields) {
        // Multi-line columns get a LimitedTextEdit; a maxLength of 0 means no limit and is shown
        // with a scroll bar that is always on.
        if (field.multiLine) {
            auto* edit = new LimitedTextEdit(field.maxLength, this);
            edit->setVerticalScrollBarPolicy(field.maxLength == 0 ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAsNeeded);
            edit->setMinimumHeight(edit->fontMetrics().lineSpacing() * 3);
            m_fields.push_back(edit);
        } else {
            auto* edit = new QLineEdit(this);
            edit->setMaxLength(field.maxLength);
            // Only Live_W is held to digits; the pattern also accepts an empty box.
            if (QLatin1String(field.column) == QLatin1String("Live_W"))
                edit->setValidator(
                    new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
            m_fields.push_back(edit);
        }
        // The object name is the column name, so each editor can also be found with findChild.
        m_fields.back()->setObjectName(QString::fromLatin1(field.column));
    }
    // Every column named below must be in Fields(): FieldEditor returns nullptr for any other
    // name.
    auto fieldAt = [this](const char* column) { return FieldEditor(QString::fromLatin1(column)); };

    auto* form = new QGridLayout;
    int row = 0;
    // The label goes in column 0; a Czech/English pair fills columns 1 and 2, a single editor
    // spans both.
    auto addRow = [&](const QString& label, QWidget* czech, QWidget* english = nullptr) {
        form->addWidget(new QLabel(label, this), row, 0, Qt::AlignRight | Qt::AlignTop);
        if (english) {
            form->addWidget(czech, row, 1);
            form->addWidget(english, row, 2);
        } else {
            form->addWidget(czech, row, 1, 1, 2);
        }
        ++row;
    };

    m_id = new QLineEdit(this);
    m_id->setReadOnly(true);
    addRow(QStringLiteral("ID :"), m_id);
    addRow(QStringLiteral("Typ zářiče :"), fieldAt("S_type"));
    addRow(QStringLiteral("Podtyp zářiče :"), fieldAt("S_typeS"));
    addRow(QStringLiteral("ISO klasifikace :"), fieldAt("ISO_clas"));
    addRow(QStringLiteral("Kód měření :"), fieldAt("Code_M"));
    addRow(QStringLiteral("Nuklid :"), fieldAt("Nuclide"));

    auto* tests = new QGridLayout;
    tests->addWidget(SmallHeading(QStringLiteral("těsnost"), this), 0, 0, 1, 2, Qt::AlignHCenter);
    tests->addWidget(SmallHeading(QStringLiteral("kontam."), this), 0, 2, Qt::AlignHCenter);
    tests->addWidget(fieldAt("N_test1"), 1, 0);
    tests->addWidget(fieldAt("N_test2"), 1, 1);
    tests->addWidget(fieldAt("N_test3"), 1, 2);
    tests->setColumnStretch(3, 1);
    // The label sits at the bottom, so it lines up with the boxes under the two small headings
    // rather than with the headings.
    form->addWidget(new QLabel(QStringLiteral("Číslo zk. :"), this), row, 0,
                    Qt::AlignRight | Qt::AlignBottom);
    form->addLayout(tests, row, 1, 1, 2);
    ++row;
    // The measurement code and test number boxes are held to the width of three wide letters;
    // Live_W below gets five.
    for (const char* column : {"Code_M", "N_test1", "N_test2", "N_test3"})
        fieldAt(column)->setMaximumWidth(
            fieldAt(column)->fontMetrics().horizontalAdvance(QStringLiteral("WWW")));

    addRow(QStringLiteral("Doba používání :"), fieldAt("Live_W"));
    fieldAt("Live_W")->setMaximumWidth(
        fieldAt("Live_W")->fontMetrics().horizontalAdvance(QStringLiteral("WWWWW")));
    addRow(QStringLiteral("Chemická forma :"), fieldAt("Ch_form_Cz"), fieldAt("Ch_form_En"));
    addRow(QStringLiteral("Fyzikální forma :"), fieldAt("F_form_Cz"), fieldAt("F_form_En"));
    form->addWidget(new QLabel(QStringLiteral("Rozměr :"), this), row, 0, Qt::AlignRight | Qt::AlignTop);
    form->addWidget(fieldAt("Total_Dimension"), row, 1);
    form->addWidget(new QLabel(QStringLiteral("(průměr se značí ' O ' )"), this), row, 2,
                    Qt::AlignLeft | Qt::AlignTop);
    ++row;
    addRow(QStringLiteral("Technologie uzavření :"), fieldAt("Sealing_technique_Cz"),
           fieldAt("Sealing_technique_En"));
    addRow(QStringLiteral("Poznámka :"), fieldAt("Notes_Cz"), fieldAt("Notes_En"));

    // Not editable: a search can only use a nuclide from the list Load fills.
    m_nuclides = new QComboBox(this);
    m_nuclides->setEditable(false);
    m_search = new CommandButton(QStringLiteral("Vyhledat"), this);
    m_list = new QListWidget(this);

    auto* right = new QVBoxLayout;
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("Výběr :"), this));
    filter->addWidget(m_nuclides, 1);
    filter->addWidget(m_search);
    right->addLayout(filter);
    right->addWidget(m_list, 1);

    QHBoxLayout* buttons = CreateCommandButtons();
    buttons->addStretch();

    auto* top = new QHBoxLayout;
    // The form takes three parts of the width, the nuclide filter and the entry list one.
    top->addLayout(form, 3);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
}

void SourceTypeCatalogueWindow::Load() {
    {
        // The rollback restores the previous m_filling value when the block ends, before the
        // catalogue is read.
        const QScopedValueRollback filling(m_filling, true);
        m_nuclides->clear();
        m_nuclides->addItems(SourceTypeCatalogue::NuclideChoices(m_auxiliaryFolder));
        // With an empty nuclide list the combo has no current item and Search and Save get an
        // empty text.
        if (m_nuclides->count() > 0)
            m_nuclides->setCurrentIndex(0);
    }
    m_catalogue.Load();
    ShowState(true);
}

QWidget* SourceTypeCatalogueWindow::FieldEditor(const QString& column) const {
    const auto& fields = SourceTypeCatalogue::Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        // Names match without regard to case, so "live_w" finds Live_W; the index into Fields() is
        // also the index into m_fields.
        if (column.compare(QLatin1String(fields[i].column), Qt::CaseInsensitive) == 0)
            return m_fields[i];
    }
    return nullptr;
}

QString SourceTypeCatalogueWindow::FieldText(const QString& column) const {
    QWidget* editor = FieldEditor(column);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line->text();
    if (auto* text = qobject_cast<LimitedTextEdit*>(editor))
        return text->Text();
    // Unknown columns and any other kind of widget give an empty string.
    return QString();
}

QStringList SourceTypeCatalogueWindow::TypedTexts() const {
    QStringList texts;
    // One text per column, in Fields() order, the same order as m_fields and FieldTexts().
    for (const auto& field : SourceTypeCatalogue::Fields())
        texts << FieldText(QString::fromLatin1(field.column));
    return texts;
}

void SourceTypeCatalogueWindow::ShowFields() {
    const QStringList texts = m_catalogue.FieldTexts();
    // texts.value(i) gives an empty string when the catalogue returns fewer texts than there are
    // editors.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (auto* line = qobject_cast<QLineEdit*>(m_fields[i])) {
            // A stored text is shown whole even where typing is limited.
            const int limit = line->maxLength();
            line->setMaxLength(std::max<int>(limit, int(texts.value(int(i)).size())));
            line->setText(texts.value(int(i)));
            line->setMaxLength(limit);
        } else if (auto* text = qobject_cast<LimitedTextEdit*>(m_fields[i])) {
            // SetText shows the stored text uncut and makes it the accepted one, so it may shrink
            // but not grow past the limit.
            text->SetText(texts.value(int(i)));
        }
    }
}

void SourceTypeCatalogueWindow::ShowState(bool showFields) {
    ShowLines(m_catalogue.LineTexts(), m_catalogue.SelectedLine());

    if (showFields)
        ShowFields();
    m_id->setText(m_catalogue.IdText());

    const bool browsing = m_catalogue.Mode() == CatalogueMode::Browse;
    // Every field editor follows the mode: read-only while browsing, editable in New or Change
    // mode.
    for (QWidget* field : m_fields) {
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->setReadOnly(browsing);
        else if (auto* text = qobject_cast<LimitedTextEdit*>(field))
            text->setReadOnly(browsing);
    }
    // A pending entry must end with "Uložit" or its cancel: searching or picking another line
    // would drop it.
    m_list->setEnabled(browsing);
    m_nuclides->setEnabled(browsing);
    m_search->setEnabled(browsing);
    ShowButtons(m_catalogue.Buttons(), m_catalogue.NewCaption());
}

void SourceTypeCatalogueWindow::SearchClicked() {
    const auto hidden = HideCommands();
    // The search uses the nuclide picked in the combo; the whole state, fields included, is
    // redrawn afterwards.
    ReportFailure(m_catalogue.Search(m_nuclides->currentText()));
    ShowState(true);
}

void SourceTypeCatalogueWindow::NewClicked() {
    const auto hidden = HideCommands();
    // In any mode but Browse this button cancels the pending entry instead of starting a new one.
    ReportFailure(m_catalogue.Mode() == CatalogueMode::Browse ? m_catalogue.BeginNew()
                                                              : m_catalogue.Cancel());
    ShowState(true);
}

void SourceTypeCatalogueWindow::SaveClicked() {
    const auto hidden = HideCommands();
    // Asked on every save; the answer goes to Save as asNew, together with the typed texts in
    // Fields() order and the selected nuclide.
    const bool asNew = Prompt::Current().Question(QStringLiteral("Chcete uložit záznam jako NOVÝ ?"),
                                                  QStringLiteral("Dotaz"), false);
    ReportFailure(m_catalogue.Save(asNew, TypedTexts(), m_nuclides->currentText()));
    // After a failed save the typed texts stay in the fields.
    ShowState(m_catalogue.Mode() == CatalogueMode::Browse);
}

void SourceTypeCatalogueWindow::LineSelected(int row) {
    if (m_filling || row < 0)
        return;
    ReportFailure(m_catalogue.SelectLine(row));
    m_id->setText(m_catalogue.IdText());
    // Only the fields are refreshed; mode and buttons stay as they were, since a line can be
    // picked only while browsing.
    ShowFields();
}
