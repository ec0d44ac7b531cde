#include "certificate/SaveValidation.h"
#include "certificate/ScriptedPrompt.h"
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/TestServer.h"
#include "support/CommitCutProxy.h"

#include <QTest>

// Saving on a server whose connection breaks at the commit: after a new connection the server is
// asked whether the certificate was stored, the operator is told which happened, and saving again
// never stores it twice.
class TstSaveOutage : public QObject {
    Q_OBJECT

private:
    TestServer* m_server = nullptr;

    static Certificate NewCertificate(const QString& number) {
        Certificate c;
        c.recordNumber = u"1"_qs;
        c.number = number;
        c.numberYear = u"24"_qs;
        c.order = u"OBJ-1"_qs;
        c.customer = u"Chirana"_qs;
        c.sourceType = u"BEK-1 -> A"_qs;
        c.nuclide = u"Co-60"_qs;
        c.activity = u"100"_qs;
        c.activityUnit = 6; // MBq
        c.issueDate = u"15.03.24"_qs;
        c.sealedCount = u"1"_qs;
        c.chemicalForm = u"Chemical form: metal"_qs;
        c.grid.SetRow(1, {u"S-%1"_qs.arg(number), u"K"_qs, u"100 MBq"_qs, u"15.03.24"_qs, u"1"_qs,
                          u"14.03.24"_qs, u"3"_qs, u"15.03.24"_qs, u"15.03.24"_qs});
        return c;
    }

    static SaveResult Save(CertificateStore& store, ScriptedPrompt& prompt, Certificate& c) {
        SaveValidation validation(store, prompt);
        validation.SetToday(QDate(2024, 5, 6));
        validation.SetOfferNextFreeNumber(true);
        return validation.SaveCertificate(c, true);
    }

    // Rows stored under a number, counted on a connection of its own.
    int Stored(const QString& uri, const QString& number) {
        Database db;
        if (!db.Open(uri))
            return -1;
        CertificateStore store(db);
        int n = 0;
        for (const CertificateListEntry& e : store.ListEntries().value)
            n += e.P_Number == number ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    void initTestCase() {
        QString reason;
        m_server = TestServer::Shared(reason);
        if (!m_server)
            QSKIP(qPrintable(reason));
    }

    void commitCutOffTellsTheTruth_data() {
        QTest::addColumn<int>("cut");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("said");
        QTest::newRow("reply lost, stored")
            << int(CommitCutProxy::Cut::DropReply) << true << u"byl uložen"_qs;
        QTest::newRow("commit lost, nothing stored")
            << int(CommitCutProxy::Cut::DropCommit) << false << u"nic neuložilo"_qs;
    }
    void commitCutOffTellsTheTruth() {
        QFETCH(int, cut);
        QFETCH(bool, stored);
        QFETCH(QString, said);
        CommitCutProxy proxy(m_server->SocketDir(), m_server->Port());
        const QString name = m_server->NewDatabase().section(u'/', 3).section(u'?', 0, 0);
        const QString uri = proxy.Uri(name);
        Database db;
        QVERIFY2(db.Open(uri), qPrintable(db.ErrorText()));
        CertificateStore store(db);
        ScriptedPrompt prompt;
        Certificate c = NewCertificate(u"0001"_qs);
        proxy.CutNextCommit(CommitCutProxy::Cut(cut));
        const SaveResult first = Save(store, prompt, c);
        QCOMPARE(proxy.CommitsCut(), 1);
        QCOMPARE(first.Saved(), stored);
        const QString text = prompt.MessageTexts().join(u"\n"_qs);
        QVERIFY2(text.contains(said) && text.contains(name), qPrintable(text));
        QCOMPARE(Stored(uri, u"000124"_qs), stored ? 1 : 0);
        // Saving again (the operator retries when told nothing was stored) stores it once.
        if (!stored) {
            prompt.Clear();
            Certificate again = NewCertificate(u"0001"_qs);
            QVERIFY(Save(store, prompt, again).Saved());
            QCOMPARE(Stored(uri, u"000124"_qs), 1);
        }
    }

    // The server cannot be asked right after the cut: the outcome stays open, the operator is told
    // so, and the next save asks first and does not store the certificate a second time.
    void retryAfterAnUnknownOutcomeStoresOnce() {
        CommitCutProxy proxy(m_server->SocketDir(), m_server->Port());
        const QString name = m_server->NewDatabase().section(u'/', 3).section(u'?', 0, 0);
        const QString uri = proxy.Uri(name);
        Database db;
        QVERIFY2(db.Open(uri), qPrintable(db.ErrorText()));
        CertificateStore store(db);
        ScriptedPrompt prompt;
        Certificate c = NewCertificate(u"0007"_qs);
        proxy.CutNextCommit(CommitCutProxy::Cut::DropReply);
        proxy.RefuseConnections(true);
        const SaveResult first = Save(store, prompt, c);
        QVERIFY(!first.Saved());
        QVERIFY2(prompt.MessageTexts().join(u"\n"_qs).contains(u"není známo"_qs),
                 qPrintable(prompt.MessageTexts().join(u"\n"_qs)));
        QVERIFY(db.HasUncertainCommit());
        // Still unreachable: the next attempt refuses again and writes nothing.
        prompt.Clear();
        Certificate still = NewCertificate(u"0007"_qs);
        QVERIFY(!Save(store, prompt, still).Saved());
        proxy.RefuseConnections(false);
        QCOMPARE(Stored(uri, u"000724"_qs), 1);
        prompt.Clear();
        Certificate again = NewCertificate(u"0007"_qs);
        const SaveResult retried = Save(store, prompt, again);
        QVERIFY(retried.Saved());
        QVERIFY(retried.rowId > 0);
        QVERIFY2(prompt.MessageTexts().join(u"\n"_qs).contains(u"znovu se neukládá"_qs),
                 qPrintable(prompt.MessageTexts().join(u"\n"_qs)));
        QCOMPARE(Stored(uri, u"000724"_qs), 1);
        QCOMPARE(Stored(uri, u"000824"_qs), 0);
        QVERIFY(!db.HasUncertainCommit());
    }
};

QTEST_GUILESS_MAIN(TstSaveOutage)
#include "tst_save_outage.moc"
