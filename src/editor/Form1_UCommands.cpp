// Commands, modes and geometry of the certificate editor window.
#include "editor/CertificateBinding.h"
#include "editor/EditorCommands.h"
#include "editor/Form1_U.h"
#include "editor/MeasurementGridView.h"
#include "editor/SaveValidation.h"
#include "ui/MainFrame.h"
#include "ui/MyButton.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <cmath>

namespace {
// Window title that SetMode restores whenever the editor returns to View mode.
const QString kCaption = QStringLiteral("Certifikát - Uzavřené zářiče");
} // namespace

// ---- modes and commands ----

void Form1_U::SetMode(EditorMode mode) {
    m_mode = mode;
    // Button states depend on the mode and on whether the user is an administrator.
    const EditorModeStates states = EditorModes::StatesFor(mode, m_settings.administrator);
    // All command buttons are hidden while their enabled state, the first caption, the list and
    // the system menu are updated, and they are shown again at the end.
    for (MyButton* button : m_commands) {
        if (button)
            button->hide();
    }
    // Indices 0 to 12 take their enabled state from the mode's table; an empty slot is skipped.
    for (int index = 0; index <= 12; ++index) {
        if (MyButton* button = m_commands[size_t(index)])
            button->setEnabled(states.commandEnabled[size_t(index)]);
    }
    // The first button doubles as the cancel command outside View mode, so its caption comes from
    // the mode's states.
    m_commands[EditorModes::kNew]->setText(states.firstCaption);
    m_list->setEnabled(states.listEnabled);
    if (MainFrame* frame = MainFrame::Current())
        frame->SetSystemMenuEnabled(states.systemMenuEnabled);
    for (MyButton* button : m_commands) {
        if (button)
            button->show();
    }
    // Other modes set their own title, e.g. NewCertificate sets it just before calling SetMode.
    if (mode == EditorMode::View)
        setWindowTitle(kCaption);
}

// Only an existing, enabled button runs its command; otherwise nothing happens and no status is
// shown.
void Form1_U::RunCommand(int index) {
    MyButton* button = CommandButton(index);
    if (!button || !button->isEnabled())
        return;
    Status(QStringLiteral("Provádím příkaz : ") + button->text());
    // A database that was locked when the window loaded is opened again now.
    if (m_certificatesDb.State() == DatabaseState::Failed && m_certificatesDb.EnsureOpen())
        RebuildCertificateList(false);
    // The record count and the done status are shown only when the command finished. A save that
    // stays in editing, a declined or failed delete and a refused print all leave the status as it
    // is.
    bool finished = true;
    switch (index) {
    case EditorModes::kNew:
        // Outside View mode the same button cancels editing.
        if (m_mode == EditorMode::View)
            NewCertificate();
        else
            CancelEditing();
        break;
    case EditorModes::kChange:
        ChangeCertificate();
        break;
    case EditorModes::kSave:
        SaveCertificate();
        // Save counts as finished only when it left the editor in View mode, that is after a
        // stored record or a missing record number.
        finished = m_mode == EditorMode::View;
        break;
    case EditorModes::kDelete:
        finished = DeleteCertificate();
        break;
    case EditorModes::kLabels:
        if (m_labels)
            m_labels(Value());
        break;
    case EditorModes::kFind:
        // The editor is locked before the search callback runs.
        LockEditor();
        if (m_search)
            m_search();
        break;
    case EditorModes::kData:
        ImportData(ImportSource::Production);
        break;
    case EditorModes::kPrint:
        finished = PrintCertificate(PrintLayout::Standard);
        break;
    case EditorModes::kPrintPerSource:
        finished = PrintCertificate(PrintLayout::PerSource);
        break;
    case EditorModes::kCustomerData:
        ImportData(ImportSource::Customer);
        break;
    case EditorModes::kSerialNumbers:
        m_grid->FillSerialNumbers();
        break;
    default:
        break;
    }
    if (finished) {
        ShowRecordCount();
        Status(QStringLiteral("Hotovo..."));
    }
}

void Form1_U::NewCertificate() {
    FillLists(CertificateBinding::kNewCustomerSeparator);
    // The whole table again (a search may have narrowed it); its last record is current.
    if (const auto count = m_store.Count())
        m_recordSetCount = count.value;
    // A failed or empty read keeps the previous current record.
    if (const auto last = m_store.LastRecord(); last && last.value)
        m_currentRecord = *last.value;
    ClearEditor();
    UnlockEditor();
    const QDate today = Today();
    Certificate value = Value();
    // Record number and certificate number from one read of the last record.
    const auto proposed = m_store.ProposeNew(today);
    // If the store cannot propose a new certificate, record number 1 and the number
    // NextNumberAfter computes for today are used.
    const NewCertificateProposal proposal =
        proposed ? proposed.value
                 : NewCertificateProposal{1, CertificateStore::NextNumberAfter(QString(), today)};
    value.recordNumber = QString::number(proposal.recordNumber);
    value.yearDisplay = QString::number(today.year());
    // Creation and issue dates use the dd.MM.yy text with a two-digit year, the form the printed
    // page's date caption shows.
    value.creationDate = today.toString(QStringLiteral("dd.MM.yy"));
    value.number = proposal.number.runningText;
    value.numberYear = proposal.number.yearText;
    value.issueDate = today.toString(QStringLiteral("dd.MM.yy"));
    SetValue(value);
    setWindowTitle(QStringLiteral("Certifikát - ..."));
    SetMode(EditorMode::New);
    m_number->setFocus();
}

void Form1_U::ChangeCertificate() {
    // The list row is remembered so that a later cancel or save can select a row again.
    if (m_list->currentIndex().isValid())
        m_rememberedPosition = m_list->currentIndex().row();
    UnlockEditor();
    // Number, year and the sealed/unsealed choice stay fixed while an existing record is edited.
    m_number->setReadOnly(true);
    m_year->setReadOnly(true);
    m_sealedOption->setEnabled(false);
    m_unsealedOption->setEnabled(false);
    SetMode(EditorMode::Edit);
    m_order->setFocus();
}

void Form1_U::CancelEditing() {
    m_commands[EditorModes::kNew]->setText(EditorModes::FirstCaption(EditorMode::View));
    LockEditor();
    ClearEditor();
    RebuildCertificateList(false);
    // With no records there is no row to select.
    if (m_recordSetCount > 0) {
        SelectListRow(EditorCommands::RowAfterCancel(m_rememberedPosition, m_listModel->Count()));
    }
    SetMode(EditorMode::View);
}

void Form1_U::SaveCertificate() {
    const bool isNew = m_mode == EditorMode::New;
    // Save is disabled and pending events other than user input are processed, so the disabled
    // button is painted and cannot be clicked again while validation runs.
    m_commands[EditorModes::kSave]->setEnabled(false);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Certificate value = Value();
    SaveValidation validation(m_store, Prompt::Current());
    // Validation marks offending grid cells pink and reports progress through the status line.
    validation.SetCellMarker([this](int row, int column, bool pink) { m_grid->MarkPink(row, column, pink); });
    validation.SetStatusSink([this](const QString& text) { Status(text); });
    validation.SetToday(Today());
    // Only non-administrators are offered the next free number.
    validation.SetOfferNextFreeNumber(!m_settings.administrator);
    // The row id is 0 for a new certificate or when no record is current.
    const SaveResult result =
        validation.SaveCertificate(value, isNew, m_currentRecord && !isNew ? m_currentRecord->rowId : 0);
    // Without a record number the editor returns to View mode without writing the value back.
    if (result.outcome == SaveOutcome::NoRecordNumber) {
        SetMode(EditorMode::View);
        return;
    }
    SetValue(value); // the HASS sentence stays also when the save stopped
    // A save that stopped re-enables Save and stays in the current mode, so the input can be
    // corrected.
    if (!result.Saved()) {
        m_commands[EditorModes::kSave]->setEnabled(true);
        return;
    }
    m_commands[EditorModes::kNew]->setText(EditorModes::FirstCaption(EditorMode::View));
    LockEditor();
    // A new record changes the list, so the list is rebuilt before its row is selected; a changed
    // record is reloaded from the store to refresh m_currentRecord.
    if (isNew) {
        RebuildCertificateList(true);
        SelectListRow(EditorCommands::RowAfterNewSave(m_rememberedPosition, m_listModel->Count()));
    } else {
        EditorCommands::AfterChangeSave(m_rememberedPosition);
        if (const auto reloaded = m_store.Load(result.rowId); reloaded && reloaded.value)
            m_currentRecord = *reloaded.value;
    }
    SetMode(EditorMode::View);
}

bool Form1_U::DeleteCertificate() {
    // With no current record there is nothing to delete, and RunCommand skips the done status.
    if (!m_currentRecord)
        return false;
    const QString number = m_currentRecord->P_Number;
    // Two confirmations are required; declining either one returns false without touching the
    // store.
    if (!Prompt::Current().Question(QStringLiteral("Chcete vymazat záznam certifikátu č.:") + number +
                                        QStringLiteral(" ?"),
                                    QStringLiteral("Dotaz"), false)) {
        return false;
    }
    if (!Prompt::Current().Question(QStringLiteral("Záznam certifikátu č.:") + number +
                                        QStringLiteral(" bude nenávratně vymazán. "),
                                    QStringLiteral("Oznámení"), false)) {
        return false;
    }
    // A failed removal shows the store's error text and keeps the current record.
    const StoreStatus removed = m_store.Remove(m_currentRecord->rowId);
    if (!removed) {
        Prompt::Current().Message(removed.error, QStringLiteral("Chyba"), PromptIcon::Error);
        return false;
    }
    // m_currentRecord is cleared before the list is rebuilt, because its row no longer exists.
    m_currentRecord.reset();
    RebuildCertificateList(true);
    SelectListRow(EditorCommands::RowAfterDelete(m_rememberedPosition, m_listModel->Count()));
    SetMode(EditorMode::View);
    return true;
}

bool Form1_U::PrintCertificate(PrintLayout layout) {
    if (MainFrame* frame = MainFrame::Current()) {
        // An open preview window is closed before printing again.
        if (QWidget* preview = frame->LoadedWindow(QStringLiteral("preview")))
            preview->close();
    }
    // The issue date comes from the loaded record, or from the issue-date field when no record is
    // loaded.
    const QString issued = m_currentRecord ? m_currentRecord->P_date : m_issueDate->text();
    // The grid cell that fails the date check is marked pink, and printing stops.
    if (const auto failure = EditorCommands::CheckPrintDates(m_grid->Grid(), issued)) {
        m_grid->MarkPink(failure->row, failure->column);
        Prompt::Current().Message(failure->message, QStringLiteral("Chyba"), PromptIcon::Error);
        return false;
    }
    // Large-grid mode is left first, so the header widgets are shown again.
    if (m_largeGrid)
        ToggleLargeGrid();
    LockEditor();
    if (m_print)
        m_print(Value(), layout);
    return true;
}

void Form1_U::ImportData(ImportSource source) {
    // The two sources differ only in the filter text of the open dialog; both start in the
    // configured production data folder.
    const QString filter = source == ImportSource::Production
                               ? QStringLiteral("Data z výroby (*.XLS*);;Všechny soubory (*.*)")
                               : QStringLiteral("Data E + H z výroby (*.XLS*);;Všechny soubory (*.*)");
    const QString path = Prompt::Current().OpenFileName(
        QStringLiteral("Načtení dat z výroby ve formátu MS Excel"), m_settings.productionDataFolder, filter);
    if (!m_import)
        return;
    Certificate value = Value();
    // The certificate is replaced only when the import callback reports success.
    if (m_import(path, source, value))
        SetValue(value);
}

// ---- geometry ----

namespace {

// Window geometry in twips.
constexpr int kMargin = 120;
constexpr int kStripWidth = 300;
constexpr int kButtonX = 420;
constexpr int kButtonWidth = 1380;
constexpr int kButtonPitch = 510;
constexpr int kButtonHeight = 450;
constexpr int kLabelX = 1950;
constexpr int kLabelWidth = 1900;
constexpr int kFieldX = 3900;
constexpr int kFieldWidth = 4000;
constexpr int kRowTop = 120;
// Header rows are 390 twips apart and 315 high, leaving 75 twips between rows.
constexpr int kRowPitch = 390;
constexpr int kRowHeight = 315;
constexpr int kPanelX = 8150;
constexpr int kPanelWidth = 4800;
constexpr int kPanelHeight = 6000;
constexpr int kPanelLabelWidth = 1950;
constexpr int kListX = 13000;
constexpr int kListTop = 480;
constexpr int kListHeight = 5160;
constexpr int kListLineHeight = 360;
constexpr int kBandTop = 6240;
constexpr int kGridBottomGap = 480;
// In large-grid mode the grid starts at this row, just below the order row.
constexpr int kCustomerRow = 2;

// Top of header row r in twips, e.g. row 3 starts at 120 + 3 × 390 = 1290.
int RowY(int row) {
    return kRowTop + row * kRowPitch;
}

} // namespace

void Form1_U::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A normal (not minimised, not maximised) editor takes the whole client area of the frame.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // A minimised or maximised sub-window keeps the geometry Qt gives it.
        if (!(frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) && frame->mdiArea()) {
            const QRect area = frame->mdiArea()->viewport()->rect();
            if (frame->geometry() != area)
                frame->setGeometry(area);
        }
    }
    // The layout runs on every resize, including right after the frame geometry has just been
    // changed.
    LayoutWindow();
}

void Form1_U::LayoutWindow() {
    // A twip is 1/1440 inch, so at 96 dpi the scale is 1/15 and the 510-twip button pitch becomes
    // 34 pixels.
    const double scale = logicalDpiX() / 1440.0;
    auto px = [scale](int twips) { return int(std::lround(twips * scale)); };
    // Widths and heights are kept at one pixel or more, so a very small window still gives every
    // widget a geometry.
    auto place = [&](QWidget* widget, int x, int y, int w, int h) {
        if (widget)
            widget->setGeometry(px(x), px(y), qMax(1, px(w)), qMax(1, px(h)));
    };
    // The window size is converted back to twips, so the whole layout is computed in twips.
    const int width = int(std::lround(this->width() / scale));
    const int height = int(std::lround(this->height() / scale));

    place(m_strip, 0, 0, kStripWidth, height);
    int slot = 0;
    // Only indices 0 to 11 are placed, and the slot counts only existing buttons, so a missing
    // button leaves no gap.
    for (int index = 0; index <= 11; ++index) {
        if (MyButton* button = m_commands[size_t(index)])
            place(button, kButtonX, 240 + kButtonPitch * slot++, kButtonWidth, kButtonHeight);
    }

    // Header rows: label on the left, field on the right.
    auto row = [&](QWidget* field, int r, int x = kFieldX, int w = kFieldWidth) {
        place(field, x, RowY(r), w, kRowHeight);
        auto label = m_labelsOf.find(field);
        // The labels of the tolerance, year and record-number fields are placed separately, at
        // their own positions.
        if (label != m_labelsOf.end() && field != m_tolerance && field != m_year && field != m_recordNumber)
            place(label->second, kLabelX, RowY(r), kLabelWidth, kRowHeight);
    };
    place(m_numberLabel, kLabelX, RowY(0), kLabelWidth, kRowHeight);
    row(m_number, 0, kFieldX, 1500);
    // Year and record number share row 0 with the certificate number, each with a narrow label
    // just to its left.
    place(m_labelsOf[m_year], kFieldX + 1550, RowY(0), 150, kRowHeight);
    row(m_year, 0, kFieldX + 1750, 500);
    place(m_labelsOf[m_recordNumber], kFieldX + 2350, RowY(0), 300, kRowHeight);
    row(m_recordNumber, 0, kFieldX + 2650, 1650);
    row(m_order, 1);
    row(m_customer, kCustomerRow);
    row(m_sourceType, 3, kFieldX, 3500);
    place(m_languagePictures[0], kFieldX + 3600, RowY(3), 300, kRowHeight);
    place(m_languagePictures[1], kFieldX + 3950, RowY(3), 300, kRowHeight);
    place(m_sealedOption, kLabelX, RowY(4), kLabelWidth, kRowHeight);
    place(m_unsealedOption, kFieldX, RowY(4), kLabelWidth, kRowHeight);
    row(m_iso, 5);
    row(m_nuclide, 6);
    row(m_activity, 7, kFieldX, 1500);
    place(m_activityUnit, kFieldX + 1600, RowY(7), 1000, kRowHeight);
    place(m_labelsOf[m_tolerance], kFieldX, RowY(8), kLabelWidth, kRowHeight);
    row(m_tolerance, 8, kFieldX + 330, 450);
    row(m_issueDate, 9, kFieldX, 1500);
    row(m_signatory, 10);
    const bool sealed = m_sealedPanelShown;
    // The note field starts higher and is taller when the sealed panel is shown. It ends at 4440 +
    // 1620 = 6060 for sealed and 5380 + 700 = 6080 for unsealed, both above kBandTop (6240).
    const int noteTop = sealed ? 4440 : 5380;
    place(m_note, kFieldX, noteTop, kFieldWidth, sealed ? 1620 : 700);
    place(m_labelsOf[m_note], kLabelX, noteTop, kLabelWidth, kRowHeight);

    // Panels: label and field per row.
    for (QFrame* panel : {m_sealedPanel, m_unsealedPanel}) {
        place(panel, kPanelX, kRowTop, kPanelWidth, kPanelHeight);
        // Only direct children with a row property are placed, in panel coordinates: labels at x
        // 0, fields at x 1700, and row × 390 down.
        for (QWidget* child : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QVariant r = child->property("row");
            if (!r.isValid())
                continue;
            const bool isLabel = qobject_cast<QLabel*>(child) != nullptr;
            // Count fields are 800 twips wide; the other fields get 4800 − 1700 = 3100.
            const int fieldWidth =
                child == m_sealedCount || child == m_unsealedCount ? 800 : kPanelWidth - 1700;
            place(child, isLabel ? 0 : 1700, r.toInt() * kRowPitch, isLabel ? kPanelLabelWidth : fieldWidth,
                  kRowHeight);
        }
    }
    place(m_twoRow, kPanelLabelWidth + 950, 0, 1500, kRowHeight);
    place(m_equivalent, kPanelLabelWidth + 50, 6 * kRowPitch, kPanelWidth - kPanelLabelWidth - 50,
          kRowHeight);

    // Customer data panel over the header.
    place(m_customerPanel, kLabelX, kRowTop, kListX - kLabelX - kMargin, kPanelHeight);
    for (int i = 0; i < kTagCount; ++i) {
        // Tag rows are 380 twips apart, each with its label, tag field and derived field side by
        // side.
        const int y = 300 + i * 380;
        place(m_customerPanel->findChild<QLabel*>(QStringLiteral("tagLabel%1").arg(i)), 300, y, 2200, 330);
        place(m_tagFields[size_t(i)], 2500, y, 4000, 330);
        place(m_derivedFields[size_t(i)], 6600, y, 4000, 330);
    }

    // List and labels on the right, grid below.
    const int listWidth = qMax(1500, width - kMargin - kListX);
    place(m_countLabel, kListX, kRowTop, 3000, kRowHeight);
    place(m_creationDate, kListX + listWidth - 3000, kRowTop, 3000, kRowHeight);
    // In large-grid mode the list shrinks to one line.
    place(m_list, kListX, kListTop, listWidth, m_largeGrid ? kListLineHeight : kListHeight);
    // Three columns of entries across the list.
    const int columnWidth = (px(listWidth) - 2 * m_list->frameWidth()) / 3;
    m_list->setGridSize(QSize(qMax(40, columnWidth), m_list->fontMetrics().height() + 2));
    // Keeps the current entry visible after the grid size changes.
    if (m_list->currentIndex().isValid())
        m_list->scrollTo(m_list->currentIndex());
    // Large-grid mode moves the grid up to row 2, where the hidden header fields start; the grid
    // is at least 1200 twips high.
    const int bandTop = m_largeGrid ? RowY(kCustomerRow) : kBandTop;
    const int gridLeft = kStripWidth + kMargin;
    place(m_grid, gridLeft, bandTop, width - gridLeft - kMargin,
          qMax(1200, height - kGridBottomGap - bandTop));
    m_grid->ResetCurrentCell();
}

void Form1_U::ApplyKindLayout() {
    const SourceKind kind = m_sealedPanelShown ? SourceKind::Sealed : SourceKind::Unsealed;
    // The grid's kind is changed only when it differs from the kind of the shown panel.
    if (m_grid->Kind() != kind)
        m_grid->SetKind(kind);
    // In large-grid mode both panels are hidden; otherwise only the panel of the current kind is
    // shown.
    m_sealedPanel->setVisible(!m_largeGrid && m_sealedPanelShown);
    m_unsealedPanel->setVisible(!m_largeGrid && !m_sealedPanelShown);
    LayoutWindow();
}

void Form1_U::ToggleLargeGrid() {
    m_largeGrid = !m_largeGrid;
    // Number, year, record number and order are not in this list and stay visible, which is why
    // the large grid starts at the customer row.
    QList<QWidget*> header{
        m_customer,     m_sourceType,    m_languagePictures[0], m_languagePictures[1], m_activityUnit, m_iso,
        m_nuclide,      m_activity,      m_tolerance,           m_issueDate,           m_signatory,    m_note,
        m_sealedOption, m_unsealedOption};
    for (QWidget* widget : header) {
        widget->setVisible(!m_largeGrid);
        auto label = m_labelsOf.find(widget);
        // A widget's label follows the widget's visibility when it has one.
        if (label != m_labelsOf.end())
            label->second->setVisible(!m_largeGrid);
    }
    // ApplyKindLayout reruns the layout with the new grid band and panel visibility.
    ApplyKindLayout();
}
