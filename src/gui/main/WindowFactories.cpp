/*
 * Registers, on the main window, the factory for each window kind the program uses and the hook
 * that locks the editor. The factories wire the windows to each other through the frame. The
 * certificate editor's hooks open the preview, the label window and the quick search, and run the
 * imports. The query window shows a certificate in the editor. Every factory reads its paths from
 * AppPaths when it runs, so a window loaded after the paths dialog uses the new locations.
 */
#include "gui/main/WindowFactories.h"

#include "certificate/Prompt.h"
#include "config/AdminMode.h"
#include "config/AppPaths.h"
#include "config/CertificateColour.h"
#include "document/CertificateLayout.h"
#include "document/IssuerConfig.h"
#include "document/PerSourceLayout.h"
#include "document/PrintChecks.h"
#include "gui/catalogues/CustomerCatalogueWindow.h"
#include "gui/catalogues/SourceTypeCatalogueWindow.h"
#include "gui/editor/CertificateEditor.h"
#include "gui/main/MainWindow.h"
#include "gui/preview/CertificatePrinting.h"
#include "gui/preview/Preview.h"
#include "gui/preview/PrintingState.h"
#include "gui/reports/ListingWindow.h"
#include "gui/reports/PackageLabelWindow.h"
#include "gui/reports/ReportListingWindow.h"
#include "gui/searches/PeriodExtractDialog.h"
#include "gui/searches/QuerySearchWindow.h"
#include "gui/searches/QuickSearchWindow.h"
#include "gui/widgets/Tones.h"
#include "import/CustomerImport.h"
#include "import/ProductionImport.h"
#include "store/SerialIndex.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace {

// What the certificate pages need from the program's settings.
DocumentSettings DocumentSettingsFor() {
    DocumentSettings settings;
    settings.shade = CertificateColour::Current().ToQColor();
    settings.filesFolder = AppPaths::FilesFolder();
    settings.pdfMode = PrintingState::PdfMode();
    // The files folder is set first because IssuerConfig::Apply takes it as an argument.
    IssuerConfig::Apply(settings.filesFolder, settings);
    return settings;
}

ListingWindowBase::Settings ListingSettings() {
    ListingWindowBase::Settings settings;
    settings.certificatesDatabase = AppPaths::CertificatesDatabase();
    settings.sourceTypesDatabase = AppPaths::SourceTypesDatabase();
    settings.filesFolder = AppPaths::FilesFolder();
    return settings;
}

// Searches act on the editor only while it shows certificates, never over one being written.
bool EditorAcceptsSearch(const CertificateEditor* editor) {
    // A search with no loaded editor does nothing.
    if (!editor)
        return false;
    if (editor->Mode() == EditorMode::View)
        return true;
    // In any mode other than View, the user is asked to save or revert the certificate first, and
    // the search is not applied.
    SetStatusMessage(QStringLiteral("Nejdříve uložte nebo vraťte rozpracovaný certifikát."));
    return false;
}

// The quick search acts on the editor's list and closes with the editor. It is not a child of the
// editor, whose locking makes every field inside it read-only.
void ShowQuickSearch(MainWindow& frame, CertificateEditor* editor) {
    // Only one quick search exists, as a direct child of the frame. A second request brings the
    // existing window forward, keeping the hooks it was created with.
    auto* window = frame.findChild<QuickSearchWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new QuickSearchWindow(AppPaths::CertificatesDatabase(), &frame);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The window is deleted on close, so this connection removes it together with the editor.
        QObject::connect(editor, &QObject::destroyed, window, &QWidget::close);
        // Each hook holds a QPointer to the editor. Once the editor is gone, the hook sees null
        // and EditorAcceptsSearch rejects the search.
        QPointer<CertificateEditor> target(editor);
        window->SetResultsHook([target](std::vector<CertificateListEntry> entries) {
            if (EditorAcceptsSearch(target))
                target->ShowSearchResults(std::move(entries));
        });
        window->SetAllHook([target] {
            if (EditorAcceptsSearch(target))
                target->ShowAllCertificates();
        });
    }
    window->show();
    window->raise();
    window->activateWindow();
}

CertificateEditor* CreateEditor(MainWindow& frame) {
    CertificateEditor::Settings settings;
    settings.certificatesDatabase = AppPaths::CertificatesDatabase();
    settings.sourceTypesDatabase = AppPaths::SourceTypesDatabase();
    settings.productionDataFolder = AppPaths::ProductionDataFolder();
    settings.filesFolder = AppPaths::FilesFolder();
    settings.administrator = AdminMode::Enabled();
    auto* editor = new CertificateEditor(settings);
    editor->SetPrintHook(
        [&frame, editor](const Certificate& certificate, CertificateEditor::PrintLayout layout) {
            const LayoutChoice choice = layout == CertificateEditor::PrintLayout::PerSource
                                            ? LayoutChoice::PerSource
                                            : LayoutChoice::Standard;
            // The preview is loaded through its registered factory. Without one, or when the
            // window is not a Preview, the print hook reports false to the editor.
            auto* preview = qobject_cast<Preview*>(frame.LoadWindow(WindowKind::Preview));
            if (!preview)
                return false;
            // The per-source pages write the source's number into the customer data; the editor keeps it.
            preview->SetSegmentsHook([editor](const TagSegmentList& segments) {
                // The whole certificate is copied, changed in tagSegments only, and written back,
                // so the editor's other data stays as it is.
                Certificate value = editor->Value();
                value.tagSegments = segments;
                editor->SetValue(value);
            });
            preview->Open(certificate, choice, DocumentSettingsFor());
            preview->showMaximized();
            preview->raise();
            preview->activateWindow();
            return true;
        });
    editor->SetPrintCheckHook([](const Certificate& certificate, CertificateEditor::PrintLayout layout) {
        return PrintChecks::Check(certificate, layout == CertificateEditor::PrintLayout::PerSource
                                                   ? LayoutChoice::PerSource
                                                   : LayoutChoice::Standard);
    });
    editor->SetSearchHook([&frame, editor] { ShowQuickSearch(frame, editor); });
    editor->SetImportHook(
        [editor](const QString& path, CertificateEditor::ImportSource source, Certificate& certificate) {
            ImportOptions options;
            // The source type is applied through the editor. The string argument is ignored.
            options.applySourceType = [editor](Certificate& value, const QString&) {
                editor->ApplySourceTypeTo(value, true);
            };
            // Serial numbers already stored are named at import, not only at "Uložit".
            options.findStoredSerials = [editor](const QStringList& serials) {
                // A SerialIndex is built on the editor's certificates database for each lookup.
                return SerialIndex(editor->CertificatesDb()).Find(serials);
            };
            const ImportResult result = source == CertificateEditor::ImportSource::Production
                                            ? ImportProductionData(path, certificate, options)
                                            : ImportCustomerData(path, certificate, options);
            // The beeps the import asks for are played before its result is returned to the
            // editor.
            PlayShortBeeps(result.beeps);
            return result.Imported();
        });
    editor->SetLabelsHook([&frame](const Certificate& certificate) {
        // An open label window only comes to the front; a new one proposes the certificate's values.
        const bool open = frame.LoadedWindow(WindowKind::Labels) != nullptr;
        auto* labels = qobject_cast<PackageLabelWindow*>(frame.LoadWindow(WindowKind::Labels));
        if (!labels)
            return;
        labels->show();
        labels->raise();
        labels->activateWindow();
        if (!open)
            labels->Propose(certificate);
    });
    return editor;
}

} // namespace

void RegisterProgramWindows(MainWindow& frame) {
    frame.SetWindowFactory(WindowKind::CertificateEditor,
                           [](MainWindow& f) -> QWidget* { return CreateEditor(f); });
    frame.SetWindowFactory(WindowKind::SourceTypes, [](MainWindow&) -> QWidget* {
        return new SourceTypeCatalogueWindow(AppPaths::SourceTypesDatabase(), AppPaths::FilesFolder());
    });
    frame.SetWindowFactory(WindowKind::Customers, [](MainWindow&) -> QWidget* {
        return new CustomerCatalogueWindow(AppPaths::SourceTypesDatabase(), AppPaths::FilesFolder());
    });
    frame.SetWindowFactory(WindowKind::List,
                           [](MainWindow&) -> QWidget* { return new ListingWindow(ListingSettings()); });
    frame.SetWindowFactory(WindowKind::Report, [](MainWindow&) -> QWidget* {
        return new ReportListingWindow(ListingSettings());
    });
    frame.SetWindowFactory(WindowKind::Labels, [](MainWindow& f) -> QWidget* {
        PackageLabelWindow::Settings settings;
        settings.filesFolder = AppPaths::FilesFolder();
        settings.pdfFolder = AppPaths::PdfFolder();
        return new PackageLabelWindow(settings, &f);
    });
    frame.SetWindowFactory(WindowKind::Preview, [](MainWindow&) -> QWidget* {
        auto* preview = new Preview;
        // The label pointer is shared between the show and close callbacks. It is a QPointer, so
        // after the label closes and is deleted, the next show creates a new one.
        auto splash = std::make_shared<QPointer<QLabel>>();
        PrintEnvironment environment;
        environment.pdfFolder = [] { return AppPaths::PdfFolder(); };
        environment.showSplash = [splash](const QString& text) {
            // A small topmost window that tells the operator to wait while PDF files are written.
            if (!*splash) {
                *splash = new QLabel;
                (*splash)->setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
                (*splash)->setAttribute(Qt::WA_DeleteOnClose);
                (*splash)->setMargin(24);
            }
            (*splash)->setText(text);
            (*splash)->adjustSize();
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                (*splash)->move(screen->geometry().center() - (*splash)->rect().center());
            (*splash)->show();
            // Pending paint events are processed so the label appears before the long PDF work
            // continues. User input is left queued, so no command can start meanwhile.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        environment.closeSplash = [splash] {
            if (*splash)
                (*splash)->close();
        };
        // The printing object is constructed with the preview and the environment, and the
        // returned pointer is not kept here.
        new CertificatePrinting(preview, environment);
        return preview;
    });
    frame.SetWindowFactory(WindowKind::Query, [](MainWindow& f) -> QWidget* {
        auto* window = new QuerySearchWindow(AppPaths::CertificatesDatabase(),
                                             AppPaths::InProgramFolder(QStringLiteral("\\FIELD.TAB")), &f);
        window->SetShowHook([&f](const QString& number) {
            auto* editor = qobject_cast<CertificateEditor*>(f.LoadedWindow(WindowKind::CertificateEditor));
            // The hook reports false when the editor is not loaded, is not in View mode, or cannot
            // show the number. The && skips the lookup in the first two cases.
            return EditorAcceptsSearch(editor) && editor->ShowCertificateNumber(number);
        });
        return window;
    });
    frame.SetWindowFactory(WindowKind::Period, [](MainWindow& f) -> QWidget* {
        // The folder is ensured before the dialog is created, and its result is not checked here.
        AppPaths::EnsureDatabaseFolder();
        return new PeriodExtractDialog(AppPaths::CertificatesDatabase(), AppPaths::ProgramFolder(), &f);
    });
    frame.SetLockEditorHook([](QWidget* window) {
        // While a certificate is being created or changed the editor stays editable, so that
        // the toolbar never strands typed data in a locked window.
        auto* editor = qobject_cast<CertificateEditor*>(window);
        // A missing editor, or one in another mode, is left as it is.
        if (editor && editor->Mode() == EditorMode::View)
            editor->LockEditor();
    });
}
