#pragma once

#include "certificate/Certificate.h"
#include "certificate/CertificateListModel.h"
#include "certificate/EditorMode.h"
#include "certificate/PrintCheck.h"
#include "gui/editor/CertificateListView.h"
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/SourceTypeStore.h"

#include <QDate>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTextEdit;
class QRadioButton;
class MeasurementGridView;
class CommandButton;

// The certificate editor "Certifikát - Uzavřené zářiče": the fields of one certificate, the
// measurement grid, the certificate list and the command column with its three modes.
class CertificateEditor : public QWidget {
    Q_OBJECT

public:
    // Where the editor's files are, and the program's mode.
    struct Settings {
        QString certificatesDatabase;
        QString sourceTypesDatabase;
        QString productionDataFolder;
        QString filesFolder; // NAMELST.TAB, UNIT.Tab
        bool administrator = false;
    };
    enum class PrintLayout { Standard, PerSource };   // "Tisk", "EH Tisk"
    enum class ImportSource { Production, Customer }; // "Data", "EH Data"

    using TodayFunction = std::function<QDate()>;
    using StatusHook = std::function<void(const QString& text)>;
    // False when the document was refused (the hook has said why).
    using PrintHook = std::function<bool(const Certificate& certificate, PrintLayout layout)>;
    // The checks before "Tisk" and "EH Tisk" (the lower layer's, shared by every printing route);
    // without it only the test dates are checked.
    using PrintCheckHook = std::function<PrintCheck(const Certificate& certificate, PrintLayout layout)>;
    using LabelsHook = std::function<void(const Certificate& certificate)>;
    using SearchHook = std::function<void()>;
    // Fills the certificate from the chosen file (empty when the dialog was cancelled); returns
    // true when it changed the certificate.
    using ImportHook =
        std::function<bool(const QString& path, ImportSource source, Certificate& certificate)>;

    explicit CertificateEditor(const Settings& settings, QWidget* parent = nullptr);
    ~CertificateEditor() override;

    // Hooks to the other windows and checks.
    void SetTodayFunction(TodayFunction today) { m_today = std::move(today); }
    void SetStatusHook(StatusHook hook) { m_status = std::move(hook); }
    void SetPrintHook(PrintHook hook) { m_print = std::move(hook); }
    void SetPrintCheckHook(PrintCheckHook hook) { m_printCheck = std::move(hook); }
    void SetLabelsHook(LabelsHook hook) { m_labels = std::move(hook); }
    void SetSearchHook(SearchHook hook) { m_search = std::move(hook); }
    void SetImportHook(ImportHook hook) { m_import = std::move(hook); }

    // The shown certificate as a value, and showing a value.
    Certificate Value() const;
    void SetValue(const Certificate& certificate);

    // Record operations.
    void LoadCertificate(const CertificateRecord& record);
    void ClearEditor();
    void LockEditor();
    void UnlockEditor();
    // Re-reads the certificates in ID_m order and lists those of kind 0 or 1; padShortNumbers
    // first writes numbers shorter than six characters back with leading zeros.
    // False when the table could not be read (said in a message; the list stays as it was).
    bool RebuildCertificateList(bool padShortNumbers);
    // The same after this window stored (added) or deleted a certificate: the list is updated in
    // place when nothing else changed the file since it was read.
    bool RebuildCertificateList(bool padShortNumbers, qint64 storedRowId, qint64 deletedRowId);
    // Loads the certificate of a list row (as selecting it does) and remembers the row.
    void SelectListRow(int row);

    // Commands of the command strip by index (as pressing the button).
    void RunCommand(int index);
    EditorMode Mode() const { return m_mode; }
    // Applies the source type text already in the value, as choosing it in the editor would
    // (only while a new certificate is created); the imports call it. Returns whether it applied.
    bool ApplySourceTypeTo(Certificate& value, bool typed);
    bool IsAdministrator() const { return m_settings.administrator; }
    int RememberedPosition() const { return m_rememberedPosition; }
    QDate Today() const { return m_today ? m_today() : QDate::currentDate(); }

    // Quick search and query search: show found certificates, or one by its number.
    void ShowSearchResults(std::vector<CertificateListEntry> entries);
    void ShowAllCertificates();
    bool ShowCertificateNumber(const QString& number);

    // Why the window could not read its databases when it opened; empty when it could (a missing
    // file is no problem: the editor starts empty).
    QString OpeningProblem() const;

    // The large grid: caption band moved up, header fields hidden, list one line high.
    void ToggleLargeGrid();
    bool IsLargeGrid() const { return m_largeGrid; }
    void ToggleCustomerPanel();

    // Parts the hooks and tests use.
    Database& CertificatesDb() { return m_certificatesDb; }
    Database& SourceTypesDb() { return m_sourceTypesDb; }
    CertificateStore& Certificates() { return m_store; }
    const std::optional<CertificateRecord>& CurrentRecord() const { return m_currentRecord; }
    MeasurementGridView* Grid() const { return m_grid; }
    CommandButton* CommandButtonAt(int index) const;
    CertificateListView* CertificateList() const { return m_list; }
    CertificateListModel* ListModel() const { return m_listModel; }
    QLabel* RecordCountLabel() const { return m_countLabel; }
    QLabel* RecordNumberDisplay() const { return m_recordNumber; }
    QLabel* EquivalentDisplay() const { return m_equivalent; }
    QLabel* NumberLabel() const { return m_numberLabel; }
    QLineEdit* NumberField() const { return m_number; }
    QLineEdit* YearField() const { return m_year; }
    QLineEdit* OrderField() const { return m_order; }
    QComboBox* SourceTypeList() const { return m_sourceType; }
    QComboBox* CustomerList() const { return m_customer; }
    QComboBox* SignatoryList() const { return m_signatory; }
    QComboBox* ActivityUnitList() const { return m_activityUnit; }
    QRadioButton* SealedOption() const { return m_sealedOption; }
    QRadioButton* UnsealedOption() const { return m_unsealedOption; }
    QCheckBox* TwoRowSwitch() const { return m_twoRow; }
    QLineEdit* SealedCountField() const { return m_sealedCount; }
    QFrame* SealedPanel() const { return m_sealedPanel; }
    QFrame* UnsealedPanel() const { return m_unsealedPanel; }
    QFrame* CustomerPanel() const { return m_customerPanel; }
    QTextEdit* NoteField() const { return m_note; }
    QLineEdit* Field(const QString& name) const; // by object name

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close box while a certificate is being created or changed asks before the typed
    // certificate is thrown away; a closed editor leaves the menu and catalogues usable.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildFields();
    void BuildPanels();
    void BuildCommands();
    void FillLists(const QString& customerSeparator);
    void OpenDatabases();
    void LayoutWindow();
    void ApplyKindLayout();
    void UpdateEquivalent();
    void SetMode(EditorMode mode);
    void SetFieldsEditable(bool editable);
    void SetCatalogueWindowsEnabled(bool enabled);
    void ShowRecordCount();
    // After the last certificate is gone: an empty editor, nothing left to change or print.
    void ShowNoCertificate();
    void Status(const QString& text);
    // False when the certificates could not be read: the list stays as it was and the reason is
    // kept for ReportReadFailure.
    bool ReadRecordSet(bool knownKindsOnly);
    void ReportReadFailure();
    bool UpdateRecordSet(const std::vector<PaddedNumber>& padded, qint64 storedRowId, qint64 deletedRowId);
    // Whether the list holds the whole table as it is now (nothing else wrote since it was read).
    bool ListIsCurrent();
    void ShowListEntry(int row);
    void ShowLastRecord();

    // False when no new certificate could be started (the reason was shown).
    bool NewCertificate();
    void ChangeCertificate();
    void CancelEditing();
    void SaveCertificate();
    void ApplySourceType(bool typed);
    void ApplyTypeTexts(bool czech);
    // Both return false when the command stopped early.
    bool DeleteCertificate();
    bool PrintCertificate(PrintLayout layout);
    void ImportData(ImportSource source);

    Settings m_settings;
    Database m_certificatesDb;
    Database m_sourceTypesDb;
    CertificateStore m_store;
    SourceTypeStore m_sourceTypes;
    std::optional<CertificateRecord> m_currentRecord;
    int m_recordSetCount = 0;
    // The file's change mark when the list was read whole; empty when it holds search results.
    std::optional<qint64> m_listMark;
    EditorMode m_mode = EditorMode::View;
    int m_rememberedPosition = 0;
    bool m_largeGrid = false;
    int m_filling = 0;        // showing a value: field reactions stay quiet
    QString m_noteAccepted;   // the note before the last keystroke, for its length limit
    QString m_finishedNotice; // said after "Hotovo..." when a command has finished
    QString m_readFailure;    // why the last read of the list failed

    TodayFunction m_today;
    StatusHook m_status;
    PrintHook m_print;
    PrintCheckHook m_printCheck;
    LabelsHook m_labels;
    SearchHook m_search;
    ImportHook m_import;

    // Header
    QWidget* m_strip = nullptr;
    QLabel* m_numberLabel = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_year = nullptr;
    QLabel* m_recordNumber = nullptr;
    QLabel* m_creationDate = nullptr;
    QLabel* m_yearDisplay = nullptr;
    QLineEdit* m_order = nullptr;
    QComboBox* m_customer = nullptr;
    QComboBox* m_sourceType = nullptr;
    std::array<QLabel*, 2> m_languagePictures{};
    QRadioButton* m_sealedOption = nullptr;
    QRadioButton* m_unsealedOption = nullptr;
    QLineEdit* m_iso = nullptr;
    QLineEdit* m_nuclide = nullptr;
    QLineEdit* m_activity = nullptr;
    QComboBox* m_activityUnit = nullptr;
    QLabel* m_equivalent = nullptr;
    QLineEdit* m_tolerance = nullptr;
    QTextEdit* m_note = nullptr;
    QLineEdit* m_issueDate = nullptr;
    QComboBox* m_signatory = nullptr;
    QLabel* m_countLabel = nullptr;
    std::map<QWidget*, QLabel*> m_labelsOf; // field -> its label, hidden together
    QList<QWidget*> m_rowWidgets;           // widgets laid out in header rows

    // Panels
    QFrame* m_sealedPanel = nullptr;
    QLineEdit* m_sealedCount = nullptr;
    QCheckBox* m_twoRow = nullptr;
    QLineEdit* m_workingLife = nullptr;
    QLineEdit* m_chemicalForm = nullptr;
    QLineEdit* m_physicalForm = nullptr;
    QLineEdit* m_dimension = nullptr;
    QLineEdit* m_sealingTechnique = nullptr;
    QFrame* m_unsealedPanel = nullptr;
    QLineEdit* m_unsealedCount = nullptr;
    std::array<QLineEdit*, kUnsealedFieldCount> m_unsealedFields{};
    QFrame* m_customerPanel = nullptr;
    std::array<QLineEdit*, kTagCount> m_tagFields{};
    std::array<QLineEdit*, kTagCount> m_derivedFields{};
    bool m_sealedPanelShown = true;

    // List, grid, commands
    CertificateListView* m_list = nullptr;
    CertificateListModel* m_listModel = nullptr;
    MeasurementGridView* m_grid = nullptr;
    std::array<CommandButton*, 13> m_commands{};
};
