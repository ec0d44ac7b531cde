/*
 * Runs the real main window with the real certificate editor and the source-type and customer
 * catalogues, on databases created in a temporary folder that holds one stored certificate. It
 * checks how New and Edit mode disable the catalogues and the system menu. Frame builds the
 * databases, registers the window factories and a lock hook, and shows the window. Tests open
 * windows through toolbar actions and press editor command buttons by index. Windows are closed
 * through the real title-bar close box, located via the style, so the editor's own close handling
 * and its question are exercised, with a ScriptedPrompt giving the answers.
 */
#include "certificate/ScriptedPrompt.h"
#include "gui/catalogues/CustomerCatalogueWindow.h"
#include "gui/catalogues/SourceTypeCatalogueWindow.h"
#include "gui/editor/CertificateEditor.h"
#include "gui/main/MainWindow.h"
#include "gui/widgets/ChildWindowFrame.h"
#include "gui/widgets/CommandButton.h"
#include "store/CertificateStore.h"
#include "store/DatabaseCreation.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The main window with the real editor and catalogue windows on databases in a temporary folder.
struct Frame {
    // Declared first so it is destroyed after frame, while the windows may still hold its database
    // files open.
    QTemporaryDir dir;
    // Read by every editor and catalogue the factories create; the factories reach it through
    // this.
    CertificateEditor::Settings settings;
    std::unique_ptr<MainWindow> frame;

    explicit Frame(bool administrator = false) {
        settings.administrator = administrator;
        settings.certificatesDatabase = dir.filePath(QStringLiteral("CERTIFIKATY.MDB"));
        settings.sourceTypesDatabase = dir.filePath(QStringLiteral("TYPE_of_SOURCE.MDB"));
        settings.filesFolder = dir.path();
        DatabaseCreation::CreateCertificatesDatabase(settings.certificatesDatabase);
        DatabaseCreation::CreateSourceTypesDatabase(settings.sourceTypesDatabase);
        {
            Database db;
            db.Open(settings.certificatesDatabase);
            // The one stored certificate, number 000124, has no order text;
            // editorCloseBoxDuringEditAsks relies on that to see its change discarded.
            CertificateRecord r;
            r.ID = r.ID_m = 1;
            r.P_Number = QStringLiteral("000124");
            r.P_date = QStringLiteral("15.03.24");
            r.P_S_CO = 1;
            r.P_Count = 1;
            CertificateStore(db).Insert(r);
        }
        frame = std::make_unique<MainWindow>();
        frame->SetWindowFactory(WindowKind::CertificateEditor, [this](MainWindow&) -> QWidget* {
            auto* editor = new CertificateEditor(settings);
            editor->SetStatusHook([](const QString&) {});
            return editor;
        });
        frame->SetWindowFactory(WindowKind::SourceTypes, [this](MainWindow&) -> QWidget* {
            return new SourceTypeCatalogueWindow(settings.sourceTypesDatabase, settings.filesFolder);
        });
        frame->SetWindowFactory(WindowKind::Customers, [this](MainWindow&) -> QWidget* {
            return new CustomerCatalogueWindow(settings.sourceTypesDatabase, settings.filesFolder);
        });
        // Called with the editor window; only an editor in View mode is locked, so one in New or
        // Edit mode is left alone.
        frame->SetLockEditorHook([](QWidget* window) {
            auto* editor = qobject_cast<CertificateEditor*>(window);
            if (editor && editor->Mode() == EditorMode::View)
                editor->LockEditor();
        });
        // Quit does nothing here, so triggering exit can't end the test run.
        frame->SetQuitHandler([] {});
        frame->resize(1400, 900);
        frame->show();
    }
    CertificateEditor* Editor() const {
        return qobject_cast<CertificateEditor*>(frame->LoadedWindow(WindowKind::CertificateEditor));
    }
    void Toolbar(const char* key) const {
        // Toolbar actions are named "tb_" plus the key; for example, "typ" gives "tb_typ", which
        // opens the source-type catalogue.
        frame->Action(QStringLiteral("tb_") + QString::fromLatin1(key))->trigger();
    }
    // Index 0 is "Nový" in View mode and "Zpět NEW" in New mode; index 1 is "Změnit".
    void Press(int index) const { QTest::mouseClick(Editor()->CommandButtonAt(index), Qt::LeftButton); }
};

// Clicks the close box in the title bar of a window inside the main window.
void ClickCloseBox(QMdiSubWindow* sub) {
    QTest::qWait(20); // the window takes its final place first
    // Fills the title-bar option as the subwindow does when it paints, so the style reports the
    // close button where it is really drawn.
    QStyleOptionTitleBar option;
    option.initFrom(sub);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = sub->windowFlags();
    option.titleBarState = int(sub->windowState());
    option.text = sub->windowTitle();
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub);
    const int border = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    // The rectangle excludes the frame border. For example, with a border of 4, a width of 400 and
    // a title height of 24, it is (4, 4, 392, 20).
    option.rect = QRect(border, border, sub->width() - 2 * border, height - border);
    const QRect box =
        sub->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, sub);
    QVERIFY(box.isValid());
    // The title bar finds its button under the pointer when the pointer moves onto it.
    QTest::mouseMove(sub, sub->rect().center());
    QTest::mouseMove(sub, box.center());
    QTest::mouseClick(sub, Qt::LeftButton, {}, box.center());
}

// Finds the window's own "Zavřít" command button by its text; returns null if there is none.
CommandButton* CloseButton(QWidget* window) {
    for (CommandButton* button : window->findChildren<CommandButton*>()) {
        if (button->text() == QStringLiteral("Zavřít"))
            return button;
    }
    return nullptr;
}

} // namespace

// The editor and the catalogue windows inside the main window: New and Edit mode hold the
// catalogues and the menu, whatever way a window is closed or opened.
class TestEditorInFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void catalogueOpenedDuringEditIsDisabled();
    void closeButtonMinimisesCatalogues();
    void editorCloseBoxDuringNewAsks();
    void editorCloseBoxDuringEditAsks();
};

void TestEditorInFrame::catalogueOpenedDuringEditIsDisabled() {
    ScriptedPrompt prompt;
    Frame f;
    QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
    f.Toolbar("typ");
    f.Toolbar("cus");
    f.Toolbar("cert");
    // Both catalogues are opened before the editor enters New mode, so the test covers windows
    // that were already open when the mode changed.
    f.Press(0); // "Nový"
    QCOMPARE(f.Editor()->Mode(), EditorMode::New);
    for (const WindowKind kind : {WindowKind::SourceTypes, WindowKind::Customers}) {
        QVERIFY(!f.frame->LoadedWindow(kind)->isEnabled());
        QMdiSubWindow* sub = f.frame->SubWindow(kind);
        // Activated and restored so that its title bar, with the close box, is drawn where
        // ClickCloseBox computes it.
        f.frame->MdiArea()->setActiveSubWindow(sub);
        sub->showNormal();
        ClickCloseBox(sub);
        // Waits because the window is unloaded later from the event loop, not within the click.
        QTRY_VERIFY(!f.frame->LoadedWindow(kind));
    }
    // Brought up again from the toolbar: still unusable while the certificate is new.
    f.Toolbar("typ");
    QVERIFY(!f.frame->LoadedWindow(WindowKind::SourceTypes)->isEnabled());
    f.Toolbar("cus");
    QVERIFY(!f.frame->LoadedWindow(WindowKind::Customers)->isEnabled());
    f.Toolbar("cert");
    f.Press(0); // "Zpět NEW"
    QCOMPARE(f.Editor()->Mode(), EditorMode::View);
    QVERIFY(f.frame->LoadedWindow(WindowKind::SourceTypes)->isEnabled());
    QVERIFY(f.frame->LoadedWindow(WindowKind::Customers)->isEnabled());
    QVERIFY(prompt.Shown().isEmpty());
}

void TestEditorInFrame::closeButtonMinimisesCatalogues() {
    Frame f;
    QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
    for (const char* key : {"typ", "cus"}) {
        f.Toolbar(key);
        const WindowKind kind = qstrcmp(key, "typ") == 0 ? WindowKind::SourceTypes : WindowKind::Customers;
        QMdiSubWindow* sub = f.frame->SubWindow(kind);
        QVERIFY(sub && !sub->isMinimized());
        CommandButton* close = CloseButton(f.frame->LoadedWindow(kind));
        QVERIFY(close && close->isEnabled());
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(sub->isMinimized());
        // Zavřít only minimises the subwindow; the same widget stays loaded inside it.
        QCOMPARE(f.frame->LoadedWindow(kind), WindowInFrame(sub)); // still loaded
    }
}

void TestEditorInFrame::editorCloseBoxDuringNewAsks() {
    ScriptedPrompt prompt;
    Frame f;
    QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
    f.Toolbar("typ");
    f.Toolbar("cert");
    QMdiSubWindow* sub = f.frame->SubWindow(WindowKind::CertificateEditor);
    f.Press(0);
    f.Editor()->OrderField()->setText(QStringLiteral("rozepsáno"));
    // New mode disables the system menu until the certificate is saved or discarded.
    QVERIFY(!f.frame->SystemMenuEnabled());

    // No keeps the editor open with what was typed.
    prompt.Answer(PromptAnswer::No);
    ClickCloseBox(sub);
    QCOMPARE(prompt.MessageTexts(),
             QStringList{QStringLiteral("Nový certifikát není uložen. Chcete ho zahodit a okno zavřít ?")});
    // No is the default answer, so pressing Enter on the question keeps the typed certificate.
    QCOMPARE(prompt.Last()->message.defaultAnswer, PromptAnswer::No);
    QVERIFY(f.Editor());
    QCOMPARE(f.Editor()->Mode(), EditorMode::New);
    QCOMPARE(f.Editor()->OrderField()->text(), QStringLiteral("rozepsáno"));
    QVERIFY(!f.frame->SystemMenuEnabled());

    // Yes discards it as "Zpět NEW" would; menu and catalogues are usable again.
    prompt.Clear();
    prompt.Answer(PromptAnswer::Yes);
    ClickCloseBox(sub);
    // The editor goes away after the click returns, hence the wait.
    QTRY_VERIFY(!f.Editor());
    QVERIFY(f.frame->SystemMenuEnabled());
    QVERIFY(f.frame->Action(QStringLiteral("exit"))->isEnabled());
    QVERIFY(f.frame->LoadedWindow(WindowKind::SourceTypes)->isEnabled());
    QCOMPARE(prompt.Shown().size(), 1);
}

// A change thrown away by the close box leaves the stored certificate as it was.
void TestEditorInFrame::editorCloseBoxDuringEditAsks() {
    ScriptedPrompt prompt;
    // Opened as administrator before "Změnit" is pressed.
    Frame f(true);
    QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
    f.Toolbar("cert");
    QMdiSubWindow* sub = f.frame->SubWindow(WindowKind::CertificateEditor);
    f.Press(1); // "Změnit"
    QCOMPARE(f.Editor()->Mode(), EditorMode::Edit);
    f.Editor()->OrderField()->setText(QStringLiteral("změna"));
    prompt.Answer(PromptAnswer::Yes);
    ClickCloseBox(sub);
    QCOMPARE(
        prompt.MessageTexts(),
        QStringList{QStringLiteral("Změny certifikátu nejsou uloženy. Chcete je zahodit a okno zavřít ?")});
    QTRY_VERIFY(!f.Editor());
    QVERIFY(f.frame->SystemMenuEnabled());
    f.Toolbar("cert");
    QCOMPARE(f.Editor()->Mode(), EditorMode::View);
    // Reopened from the toolbar, the editor shows the stored certificate, so the discarded order
    // text must be gone.
    QVERIFY(f.Editor()->OrderField()->text().isEmpty()); // the stored certificate has no order number
}

QTEST_MAIN(TestEditorInFrame)
#include "tst_editor_in_frame.moc"
