/*
 * Renders the user manual's pictures by driving the real program offscreen on demo data. A demo
 * program folder is laid out inside a temporary directory, the config home and program folder are
 * pointed at it, and its CERTI.INI is read before any window exists. The main frame is then built
 * with the program's windows registered and walked through toolbar commands and button clicks, and
 * each step's window is grabbed into a PNG in the output folder. Every save result is folded into
 * one flag, so each picture is still attempted after a failure, and the exit code is 1 if any was
 * missing.
 */
#include "certificate/EditorMode.h"
#include "certificate/ScriptedPrompt.h"
#include "config/AppPaths.h"
#include "demo/DemoFolder.h"
#include "gui/editor/CertificateEditor.h"
#include "gui/main/MainWindow.h"
#include "gui/main/WindowFactories.h"
#include "gui/reports/PackageLabelWindow.h"
#include "gui/reports/ReportListingWindow.h"
#include "gui/widgets/CommandButton.h"
#include "gui/widgets/CzechTranslations.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLocale>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

namespace {

// Lets pending paint and layout events run for about 100 ms (five rounds of 20 ms), so a grab
// shows the window as it finally looks.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
}

// False when the window is null or the file cannot be written; the image format follows the name's
// extension.
bool Save(QWidget* window, const QString& folder, const QString& name) {
    Settle();
    return window && window->grab().save(QDir(folder).filePath(name));
}

} // namespace

// telvar-manual-pictures FOLDER: the pictures of the user manual, the program's windows on the
// demo data, rendered offscreen into FOLDER (data/manual/obrazky).
int main(int argc, char* argv[]) {
    // Must be set before QApplication is constructed, because the platform plugin is chosen then;
    // this lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CzechSystemLocale czechLocale;
    QApplication app(argc, argv);
    czechLocale.Apply();
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    InstallCzechTranslations(app);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: telvar-manual-pictures FOLDER\n";
        return 2;
    }
    const QString out = args.at(1);
    QDir().mkpath(out);
    // The temporary directory, and the demo folder and settings inside it, are removed when main
    // returns.
    QTemporaryDir work;
    QString error;
    if (!CreateDemoFolder(work.filePath(QStringLiteral("program")), error)) {
        err << "telvar-manual-pictures: " << error << "\n";
        return 1;
    }
    // Settings written during the run go under the temporary directory instead of the user's own
    // configuration.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.filePath(QStringLiteral("config"))));
    AppPaths::SetProgramFolder(work.filePath(QStringLiteral("program")));
    if (!AppPaths::ReadCertiIni()) {
        err << "telvar-manual-pictures: CERTI.INI\n";
        return 1;
    }
    // No message box may wait for an answer here.
    ScriptedPrompt prompt;

    MainWindow frame;
    RegisterProgramWindows(frame);
    frame.resize(1280, 800);
    frame.show();
    frame.ShowWindow(WindowKind::CertificateEditor, MainWindow::WindowSize::Maximized);
    frame.LockEditor();
    auto* editor = qobject_cast<CertificateEditor*>(frame.LoadedWindow(WindowKind::CertificateEditor));
    // Save is called before the && so a previous failure never skips this picture.
    bool saved = Save(&frame, out, QStringLiteral("hlavni-okno.png"));
    saved = Save(editor, out, QStringLiteral("editor.png")) && saved;

    // The toolbar command minimises the toolbar windows and shows the source types window; the
    // editor is maximised again afterwards so later grabs have it behind them.
    frame.ToolbarCommand(QStringLiteral("typ"));
    saved = Save(frame.SubWindow(WindowKind::SourceTypes), out, QStringLiteral("typ-zarice.png")) && saved;
    frame.ShowWindow(WindowKind::CertificateEditor, MainWindow::WindowSize::Maximized);

    auto* report = qobject_cast<ReportListingWindow*>(
        frame.ShowWindow(WindowKind::Report, MainWindow::WindowSize::Maximized));
    if (report) {
        // The report covers 1 January of the current year up to today.
        report->FromDate()->setDate(QDate(QDate::currentDate().year(), 1, 1));
        report->ToDate()->setDate(QDate::currentDate());
        report->ListButton()->click();
        saved = Save(&frame, out, QStringLiteral("vypis-hlaseni.png")) && saved;
        report->CloseButton()->click();
    }

    // The editor's labels and print buttons open the labels window and the preview; each is
    // grabbed, then closed so it does not show in the next picture.
    if (editor) {
        editor->CommandButtonAt(EditorModes::kLabels)->click();
        auto* labels = qobject_cast<PackageLabelWindow*>(frame.LoadedWindow(WindowKind::Labels));
        if (labels) {
            labels->FillButton()->click();
            saved = Save(labels, out, QStringLiteral("stitky.png")) && saved;
            labels->close();
        }
        editor->CommandButtonAt(EditorModes::kPrint)->click();
        QWidget* preview = frame.LoadedWindow(WindowKind::Preview);
        if (preview) {
            preview->resize(1000, 760);
            saved = Save(preview, out, QStringLiteral("nahled.png")) && saved;
            preview->close();
        }
    }
    if (!saved) {
        err << "telvar-manual-pictures: not every picture was written\n";
        return 1;
    }
    return 0;
}
