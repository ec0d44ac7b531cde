/*
 * Drives the paths, certificate-colour, administrator-login and about dialogs as a user would,
 * with a ScriptedPrompt answering the message boxes and choosers so each prompt's kind, title,
 * filter and text can be checked. initTestCase points the settings at a temporary config home and
 * a temporary program folder once for the run. init then deletes the user settings file and the
 * paths file and resets the paths, the admin mode and the colour before every test, so no test
 * sees what an earlier one saved. cleanup restores the working folder that the folder-chooser rows
 * move. The server case runs only when a shared test database server can be had.
 */
#include "MainWindowTestSupport.h"

#include "certificate/ScriptedPrompt.h"
#include "config/AdminMode.h"
#include "config/AppPaths.h"
#include "config/CertiIni.h"
#include "config/CertificateColour.h"
#include "config/SettingsStore.h"
#include "gui/main/AboutDialog.h"
#include "gui/main/AdminLoginDialog.h"
#include "gui/main/CertificateColourDialog.h"
#include "gui/main/MainWindow.h"
#include "gui/main/PathsDialog.h"
#include "gui/widgets/CzechTranslations.h"
#include "store/TestServer.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Returns an empty array when the file can't be opened, so a missing file and an empty file read
// alike and a comparison against expected bytes simply fails.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the file opens and every byte is written; a short write counts as a failure.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The five paths in field order: certificates database, source-types database, production folder,
// PDF folder and files folder. The Czech letters check that the Windows-1250 round trip keeps
// them.
const QStringList kValues{"/data/CERTIFIKATY.MDB", "/data/Typy zářičů.MDB", "/data/výroba", "/data/pdf",
                          "/data/files"};
} // namespace

class TestDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void pathsSetRewritesTenLineLayout();
    void pathsFileChooserCancelKeepsFieldAndStornoKeepsFile();
    void pathsFolderChooser_data();
    void pathsFolderChooser();
    void pathsWriteFailureIsReported();
    void pathsServerTriedBeforeSaving();
    void qtFilter();

    void colourSlidersPreviewAndApply();

    void loginWord_data();
    void loginWord();
    void loginWordFromSetting();
    void loginSequenceThroughAboutBox();
    void systemInfoMissing();
    void standardButtonsSpeakCzech();

private:
    QTemporaryDir m_configHome;
    QTemporaryDir m_program;
    // The working folder found at start; pathsFolderChooser changes it, and cleanup returns to it.
    QString m_startFolder;
};

void TestDialogs::initTestCase() {
    QVERIFY(m_configHome.isValid() && m_program.isValid());
    // Set before any test reads settings, so every SettingsStore file of the run lands in the
    // temporary home.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome.path()));
    AppPaths::SetProgramFolder(m_program.path());
    m_startFolder = QDir::currentPath();
}

void TestDialogs::init() {
    // With both files gone and AppPaths cleared, each test starts with no stored paths, no stored
    // login hash or admin flag, a non-administrator and the default colour.
    QFile::remove(SettingsStore::UserFilePath());
    QFile::remove(AppPaths::CertiIniPath());
    AppPaths::Clear();
    AdminMode::SetEnabled(false);
    CertificateColour::Current() = CertificateColour{};
}

void TestDialogs::cleanup() {
    // The folder-chooser rows move into a temporary folder that is deleted when the row ends;
    // returning here keeps later tests out of a removed folder.
    QDir::setCurrent(m_startFolder);
}

void TestDialogs::pathsSetRewritesTenLineLayout() {
    // The values go through the program's own writer once to get their Windows-1250 bytes.
    AppPathValues values;
    for (int i = 0; i < kValues.size(); ++i)
        values.SetAt(i, kValues[i]);
    const QString canonicalPath = m_program.filePath("canonical.ini");
    QVERIFY(CertiIni::Write(canonicalPath, values));
    const QByteArray canonical = ReadFile(canonicalPath);
    const QList<QByteArray> lines = canonical.split('\n');
    QByteArray byHand;
    // Example: for i = 2, lines[5] is the production folder plus CR; chopped(1) drops the CR,
    // giving "[moje 2]\n" followed by the folder and "\n".
    for (int i = 0; i < 5; ++i)
        byHand += "[moje " + QByteArray::number(i) + "]\n" + lines[2 * i + 1].chopped(1) + "\n";
    // Written by hand: other header texts, LF line ends.
    QVERIFY(WriteFile(AppPaths::CertiIniPath(), byHand));

    ScriptedPrompt prompt;
    // The fields are checked straight after construction, so the dialog must read the hand-written
    // file despite its foreign headers and LF line ends.
    PathsDialog dialog;
    for (int i = 0; i < 5; ++i)
        QCOMPARE(dialog.Field(i)->text(), kValues[i]);
    dialog.show();
    // Set must rewrite the file byte for byte in the canonical CRLF layout, load the values into
    // AppPaths and raise no prompt.
    dialog.SetButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(ReadFile(AppPaths::CertiIniPath()), canonical);
    QCOMPARE(AppPaths::Values(), values);
    QVERIFY(prompt.Shown().isEmpty());
}

void TestDialogs::pathsFileChooserCancelKeepsFieldAndStornoKeepsFile() {
    const QByteArray before = "[A]\r\n/x/C.MDB\r\n[B]\r\n/x/T.MDB\r\n[C]\r\n/x\r\n[D]\r\n/x\r\n[E]\r\n/x\r\n";
    QVERIFY(WriteFile(AppPaths::CertiIniPath(), before));
    ScriptedPrompt prompt;
    PathsDialog dialog;
    dialog.show();
    // The answer is queued before the double-click because the chooser is asked during the click
    // and its result is read right after it.
    prompt.AnswerCancel();
    QTest::mouseDClick(dialog.Field(0), Qt::LeftButton);
    QCOMPARE(dialog.Field(0)->text(), QString("/x/C.MDB"));
    const ScriptedPrompt::Record* chooser = prompt.Last();
    QVERIFY(chooser);
    QCOMPARE(chooser->kind, ScriptedPrompt::Kind::OpenFile);
    QCOMPARE(chooser->message.title, QString("Nastavení cesty k databázi certifikátů"));
    QCOMPARE(chooser->filter, QString("Databáze certifikátů (*.MDB);;Všechny soubory (*.*)"));
    // Starts in the folder of the configured file, with no file name filled in.
    QCOMPARE(chooser->detail, QString("/x"));

    prompt.AnswerText("/y/Typy.MDB");
    QTest::mouseDClick(dialog.Field(1), Qt::LeftButton);
    QCOMPARE(dialog.Field(1)->text(), QString("/y/Typy.MDB"));
    QCOMPARE(prompt.Last()->message.title, QString("Nastavení cesty k databázi typů zářičů"));

    // Storno must leave the file and the loaded paths as they were, even though field 1 was
    // changed by the chooser.
    dialog.CancelButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(ReadFile(AppPaths::CertiIniPath()), before);
    QCOMPARE(AppPaths::CertificatesDatabase(), QString("/x/C.MDB"));
}

void TestDialogs::pathsFolderChooser_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("title");
    QTest::newRow("production, chosen") << 2 << true << "Výběr adresáře pro data z výroby";
    QTest::newRow("PDF, chosen") << 3 << true << "Výběr adresáře pro PDF soubory";
    QTest::newRow("files, cancelled") << 4 << false << "Výběr adresáře pro pomocné soubry";
    QTest::newRow("production, cancelled") << 2 << false << "Výběr adresáře pro data z výroby";
}

void TestDialogs::pathsFolderChooser() {
    QFETCH(int, field);
    QFETCH(bool, confirm);
    QFETCH(QString, title);
    QTemporaryDir working;
    QTemporaryDir chosen;
    // Working from a temporary folder lets the last check catch a chooser that changes the working
    // folder; cleanup restores the folder.
    QVERIFY(QDir::setCurrent(working.path()));
    ScriptedPrompt prompt;
    PathsDialog dialog;
    dialog.Field(field)->setText("/old");
    if (confirm)
        prompt.AnswerText(chosen.path());
    else
        prompt.AnswerCancel();
    dialog.ChooseField(field);
    QCOMPARE(prompt.Last()->kind, ScriptedPrompt::Kind::Folder);
    QCOMPARE(prompt.Last()->message.title, title);
    // A confirmed choice fills the field; a cancel leaves it as it was. The working folder stays.
    QCOMPARE(dialog.Field(field)->text(), confirm ? chosen.path() : QString("/old"));
    QCOMPARE(QDir::current().canonicalPath(), QDir(working.path()).canonicalPath());
}

void TestDialogs::pathsWriteFailureIsReported() {
    ScriptedPrompt prompt;
    PathsDialog dialog;
    // These characters have no Windows-1250 bytes, so writing the paths file fails. The test
    // expects one error prompt and no file, yet AppPaths still takes the values.
    dialog.Field(0)->setText(QString::fromUtf8("/data/日本.MDB"));
    dialog.Field(1)->setText("/data/T.MDB");
    dialog.SetButton()->click();
    QCOMPARE(prompt.MessageTexts().size(), 1);
    QCOMPARE(prompt.Last()->message.icon, PromptIcon::Error);
    QVERIFY(!QFile::exists(AppPaths::CertiIniPath()));
    // The values hold for this run.
    QCOMPARE(AppPaths::SourceTypesDatabase(), QString("/data/T.MDB"));
}

// A server URI is connected to before it is saved; one that fails keeps the dialog open.
void TestDialogs::pathsServerTriedBeforeSaving() {
    QString reason;
    TestServer* server = TestServer::Shared(reason);
    // Skips with the server's reason, so machines without a test server report the test as skipped
    // rather than failed.
    if (!server)
        QSKIP(qPrintable(reason));
    const QString good = server->NewDatabase();
    const QString bare = server->NewEmptyDatabase();
    // Field 1 is always the good database, so the certificates URI alone decides each outcome.
    struct Case {
        QString certificates;
        QString expected; // part of the message; empty: saved
    };
    // In order: a password in the user part, a password as a query option, an unreachable socket,
    // an empty database, and a good database that is saved. The saving case must stay last, since
    // once the paths file exists the failing cases' no-file check would trip.
    const Case cases[] = {
        {"postgresql://telvar:tajne@/x?host=/tmp", "nesmí obsahovat heslo"},
        {good + "&sslpassword=tajne", "nesmí obsahovat heslo"},
        {"postgresql://telvar@/x?host=/nonexistent&port=1", "nelze připojit"},
        {bare, "db init"},
        {good, ""},
    };
    for (const Case& c : cases) {
        // A new prompt and dialog for each case, so an earlier case's messages and result don't
        // carry over.
        ScriptedPrompt prompt;
        PathsDialog dialog;
        dialog.Field(0)->setText(c.certificates);
        dialog.Field(1)->setText(good);
        dialog.SetButton()->click();
        if (c.expected.isEmpty()) {
            QVERIFY2(prompt.Shown().isEmpty(), qPrintable(prompt.MessageTexts().join('\n')));
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(AppPaths::CertificatesDatabase(), good);
            continue;
        }
        QCOMPARE(prompt.MessageTexts().size(), 1);
        QVERIFY2(prompt.MessageTexts().constFirst().contains(c.expected),
                 qPrintable(prompt.MessageTexts().constFirst()));
        // The message may quote the URI, but it must not contain the password text.
        QVERIFY(!prompt.MessageTexts().constFirst().contains("tajne"));
        QVERIFY(!QFile::exists(AppPaths::CertiIniPath()));
        // result() is still Rejected because a failed check never accepts the dialog.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
}

void TestDialogs::qtFilter() {
    // A Windows-style "caption|patterns" list becomes Qt's ";;" form, and a caption that already
    // shows its patterns is kept as it stands.
    QCOMPARE(PathsDialog::QtFilter("Databáze certifikátů (*.MDB)|*.MDB|Všechny soubory (*.*)|*.*"),
             QString("Databáze certifikátů (*.MDB);;Všechny soubory (*.*)"));
    // A caption without patterns gets them appended in parentheses, with ";" turned into spaces:
    // "*.jpg;*.png" becomes "(*.jpg *.png)".
    QCOMPARE(PathsDialog::QtFilter("Obrázky|*.jpg;*.png"), QString("Obrázky (*.jpg *.png)"));
}

void TestDialogs::colourSlidersPreviewAndApply() {
    CertificateColour::Current() = {255, 200, 200};
    {
        CertificateColourDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("Barva pozadí certifikátu"));
        QCOMPARE(dialog.PreviewColour(), QColor(255, 200, 200));
        dialog.show();
        dialog.Slider(1)->setFocus();
        QTest::keyClick(dialog.Slider(1), Qt::Key_Home); // by keyboard, as the user would
        // Slider 1 is green: the preview follows the slider at once, and the value box beside it
        // shows 0.
        QCOMPARE(dialog.PreviewColour(), QColor(255, 0, 200));
        QCOMPARE(dialog.ValueBox(1)->text(), QString("0"));
        QCOMPARE(dialog.ValueBox(0)->text(), QString("255"));
        QCOMPARE(CertificateColour::Current(), (CertificateColour{255, 200, 200})); // not yet applied
        // Set applies the sliders and keeps the dialog open; the later move of slider 2 to 10 is
        // discarded by Close.
        dialog.SetButton()->click();
        QVERIFY(dialog.isVisible());
        dialog.Slider(2)->setValue(10); // moved but not applied
        dialog.CloseButton()->click();
        QVERIFY(!dialog.isVisible());
    }
    // Only the colour applied by Set survives, and a new dialog starts its sliders and preview
    // from it.
    QCOMPARE(CertificateColour::Current(), (CertificateColour{255, 0, 200}));
    CertificateColourDialog again;
    QCOMPARE(again.Slider(1)->value(), 0);
    QCOMPARE(again.PreviewColour(), QColor(255, 0, 200));
}

void TestDialogs::loginWord_data() {
    QTest::addColumn<bool>("adminBefore");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button"); // "ok", "storno", "escape", "close"
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("adminAfter");
    QTest::addColumn<bool>("refused");
    using O = AdminLoginDialog::Outcome;
    QTest::newRow("right word") << false << "kolibrix"
                                << "ok" << int(O::LoggedIn) << true << false;
    QTest::newRow("other case") << false << "Kolibrix"
                                << "ok" << int(O::Closed) << false << true;
    QTest::newRow("trailing space") << false << "kolibrix "
                                    << "ok" << int(O::Closed) << false << true;
    QTest::newRow("Storno logs out") << true << ""
                                     << "storno" << int(O::LoggedOut) << false << false;
    QTest::newRow("Escape is Storno") << true << ""
                                      << "escape" << int(O::LoggedOut) << false << false;
    QTest::newRow("close box keeps mode") << true << ""
                                          << "close" << int(O::Closed) << true << false;
}

void TestDialogs::loginWord() {
    QFETCH(bool, adminBefore);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(int, outcome);
    QFETCH(bool, adminAfter);
    QFETCH(bool, refused);
    AdminMode::SetEnabled(adminBefore);
    ScriptedPrompt prompt;
    AdminLoginDialog login;
    login.show();
    QCOMPARE(login.PasswordBox()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(login.PasswordBox(), typed);
    // Return in the password box acts as OK.
    if (button == "ok")
        QTest::keyClick(login.PasswordBox(), Qt::Key_Return);
    else if (button == "storno")
        login.CancelButton()->click();
    else if (button == "escape")
        QTest::keyClick(login.PasswordBox(), Qt::Key_Escape);
    else
        login.close();
    QCOMPARE(int(login.Result()), outcome);
    QCOMPARE(AdminMode::Enabled(), adminAfter);
    QCOMPARE(login.isVisible(), refused);
    QCOMPARE(prompt.MessageTexts(), refused ? QStringList{"Invalid Password, try again!"} : QStringList{});
    if (refused) {
        QCOMPARE(prompt.Last()->message.title, QString("Login"));
        // After a refusal, focus goes back to the password box for another try; under an inactive
        // window focus can't be seen, so that case is let through.
        QVERIFY(login.PasswordBox()->hasFocus() || !login.isActiveWindow());
    }
}

void TestDialogs::loginWordFromSetting() {
    SettingsStore store;
    // With no LoginHash stored, the built-in word is accepted; once a hash is stored, only the
    // word it was made from passes.
    QVERIFY(AdminLoginDialog::CheckWord("kolibrix", store));
    QVERIFY(store.SetValue("TELVAR_CR", "Properties", "LoginHash", AdminLoginDialog::HashOf("Jiné heslo")));
    QVERIFY(AdminLoginDialog::CheckWord("Jiné heslo", store));
    QVERIFY(!AdminLoginDialog::CheckWord("kolibrix", store));
}

void TestDialogs::loginSequenceThroughAboutBox() {
    ScriptedPrompt prompt;
    WindowLog log;
    MainWindow frame;
    log.Register(frame);
    frame.show();
    frame.ShowWindow(WindowKind::CertificateEditor, MainWindow::WindowSize::Normal);
    frame.ShowAboutBox();
    AboutDialog* about = frame.AboutBox();
    QVERIFY(about && about->isVisible());
    QCOMPARE(about->windowTitle(), QString("O programu TELVAR_CR"));
    QCOMPARE(about->minimumSize(), about->maximumSize()); // fixed
    QVERIFY(about->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!about->ShowsAdministratorIcon());
    // Cleared so that only the events caused by the login are compared below.
    log.events.clear();

    // The login dialog is modal and opens inside the double-click, so WhenShown polls for it from
    // the event loop and answers it there.
    WhenShown<AdminLoginDialog>([](AdminLoginDialog* login) {
        QTest::keyClicks(login->PasswordBox(), "kolibrix");
        login->OkButton()->click();
    });
    QTest::mouseDClick(about->IconLabel(), Qt::LeftButton);
    QVERIFY(AdminMode::Enabled());
    QVERIFY(frame.Action("query")->isVisible() && frame.Action("period")->isVisible());
    // Logging in reloads the open editor: the old one is destroyed, a new one is created, and the
    // lock hook runs on it, in that order.
    QCOMPARE(log.events, (QStringList{"gone:cert", "load:cert", "lock:cert"}));
    QCOMPARE(frame.SubWindow(WindowKind::CertificateEditor)->isMaximized(), true);
    QVERIFY(frame.isVisible());
    QVERIFY(about->isVisible());
    QVERIFY(about->ShowsAdministratorIcon());

    // Without "&Ok" nothing is stored; "&Ok" stores the mode.
    QCOMPARE(SettingsStore().Value("TELVAR_CR", "Properties", "adm"), QString());
    // OK on the about box stores adm=1; with the mode switched off in memory, LoadAtStart must
    // still report it as on from that setting.
    about->OkButton()->click();
    QVERIFY(!about->isVisible());
    QCOMPARE(SettingsStore().Value("TELVAR_CR", "Properties", "adm"), QString("1"));
    AdminMode::SetEnabled(false);
    QVERIFY(AdminMode::LoadAtStart());

    // "Storno" switches back to normal mode and hides the items at once.
    frame.ShowAboutBox();
    WhenShown<AdminLoginDialog>([](AdminLoginDialog* login) { login->CancelButton()->click(); });
    // Calls the login sequence directly instead of double-clicking the icon; Storno must hide the
    // admin items at once.
    about->LoginSequence();
    QVERIFY(!AdminMode::Enabled());
    QVERIFY(!frame.Action("query")->isVisible());
    QVERIFY(!about->ShowsAdministratorIcon());
    QVERIFY(prompt.Shown().isEmpty());
}

void TestDialogs::systemInfoMissing() {
    ScriptedPrompt prompt;
    const QStringList programs = AboutDialog::SystemInfoPrograms();
    // The program list is replaced with a name that can't be found and restored before the
    // comparison, so a failed check can't leave it changed for later tests.
    AboutDialog::SetSystemInfoPrograms({"telvar-no-such-program"});
    AboutDialog about(nullptr);
    about.SystemInfoButton()->click();
    AboutDialog::SetSystemInfoPrograms(programs);
    QCOMPARE(prompt.MessageTexts(), QStringList{"System Information Is Unavailable At This Time"});
}

void TestDialogs::standardButtonsSpeakCzech() {
    // Loads Qt's Czech translations into the running application; the accelerator "&" is stripped
    // from button texts before comparing.
    QVERIFY(InstallCzechTranslations(*QCoreApplication::instance()));
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove(u'&'), QString("Ano"));
    QCOMPARE(box.button(QMessageBox::No)->text().remove(u'&'), QString("Ne"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(u'&'), QString("Zrušit"));
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
