#include "certificate/EditorMode.h"
#include "certificate/ScriptedPrompt.h"
#include "gui/widgets/CommandButton.h"
#include "store/TestServer.h"
#include "support/EditorFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

// The editor on a server that stops and starts again, and on a file it may only read: a failed
// read is never taken for an empty table, nothing changes, and the commands work again once the
// server is back.
class TestEditorOutage : public QObject {
    Q_OBJECT

private:
    TestServer* m_server = nullptr;

    // The fixture's databases moved onto one new server database.
    static void OnServer(EditorFixture& f, const QString& uri) {
        f.settings.certificatesDatabase = uri;
        f.settings.sourceTypesDatabase = uri;
        QVERIFY(f.db.Open(uri));
    }
    static QString Messages(const ScriptedPrompt& prompt) { return prompt.MessageTexts().join(u"\n"_qs); }

private Q_SLOTS:
    void initTestCase() {
        QString reason;
        m_server = TestServer::Shared(reason);
        if (!m_server)
            QSKIP(qPrintable(reason));
    }
    void cleanup() {
        // A failed case must not leave the shared server stopped.
        if (QTest::currentTestFailed())
            m_server->Restart();
    }

    void serverStoppedWhileShowing() {
        EditorFixture f;
        const QString uri = m_server->NewDatabase();
        OnServer(f, uri);
        f.Add(EditorRecord(1, u"000124"_qs));
        f.Add(EditorRecord(2, u"000224"_qs));
        ScriptedPrompt prompt;
        CertificateEditor& editor = f.Open();
        QCOMPARE(editor.CurrentRecord()->P_Number, u"000224"_qs);
        QVERIFY(prompt.Shown().isEmpty());
        QVERIFY(m_server->Stop());

        // Choosing another certificate: said, and the form and the list stay on the shown one.
        editor.CertificateList()->setCurrentIndex(editor.ListModel()->index(0));
        QVERIFY2(Messages(prompt).contains(u"nelze načíst"_qs) &&
                     Messages(prompt).contains(editor.CertificatesDb().DisplayName()),
                 qPrintable(Messages(prompt)));
        QCOMPARE(editor.CurrentRecord()->P_Number, u"000224"_qs);
        QCOMPARE(editor.NumberField()->text(), u"0002"_qs);
        QCOMPARE(f.SelectedRow(), 1);

        // "Nový" proposes nothing it cannot know.
        prompt.Clear();
        f.Press(EditorModes::kNew);
        QVERIFY2(Messages(prompt).contains(u"Nový certifikát nelze založit"_qs) &&
                     Messages(prompt).contains(u"neběží"_qs),
                 qPrintable(Messages(prompt)));
        QCOMPARE(editor.Mode(), EditorMode::View);
        QCOMPARE(editor.NumberField()->text(), u"0002"_qs);
        QCOMPARE(editor.ListModel()->Count(), 2);

        // Back: the same commands work.
        QVERIFY(m_server->Restart());
        prompt.Clear();
        editor.CertificateList()->setCurrentIndex(editor.ListModel()->index(0));
        QCOMPARE(editor.CurrentRecord()->P_Number, u"000124"_qs);
        f.Press(EditorModes::kNew);
        QVERIFY2(prompt.Shown().isEmpty(), qPrintable(Messages(prompt)));
        QCOMPARE(editor.Mode(), EditorMode::New);
        QCOMPARE(editor.NumberField()->text(), u"0003"_qs);
        QCOMPARE(editor.RecordNumberDisplay()->text(), u"3"_qs);
    }

    // Opened while the server is down: the editor says why instead of showing an empty table, and
    // the first command after the server is back reads the certificates.
    void openedWhileServerIsDown() {
        EditorFixture f;
        const QString uri = m_server->NewDatabase();
        OnServer(f, uri);
        f.Add(EditorRecord(1, u"000124"_qs));
        f.db.Close();
        QVERIFY(m_server->Stop());
        ScriptedPrompt prompt;
        CertificateEditor& editor = f.Open();
        const QString problem = editor.OpeningProblem();
        QVERIFY2(problem.contains(u"nelze připojit"_qs) && problem.contains(u"neběží"_qs) &&
                     problem.contains(editor.CertificatesDb().DisplayName()),
                 qPrintable(problem));
        f.Press(EditorModes::kNew);
        QVERIFY2(Messages(prompt).contains(u"Nový certifikát nelze založit"_qs),
                 qPrintable(Messages(prompt)));
        QCOMPARE(editor.Mode(), EditorMode::View);
        QVERIFY(m_server->Restart());
        prompt.Clear();
        f.Press(EditorModes::kNew);
        QVERIFY2(prompt.Shown().isEmpty(), qPrintable(Messages(prompt)));
        QCOMPARE(editor.ListModel()->Count(), 1);
        QCOMPARE(editor.NumberField()->text(), u"0002"_qs);
        QCOMPARE(editor.RecordNumberDisplay()->text(), u"2"_qs);
    }

    // A file the program may only read: "Nový" is not offered at all, the rest works.
    void newDisabledOnReadOnlyFile() {
        EditorFixture f;
        f.Add(EditorRecord(1, u"000124"_qs));
        f.db.Close();
        ScriptedPrompt prompt;
        Database::SetDefaultAccess(DatabaseAccess::ReadOnly);
        CertificateEditor& editor = f.Open();
        Database::SetDefaultAccess(DatabaseAccess::ReadWrite);
        QVERIFY(editor.CertificatesDb().IsReadOnly());
        QVERIFY(!editor.CommandButtonAt(EditorModes::kNew)->isEnabled());
        QVERIFY(editor.CommandButtonAt(EditorModes::kNew)->toolTip().contains(u"jen pro čtení"_qs));
        QVERIFY(editor.CommandButtonAt(EditorModes::kPrint)->isEnabled());
        QCOMPARE(editor.CurrentRecord()->P_Number, u"000124"_qs);
        QVERIFY(prompt.Shown().isEmpty());
    }
};

QTEST_MAIN(TestEditorOutage)
#include "tst_editor_outage.moc"
