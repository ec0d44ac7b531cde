/*
 * Shows a measurement grid as a table under a caption band, with header controls laid over the
 * caption cells and one line editor floated over the cell being edited. Grid rows and columns are
 * one more than table rows and columns: grid row 0 holds the row captions and matches the
 * horizontal header strip, grid column 0 matches the vertical header. GridTable sends keys, clicks
 * and the wheel back to the view and re-places the controls and editor after each geometry pass.
 * Commands run only when editable, change the grid through GridRules or GridCopyBuffer, then call
 * GridEdited to refresh the model and emit gridChanged.
 */
#include "gui/editor/MeasurementGridView.h"

#include "certificate/GridCopyBuffer.h"
#include "certificate/MeasurementGridModel.h"
#include "certificate/NumberFormat.h"
#include "certificate/Prompt.h"
#include "certificate/UnitConversions.h"
#include "gui/editor/GridCaptionBand.h"
#include "gui/editor/GridCopyDialog.h"
#include "gui/widgets/CommandButton.h"
#include "gui/widgets/Tones.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

namespace MeasurementGridParts {

// The grid's table: routes the editor keys, double-click, right button and wheel to the view.
class GridTable : public QTableView {
public:
    // The owner is held as a plain pointer; the view passes itself and clears it through Detach
    // before it is destroyed.
    GridTable(MeasurementGridView* owner, QWidget* parent) : QTableView(parent), m_owner(owner) {}

    // Where the selection started: the opposite end of the block from the current cell.
    QPersistentModelIndex anchor;

    // The view is going away: layout passes while its widgets are torn down must not reach it.
    void Detach() { m_owner = nullptr; }

protected:
    // Return, Enter, the copy and paste shortcuts and a bare Delete are handled by the view and
    // never reach QTableView; every other key takes the table's default navigation.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_owner->OpenCellEditor();
            return;
        }
        if (event->matches(QKeySequence::Copy)) {
            m_owner->CopySelection();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            m_owner->PasteAtCurrent();
            return;
        }
        // Delete with any modifier falls through to the default handling.
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
            m_owner->DeleteSelection();
            return;
        }
        // Comparing with the cell before the key lets FollowCurrent run only when navigation
        // really moved the current cell.
        const QModelIndex before = currentIndex();
        QTableView::keyPressEvent(event);
        // Modifier keys alone (Shift, Ctrl) leave the block as it is.
        if (currentIndex() != before)
            FollowCurrent(event->modifiers() & Qt::ShiftModifier);
    }
    // The right button opens the copy dialog for the current cell and does not move the current
    // cell first.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            m_owner->OpenCopyDialog();
            return;
        }
        QTableView::mousePressEvent(event);
        // After the base press has set the current cell, a plain click restarts the block at it
        // and a Shift click stretches the block from the anchor.
        FollowCurrent(event->modifiers() & Qt::ShiftModifier);
    }
    // Typing letters on the grid does not jump to matching cells.
    void keyboardSearch(const QString&) override {}

    // Without Shift the current cell starts a new block; with Shift the block runs from the
    // anchor to the current cell.
    void FollowCurrent(bool extend) {
        const QModelIndex current = currentIndex();
        // With no Shift, no anchor or no current cell the current cell simply becomes the new
        // anchor.
        if (!extend || !anchor.isValid() || !current.isValid()) {
            anchor = current;
            return;
        }
        // ClearAndSelect replaces the earlier block, so only one rectangle is ever selected:
        // anchor at table (1,2) and Shift to (4,3) select rows 1 to 4 of columns 2 and 3.
        selectionModel()->select(QItemSelection(anchor, current), QItemSelectionModel::ClearAndSelect);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // A double click on a cell makes it current before the editor opens, so the editor targets
        // the clicked cell; a double click on empty space gets the default handling.
        if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) {
            setCurrentIndex(indexAt(event->position().toPoint()));
            m_owner->OpenCellEditor();
            return;
        }
        QTableView::mouseDoubleClickEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override {
        // The event is always accepted, so the table never scrolls itself by wheel; TurnWheel
        // scrolls by pages instead.
        m_owner->TurnWheel(event->angleDelta().y());
        event->accept();
    }
    // The headers are laid out lazily; the caption-cell controls follow them.
    void updateGeometries() override {
        // The base pass runs first so header sizes and section positions are current when the
        // controls and editor are placed from them.
        QTableView::updateGeometries();
        // Null once Detach has run during the view's destruction.
        if (m_owner == nullptr)
            return;
        m_owner->PlaceCaptionControls();
        m_owner->PlaceCellEditor();
    }
    void scrollContentsBy(int dx, int dy) override {
        // Scrolling moves the edited cell, so the editor is placed again from its new visual
        // rectangle.
        QTableView::scrollContentsBy(dx, dy);
        if (m_owner != nullptr)
            m_owner->PlaceCellEditor();
    }

private:
    MeasurementGridView* m_owner;
};

} // namespace MeasurementGridParts

using MeasurementGridParts::GridTable;

namespace {

// Sizes in twips, 1440 to the inch, turned into pixels by TwipsToPixels at the logical vertical
// DPI.
constexpr int kCaptionRowTwips = 550;
constexpr int kCaptionBandTwips = 600;
constexpr int kDataRowTwips = 240;
constexpr int kControlInsetTwips = 20;
// Qt input mask: three groups of two optional digits separated by dots, with unfilled positions
// shown as '_'.
const QString kDateMask = QStringLiteral("99.99.99;_");

} // namespace

const std::array<int, 10>& MeasurementGridView::ColumnParts(SourceKind kind) {
    // Ten parts per kind, indexed by grid column: index 0 sizes the vertical header and a zero
    // part hides that column; both tables sum to 3496 parts.
    static const std::array<int, 10> sealed{210, 450, 208, 600, 420, 200, 420, 200, 420, 368};
    static const std::array<int, 10> unsealed{210, 660, 510, 510, 620, 620, 366, 0, 0, 0};
    return kind == SourceKind::Sealed ? sealed : unsealed;
}

const QList<int>& MeasurementGridView::CaptionBandParts(SourceKind kind) {
    // Band captions are sized by their own parts, independent of the column parts.
    static const QList<int> sealed{210, 660, 1020, 620, 620, 366};
    static const QList<int> unsealed{210, 660, 1020, 620, 620, 366};
    return kind == SourceKind::Sealed ? sealed : unsealed;
}

const QStringList& MeasurementGridView::CaptionBandCaptions(SourceKind kind) {
    static const QStringList sealed{QStringLiteral("č.\r"),
                                    QStringLiteral("výrobn číslo\r"),
                                    QStringLiteral("měření\r"),
                                    QStringLiteral("zkouška těsnosti\r"),
                                    QStringLiteral("zkouška povrchové kontaminace\r"),
                                    QStringLiteral("vizuální zkouška\r")};
    static const QStringList unsealed{QStringLiteral("č.\r"),
                                      QStringLiteral("č.vnitřního obalu\r"),
                                      QStringLiteral("Aktivita\r"),
                                      QStringLiteral("Specifická aktivita\r"),
                                      QStringLiteral("Objem / Hmotnost\r"),
                                      QStringLiteral("Datum měření\r")};
    return kind == SourceKind::Sealed ? sealed : unsealed;
}

const QStringList& MeasurementGridView::RowCaptions(SourceKind kind) {
    // One text per grid column, written into grid row 0 by SetGrid and SetKind; empty entries
    // leave that header cell blank.
    static const QStringList sealed{QString(),
                                    QString(),
                                    QStringLiteral("kód"),
                                    QStringLiteral("výsledek"),
                                    QStringLiteral("datum"),
                                    QStringLiteral("č."),
                                    QStringLiteral("datum"),
                                    QStringLiteral("č."),
                                    QStringLiteral("datum"),
                                    QStringLiteral("datum")};
    static const QStringList unsealed{
        QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("datum"),
        QString(), QString(), QString()};
    return kind == SourceKind::Sealed ? sealed : unsealed;
}

MeasurementGridView::MeasurementGridView(QWidget* parent) : QWidget(parent) {
    m_model = new MeasurementGridModel(this);
    m_band = new GridCaptionBand(this);
    connect(m_band, &GridCaptionBand::clicked, this, &MeasurementGridView::captionBandClicked);

    m_table = new GridTable(this, this);
    m_table->setModel(m_model);
    // Qt's own item editors never open; cells are edited only through the floating line editors
    // below.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Matches FollowCurrent, which always selects one rectangle from anchor to current cell.
    m_table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Per-item scrolling makes the vertical scroll bar value count rows, which TopRow and
    // SetTopRow rely on.
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // LayoutParts sizes the columns to the table width, so no horizontal scrolling is needed.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->setCornerButtonEnabled(false);
    m_table->setWordWrap(false);
    m_table->setTabKeyNavigation(false);
    for (QHeaderView* header : {m_table->horizontalHeader(), m_table->verticalHeader()}) {
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setMinimumSectionSize(0);
    }
    // At 96 DPI, 240 twips are 16 pixels; a font taller than 14 pixels raises the row height to
    // its height plus 2.
    m_table->verticalHeader()->setDefaultSectionSize(
        qMax(TwipsToPixels(kDataRowTwips), fontMetrics().height() + 2));
    // Emits 1-based grid numbers; without a current cell this reports row 1 and column 0.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex&, const QModelIndex&) {
                Q_EMIT currentCellChanged(CurrentRow(), CurrentColumn());
            });

    // Parented to the viewport so the viewport coordinates from visualRect can be used directly in
    // PlaceCellEditor.
    m_textEditor = new QLineEdit(m_table->viewport());
    m_textEditor->setFrame(false);
    QPalette yellow = m_textEditor->palette();
    yellow.setColor(QPalette::Base, QColor(kEditorYellow));
    m_textEditor->setPalette(yellow);
    m_dateEditor = new QLineEdit(m_table->viewport());
    m_dateEditor->setFrame(false);
    m_dateEditor->setInputMask(kDateMask);
    for (QLineEdit* editor : {m_textEditor, m_dateEditor}) {
        editor->hide();
        editor->setAlignment(Qt::AlignCenter);
        // The filter lets the view take Return, Enter and Escape before the line edit handles
        // them.
        editor->installEventFilter(this);
    }

    // The controls must exist before SetKind, which toggles their visibility and lays them out;
    // SetEditable(false) then leaves a new view read-only.
    BuildCaptionControls();
    m_model->Grid().SetRow(0, {});
    SetKind(SourceKind::Sealed);
    SetEditable(false);
}

// Closing a top-level grid hides the table's children, which lays the table out once more.
MeasurementGridView::~MeasurementGridView() {
    // The table is a child deleted only after this body, while QObject tears down children; from
    // here on its geometry hooks no longer call back into this view.
    m_table->Detach();
}

void MeasurementGridView::BuildCaptionControls() {
    // Parented to the table, not its viewport, so they can sit over the header strips; CellRect
    // gives table coordinates to match.
    m_serialButton = new CommandButton(QStringLiteral("v.č."), m_table);
    m_prefixField = new QLineEdit(m_table);
    m_suffixField = new QLineEdit(m_table);
    m_prefixButton = new CommandButton(QStringLiteral("Předpona"), m_table);
    m_suffixButton = new CommandButton(QStringLiteral("Přípona"), m_table);
    m_resultUnitList = new QComboBox(m_table);
    m_resultUnitList->setToolTip(QStringLiteral("výběr zobrazované fyzikální jednotky"));
    m_resultFormatList = new QComboBox(m_table);
    m_resultFormatList->setToolTip(QStringLiteral("výběr formátu zobrazení hodnoty aktivity"));
    m_resultFormatList->addItems(ResultFormats());
    // One list per grid column 2 to 5, placed over those caption cells by PlaceCaptionControls.
    for (int i = 0; i < 4; ++i) {
        m_unsealedLists[size_t(i)] = new QComboBox(m_table);
        m_unsealedLists[size_t(i)]->addItems(::UnsealedUnitList(i));
        connect(m_unsealedLists[size_t(i)], &QComboBox::currentIndexChanged, this,
                [this] { Q_EMIT listSelectionChanged(); });
    }
    QFont small = font();
    // One point smaller than the view font, but never below 6 points.
    small.setPointSizeF(qMax(6.0, small.pointSizeF() - 1));
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_serialButton, m_prefixField, m_suffixField, m_prefixButton,
                                         m_suffixButton, m_resultUnitList, m_resultFormatList}) {
        control->setFont(small);
    }
    for (QComboBox* list : m_unsealedLists)
        list->setFont(small);

    connect(m_serialButton, &QPushButton::clicked, this, &MeasurementGridView::FillSerialNumbers);
    connect(m_prefixButton, &QPushButton::clicked, this, &MeasurementGridView::ApplySerialPrefix);
    connect(m_suffixButton, &QPushButton::clicked, this, &MeasurementGridView::ApplySerialSuffix);
    // activated fires only on a user choice, so SetResultUnit and SetResultFormat never rewrite
    // cells; currentIndexChanged fires for both and only reports the change.
    connect(m_resultUnitList, &QComboBox::activated, this, &MeasurementGridView::ChooseResultUnit);
    connect(m_resultFormatList, &QComboBox::activated, this, &MeasurementGridView::ChooseResultFormat);
    connect(m_resultUnitList, &QComboBox::currentIndexChanged, this,
            [this] { Q_EMIT listSelectionChanged(); });
    connect(m_resultFormatList, &QComboBox::currentIndexChanged, this,
            [this] { Q_EMIT listSelectionChanged(); });
}

int MeasurementGridView::TwipsToPixels(int twips) const {
    // Example: 550 twips at 96 DPI is 36.67, rounded to 37 pixels.
    return qRound(twips * logicalDpiY() / 1440.0);
}

int MeasurementGridView::CaptionRowHeight() const {
    return TwipsToPixels(kCaptionRowTwips);
}

int MeasurementGridView::CaptionBandHeight() const {
    return TwipsToPixels(kCaptionBandTwips);
}

QTableView* MeasurementGridView::Table() const {
    return m_table;
}

QWidget* MeasurementGridView::CaptionBand() const {
    return m_band;
}

QStringList MeasurementGridView::CaptionBandTexts() const {
    return m_band->Captions();
}

QComboBox* MeasurementGridView::UnsealedUnitList(int selection) const {
    // Returns null for any selection outside 0 to 3.
    return selection >= 0 && selection < 4 ? m_unsealedLists[size_t(selection)] : nullptr;
}

// ---- content ----

void MeasurementGridView::SetGrid(const MeasurementGrid& grid) {
    // An open edit is dropped rather than written into the incoming grid.
    CancelCellEditor();
    m_model->Grid() = grid;
    // The incoming grid's row 0 is overwritten with this kind's captions.
    const QStringList& captions = RowCaptions(m_kind);
    for (int column = 0; column < MeasurementGrid::kColumns; ++column)
        m_model->Grid().setCell(0, column, captions.at(column));
    m_model->Refresh();
}

const MeasurementGrid& MeasurementGridView::Grid() const {
    return m_model->Grid();
}

QString MeasurementGridView::CellText(int row, int column) const {
    return m_model->Grid().cell(row, column);
}

void MeasurementGridView::SetCellText(int row, int column, const QString& text) {
    // Unlike GridEdited, this refreshes without emitting gridChanged.
    m_model->Grid().setCell(row, column, text);
    m_model->Refresh();
}

void MeasurementGridView::SetKind(SourceKind kind) {
    CancelCellEditor();
    m_kind = kind;
    const QStringList& captions = RowCaptions(kind);
    for (int column = 0; column < MeasurementGrid::kColumns; ++column)
        m_model->Grid().setCell(0, column, captions.at(column));
    m_band->SetColumns(CaptionBandCaptions(kind), CaptionBandParts(kind), kWidthParts);
    const auto& parts = ColumnParts(kind);
    // Grid column c is table column c - 1; part 0 belongs to the vertical header and hides
    // nothing.
    for (int column = 1; column < MeasurementGrid::kColumns; ++column)
        m_table->setColumnHidden(column - 1, parts[size_t(column)] == 0);
    const bool sealed = kind == SourceKind::Sealed;
    m_resultUnitList->setVisible(sealed);
    m_resultFormatList->setVisible(sealed);
    for (QComboBox* list : m_unsealedLists)
        list->setVisible(!sealed);
    m_model->Refresh();
    LayoutParts();
    // After the layout is rebuilt the selection and current cell are cleared and the table scrolls
    // to its first row.
    ResetCurrentCell();
    m_band->update();
}

void MeasurementGridView::SetEditable(bool editable) {
    // Leaving edit mode discards any open edit without committing it.
    if (!editable)
        CancelCellEditor();
    m_editable = editable;
    UpdateControlStates();
}

void MeasurementGridView::UpdateControlStates() {
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_serialButton, m_prefixField, m_suffixField, m_prefixButton,
                                         m_suffixButton, m_resultUnitList, m_resultFormatList}) {
        control->setEnabled(m_editable);
    }
    for (QComboBox* list : m_unsealedLists)
        list->setEnabled(m_editable);
}

void MeasurementGridView::MarkPink(int row, int column, bool pink) {
    m_model->SetPink(row, column, pink);
}

void MeasurementGridView::ClearPink() {
    m_model->ClearPink();
}

bool MeasurementGridView::IsPink(int row, int column) const {
    return m_model->IsPink(row, column);
}

// ---- lists ----

void MeasurementGridView::SetResultUnits(const QStringList& units) {
    m_resultUnitList->clear();
    m_resultUnitList->addItems(units);
    // An empty list gets index -1, which ResultUnit then reports.
    m_resultUnitList->setCurrentIndex(units.isEmpty() ? -1 : 0);
}

QStringList MeasurementGridView::ResultUnits() const {
    QStringList units;
    for (int i = 0; i < m_resultUnitList->count(); ++i)
        units.append(m_resultUnitList->itemText(i));
    return units;
}

int MeasurementGridView::ResultUnit() const {
    return m_resultUnitList->currentIndex();
}

void MeasurementGridView::SetResultUnit(int position) {
    // Positions outside the list are ignored and leave the choice unchanged.
    if (position >= 0 && position < m_resultUnitList->count())
        m_resultUnitList->setCurrentIndex(position);
}

int MeasurementGridView::ResultFormat() const {
    return m_resultFormatList->currentIndex();
}

void MeasurementGridView::SetResultFormat(int position) {
    if (position >= 0 && position < m_resultFormatList->count())
        m_resultFormatList->setCurrentIndex(position);
}

UnsealedColumnUnits MeasurementGridView::UnsealedUnits() const {
    UnsealedColumnUnits units;
    for (int i = 0; i < 4; ++i)
        units[i] = qMax(0, m_unsealedLists[size_t(i)]->currentIndex());
    return units;
}

void MeasurementGridView::SetUnsealedUnits(const UnsealedColumnUnits& units) {
    for (int i = 0; i < 4; ++i) {
        QComboBox* list = m_unsealedLists[size_t(i)];
        // An out-of-range entry leaves that list's choice as it was.
        if (units[i] >= 0 && units[i] < list->count())
            list->setCurrentIndex(units[i]);
    }
}

// ---- current cell and selection ----

int MeasurementGridView::CurrentRow() const {
    const QModelIndex current = m_table->currentIndex();
    // Table row r is grid row r + 1; with no current cell the first data row is reported.
    return current.isValid() ? current.row() + 1 : 1;
}

int MeasurementGridView::CurrentColumn() const {
    const QModelIndex current = m_table->currentIndex();
    // Without a current cell this gives 0, the vertical-header column, which OpenCellEditor then
    // rejects.
    return current.isValid() ? current.column() + 1 : 0;
}

void MeasurementGridView::SetCurrentCell(int row, int column) {
    // Accepts only data rows 1 to kLastDataRow and grid columns 1 to kColumns - 1; anything else
    // leaves the current cell unchanged.
    if (row < 1 || row > MeasurementGrid::kLastDataRow || column < 1 || column >= MeasurementGrid::kColumns)
        return;
    m_table->setCurrentIndex(m_model->index(row - 1, column - 1));
    // The new cell also becomes the anchor, so a following Shift move stretches from here.
    m_table->anchor = m_table->currentIndex();
}

void MeasurementGridView::ResetCurrentCell() {
    // Clearing the selection model also clears the current index, so CurrentRow and CurrentColumn
    // fall back to 1 and 0.
    m_table->selectionModel()->clear();
    m_table->anchor = QModelIndex();
    m_table->scrollToTop();
}

int MeasurementGridView::TopRow() const {
    // A scroll bar value of 0 means grid row 1 is on top.
    return m_table->verticalScrollBar()->value() + 1;
}

void MeasurementGridView::SetTopRow(int row) {
    m_table->verticalScrollBar()->setValue(row - 1);
}

bool MeasurementGridView::SelectionCorners(int& anchorRow, int& anchorColumn, int& endRow,
                                           int& endColumn) const {
    const QModelIndex current = m_table->currentIndex();
    // Without a current cell it returns false and leaves all four outputs untouched.
    if (!current.isValid())
        return false;
    endRow = current.row() + 1;
    endColumn = current.column() + 1;
    // The anchor counts only while the current cell is inside the selection; otherwise the block
    // is the current cell alone.
    const QModelIndex anchor = m_table->anchor.isValid() && m_table->selectionModel()->isSelected(current)
                                   ? QModelIndex(m_table->anchor)
                                   : current;
    anchorRow = anchor.row() + 1;
    anchorColumn = anchor.column() + 1;
    return true;
}

int MeasurementGridView::LastVisibleColumn() const {
    const auto& parts = ColumnParts(m_kind);
    // Walks left past zero parts and stops at column 1 at the latest; the unsealed parts end in
    // three zeros, so it gives 6 there and 9 for sealed.
    int last = MeasurementGrid::kColumns - 1;
    while (last > 1 && parts[size_t(last)] == 0)
        --last;
    return last;
}

int MeasurementGridView::SealedCount() const {
    // The sealed count is read from the count text each time it is needed.
    return ParseCountText(m_countText);
}

void MeasurementGridView::GridEdited() {
    // Every grid-changing command ends here, so listeners get gridChanged once the model shows the
    // new cells.
    m_model->Refresh();
    Q_EMIT gridChanged();
}

// ---- commands ----

void MeasurementGridView::RenumberSources() {
    // A shown certificate keeps its stored grid: clicking the locked count field changes nothing.
    if (!m_editable)
        return;
    GridRules::RenumberSources(m_model->Grid(), m_countText, m_twoRow);
    GridEdited();
}

void MeasurementGridView::SetTwoRowLayout(bool twoRow) {
    // An unchanged layout neither rewrites the grid nor beeps.
    if (twoRow == m_twoRow)
        return;
    m_twoRow = twoRow;
    // The flag is kept even when not editable, so later edits use it, but a shown grid is not
    // rewritten.
    if (!m_editable)
        return;
    CancelCellEditor();
    // GridRules reshapes the grid and returns how many short beeps to play, which sound after the
    // grid is refreshed.
    const int beeps = GridRules::SetTwoRowLayout(m_model->Grid(), twoRow, SealedCount());
    GridEdited();
    PlayShortBeeps(beeps);
}

void MeasurementGridView::FillSerialNumbers() {
    if (!m_editable)
        return;
    // The prompt starts from "0"; cancelling it or leaving it empty changes nothing.
    QString pattern = QStringLiteral("0");
    if (!Prompt::Current().InputText(QStringLiteral("Formát výrobního čísla"),
                                     QStringLiteral("Zadejte formát čísla ( počet čísel např. x = '000' )"),
                                     pattern) ||
        pattern.isEmpty())
        return;
    // Filling begins at the current grid row.
    GridRules::FillSerialNumbers(m_model->Grid(), CurrentRow(), pattern, SealedCount(), m_twoRow);
    GridEdited();
}

void MeasurementGridView::ApplySerialPrefix() {
    if (!m_editable)
        return;
    GridRules::ApplySerialPrefix(m_model->Grid(), m_prefixField->text());
    GridEdited();
}

void MeasurementGridView::ApplySerialSuffix() {
    if (!m_editable)
        return;
    GridRules::ApplySerialSuffix(m_model->Grid(), m_suffixField->text());
    GridEdited();
}

void MeasurementGridView::OpenCopyDialog() {
    if (!m_editable)
        return;
    // Row and column are taken once, so every copy made from this dialog uses the cell where it
    // was opened.
    const int row = CurrentRow();
    const int column = CurrentColumn();
    GridCopyDialog dialog(row, column, this);
    // Each Kopíruj press copies and refreshes again while the modal dialog stays open.
    connect(&dialog, &GridCopyDialog::copyRequested, this, [this, row, column](GridRules::CopyChoice choice) {
        GridRules::CopyDown(m_model->Grid(), choice, row, column, SealedCount(), m_twoRow);
        GridEdited();
    });
    dialog.exec();
    // Focus returns to the table so the keyboard works on the grid after the dialog closes.
    m_table->setFocus();
}

void MeasurementGridView::CopySelection() {
    int anchorRow = 0, anchorColumn = 0, endRow = 0, endColumn = 0;
    if (!m_editable || !SelectionCorners(anchorRow, anchorColumn, endRow, endColumn))
        return;
    // The selection goes into a shared buffer, so it can be pasted into another grid view.
    GridCopyBuffer::Shared().Copy(m_model->Grid(), anchorRow, anchorColumn, endRow, endColumn);
}

void MeasurementGridView::PasteAtCurrent() {
    int anchorRow = 0, anchorColumn = 0, endRow = 0, endColumn = 0;
    if (!m_editable || !SelectionCorners(anchorRow, anchorColumn, endRow, endColumn))
        return;
    // Pastes from the anchor corner; gridChanged is emitted only when at least one cell was
    // written.
    if (GridCopyBuffer::Shared().Paste(m_model->Grid(), anchorRow, anchorColumn) > 0)
        GridEdited();
}

void MeasurementGridView::DeleteSelection() {
    int anchorRow = 0, anchorColumn = 0, endRow = 0, endColumn = 0;
    if (!m_editable || !SelectionCorners(anchorRow, anchorColumn, endRow, endColumn))
        return;
    // Unlike paste, the grid always counts as edited, even if the block was already empty.
    GridCopyBuffer::DeleteBlock(m_model->Grid(), anchorRow, anchorColumn, endRow, endColumn);
    GridEdited();
}

void MeasurementGridView::ChooseResultUnit(int position) {
    if (!m_editable || position < 0)
        return;
    QStringList cells;
    // Grid column 3 of all data rows is read, given the chosen unit and written back row by row.
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row)
        cells.append(m_model->Grid().cell(row, 3));
    cells = AppendResultUnit(cells, m_resultUnitList->itemText(position), position);
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row)
        m_model->Grid().setCell(row, 3, cells.at(row - 1));
    GridEdited();
}

void MeasurementGridView::ChooseResultFormat(int position) {
    if (!m_editable || position < 0)
        return;
    QStringList cells;
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row)
        cells.append(m_model->Grid().cell(row, 3));
    const ReformatResult result = ReformatResultValues(cells, m_resultFormatList->itemText(position));
    // Writes back no more cells than the reformatting returned.
    for (int row = 1; row <= MeasurementGrid::kLastDataRow && row - 1 < result.cells.size(); ++row)
        m_model->Grid().setCell(row, 3, result.cells.at(row - 1));
    GridEdited();
    // The warning appears after the grid already shows the reformatted values.
    if (!result.warning.isEmpty())
        Prompt::Current().Message(result.warning, QStringLiteral("TELVAR_CR"), PromptIcon::Warning);
}

void MeasurementGridView::ScrollGridPage(bool awayFromUser) {
    // The step is derived from the table and header heights, the row height and the top row; a
    // step of 0 leaves the scroll position as it is.
    const int step = GridRules::ScrollGridPageStep(m_table->height(), m_table->horizontalHeader()->height(),
                                                   m_table->verticalHeader()->defaultSectionSize(), TopRow());
    if (step > 0)
        SetTopRow(GridRules::ScrollGridPageTop(TopRow(), step, awayFromUser));
}

void MeasurementGridView::TurnWheel(int angleDelta) {
    // Partial deltas accumulate: two 60-unit turns make one page, and a 300-unit turn makes two
    // pages and keeps 60 for the next.
    m_wheelRemainder += angleDelta;
    while (qAbs(m_wheelRemainder) >= QWheelEvent::DefaultDeltasPerStep) {
        // A positive delta, a turn away from the user, pages with awayFromUser set.
        const bool away = m_wheelRemainder > 0;
        m_wheelRemainder += away ? -QWheelEvent::DefaultDeltasPerStep : QWheelEvent::DefaultDeltasPerStep;
        ScrollGridPage(away);
    }
}

// ---- cell editor ----

void MeasurementGridView::OpenCellEditor() {
    const int row = CurrentRow();
    const int column = CurrentColumn();
    // Refuses when read-only, without a current cell, or on a hidden column.
    if (!m_editable || !m_table->currentIndex().isValid() || m_table->isColumnHidden(column - 1))
        return;
    // Any editor already open is dropped, not committed.
    CancelCellEditor();
    const bool date = GridRules::IsDateColumn(m_kind, column);
    m_openEditor = date ? m_dateEditor : m_textEditor;
    // The edited cell is stored, because the current cell can move while the editor is open.
    m_editRow = row;
    m_editColumn = column;
    m_openEditor->setText(GridRules::ProposedCellText(m_model->Grid(), row, column, date));
    // The proposal is selected whole: a date typed over it replaces it ("2.1.24" stays 2 January,
    // not the proposal's digits mixed with the typed ones); the arrow keys still edit it in place.
    m_openEditor->selectAll();
    // Placed before it is shown, so it appears over the cell and not at its old spot.
    PlaceCellEditor();
    m_openEditor->show();
    m_openEditor->raise();
    m_openEditor->setFocus();
}

void MeasurementGridView::PlaceCellEditor() {
    if (!m_openEditor)
        return;
    const QModelIndex index = m_model->index(m_editRow - 1, m_editColumn - 1);
    // visualRect is in viewport coordinates, the editor's parent's; a cell scrolled out of view
    // puts the editor outside the visible area.
    m_openEditor->setGeometry(m_table->visualRect(index));
}

void MeasurementGridView::CommitCellEditor() {
    if (!m_openEditor)
        return;
    // Which editor is open tells whether the cell holds a date.
    const bool date = m_openEditor == m_dateEditor;
    // A date typed short is completed ("1_.2_.24" becomes "01.02.24").
    QString text = SanitizeCellText(date ? GridRules::CompleteDateText(m_openEditor->displayText())
                                         : m_openEditor->text());
    const int row = m_editRow;
    const int column = m_editColumn;
    // A serial number never begins or ends with a blank.
    if (column == 1)
        text = text.trimmed();
    m_model->Grid().setCell(row, column, text);
    // A committed cell loses its pink mark.
    m_model->SetPink(row, column, false);
    // The editor is closed before the current cell moves, so focus is back on the table when it
    // does.
    CancelCellEditor();
    m_table->setFocus();
    // The current cell steps right after a commit, except at the last visible column.
    if (column < LastVisibleColumn())
        SetCurrentCell(row, column + 1);
    // In unsealed grids a new value in column 2 or 3 recomputes the whole row, using the units
    // chosen in the first three lists.
    if (m_kind == SourceKind::Unsealed && (column == 2 || column == 3)) {
        QStringList cells;
        for (int c = 0; c < MeasurementGrid::kColumns; ++c)
            cells.append(m_model->Grid().cell(row, c));
        const UnsealedColumnUnits units = UnsealedUnits();
        cells = ConvertUnsealedActivity(cells, column, units[0], units[1], units[2]);
        // Column 0 is never written back from the conversion.
        for (int c = 1; c < MeasurementGrid::kColumns && c < cells.size(); ++c)
            m_model->Grid().setCell(row, c, cells.at(c));
    }
    GridEdited();
}

void MeasurementGridView::CancelCellEditor() {
    if (!m_openEditor)
        return;
    QLineEdit* editor = m_openEditor;
    // Cleared before hiding, so a PlaceCellEditor call reached while the editor hides finds
    // nothing to place.
    m_openEditor = nullptr;
    m_editRow = m_editColumn = -1;
    // Focus moves first: a hidden focused editor would pass the focus on like a Tab key, which
    // moves the grid's current cell.
    if (editor->hasFocus())
        m_table->setFocus();
    editor->hide();
}

bool MeasurementGridView::IsCellEditorOpen() const {
    return m_openEditor != nullptr;
}

QLineEdit* MeasurementGridView::CellEditor() const {
    return m_openEditor;
}

bool MeasurementGridView::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the two editors are intercepted; everything else takes the default path.
    if ((watched == m_textEditor || watched == m_dateEditor) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Consumed here, so the line edit never sees the key.
            CommitCellEditor();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            CancelCellEditor();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- layout ----

void MeasurementGridView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutParts();
}

int MeasurementGridView::ColumnWidth(int column) const {
    // Column 0 means the vertical header; hidden columns count as zero width.
    if (column == 0)
        return m_table->verticalHeader()->width();
    return m_table->isColumnHidden(column - 1) ? 0 : m_table->columnWidth(column - 1);
}

void MeasurementGridView::LayoutParts() {
    const int bandHeight = CaptionBandHeight();
    // The band takes the top strip and the table the rest, clamped at zero height.
    m_band->setGeometry(0, 0, width(), bandHeight);
    m_table->setGeometry(0, bandHeight, width(), qMax(0, height() - bandHeight));

    const auto& parts = ColumnParts(m_kind);
    const int gridWidth = m_table->width();
    m_table->horizontalHeader()->setFixedHeight(CaptionRowHeight());
    // Vertical header width is part 0 of the full table width.
    m_table->verticalHeader()->setFixedWidth(gridWidth * parts[0] / kWidthParts);
    // The last visible column gives up what the scroll bar needs, so no column is cut off.
    const int available = m_table->width() - 2 * m_table->frameWidth() - m_table->verticalHeader()->width() -
                          m_table->verticalScrollBar()->sizeHint().width();
    int used = 0;
    const int last = LastVisibleColumn();
    for (int column = 1; column < MeasurementGrid::kColumns; ++column) {
        // Each column gets its integer share of the full table width.
        int columnWidth = gridWidth * parts[size_t(column)] / kWidthParts;
        if (column == last)
            columnWidth = qMax(0, qMin(columnWidth, available - used));
        // Hidden columns keep their width setting; their zero part still adds nothing to used.
        if (parts[size_t(column)] > 0)
            m_table->setColumnWidth(column - 1, columnWidth);
        used += columnWidth;
    }
    PlaceCaptionControls();
    PlaceCellEditor();
    m_band->update();
}

QRect MeasurementGridView::CellRect(int row, int column) const {
    // Returns rectangles in table coordinates, where the controls parented to the table are
    // placed.
    const QHeaderView* header = m_table->horizontalHeader();
    const QHeaderView* ordinals = m_table->verticalHeader();
    const int left = column == 0 ? ordinals->geometry().left()
                                 : header->geometry().left() + header->sectionViewportPosition(column - 1);
    const int width = ColumnWidth(column);
    // Row 0 is the whole horizontal header strip at that column.
    if (row == 0)
        return {left, header->geometry().top(), width, header->height()};
    const int top = ordinals->geometry().top() + ordinals->sectionViewportPosition(row - 1);
    return {left, top, width, ordinals->sectionSize(row - 1)};
}

void MeasurementGridView::PlaceCaptionControls() {
    if (!m_serialButton)
        return; // the table lays out its headers before the controls exist
    // At 96 DPI, 20 twips round to 1 pixel; the inset is never below 1.
    const int inset = qMax(1, TwipsToPixels(kControlInsetTwips));
    m_serialButton->setGeometry(CellRect(0, 0).adjusted(inset, inset, -inset, -inset));

    const QRect serial = CellRect(0, 1);
    // The serial-number caption cell is split into a prefix half on top and a suffix half below,
    // each a field with its button at the right.
    const int half = serial.height() / 2;
    const QFontMetrics metrics(m_prefixButton->font());
    // Buttons fit the longer of the two labels plus 8 pixels, but never take more than half the
    // cell.
    const int buttonWidth =
        qMin(serial.width() / 2, qMax(metrics.horizontalAdvance(QStringLiteral("Předpona")),
                                      metrics.horizontalAdvance(QStringLiteral("Přípona"))) +
                                     8);
    const int fieldWidth = serial.width() - buttonWidth;
    m_prefixField->setGeometry(serial.left(), serial.top(), fieldWidth, half);
    m_prefixButton->setGeometry(serial.left() + fieldWidth, serial.top(), buttonWidth, half);
    // The lower half takes the remainder, so a 37-pixel cell splits into 18 and 19.
    m_suffixField->setGeometry(serial.left(), serial.top() + half, fieldWidth, serial.height() - half);
    m_suffixButton->setGeometry(serial.left() + fieldWidth, serial.top() + half, buttonWidth,
                                serial.height() - half);

    const QRect result = CellRect(0, 3);
    // Lists leave one text line of the result caption cell uncovered beneath them.
    const int listHeight = qMin(m_resultUnitList->sizeHint().height(), result.height() - metrics.height());
    // The unit list takes the left half and the format list the rest, so an odd width gives the
    // extra pixel to the format list.
    m_resultUnitList->setGeometry(result.left(), result.top(), result.width() / 2, listHeight);
    m_resultFormatList->setGeometry(result.left() + result.width() / 2, result.top(),
                                    result.width() - result.width() / 2, listHeight);

    // Unsealed lists start 60 twips below the top of their caption cells, their height clipped to
    // what is left of the cell.
    const int below = qMax(1, TwipsToPixels(60));
    for (int i = 0; i < 4; ++i) {
        const QRect cell = CellRect(0, 2 + i);
        QComboBox* list = m_unsealedLists[size_t(i)];
        list->setGeometry(cell.left() + 1, cell.top() + below, qMax(0, cell.width() - 2),
                          qMin(list->sizeHint().height(), cell.height() - below));
    }
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_serialButton, m_prefixField, m_suffixField, m_prefixButton,
                                         m_suffixButton, m_resultUnitList, m_resultFormatList}) {
        // Raised on every pass, so they stay above the header views they overlap.
        control->raise();
    }
    for (QComboBox* list : m_unsealedLists)
        list->raise();
}
