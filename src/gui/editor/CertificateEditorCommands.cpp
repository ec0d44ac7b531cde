// Commands, modes and geometry of the certificate editor window.
#include "certificate/CertificateBinding.h"
#include "certificate/EditorCommandRules.h"
#include "certificate/Prompt.h"
#include "certificate/SaveValidation.h"
#include "gui/editor/CertificateEditor.h"
#include "gui/editor/CertificateListView.h"
#include "gui/editor/MeasurementGridView.h"
#include "gui/widgets/CommandButton.h"
#include "gui/widgets/MainFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTextEdit>

#include <cmath>

namespace {
// Window title that SetMode restores each time it enters View mode; NewCertificate sets a
// placeholder title while a new certificate is typed.
const QString kCaption = QStringLiteral("Certifikát - Uzavřené zářiče");
} // namespace

// ---- modes and commands ----

void CertificateEditor::SetMode(EditorMode mode) {
    m_mode = mode;
    // The states table gives, for this mode and the administrator flag, the enabled flag of each
    // command, the caption of the first button, whether the list is usable and whether the frame's
    // system menu is usable.
    const EditorModeStates states = EditorModes::StatesFor(mode, m_settings.administrator);
    // Every button is hidden before its enabled state and caption change and shown again at the
    // end of the method, so each state is applied while the buttons are out of sight.
    for (CommandButton* button : m_commands) {
        if (button)
            button->hide();
    }
    // Slots 0 to 12 inclusive, 13 in all, take their flag from the table; empty slots are skipped,
    // so the states table must hold at least 13 flags.
    for (int index = 0; index <= 12; ++index) {
        if (CommandButton* button = m_commands[size_t(index)])
            button->setEnabled(states.commandEnabled[size_t(index)]);
    }
    // A database that cannot be written takes no new certificate (said before anything is typed).
    const bool readOnly = m_certificatesDb.IsOpen() && m_certificatesDb.IsReadOnly();
    // Only View mode loses the New command here: in the other modes the same button cancels
    // editing (see RunCommand), which must stay possible on a read-only database.
    if (mode == EditorMode::View && readOnly)
        m_commands[EditorModes::kNew]->setEnabled(false);
    // The tooltip is set in every mode and cleared whenever the database can be written, so an old
    // refusal text never lingers.
    m_commands[EditorModes::kNew]->setToolTip(readOnly ? m_certificatesDb.WriteRefusal() : QString());
    // Without a certificate there is nothing to change, delete, label or print.
    if (mode == EditorMode::View && !m_currentRecord) {
        // These overrides come after the states table, so they win over whatever the table enabled
        // for View mode.
        for (const int index : {EditorModes::kChange, EditorModes::kDelete, EditorModes::kLabels,
                                EditorModes::kPrint, EditorModes::kPrintPerSource})
            m_commands[size_t(index)]->setEnabled(false);
    }
    // The first button's caption follows the mode, because in View mode it starts a new
    // certificate and in the other modes it cancels.
    m_commands[EditorModes::kNew]->setText(states.firstCaption);
    m_list->setEnabled(states.listEnabled);
    // There may be no main frame; the system menu is then left alone.
    if (MainFrame* frame = MainFrame::Current())
        frame->SetSystemMenuEnabled(states.systemMenuEnabled);
    for (CommandButton* button : m_commands) {
        if (button)
            button->show();
    }
    if (mode == EditorMode::View)
        setWindowTitle(kCaption);
}

void CertificateEditor::RunCommand(int index) {
    // A missing or disabled button does nothing, so callers that reach here without a click still
    // obey the states SetMode applied.
    CommandButton* button = CommandButtonAt(index);
    if (!button || !button->isEnabled())
        return;
    Status(QStringLiteral("Provádím příkaz : ") + button->text());
    // Cleared before the command runs, so the final status shows only what this command left
    // (SaveCertificate fills it with unit mismatches).
    m_finishedNotice.clear();
    // A database that was locked or out of reach when the list was read is read again now.
    if ((m_certificatesDb.State() == DatabaseState::Failed || !m_readFailure.isEmpty()) &&
        m_certificatesDb.EnsureOpen() && RebuildCertificateList(false) && m_mode == EditorMode::View &&
        !m_currentRecord)
        ShowLastRecord();
    // Stays true unless the command reports that it was refused or is still in progress; then the
    // status bar keeps "Provádím příkaz" instead of "Hotovo...".
    bool finished = true;
    switch (index) {
    case EditorModes::kNew:
        // The New button doubles as Cancel outside View mode.
        if (m_mode == EditorMode::View)
            finished = NewCertificate();
        else
            CancelEditing();
        break;
    case EditorModes::kChange:
        ChangeCertificate();
        break;
    case EditorModes::kSave:
        SaveCertificate();
        // A save counts as finished only when it returned to View mode; a stopped save leaves the
        // editor in New or Edit mode.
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
    case EditorModes::kPrintPerSource:
        finished =
            PrintCertificate(index == EditorModes::kPrint ? PrintLayout::Standard : PrintLayout::PerSource);
        if (!finished)
            Status(QString()); // a refused print leaves no command in the status bar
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
    // A finished command refreshes the record count and appends any notice, for example the list
    // of rows with a differing unit.
    if (finished) {
        ShowRecordCount();
        Status(m_finishedNotice.isEmpty() ? QStringLiteral("Hotovo...")
                                          : QStringLiteral("Hotovo... ") + m_finishedNotice);
        m_finishedNotice.clear();
    }
}

bool CertificateEditor::NewCertificate() {
    // The whole table again (a search may have narrowed it); its last record is current. A list of
    // the whole table that nothing else changed since already holds the count.
    std::optional<int> count;
    QString failure;
    // When the list already covers the whole table, the count stays empty and m_recordSetCount is
    // left as it is.
    if (!ListIsCurrent()) {
        if (const auto counted = m_store.Count())
            count = counted.value;
        else
            failure = counted.error;
    }
    // The last record, read once: it becomes current and gives both proposed numbers. A table that
    // cannot be read proposes nothing (it is no empty table).
    const auto last = failure.isEmpty() ? m_store.LastRecord() : decltype(m_store.LastRecord())();
    // A failed read is an error, but a successful read that yields no record (an empty table) is
    // allowed and proposes the first numbers.
    if (failure.isEmpty() && !last)
        failure = last.error;
    // A database in the NotFound state does not block a new certificate; any other state that is
    // not open refuses with the database's own text.
    if (failure.isEmpty() && m_certificatesDb.State() != DatabaseState::NotFound &&
        !m_certificatesDb.IsOpen())
        failure = m_certificatesDb.WriteRefusal();
    // Any failure leaves the editor and the count untouched and returns false, so RunCommand does
    // not report "Hotovo...".
    if (!failure.isEmpty()) {
        Prompt::Current().Message(
            QStringLiteral("Nový certifikát nelze založit: další číslo nelze zjistit.\n") + failure,
            QStringLiteral("Chyba"), PromptIcon::Error);
        return false;
    }
    // The count is applied only after every check has passed.
    if (count)
        m_recordSetCount = *count;
    FillLists(CertificateBinding::kNewCustomerSeparator);
    if (last.value)
        m_currentRecord = *last.value;
    // The editor is cleared and unlocked before Value() is read, so the new certificate starts
    // from empty fields and only the proposed ones are filled below.
    ClearEditor();
    UnlockEditor();
    const QDate today = Today();
    Certificate value = Value();
    // The record number, running number and number year all come from the last record and today's
    // date.
    const NewCertificateProposal proposal = CertificateStore::ProposalAfter(last.value, today);
    value.recordNumber = QString::number(proposal.recordNumber);
    value.yearDisplay = QString::number(today.year());
    // Dates are written as day, month and two-digit year separated by dots.
    value.creationDate = today.toString(QStringLiteral("dd.MM.yy"));
    value.number = proposal.number.runningText;
    value.numberYear = proposal.number.yearText;
    value.issueDate = today.toString(QStringLiteral("dd.MM.yy"));
    SetValue(value);
    setWindowTitle(QStringLiteral("Certifikát - ..."));
    // The mode is set after SetValue, so the buttons switch to their New-mode states, with the
    // first one showing its cancel caption, once the proposal is in place.
    SetMode(EditorMode::New);
    m_number->setFocus();
    return true;
}

void CertificateEditor::ChangeCertificate() {
    // The row is remembered for CancelEditing and for the selection after a save.
    if (m_list->currentIndex().isValid())
        m_rememberedPosition = m_list->currentIndex().row();
    UnlockEditor();
    // After unlocking, the number, year and sealed/unsealed choice are locked again, so an
    // existing certificate keeps its identity and its source kind; focus goes to the first field
    // that may change.
    m_number->setReadOnly(true);
    m_year->setReadOnly(true);
    m_sealedOption->setEnabled(false);
    m_unsealedOption->setEnabled(false);
    SetMode(EditorMode::Edit);
    m_order->setFocus();
}

void CertificateEditor::CancelEditing() {
    m_commands[EditorModes::kNew]->setText(EditorModes::FirstCaption(EditorMode::View));
    LockEditor();
    ClearEditor();
    // A rebuild that fails leaves the list as it was, so the remembered record is reloaded from
    // memory instead of being selected in the list.
    if (!RebuildCertificateList(false)) {
        // The table cannot be read now: the certificate shown before is shown again as it was read.
        if (m_currentRecord)
            LoadCertificate(CertificateRecord(*m_currentRecord));
    } else if (m_recordSetCount > 0) {
        // With records present, the row after cancelling is derived from the remembered position
        // and the list length.
        SelectListRow(EditorCommandRules::RowAfterCancel(m_rememberedPosition, m_listModel->Count()));
    }
    SetMode(EditorMode::View);
}

void CertificateEditor::SaveCertificate() {
    const bool isNew = m_mode == EditorMode::New;
    // Disabling Save and handling only non-input events repaints the button as disabled without
    // acting on clicks or keys that arrive during the save.
    m_commands[EditorModes::kSave]->setEnabled(false);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Certificate value = Value();
    // Validation is wired to the grid for pink cells, to the status bar and to today's date; only
    // non-administrators are offered the next free number.
    SaveValidation validation(m_store, Prompt::Current());
    validation.SetCellMarker([this](int row, int column, bool pink) { m_grid->MarkPink(row, column, pink); });
    validation.SetStatusSink([this](const QString& text) { Status(text); });
    validation.SetToday(Today());
    validation.SetOfferNextFreeNumber(!m_settings.administrator);
    const SaveResult result =
        validation.SaveCertificate(value, isNew, m_currentRecord && !isNew ? m_currentRecord->rowId : 0);
    // Without a record number the editor returns straight to View mode, with no write-back of the
    // value.
    if (result.outcome == SaveOutcome::NoRecordNumber) {
        SetMode(EditorMode::View);
        return;
    }
    SetValue(value); // the HASS sentence stays also when the save stopped
    // A stopped save re-enables Save and stays in the editing mode so the entries can be
    // corrected.
    if (!result.Saved()) {
        m_commands[EditorModes::kSave]->setEnabled(true);
        return;
    }
    // Rows whose unit differed without a question lose their pink with the list reload: name them.
    QStringList mismatches;
    // Each row is written with the text of its column 1 cell in brackets, and the notice uses the
    // singular wording for one row and the plural for more.
    for (const int row : result.unitMismatchRows)
        mismatches << QString::number(row) + QStringLiteral(" (") + value.grid.cell(row, 1) +
                          QStringLiteral(")");
    if (!mismatches.isEmpty()) {
        m_finishedNotice =
            (mismatches.size() == 1 ? QStringLiteral("Pozor, nesouhlasí hodnota jednotky v řádku č.: ")
                                    : QStringLiteral("Pozor, nesouhlasí hodnota jednotky v řádcích č.: ")) +
            mismatches.join(QStringLiteral(", "));
    }
    m_commands[EditorModes::kNew]->setText(EditorModes::FirstCaption(EditorMode::View));
    LockEditor();
    // A new certificate rebuilds the list around its new row id; an edited one reloads only its
    // record, and if that load fails the old copy stays current.
    if (isNew) {
        RebuildCertificateList(true, result.rowId, 0);
        SelectListRow(EditorCommandRules::RowAfterNewSave(m_rememberedPosition, m_listModel->Count()));
    } else {
        EditorCommandRules::AfterChangeSave(m_rememberedPosition);
        if (const auto reloaded = m_store.Load(result.rowId); reloaded && reloaded.value)
            m_currentRecord = *reloaded.value;
    }
    SetMode(EditorMode::View);
}

bool CertificateEditor::DeleteCertificate() {
    // With no current certificate nothing is asked and nothing is deleted.
    if (!m_currentRecord)
        return false;
    const QString number = m_currentRecord->P_Number;
    // Two separate confirmations; declining either one returns false with nothing removed.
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
    // A failed removal shows the store's error and keeps the record current.
    const ::Status removed = m_store.Remove(m_currentRecord->rowId);
    if (!removed) {
        Prompt::Current().Message(removed.error, QStringLiteral("Chyba"), PromptIcon::Error);
        return false;
    }
    // The row id is kept before the reset so the list rebuild can be told which row disappeared.
    const qint64 deleted = m_currentRecord->rowId;
    m_currentRecord.reset();
    RebuildCertificateList(true, 0, deleted);
    // An empty list shows the no-certificate state instead of selecting a row.
    if (m_listModel->Count() == 0)
        ShowNoCertificate();
    else
        SelectListRow(EditorCommandRules::RowAfterDelete(m_rememberedPosition, m_listModel->Count()));
    SetMode(EditorMode::View);
    return true;
}

bool CertificateEditor::PrintCertificate(PrintLayout layout) {
    if (MainFrame* frame = MainFrame::Current()) {
        // Any open preview is closed before new checks and printing.
        if (QWidget* preview = frame->LoadedWindow(WindowKind::Preview))
            preview->close();
    }
    // The checks take the stored date of issue.
    Certificate value = Value();
    // This stored date is used for the checks only; printing later reads a fresh Value() with the
    // edited date.
    if (m_currentRecord)
        value.issueDate = m_currentRecord->P_date;
    PrintCheck check;
    // A supplied check callback replaces the built-in date check, which yields at most one refusal
    // together with its cell.
    if (m_printCheck) {
        check = m_printCheck(value, layout);
    } else if (const auto failure = EditorCommandRules::CheckPrintDates(value.grid, value.issueDate)) {
        check.refusal = failure->message;
        check.row = failure->row;
        check.column = failure->column;
    }
    // A refusal marks the offending cell pink when it has a row, shows the message and prints
    // nothing.
    if (check.Refused()) {
        if (check.row > 0)
            m_grid->MarkPink(check.row, check.column);
        Prompt::Current().Message(check.refusal, QStringLiteral("Chyba"), PromptIcon::Error);
        return false;
    }
    // Warnings need a yes; the dialog title tells the per-source layout from the standard one.
    if (!check.warnings.isEmpty() &&
        !Prompt::Current().Question(check.WarningQuestion(),
                                    layout == PrintLayout::PerSource ? QStringLiteral("EH Tisk")
                                                                     : QStringLiteral("Tisk"),
                                    true, PromptIcon::Warning))
        return false;
    // The large grid is switched back before printing.
    if (m_largeGrid)
        ToggleLargeGrid();
    LockEditor();
    // Without a print callback the print counts as done.
    return !m_print || m_print(Value(), layout);
}

void CertificateEditor::ImportData(ImportSource source) {
    // Workbooks of all three kinds first, so that .ods files show too.
    const QString filter = QStringLiteral("Sešity (*.xls *.xlsx *.ods);;") +
                           (source == ImportSource::Production
                                ? QStringLiteral("Data z výroby (*.XLS*);;Všechny soubory (*.*)")
                                : QStringLiteral("Data E + H z výroby (*.XLS*);;Všechny soubory (*.*)"));
    const QString path = Prompt::Current().OpenFileName(
        QStringLiteral("Načtení dat z výroby ve formátu MS Excel"), m_settings.productionDataFolder, filter);
    if (!m_import)
        return;
    Certificate value = Value();
    // The import edits a copy of the value, which is written back only when the import reports
    // success.
    if (m_import(path, source, value))
        SetValue(value);
}
