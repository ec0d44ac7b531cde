#include "TestServer.h"
#include "store/CertificateStore.h"
#include "store/CustomerStore.h"
#include "store/CzechText.h"
#include "store/Database.h"
#include "store/DatabaseCopy.h"
#include "store/DatabaseCreation.h"
#include "store/SerialIndex.h"
#include "store/ServerLocation.h"
#include "store/ServerSchema.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

// The store on a PostgreSQL server: connection URIs, creating the tables, the old engine's text
// rules evaluated by the server, a server that goes away, and copying between a file and a server.
class TstStoreServer : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    TestServer* m_server = nullptr;

    CertificateRecord Sample(qint32 id, const QString& number, const QString& customer) {
        CertificateRecord r;
        r.ID = id;
        r.ID_m = id;
        r.P_Number = number;
        r.P_Customer = customer;
        r.P_date = u"15.03.24"_qs;
        r.P_datum = QDateTime(QDate(2024, 3, 15), QTime(0, 0));
        r.P_Activity = 0.1;
        r.P_S_CO = 1;
        r.P_Data = number + u"-S1\t1\t1.5 MBq\t"_qs;
        return r;
    }

private Q_SLOTS:
    void initTestCase() {
        QString reason;
        m_server = TestServer::Shared(reason);
        if (!m_server)
            QSKIP(qPrintable(reason));
    }

    void uris_data() {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::newRow("full") << u"postgresql://telvar@db.firma.cz:5433/certifikaty"_qs << true
                              << u"telvar"_qs << u"db.firma.cz"_qs << 5433 << u"certifikaty"_qs;
        QTest::newRow("short scheme, no user, no port")
            << u"postgres://server/typy"_qs << true << QString() << u"server"_qs << -1 << u"typy"_qs;
        QTest::newRow("socket folder in the query")
            << u"postgresql:///certs?host=/run/postgresql&port=5432"_qs << true << QString()
            << u"/run/postgresql"_qs << 5432 << u"certs"_qs;
        QTest::newRow("encoded socket folder")
            << u"postgresql://u@%2Ftmp%2Fpg/d%C5%99"_qs << true << u"u"_qs << u"/tmp/pg"_qs << -1 << u"dř"_qs;
        QTest::newRow("IPv6") << u"postgresql://u@[::1]:6000/d"_qs << true << u"u"_qs << u"::1"_qs << 6000
                              << u"d"_qs;
        QTest::newRow("password in the user part") << u"postgresql://telvar:tajne@server/certs"_qs << false
                                                   << QString() << QString() << 0 << QString();
        QTest::newRow("password option") << u"postgresql://telvar@server/certs?password=tajne"_qs << false
                                         << QString() << QString() << 0 << QString();
        QTest::newRow("key password option")
            << u"postgresql://telvar@server/certs?sslmode=require&sslpassword=tajne"_qs << false << QString()
            << QString() << 0 << QString();
        QTest::newRow("password option in capitals")
            << u"postgresql://telvar@server/certs?SSLPassword=tajne"_qs << false << QString() << QString()
            << 0 << QString();
        QTest::newRow("no database") << u"postgresql://telvar@server"_qs << false << QString() << QString()
                                     << 0 << QString();
        QTest::newRow("bad port") << u"postgresql://server:99999/x"_qs << false << QString() << QString() << 0
                                  << QString();
        QTest::newRow("option smuggling a keyword") << u"postgresql://server/x?sslmode=disable%20host=evil"_qs
                                                    << false << QString() << QString() << 0 << QString();
        QTest::newRow("a file path") << u"/data/CERTIFIKATY.MDB"_qs << false << QString() << QString() << 0
                                     << QString();
    }
    void uris() {
        QFETCH(QString, uri);
        QFETCH(bool, ok);
        const Result<ServerLocation> parsed = ServerLocation::Parse(uri);
        const ServerLocation& location = parsed.value;
        const QString& error = parsed.error;
        QCOMPARE(parsed.Ok(), ok);
        if (!ok) {
            QVERIFY(!error.isEmpty());
            QVERIFY2(!error.contains(u"tajne"_qs), qPrintable(error));
            return;
        }
        QFETCH(QString, user);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QCOMPARE(location.user, user);
        QCOMPARE(location.host, host);
        QCOMPARE(location.port, port);
        QCOMPARE(location.database, database);
    }

    // db init: tables with their columns in order (the hidden key last), refused a second time.
    void initCreatesTablesOnce() {
        const QString uri = m_server->NewEmptyDatabase();
        Database db;
        QVERIFY2(db.Open(uri), qPrintable(db.ErrorText()));
        QVERIFY(!db.HasTable(u"PROTOCOL"_qs));
        const Status made = ServerSchema::Initialize(db);
        QVERIFY2(made.Ok(), qPrintable(made.error));
        QVERIFY(db.HasTable(u"protocol"_qs) && db.HasTable(u"SOURCE_O"_qs) && db.HasTable(u"Customers"_qs));
        QSqlQuery q(db.Connection());
        QVERIFY(q.exec(u"SELECT * FROM PROTOCOL"_qs));
        QStringList columns;
        for (int i = 0; i < q.record().count(); ++i)
            columns << q.record().fieldName(i);
        QCOMPARE(columns.mid(0, 26).join(u','), CertificateStore::ColumnNames().join(u',').toLower());
        QCOMPARE(columns.value(26), u"rowid"_qs);
        const Status again = ServerSchema::Initialize(db);
        QVERIFY(!again.Ok());
        QVERIFY2(again.error.contains(u"PROTOCOL"_qs), qPrintable(again.error));
        // A value too long for its column names the column, as a file does.
        CertificateRecord r = Sample(1, u"000124"_qs, u"A"_qs);
        r.P_date = u"15.03.2024"_qs;
        const auto refused = CertificateStore(db).Insert(r);
        QVERIFY2(refused.error.contains(u"P_date"_qs), qPrintable(refused.error));
    }

    // db upgrade: a database made before the list and serial indexes and the change counter gets
    // them, records kept; running it again changes nothing; on an empty database it makes the tables.
    void upgradeAddsWhatAnOlderDatabaseLacks() {
        const QString uri = m_server->NewDatabase();
        const QString name = uri.section(u'/', 3).section(u'?', 0, 0);
        {
            Database db;
            QVERIFY(db.Open(uri));
            CertificateStore store(db);
            QVERIFY(store.Insert(Sample(1, u"000124"_qs, u"A"_qs)).Ok());
            QVERIFY(store.Insert(Sample(2, u"000224"_qs, u"B"_qs)).Ok());
        }
        QCOMPARE(m_server->Psql(name, u"DROP TRIGGER protocol_inserted ON PROTOCOL; "
                                      "DROP TRIGGER protocol_updated ON PROTOCOL; "
                                      "DROP TRIGGER protocol_deleted ON PROTOCOL; "
                                      "DROP TRIGGER protocol_truncated ON PROTOCOL; "
                                      "DROP FUNCTION protocol_changed(); DROP TABLE protocol_changes; "
                                      "DROP INDEX protocol_list; DROP INDEX protocol_serial_cells"_qs),
                 QString());
        const QString present = u"SELECT count(to_regclass(n)) FROM unnest(ARRAY['protocol_list', "
                                "'protocol_serial_cells', 'protocol_changes']) n"_qs;
        QCOMPARE(m_server->Psql(name, present), u"0"_qs);
        Database db;
        QVERIFY(db.Open(uri));
        QVERIFY(!db.HasServerSerialCells());
        CertificateStore store(db);
        // Without the counter the list is read again every time.
        QVERIFY(store.ChangeMark().value != store.ChangeMark().value);
        QVERIFY(store.Insert(Sample(3, u"000324"_qs, u"C"_qs)).Ok());
        for (int run = 0; run < 2; ++run) {
            const Status upgraded = ServerSchema::Upgrade(db);
            QVERIFY2(upgraded.Ok(), qPrintable(upgraded.error));
        }
        QCOMPARE(m_server->Psql(name, present), u"3"_qs);
        QCOMPARE(m_server->Psql(
                     name, u"SELECT reloptions FROM pg_class WHERE relname = 'protocol_serial_cells'"_qs),
                 u"{fastupdate=off}"_qs);
        QVERIFY(db.HasServerSerialCells());
        QCOMPARE(store.ChangeMark().value, store.ChangeMark().value);
        QStringList numbers;
        for (const CertificateListEntry& e : store.ListEntries().value)
            numbers << e.P_Number;
        QCOMPARE(numbers, (QStringList{u"000124"_qs, u"000224"_qs, u"000324"_qs}));
        QCOMPARE(m_server->Psql(name, u"SELECT count(*) FROM pg_trigger WHERE tgname LIKE 'protocol_%'"_qs),
                 u"4"_qs);

        Database empty;
        QVERIFY(empty.Open(m_server->NewEmptyDatabase()));
        const Status made = ServerSchema::Upgrade(empty);
        QVERIFY2(made.Ok(), qPrintable(made.error));
        QVERIFY(empty.HasTable(u"PROTOCOL"_qs) && empty.HasTable(u"SOURCE_O"_qs) &&
                empty.HasTable(u"CUSTOMERS"_qs));
        QCOMPARE(CertificateStore(empty).Count().value, 0);
    }

    // An operator's role with the rights the README gives (no CREATE anywhere) runs db upgrade on
    // a database that lacks nothing: it is told so instead of "permission denied for schema", and
    // it can save.
    void upgradeByOperatorOnCompleteDatabase() {
        const QString uri = m_server->NewDatabase();
        const QString name = uri.section(u'/', 3).section(u'?', 0, 0);
        m_server->Psql(name, u"CREATE ROLE telvar_operator LOGIN"_qs);
        QCOMPARE(m_server->Psql(
                     name,
                     u"REVOKE CREATE ON SCHEMA public FROM PUBLIC; "
                     "GRANT CONNECT ON DATABASE %1 TO telvar_operator; "
                     "GRANT USAGE ON SCHEMA public TO telvar_operator; "
                     "GRANT SELECT, INSERT, UPDATE, DELETE ON PROTOCOL, SOURCE_O, CUSTOMERS, "
                     "protocol_changes TO telvar_operator; "
                     "GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO telvar_operator"_qs.arg(name)),
                 QString());
        Database db;
        QVERIFY2(db.Open(QString(uri).replace(u"telvar@"_qs, u"telvar_operator@"_qs)),
                 qPrintable(db.ErrorText()));
        const Status upgraded = ServerSchema::Upgrade(db);
        QVERIFY2(upgraded.Ok(), qPrintable(upgraded.error));
        QVERIFY(CertificateStore(db).Insert(Sample(9, u"000924"_qs, u"OP-1"_qs)).Ok());
    }

    // A role given its rights before the change counter existed (none on it) still opens, reads
    // its list mark (changing at every call, as without the counter) and begins a write.
    void roleWithoutCounterRightsStillWorks() {
        const QString uri = m_server->NewDatabase();
        const QString name = uri.section(u'/', 3).section(u'?', 0, 0);
        m_server->Psql(name, u"CREATE ROLE telvar_limited LOGIN"_qs);
        QCOMPARE(m_server->Psql(name,
                                u"GRANT SELECT, INSERT, UPDATE, DELETE ON PROTOCOL, SOURCE_O, CUSTOMERS "
                                "TO telvar_limited"_qs),
                 QString());
        Database db;
        QVERIFY2(db.Open(QString(uri).replace(u"telvar@"_qs, u"telvar_limited@"_qs)),
                 qPrintable(db.ErrorText()));
        CertificateStore store(db);
        const auto first = store.ChangeMark();
        QVERIFY2(first.Ok(), qPrintable(first.error));
        QVERIFY(store.ChangeMark().value != first.value);
        WriteTransaction t(db);
        QVERIFY2(t.Started().Ok(), qPrintable(t.Started().error));
        QVERIFY(store.Count().Ok());
    }

    // Like on the server gives what the files' Like gives.
    void likeAsTheFilesHaveIt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("contains") << u"BEK-1 č. 12345"_qs << u"*123*"_qs;
        QTest::newRow("Czech letters ignore case") << u"ŽLUŤOUČKÝ kůň"_qs << u"*žluťoučký KŮŇ"_qs;
        QTest::newRow("accents still count") << u"kun"_qs << u"kůň"_qs;
        QTest::newRow("one character") << u"Co-60"_qs << u"co?60"_qs;
        QTest::newRow("digit") << u"A7"_qs << u"a#"_qs;
        QTest::newRow("digit, not a letter") << u"AB"_qs << u"a#"_qs;
        QTest::newRow("set") << u"Cs-137"_qs << u"[abc]s-*"_qs;
        QTest::newRow("range, case folded") << u"x"_qs << u"[A-Z]"_qs;
        QTest::newRow("negated set") << u"b1"_qs << u"[!a]1"_qs;
        QTest::newRow("negated set refuses") << u"a1"_qs << u"[!a]1"_qs;
        QTest::newRow("escaped wildcard") << u"A*1"_qs << u"a[*]1"_qs;
        QTest::newRow("escaped wildcard refuses") << u"AX1"_qs << u"a[*]1"_qs;
        QTest::newRow("regex characters are text") << u"a.b(c)|d$^"_qs << u"a.b(c)|d$^"_qs;
        QTest::newRow("dot is no wildcard") << u"axb"_qs << u"a.b"_qs;
        QTest::newRow("backslash") << u"C:\\data"_qs << u"c:\\d*"_qs;
        QTest::newRow("apostrophe") << u"O'Neil"_qs << u"*'n*"_qs;
        QTest::newRow("unclosed bracket") << u"a[b"_qs << u"a[b"_qs;
        QTest::newRow("empty range") << u"m"_qs << u"[z-a]"_qs;
        QTest::newRow("line breaks") << u"první\r\ndruhý"_qs << u"*DRUHÝ"_qs;
        QTest::newRow("whole text only") << u"abc"_qs << u"b"_qs;
    }
    void likeAsTheFilesHaveIt() {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        static const QString uri = m_server->NewDatabase();
        Database db;
        QVERIFY(db.Open(uri));
        QSqlQuery q(db.Connection());
        QVERIFY(q.prepare(u"SELECT "_qs + db.LikeSql(u"CAST(? AS text)"_qs)));
        q.addBindValue(text);
        q.addBindValue(db.LikeValue(pattern));
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toBool(), CzechText::Like(text, pattern));
    }

    // The quick search's Like on each of its columns can be answered by the column's trigram
    // index (the plan is no sequential scan once the server is told to avoid one), and a search
    // through the store still finds what the files' Like finds.
    void likeUsesTheTrigramIndexes() {
        const QString uri = m_server->NewDatabase();
        Database db;
        QVERIFY(db.Open(uri));
        if (m_server->Psql(uri.section(u'/', 3).section(u'?', 0, 0),
                           u"SELECT count(*) FROM pg_extension WHERE extname = 'pg_trgm'"_qs) != u"1"_qs)
            QSKIP("the server has no pg_trgm");
        CertificateStore store(db);
        for (qint32 id = 1; id <= 3; ++id) {
            CertificateRecord r =
                Sample(id, u"00%1"_qs.arg(id) + u"124"_qs, id == 2 ? u"Žlutá Ňáma"_qs : u"Chirana"_qs);
            r.P_Order = u"OBJ-77%1"_qs.arg(id);
            r.P_S_type = u"BEK-%1"_qs.arg(id);
            r.P_Nuclide = u"Co-60"_qs;
            QVERIFY(store.Insert(r).Ok());
        }
        // Enough other rows that reading a whole index costs more than the trigram look-up.
        QSqlQuery q(db.Connection());
        QVERIFY2(
            q.exec(u"INSERT INTO PROTOCOL (P_Number, P_Order, P_Customer, P_S_type, P_Nuclide, P_Data) "
                   "SELECT 'N' || n, 'O' || n, 'Zákazník ' || n, 'T' || n, 'Ir-' || n, 'S' || n || chr(9) "
                   "FROM generate_series(1, 3000) AS n"_qs),
            qPrintable(q.lastError().text()));
        QVERIFY(q.exec(u"ANALYZE PROTOCOL"_qs));
        // The other ways through the table put aside for the question (a small table is read
        // through the list's index more cheaply), and given back afterwards.
        QVERIFY(q.exec(u"BEGIN"_qs));
        QVERIFY2(q.exec(u"DO $$ DECLARE i record; BEGIN FOR i IN SELECT indexname FROM pg_indexes WHERE "
                        "tablename = 'protocol' AND indexname NOT LIKE '%trigrams' AND indexname <> "
                        "'protocol_pkey' LOOP EXECUTE 'DROP INDEX ' || quote_ident(i.indexname); END LOOP; "
                        "END $$"_qs),
                 qPrintable(q.lastError().text()));
        QVERIFY(q.exec(u"ALTER TABLE PROTOCOL DROP CONSTRAINT protocol_pkey"_qs));
        QVERIFY(q.exec(u"SET LOCAL enable_seqscan = off"_qs));
        for (const char* column : {"P_Data", "P_Number", "P_Order", "P_Customer", "P_S_type", "P_Nuclide"}) {
            const QString name = QString::fromLatin1(column);
            const QString pattern = db.LikeValue(u"*ŽLUTÁ ň*"_qs).toString();
            QVERIFY(!pattern.contains(u'\''));
            QVERIFY(q.exec(u"EXPLAIN SELECT rowid FROM PROTOCOL WHERE "_qs +
                           db.LikeSql(name).replace(u'?', u"'"_qs + pattern + u"'"_qs)));
            QStringList plan;
            while (q.next())
                plan << q.value(0).toString();
            QVERIFY2(plan.join(u'\n').contains(u"Index Scan on protocol_%1_trigrams"_qs.arg(name.toLower())),
                     qPrintable(name + u":\n"_qs + plan.join(u'\n')));
        }
        QVERIFY(q.exec(u"ROLLBACK"_qs));
        const auto found = store.Search({{u"P_Customer"_qs, u"Like"_qs, u"lutá ŇÁ"_qs}});
        QVERIFY(found.Ok());
        QCOMPARE(found.value.size(), size_t(1));
        QCOMPARE(found.value.front().P_Number, u"002124"_qs);
        QCOMPARE(store.Search({{u"P_Order"_qs, u"Like"_qs, u"obj-77"_qs}}).value.size(), size_t(3));
    }

    // The server orders and compares customers as the files do.
    void czechOrderAsTheFilesHaveIt() {
        const QStringList names = {
            u"Hrad"_qs,      u"CH-2"_qs,       u"čep"_qs,        u"Cesta"_qs,     u"ibis"_qs,
            u"Řez"_qs,       u"rys"_qs,        u"Šíp"_qs,        u"sova"_qs,      u"Žula"_qs,
            u"zub"_qs,       u"Ďábel"_qs,      u"dábel"_qs,      u"Dabel"_qs,     u"chata"_qs,
            u"Chata"_qs,     u"cukr"_qs,       u"Ústí"_qs,       u"Uran"_qs,      u"úl"_qs,
            u"ŮRODA"_qs,     u"10 kusů"_qs,    u"2 kusy"_qs,     u"Ěta"_qs,       u"eta"_qs,
            u"Ňaf"_qs,       u"nazdar"_qs,     u"$ dolar"_qs,    u"#1 hvězda"_qs, u"'apostrof"_qs,
            u"_pod"_qs,      u"-pomlčka"_qs,   u"(závorka)"_qs,  u"@zavináč"_qs,  u"~vlnka"_qs,
            u"€ euro"_qs,    u"„uvozovky“"_qs, u"§ 5"_qs,        u"+plus"_qs,     u"&firma"_qs,
            u"%procento"_qs, u" mezera"_qs,    u"*hvězdička"_qs, u"/lomítko"_qs};
        QStringList expected = names;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const QString& a, const QString& b) { return CzechText::Compare(a, b) < 0; });
        Database db;
        QVERIFY(db.Open(m_server->NewDatabase()));
        CustomerStore store(db);
        qint32 id = 0;
        for (const QString& name : names) {
            CustomerRecord r;
            r.ID = ++id;
            r.S_Customer = name;
            QVERIFY(store.Insert(r).Ok());
        }
        QStringList listed;
        for (const CustomerRecord& r : store.ListByName().value)
            listed << r.S_Customer;
        QCOMPARE(listed, expected);
        QCOMPARE(store.FindByName(u"ŘEZ"_qs).value->S_Customer, u"Řez"_qs);
        // The query search compares the same way on a file and on the server: the same rows.
        QTemporaryDir dir;
        const QString file = dir.filePath(u"c.MDB"_qs);
        QVERIFY(DatabaseCreation::CreateCertificatesDatabase(file).Ok());
        Database onFile;
        QVERIFY(onFile.Open(file));
        Database onServer;
        QVERIFY(onServer.Open(m_server->NewDatabase()));
        for (Database* target : {&onFile, &onServer}) {
            CertificateStore certificates(*target);
            qint32 n = 0;
            for (const QString& name : names) {
                ++n;
                QVERIFY(certificates.Insert(Sample(n, u"%1"_qs.arg(n, 4, 10, QChar(u'0')) + u"24"_qs, name))
                            .Ok());
            }
        }
        for (const QString& op : {u">"_qs, u"<"_qs, u">="_qs}) {
            for (const QString& value : {u"$"_qs, u"#"_qs, u"'"_qs, u"0"_qs, u"a"_qs, u"€"_qs}) {
                QStringList rows[2];
                int k = 0;
                for (Database* target : {&onFile, &onServer}) {
                    const auto found = CertificateStore(*target).Search({{u"P_Customer"_qs, op, value}});
                    QVERIFY2(found.Ok(), qPrintable(found.error));
                    for (const CertificateListEntry& e : found.value)
                        rows[k] << e.P_Number;
                    ++k;
                }
                QVERIFY2(rows[0] == rows[1],
                         qPrintable(op + u" "_qs + value + u": "_qs + rows[0].join(u","_qs) + u" / "_qs +
                                    rows[1].join(u","_qs)));
            }
        }
        QVERIFY(!store.FindByName(u"Rez"_qs).value.has_value());
    }

    // A server that goes away: a clear message naming it, then the next command connects again.
    void serverGoneAndBack() {
        const QString uri = m_server->NewDatabase();
        Database db;
        QVERIFY(db.Open(uri));
        CertificateStore store(db);
        QVERIFY(store.Insert(Sample(1, u"000124"_qs, u"A"_qs)).Ok());
        QVERIFY(m_server->Stop());
        const auto lost = store.Insert(Sample(2, u"000224"_qs, u"B"_qs));
        QVERIFY(!lost.Ok());
        QVERIFY2(lost.error.contains(db.DisplayName()) && lost.error.contains(u"přerušilo"_qs),
                 qPrintable(lost.error));
        const auto stillDown = store.Count();
        QVERIFY(!stillDown.Ok());
        QVERIFY2(stillDown.error.contains(db.DisplayName()), qPrintable(stillDown.error));
        QVERIFY(m_server->Restart());
        const auto count = store.Count();
        QVERIFY2(count.Ok(), qPrintable(count.error));
        QCOMPARE(count.value, 1);
        QVERIFY(store.Insert(Sample(2, u"000224"_qs, u"B"_qs)).Ok());
        QCOMPARE(store.Count().value, 2);
        // No server at the address at all: refused at once with the server named.
        Database nowhere;
        QVERIFY(!nowhere.Open(u"postgresql://telvar@/nothing?host=%1&port=1"_qs.arg(m_dir.path())));
        QVERIFY2(nowhere.ErrorText().contains(u"nothing"_qs), qPrintable(nowhere.ErrorText()));
        QVERIFY(!CertificateStore(nowhere).Count().Ok());
    }

    // A file moved onto a server and back: every row and value, in storing order; a target that
    // holds records is refused.
    void copyBetweenFileAndServer() {
        const QString file = m_dir.filePath(u"CERTIFIKATY.MDB"_qs);
        QVERIFY(DatabaseCreation::CreateCertificatesDatabase(file).Ok());
        {
            Database db;
            QVERIFY(db.Open(file));
            CertificateStore store(db);
            QVERIFY(store.Insert(Sample(2, u"000224"_qs, u"O'Neil"_qs)).Ok());
            CertificateRecord nulls = Sample(1, u""_qs, u"Čížek"_qs);
            nulls.SetNull(u"QR_code"_qs);
            nulls.SetNull(u"P_Order"_qs);
            nulls.P_Activity = 3.4e38;
            QVERIFY(store.Insert(nulls).Ok());
        }
        Database source;
        QVERIFY(source.Open(file, DatabaseAccess::ReadOnly));
        Database server;
        QVERIFY(DatabaseCopy::OpenTarget(m_server->NewDatabase(), source, server).Ok());
        const auto up = DatabaseCopy::CopyAll(source, server);
        QVERIFY2(up.Ok(), qPrintable(up.error));
        QCOMPARE(up.value.size(), size_t(1));
        QCOMPARE(up.value[0].table, u"PROTOCOL"_qs);
        QCOMPARE(up.value[0].rows, 2);
        const auto again = DatabaseCopy::CopyAll(source, server);
        QVERIFY(!again.Ok());
        QVERIFY2(again.error.contains(u"obsahuje záznamy"_qs), qPrintable(again.error));

        // And back into a new file, which then holds every table of the server.
        const QString back = m_dir.filePath(u"ZPET.MDB"_qs);
        Database fileTarget;
        QVERIFY(DatabaseCopy::OpenTarget(back, server, fileTarget).Ok());
        const auto down = DatabaseCopy::CopyAll(server, fileTarget);
        QVERIFY2(down.Ok(), qPrintable(down.error));
        QCOMPARE(down.value.size(), size_t(3));
        const auto a = CertificateStore(source).ListEntries().value;
        const auto b = CertificateStore(fileTarget).ListEntries().value;
        QCOMPARE(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            const CertificateRecord ra = *CertificateStore(source).Load(a[i].rowId).value;
            const CertificateRecord rb = *CertificateStore(fileTarget).Load(b[i].rowId).value;
            for (int c = 0; c < 26; ++c)
                QCOMPARE(rb.Value(c), ra.Value(c));
        }
        QVERIFY(!DatabaseCopy::CopyAll(server, server).Ok());
    }

    // Values travel as literals quoted by libpq: whatever they hold, they are stored and found
    // as typed and change no statement.
    void awkwardValuesStayValues_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << u"O'Neil"_qs;
        QTest::newRow("statement in a value") << u"x'); DROP TABLE PROTOCOL; --"_qs;
        QTest::newRow("backslashes") << u"C:\\data\\'\\"_qs;
        QTest::newRow("placeholders") << u"? $1 ?? $$"_qs;
        QTest::newRow("escape string") << u"E'\\x41' \"Q\""_qs;
        QTest::newRow("line break and tab") << u"a\nb\tc"_qs;
        QTest::newRow("Czech letters") << u"Příliš žluťoučký kůň"_qs;
    }
    void awkwardValuesStayValues() {
        QFETCH(QString, text);
        static const QString uri = m_server->NewDatabase();
        Database db;
        QVERIFY(db.Open(uri));
        CertificateStore store(db);
        static qint32 id = 0;
        --id;
        CertificateRecord r = Sample(id, u"N"_qs + QString::number(-id), text);
        r.P_Notes = text;
        r.P_Activity = -1.5;
        const auto row = store.Insert(r);
        QVERIFY2(row.Ok(), qPrintable(row.error));
        const auto back = store.Load(row.value);
        QVERIFY(back.Ok() && back.value);
        QCOMPARE(back.value->P_Customer, text);
        QCOMPARE(back.value->P_Notes, text);
        QCOMPARE(back.value->ID, std::optional<qint32>(id));
        QCOMPARE(back.value->P_Activity, std::optional<float>(-1.5f));
        const auto found = store.Search({{u"P_Customer"_qs, u"="_qs, text}, {u"ID"_qs, u"<"_qs, u"0"_qs}});
        QVERIFY2(found.Ok(), qPrintable(found.error));
        QCOMPARE(found.value.size(), size_t(1));
        QCOMPARE(found.value[0].rowId, row.value);
        QCOMPARE(store.Count().value, -id);
    }

    // Serial look-ups on a server answer as decoding every stored grid does, through the index of
    // the cells and, in a database without it, through the trigram index.
    void serialLookUpsEqualDecoding() {
        const auto rows = [](const QStringList& serials) {
            QString text;
            for (const QString& s : serials)
                text += s + u"\tK\t1.0 MBq\t01.02.24\t1\t01.02.24\t3\t01.02.24\t01.02.24\t"_qs;
            return text;
        };
        const QStringList requested = {u"a1"_qs,  u"A12"_qs,   u"o'n?1"_qs, u"X\\Y"_qs,        u"č-1"_qs,
                                       u"B|2"_qs, u"S1"_qs,    u"p7"_qs,    u"01000100|S1"_qs, u"A"_qs,
                                       u"K"_qs,   u"nikde"_qs, u" "_qs,     u"%"_qs,           u"1.0 MBq"_qs};
        for (const bool cells : {true, false}) {
            const QString uri = m_server->NewDatabase();
            if (!cells)
                QCOMPARE(m_server->Psql(uri.section(u'/', 3).section(u'?', 0, 0),
                                        u"DROP INDEX %1"_qs.arg(QLatin1String(ServerSchema::kCellsIndex))),
                         QString());
            Database db;
            QVERIFY(db.Open(uri));
            QCOMPARE(db.HasServerSerialCells(), cells);
            CertificateStore store(db);
            const QList<QPair<QString, int>> stored = {
                {rows({u"A1"_qs, u"a12"_qs, u"O'N?1"_qs, u"x\\y"_qs}), 1},
                {rows({u"Č-1"_qs, u"B|2"_qs, u"%"_qs}), 1},
                {u"01000100|"_qs + rows({u"S1"_qs, u"P7"_qs}), 0}, // unsealed: header before the first
                {u"0100010|"_qs + rows({u"S1"_qs}), 0},            // a header too short: glued on
                {rows({u"a1"_qs}), 1},
            };
            QMap<QString, QList<qint64>> expected;
            for (int i = 0; i < stored.size(); ++i) {
                CertificateRecord r = Sample(i + 1, u"%1"_qs.arg(i + 1), u"C"_qs);
                r.P_Data = stored[i].first;
                r.P_S_CO = stored[i].second;
                const auto row = store.Insert(r);
                QVERIFY2(row.Ok(), qPrintable(row.error));
                QSet<QString> folded;
                for (const QString& s :
                     SerialIndex::SerialsOf(r.P_Data, SerialIndex::DecodesUnsealed(stored[i].second)))
                    folded.insert(s.toCaseFolded());
                for (const QString& s : requested) {
                    if (folded.contains(s.toCaseFolded()))
                        expected[s] << row.value;
                }
            }
            const auto hits = SerialIndex(db).Find(requested);
            QVERIFY2(hits.Ok(), qPrintable(hits.error));
            QMap<QString, QList<qint64>> answered;
            for (auto it = hits.value.cbegin(); it != hits.value.cend(); ++it) {
                for (const SerialHit& h : it.value())
                    answered[it.key()] << h.rowId;
            }
            QCOMPARE(answered, expected);
        }
    }

    // An answer asked again stands only while nothing changed the certificates: another
    // connection's commit, this connection's own write (committed or not) and another's removal
    // each show at the next look-up.
    void serialAnswerFollowsChanges() {
        const QString uri = m_server->NewDatabase();
        Database db, other;
        QVERIFY(db.Open(uri));
        QVERIFY(other.Open(uri));
        CertificateStore store(db), otherStore(other);
        SerialIndex index(db);
        const QStringList serials = {u"Q-1"_qs};
        const auto found = [&index, &serials] {
            QList<qint64> rows;
            for (const SerialHit& h : index.Find(serials).value.value(serials[0]))
                rows << h.rowId;
            return rows;
        };
        const auto withSerial = [this](qint32 id) {
            CertificateRecord r = Sample(id, u"%1"_qs.arg(id), u"C"_qs);
            r.P_Data = u"Q-1\tK\t1.0 MBq\t"_qs;
            return r;
        };
        QCOMPARE(found(), QList<qint64>());
        const qint64 first = otherStore.Insert(withSerial(1)).value;
        QCOMPARE(found(), QList<qint64>{first});
        QCOMPARE(found(), QList<qint64>{first});
        {
            WriteTransaction t(db);
            QCOMPARE(found(), QList<qint64>{first});
            const qint64 own = store.Insert(withSerial(2)).value;
            QCOMPARE(found(), (QList<qint64>{first, own}));
        }
        QCOMPARE(found(), QList<qint64>{first});
        QVERIFY(otherStore.Remove(first).Ok());
        QCOMPARE(found(), QList<qint64>());
    }
};

QTEST_GUILESS_MAIN(TstStoreServer)
#include "tst_store_server.moc"
