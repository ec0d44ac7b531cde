/*
 * Builds the demo program folder with CreateDemoFolder in temporary folders and runs the real
 * editor, catalogue windows, list files, pictures and printing on it. folderOpensWithoutMessages
 * reads its CERTI.INI, opens the editor and catalogue windows, and draws every demo certificate,
 * expecting ScriptedPrompt to record no message. listFilesAndPictures checks the list files
 * against the code that reads them and checks the pictures' proportions.
 * printRefusalsBeforeThePreview sets the demo folder as the program folder, presses print buttons
 * in a MainWindow, and checks which message, answer and status text come before the preview opens.
 */
#include "certificate/ActivityUnit.h"
#include "certificate/ScriptedPrompt.h"
#include "certificate/UnitConversions.h"
#include "config/AppPaths.h"
#include "config/CertiIni.h"
#include "demo/DemoFolder.h"
#include "document/CertificateLayout.h"
#include "document/IssuerConfig.h"
#include "document/PageContext.h"
#include "gui/catalogues/CustomerCatalogueWindow.h"
#include "gui/catalogues/SourceTypeCatalogueWindow.h"
#include "gui/editor/CertificateEditor.h"
#include "gui/main/MainWindow.h"
#include "gui/main/WindowFactories.h"
#include "gui/widgets/CommandButton.h"
#include "store/ListFile.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

// The demo program folder opens in the real windows without a single message.
class TestDemo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The default locale is set before any window is built, so locale-dependent formatting in them
    // is Czech.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }

    void folderOpensWithoutMessages() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder name holds a space, so every path built from it has to cope with one.
        const QString folder = dir.filePath(QStringLiteral("program folder"));
        QString error;
        QVERIFY2(CreateDemoFolder(folder, error), qPrintable(error));
        // A second call on the same folder must fail and leave the folder as it is.
        QVERIFY(!CreateDemoFolder(folder, error)); // never overwrites a laid-out folder

        const Result<AppPathValues> read = CertiIni::Read(folder + QStringLiteral("/CERTI.INI"));
        QVERIFY(read);
        const AppPathValues& paths = read.value;
        // None of the kCount paths is empty, and each one exists on disk.
        QVERIFY(!paths.AnyEmpty());
        for (int i = 0; i < AppPathValues::kCount; ++i)
            QVERIFY2(QFileInfo::exists(paths.At(i)), qPrintable(paths.At(i)));

        ScriptedPrompt prompt;
        CertificateEditor::Settings settings;
        settings.certificatesDatabase = paths.certificatesDatabase;
        settings.sourceTypesDatabase = paths.sourceTypesDatabase;
        settings.productionDataFolder = paths.productionDataFolder;
        settings.filesFolder = paths.filesFolder;
        CertificateEditor editor(settings);
        // The demo data hold seven certificates.
        QCOMPARE(editor.RecordCountLabel()->text(), QStringLiteral("Počet záznamů :7"));
        const Certificate shown = editor.Value();
        QCOMPARE(shown.nuclide, QStringLiteral("Kr-85"));
        // Saved as the program saves: the high-activity sources carry the HASS sentence.
        const QString hass =
            QStringLiteral("Source is classified as high activity sealed radioactive source (HASS)");
        QVERIFY2(shown.note.startsWith(hass), qPrintable(shown.note));
        // Row 2 is a high-activity source carrying the HASS sentence, and row 0 has none.
        editor.SelectListRow(2);
        QCOMPARE(editor.Value().nuclide, QStringLiteral("Co-60"));
        QVERIFY(editor.Value().note.startsWith(hass));
        editor.SelectListRow(0);
        QVERIFY(!editor.Value().note.contains(hass));
        // A type without subtype, repaired when the catalogue window loads.
        QVERIFY(editor.SourceTypeList()->findText(QStringLiteral("AMN.9 -> ?")) > 0);

        // The first window still lists the unrepaired "AMN.9 -> ?"; loading it repairs the stored
        // data, so a second window made after it shows "AMN.9 ->  NONE" with two spaces. The order
        // of construction matters.
        SourceTypeCatalogueWindow types(paths.sourceTypesDatabase, paths.filesFolder);
        QVERIFY(types.EntryList()->findItems(QStringLiteral("AMN.9 -> ?"), Qt::MatchExactly).size() == 1);
        SourceTypeCatalogueWindow reloaded(paths.sourceTypesDatabase, paths.filesFolder);
        QVERIFY(reloaded.EntryList()->findItems(QStringLiteral("AMN.9 ->  NONE"), Qt::MatchExactly).size() ==
                1);
        CustomerCatalogueWindow customers(paths.sourceTypesDatabase, paths.filesFolder);
        QVERIFY(types.EntryList()->count() >= 12);
        QVERIFY(customers.CustomerList()->count() >= 7);
        QVERIFY(types.NuclideList()->count() > 1);
        QCOMPARE(prompt.Shown().size(), 0);

        // Every demo certificate draws completely: pictures and issuer data are all there.
        DocumentSettings document;
        document.filesFolder = paths.filesFolder;
        // Issuer data are read from the files folder into `document`; the demo has four
        // signatories.
        QVERIFY(IssuerConfig::Apply(paths.filesFolder, document));
        QCOMPARE(document.signatories.size(), 4);
        for (int row = 0; row < editor.ListModel()->rowCount(); ++row) {
            editor.SelectListRow(row);
            const Certificate c = editor.Value();
            // The image surface holds all pages stacked, kSheetHeight times the page count high.
            const int pages = StandardPageCount(c);
            QImage surface;
            PageContext context;
            QVERIFY(context.BeginDocument(&surface, false, PageContext::kSheetWidth,
                                          PageContext::kSheetHeight * pages));
            QVERIFY2(Testtext_new(context, c, document, 1, pages), qPrintable(c.number));
        }
        QCOMPARE(prompt.Shown().size(), 0);
    }

    void listFilesAndPictures() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString error;
        QVERIFY2(CreateDemoFolder(dir.path(), error), qPrintable(error));
        const Result<AppPathValues> read = CertiIni::Read(dir.filePath(QStringLiteral("CERTI.INI")));
        QVERIFY(read);
        const AppPathValues& paths = read.value;
        // A trailing slash so file names can be appended directly.
        const QString files = paths.filesFolder + u'/';

        // The first nuclide line stands for no filter, so a search can return to the full list.
        const QStringList nuclides = ReadListFile(files + QStringLiteral("NUKLID.TAB"));
        // value(0) gives an empty string instead of failing when the list is empty.
        QCOMPARE(nuclides.value(0), QStringLiteral("-----"));
        SourceTypeCatalogueWindow types(paths.sourceTypesDatabase, paths.filesFolder);
        QCOMPARE(types.NuclideList()->itemText(0), QStringLiteral("-----"));

        // Every result unit gives a readable result, the split ninth entry too.
        const QStringList units = ReadListFile(files + QStringLiteral("UNIT.Tab"));
        // At least nine entries are needed, because position 8 is checked on its own.
        QVERIFY(units.size() >= 9);
        for (int position = 0; position < units.size(); ++position) {
            // Each unit is applied to the single value "1.23" at its position; position 8 gives
            // "cca 1.23 GBq", and every other position gives "1.23 " plus the unit, which must be
            // a known activity unit.
            const QString result =
                AppendResultUnit({QStringLiteral("1.23")}, units.at(position), position).value(0);
            if (position == 8) {
                QCOMPARE(result, QStringLiteral("cca 1.23 GBq"));
            } else {
                QVERIFY2(ActivityUnitIndex(units.at(position)) >= 0, qPrintable(units.at(position)));
                QCOMPARE(result, QStringLiteral("1.23 ") + units.at(position));
            }
        }

        // Pictures in the proportions of the sealed certificate's boxes (width, height in mm).
        struct Box {
            const char* file;
            double width;
            double height;
        };
        // Box sizes in millimetres; e.g. 62 by 17 is a ratio of about 3.65, so a 620x170 picture
        // passes.
        const Box boxes[] = {{"LOGO/logo.jpg", 62, 17},       {"LOGO/logo01.jpg", 15, 13},
                             {"LOGO/logo02.jpg", 17, 14},     {"PODPISY/podpis1.png", 30, 10},
                             {"PODPISY/podpis2.png", 32, 10}, {"PODPISY/podpis3.png", 22.2, 9}};
        for (const Box& box : boxes) {
            const QImage picture(files + QLatin1String(box.file));
            QVERIFY2(!picture.isNull(), box.file);
            const double ratio = double(picture.width()) / picture.height();
            // The picture's ratio may differ from the box's by less than 1 %.
            QVERIFY2(qAbs(ratio / (box.width / box.height) - 1) < 0.01, box.file);
        }
    }

    // "EH Tisk" of a certificate without customer data is refused before the preview opens, and a
    // note longer than the certificate prints is told first.
    void printRefusalsBeforeThePreview() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("program"));
        QString error;
        QVERIFY2(CreateDemoFolder(folder, error), qPrintable(error));
        // Sets the global program folder and reads its CERTI.INI so the windows built by
        // MainWindow find the demo data.
        AppPaths::SetProgramFolder(folder);
        const Status read = AppPaths::ReadCertiIni();
        QVERIFY2(read, qPrintable(read.error));
        ScriptedPrompt prompt;
        MainWindow frame;
        RegisterProgramWindows(frame);
        frame.show();
        auto* editor = qobject_cast<CertificateEditor*>(frame.LoadWindow(WindowKind::CertificateEditor));
        QVERIFY(editor);
        QStringList status;
        // Collects each status text; "Hotovo..." marks a finished print run.
        editor->SetStatusHook([&status](const QString& text) { status << text; });
        // Certificate numbers end with the two-digit year of today, e.g. "0001" followed by the
        // year.
        const QString yy = QDate::currentDate().toString(QStringLiteral("yy"));
        // Walks the rows until number plus year match, leaving that row selected; returns false
        // when none matches.
        auto select = [&](const QString& number) {
            for (int row = 0; row < editor->ListModel()->rowCount(); ++row) {
                editor->SelectListRow(row);
                if (editor->Value().number + editor->Value().numberYear == number)
                    return true;
            }
            return false;
        };
        // Clicks the editor's command button at the given index.
        auto press = [&](int index) { QTest::mouseClick(editor->CommandButtonAt(index), Qt::LeftButton); };

        QVERIFY(select(QStringLiteral("0001") + yy));
        // The certificate lacks customer data: exactly one message, no preview and no completion
        // status.
        press(9);
        QCOMPARE(prompt.Shown().size(), 1);
        QVERIFY2(prompt.Shown().at(0).message.text.contains(QStringLiteral("nemá data zákazníka")),
                 qPrintable(prompt.Shown().at(0).message.text));
        QVERIFY(!frame.LoadedWindow(WindowKind::Preview));
        QVERIFY(!status.contains(QStringLiteral("Hotovo...")));

        // Seven note lines: the question says which lines stay off; No keeps the preview closed.
        prompt.Clear();
        // Both the recorded messages and the status texts are cleared, so the counts below cover
        // only this step.
        status.clear();
        Certificate value = editor->Value();
        value.note = QStringLiteral("1\n2\n3\n4\n5\n6\n7");
        editor->SetValue(value);
        // The answer is set before the press, so the question gets No and the preview stays
        // closed.
        prompt.Answer(PromptAnswer::No);
        press(8);
        QCOMPARE(prompt.Shown().size(), 1);
        QVERIFY(prompt.Shown().at(0).message.text.startsWith(QStringLiteral("Poznámka má 7 řádků")));
        QVERIFY(!frame.LoadedWindow(WindowKind::Preview));
        QVERIFY(!status.contains(QStringLiteral("Hotovo...")));
        // With Yes the same press opens the preview and ends with the completion status.
        prompt.Answer(PromptAnswer::Yes);
        press(8);
        QVERIFY(frame.LoadedWindow(WindowKind::Preview));
        QCOMPARE(status.last(), QStringLiteral("Hotovo..."));
    }
};

QTEST_MAIN(TestDemo)
#include "tst_demo.moc"
