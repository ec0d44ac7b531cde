/*
 * Tests the source type catalogue (SourceTypeStore) and the customer list (CustomerStore), each on
 * a new database. Every test runs once per backend row from TestBackend::AddBackends, and init
 * skips server rows when no server is at hand. The checks cover Czech ordering of lists, look-ups
 * that ignore letter case, NextId as one past the largest ID, Null apart from empty values,
 * apostrophes kept as ordinary text and refusal of a too-long value.
 */
#include "TestServer.h"
#include "store/CustomerStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"
#include "store/SourceTypeStore.h"

#include <QTemporaryDir>
#include <QTest>

// The source type catalogue and the customer list: Czech orders, look-ups, next numbers, writes,
// on a file and on a server.
class TstStoreCatalogue : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Built from m_dir, which must be declared before it so the directory exists when the backend
    // is constructed.
    TestBackend m_backend{m_dir};

    // Reads the global "server" column, so it works only while a test function is running.
    QString NewFile() {
        QFETCH_GLOBAL(bool, server);
        return m_backend.NewSourceTypes(server);
    }

    // Builds a record whose other columns hold fixed short values; "15" fits Live_W, while "1234"
    // is refused later.
    static SourceTypeRecord Type(qint32 id, const QString& type, const QString& subtype,
                                 const QString& nuclide) {
        SourceTypeRecord r;
        r.ID = id;
        r.S_type = type;
        r.S_typeS = subtype;
        r.Nuclide = nuclide;
        r.Live_W = u"15"_qs;
        r.N_test1 = u"1"_qs;
        r.Notes_Cz = u"Poznámka"_qs;
        return r;
    }

    static QStringList Types(const std::vector<SourceTypeRecord>& list) {
        QStringList out;
        for (const auto& r : list)
            out << r.S_type;
        return out;
    }

private Q_SLOTS:
    void initTestCase_data() { TestBackend::AddBackends(); }
    // Runs before every test, so each server row is skipped with its reason when no server can be
    // used.
    void init() {
        QFETCH_GLOBAL(bool, server);
        QString reason;
        if (TestBackend::SkipWithoutServer(server, reason))
            QSKIP(qPrintable(reason));
    }

    // IDs are raised by 3 before each insert, giving 13, 16, … 43, so NextId becomes 44. The
    // expected list puts C before Č, H before CH, R before Ř, S before Š and Z before Ž, ignoring
    // letter case; by ID the list keeps the storing order.
    void typesListInCzechOrder() {
        Database db;
        QVERIFY(db.Open(NewFile()));
        SourceTypeStore store(db);
        QCOMPARE(store.NextId().value, 1);
        const QStringList stored = {u"Hrad"_qs, u"CH-2"_qs, u"čep"_qs,  u"Cesta"_qs, u"ibis"_qs, u"Řez"_qs,
                                    u"rys"_qs,  u"Šíp"_qs,  u"sova"_qs, u"Žula"_qs,  u"zub"_qs};
        qint32 id = 10;
        for (const QString& t : stored)
            QVERIFY(store.Insert(Type(id += 3, t, u"A"_qs, u"Co-60"_qs)).Ok());
        QCOMPARE(Types(store.ListByType().value),
                 (QStringList{u"Cesta"_qs, u"čep"_qs, u"Hrad"_qs, u"CH-2"_qs, u"ibis"_qs, u"rys"_qs,
                              u"Řez"_qs, u"sova"_qs, u"Šíp"_qs, u"zub"_qs, u"Žula"_qs}));
        QCOMPARE(Types(store.ListById().value), stored);
        QCOMPARE(store.NextId().value, 44);
        QCOMPARE(store.Count().value, 11);
    }

    void findByTypeSubtypeAndNuclide() {
        Database db;
        QVERIFY(db.Open(NewFile()));
        SourceTypeStore store(db);
        QVERIFY(store.Insert(Type(1, u"BEK-1"_qs, u" NONE"_qs, u"Co-60"_qs)).Ok());
        QVERIFY(store.Insert(Type(2, u"BEK-1"_qs, u"OPEN"_qs, u"Cs-137"_qs)).Ok());
        // Apostrophes in the type and subtype, and a lower-case nuclide that
        // ListByNuclide("CS-137") must still find.
        QVERIFY(store.Insert(Type(3, u"O'Brien"_qs, u"x'y"_qs, u"cs-137"_qs)).Ok());
        SourceTypeRecord noSubtype = Type(4, u"ZZ"_qs, QString(), u"Am-241"_qs);
        // The column names are given in a different letter case ("S_types", "S_TypeS"), so names
        // are matched without regard to case.
        noSubtype.SetNull(u"S_types"_qs);
        QVERIFY(store.Insert(noSubtype).Ok());

        QCOMPARE(*store.FindByType(u"bek-1"_qs).value->ID, 1);
        QCOMPARE(*store.FindByTypeAndSubtype(u"BEK-1"_qs, u"open"_qs).value->ID, 2);
        QCOMPARE(*store.FindByTypeAndSubtype(u"o'brien"_qs, u"X'Y"_qs).value->ID, 3);
        QVERIFY(!store.FindByTypeAndSubtype(u"BEK-1"_qs, u"?"_qs).value.has_value());
        QCOMPARE(Types(store.ListByNuclide(u"CS-137"_qs).value), (QStringList{u"BEK-1"_qs, u"O'Brien"_qs}));
        QVERIFY(store.ListByNuclide(u"H-3"_qs).value.empty());

        // A Null subtype is told apart from an empty one, and repaired like any other value.
        SourceTypeRecord zz = *store.FindByType(u"zz"_qs).value;
        QVERIFY(zz.IsNull(u"S_TypeS"_qs));
        zz.S_typeS = u" NONE"_qs;
        QVERIFY(store.Update(zz).Ok());
        QCOMPARE(store.Load(zz.rowId).value->S_typeS, u" NONE"_qs);
        QVERIFY(store.Remove(zz.rowId).Ok());
        // One of the four records was removed.
        QCOMPARE(store.Count().value, 3);

        SourceTypeRecord tooLong = Type(5, u"X"_qs, u"A"_qs, u"Co-60"_qs);
        tooLong.Live_W = u"1234"_qs;
        const auto refused = store.Insert(tooLong);
        QVERIFY(!refused.Ok());
        // The error text names the refused column.
        QVERIFY2(refused.error.contains(u"Live_W"_qs), qPrintable(refused.error));
    }

    // Names include apostrophes, Czech letters, a CH name and a record with a Null name.
    void customersByNameWithApostrophes() {
        Database db;
        QVERIFY(db.Open(NewFile()));
        CustomerStore store(db);
        QCOMPARE(store.NextId().value, 1);
        const QStringList names = {u"O'Neil Ltd."_qs, u"Chirana"_qs, u"ČEZ"_qs, u"Hospital"_qs,
                                   u"cekárna"_qs};
        qint32 id = 0;
        for (const QString& n : names) {
            CustomerRecord c;
            c.ID = ++id;
            c.S_Customer = n;
            QVERIFY(store.Insert(c).Ok());
        }
        CustomerRecord missing;
        missing.ID = 99;
        missing.SetNull(u"S_Customer"_qs);
        QVERIFY(store.Insert(missing).Ok());

        QStringList listed;
        for (const auto& c : store.ListByName().value)
            listed << (c.IsNull(u"s_customer"_qs) ? u"<null>"_qs : c.S_Customer);
        // The Null name comes first; "cekárna" precedes "ČEZ" because c sorts before č, and
        // "Hospital" precedes "Chirana" because ch sorts after h.
        QCOMPARE(listed, (QStringList{u"<null>"_qs, u"cekárna"_qs, u"ČEZ"_qs, u"Hospital"_qs, u"Chirana"_qs,
                                      u"O'Neil Ltd."_qs}));
        auto found = store.FindByName(u"o'neil ltd."_qs);
        QVERIFY(found.Ok() && found.value);
        QCOMPARE(found.value->S_Customer, u"O'Neil Ltd."_qs);
        // ID 99 was stored last, so the next ID is 100, not 6.
        QCOMPARE(store.NextId().value, 100);
        found.value->S_Customer = u"O'Neil & Sons"_qs;
        QVERIFY(store.Update(*found.value).Ok());
        QVERIFY(store.FindByName(u"O'NEIL & SONS"_qs).value.has_value());
        QVERIFY(store.Remove(found.value->rowId).Ok());
        QVERIFY(!store.FindByName(u"O'Neil & Sons"_qs).value.has_value());
    }
};

QTEST_GUILESS_MAIN(TstStoreCatalogue)
#include "tst_store_catalogue.moc"
