/*
 * Registers four named window factories ("cert", "typ", "cus", "preview") and an editor-lock hook
 * on the main frame. The editor factory also gives the editor a print hook and an import hook. The
 * print hook asks the frame for the "preview" window, builds document settings from the current
 * program state and opens the certificate there. The preview factory attaches a
 * CertificatePrinting object whose splash callbacks share one guarded label.
 */
#include "app/ProgramWindows.h"

#include "app/AdminMode.h"
#include "app/AppPaths.h"
#include "app/CertificateColour.h"
#include "app/MDIForm1.h"
#include "app/ProgramState.h"
#include "catalogues/Form2_U.h"
#include "catalogues/Form3.h"
#include "document/CertificateLayout.h"
#include "document/CertificatePrinting.h"
#include "document/IssuerConfig.h"
#include "document/Preview.h"
#include "editor/Form1_U.h"
#include "editor/Tones.h"
#include "import/CustomerImport.h"
#include "import/ProductionImport.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>

namespace {

// What the certificate pages need from the program's settings and the editor's note field.
DocumentSettings DocumentSettingsFor(const Form1_U& editor) {
    DocumentSettings settings;
    settings.shade = CertificateColour::Current().ToQColor();
    settings.filesFolder = AppPaths::FilesFolder();
    settings.pdfMode = ProgramState::PdfMode();
    // Runs after filesFolder is filled in, because it is handed that folder. It changes the
    // settings before the note field is applied.
    IssuerConfig::Apply(settings.filesFolder, settings);
    // Skipped when the editor has no note field.
    if (const QPlainTextEdit* note = editor.NoteField())
        CertificatePrinting::UseNoteField(*note, settings);
    return settings;
}

// The print hook captures the frame by reference, so the frame must outlive the editor and its
// hooks.
Form1_U* CreateEditor(MDIForm1& frame) {
    Form1_U::Settings settings;
    settings.certificatesDatabase = AppPaths::CertificatesDatabase();
    settings.sourceTypesDatabase = AppPaths::SourceTypesDatabase();
    settings.productionDataFolder = AppPaths::ProductionDataFolder();
    settings.filesFolder = AppPaths::FilesFolder();
    settings.administrator = AdminMode::Enabled();
    auto* editor = new Form1_U(settings);
    editor->SetPrintHook([&frame, editor](const Certificate& certificate, Form1_U::PrintLayout layout) {
        // Asks the frame for the window registered as "preview". When that is not a Preview, the
        // print request does nothing.
        auto* preview = qobject_cast<Preview*>(frame.LoadWindow(QStringLiteral("preview")));
        if (!preview)
            return;
        // Maps the editor's layout onto the document's: PerSource stays PerSource, and anything
        // else becomes Standard.
        const LayoutChoice choice =
            layout == Form1_U::PrintLayout::PerSource ? LayoutChoice::PerSource : LayoutChoice::Standard;
        // The per-source pages write the source's number into the customer data; the editor keeps it.
        preview->SetSegmentsHook([editor](const TagSegmentList& segments) {
            // Reads the editor's current value and replaces only its tag segments, so any other
            // fields changed since printing began are kept.
            Certificate value = editor->Value();
            value.tagSegments = segments;
            editor->SetValue(value);
        });
        // The settings are built at print time, so colour, PDF mode and note text are those
        // current when the operator prints.
        preview->Open(certificate, choice, DocumentSettingsFor(*editor));
        preview->showMaximized();
        preview->raise();
        preview->activateWindow();
    });
    editor->SetImportHook(
        [editor](const QString& path, Form1_U::ImportSource source, Certificate& certificate) {
            ImportOptions options;
            // Ignores the callback's text argument and lets the editor apply its source type to
            // the value being imported.
            options.applySourceType = [editor](Certificate& value, const QString&) {
                editor->ApplySourceTypeTo(value, true);
            };
            // Production sources go to the production import, and every other source goes to the
            // customer import.
            const ImportResult result = source == Form1_U::ImportSource::Production
                                            ? ImportProductionData(path, certificate, options)
                                            : ImportCustomerData(path, certificate, options);
            // Plays the beeps the import result asks for, then tells the editor whether anything
            // was imported.
            PlayShortBeeps(result.beeps);
            return result.Imported();
        });
    return editor;
}

} // namespace

void RegisterProgramWindows(MDIForm1& frame) {
    // Each factory is called with the frame. The catalogue windows receive the database and files
    // paths as they stand when the window is created.
    frame.SetWindowFactory(QStringLiteral("cert"), [](MDIForm1& f) -> QWidget* { return CreateEditor(f); });
    frame.SetWindowFactory(QStringLiteral("typ"), [](MDIForm1&) -> QWidget* {
        return new Form2_U(AppPaths::SourceTypesDatabase(), AppPaths::FilesFolder());
    });
    frame.SetWindowFactory(QStringLiteral("cus"), [](MDIForm1&) -> QWidget* {
        return new Form3(AppPaths::SourceTypesDatabase(), AppPaths::FilesFolder());
    });
    frame.SetWindowFactory(QStringLiteral("preview"), [](MDIForm1&) -> QWidget* {
        auto* preview = new Preview;
        // Shared by both splash callbacks. The label deletes itself on close, and the guarded
        // pointer then turns null, so the next showSplash builds a fresh label.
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
            // Lets pending paint events run, but not user input, so the label appears before the
            // long PDF work holds the event loop.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        environment.closeSplash = [splash] {
            if (*splash)
                (*splash)->close();
        };
        // Joins printing to the new preview with the PDF folder and splash callbacks. The pointer
        // is not kept here.
        new CertificatePrinting(preview, environment);
        return preview;
    });
    frame.SetLockEditorHook([](QWidget* window) {
        // While a certificate is being created or changed the editor stays editable, so that
        // the toolbar never strands typed data in a locked window.
        auto* editor = qobject_cast<Form1_U*>(window);
        // Windows that are not the certificate editor are left as they are.
        if (editor && editor->Mode() == EditorMode::View)
            editor->LockEditor();
    });
}
