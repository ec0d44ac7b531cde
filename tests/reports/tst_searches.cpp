/*
 * Runs the quick search criteria and the query search conditions against a real certificates file
 * of five records. initTestCase fills the file once and opens one store, which every test shares.
 * The quick search tests go through QuickSearch::Find with a criterion index and a pattern. The
 * condition tests go through QueryConditionBuilder, checking the SQL text it shows, the conditions
 * it hands to CertificateStore::Search, and its refusal of values that do not fit a column. The
 * last tests cover the distinct values offered for a column and the writing of the field list
 * file.
 */
#include "SearchTestSupport.h"
#include "reports/QueryConditionBuilder.h"
#include "reports/QuickSearch.h"
#include "store/Windows1250.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace SearchTest;

// Needed so QueryCondition can be a column of the data-driven tests and be fetched with QFETCH.
Q_DECLARE_METATYPE(QueryCondition)

namespace {
// Every record carries this issue time; being midnight, it is shown as a date alone.
const QDateTime kIssued(QDate(2024, 3, 15), QTime(0, 0));
} // namespace

// The quick search criteria and the query search conditions, run on a real certificates file.
class TstSearches : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;
    Database m_db;
    std::unique_ptr<CertificateStore> m_store;

private Q_SLOTS:
    void initTestCase() {
        // Filled once for all tests, which only read it, so each search sees the same five
        // records.
        m_path = m_dir.filePath(u"CERTIFIKATY.MDB"_qs);
        // ID order differs from ID_m order and from the storing order.
        QVERIFY(Fill(m_path, {
                                 {3, 1, u"000124"_qs, u"ČEZ, a. s."_qs, u"Co-60"_qs,
                                  u"CO24-1\t1\t1.5 MBq\t14.03.24\t"_qs, kIssued},
                                 {1, 2, u"000224"_qs, u"O'Neil Ltd."_qs, u"Cs-137"_qs,
                                  u"CS24-7\t1\t2 MBq\t14.03.24\t"_qs, kIssued},
                                 {5, 3, u"000324"_qs, u"čez Praha"_qs, u"co-57"_qs,
                                  u"CO24-3*\t1\t3 MBq\t16.03.24\t"_qs, kIssued},
                                 {2, 4, u"000424"_qs, u"Chirana 100%"_qs, u"<null>"_qs,
                                  u"X[1]\t1\t4 MBq\t"_qs, kIssued},
                                 {4, 5, u"000524"_qs, u"Škoda_JS\\1"_qs, u"Eco-1"_qs, u""_qs, kIssued, 0},
                             }));
        // In ID order the numbers are 000224, 000424, 000124, 000524, 000324.
        QVERIFY(m_db.Open(m_path));
        m_store = std::make_unique<CertificateStore>(m_db);
    }

    // The six criteria have fixed captions and columns, and index 6 lies past the last one, so it
    // is refused.
    void criteriaAndColumns() {
        QStringList captions, columns;
        for (const QuickSearchCriterion& c : QuickSearch::Criteria()) {
            captions << c.caption;
            columns << c.column;
        }
        QCOMPARE(captions, (QStringList{u"Číslo osvědčení"_qs, u"Číslo objednávky"_qs, u"Odběratel"_qs,
                                        u"Typ zářiče"_qs, u"Nuklid"_qs, u"Výrobní číslo zářiče"_qs}));
        QCOMPARE(columns, (QStringList{u"P_Number"_qs, u"P_Order"_qs, u"P_Customer"_qs, u"P_S_Type"_qs,
                                       u"P_Nuclide"_qs, u"P_Data"_qs}));
        QVERIFY(!QuickSearch::Find(*m_store, 6, u"x"_qs).Ok());
    }

    void quickSearch_data() {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("found"); // in ID order
        // Indices into Criteria, matching the column order checked above.
        const int number = 0, customer = 2, nuclide = 4, serial = 5;
        // Co is found in Co-60 (ID 3), Eco-1 (ID 4) and co-57 (ID 5); the Null nuclide of 000424
        // never matches.
        QTest::newRow("nuclide anywhere, any case, ID order")
            << nuclide << u"Co"_qs << QStringList{u"000124"_qs, u"000524"_qs, u"000324"_qs};
        // An empty pattern matches every nuclide that is not Null, which leaves out only 000424.
        QTest::newRow("empty value: every present value")
            << nuclide << u""_qs << QStringList{u"000224"_qs, u"000124"_qs, u"000524"_qs, u"000324"_qs};
        QTest::newRow("Czech letters fold")
            << customer << u"čEz"_qs << QStringList{u"000124"_qs, u"000324"_qs};
        QTest::newRow("apostrophe is a character") << customer << u"O'N"_qs << QStringList{u"000224"_qs};
        QTest::newRow("injection text finds nothing") << customer << u"' OR '1'='1"_qs << QStringList{};
        // The ? stands for the Č of ČEZ, so only the customer of 000124 matches.
        QTest::newRow("? is one character") << customer << u"?EZ,"_qs << QStringList{u"000124"_qs};
        // The # stands for one digit, so -#0 matches the -60 of Co-60 only.
        QTest::newRow("# is one digit") << nuclide << u"-#0"_qs << QStringList{u"000124"_qs};
        // The star in brackets is literal and matches the serial CO24-3* of 000324.
        QTest::newRow("[*] is a literal star") << serial << u"3[*]"_qs << QStringList{u"000324"_qs};
        QTest::newRow("* inside the value") << number << u"1*4"_qs << QStringList{u"000124"_qs};
        // The % is literal and matches the end of Chirana 100%.
        QTest::newRow("% and _ are plain characters") << customer << u"0%"_qs << QStringList{u"000424"_qs};
        QTest::newRow("underscore") << customer << u"a_J"_qs << QStringList{u"000524"_qs};
        QTest::newRow("backslash") << customer << u"S\\1"_qs << QStringList{u"000524"_qs};
        // Because % is not a wildcard here, a%J misses Škoda_JS, which matches a_J above.
        QTest::newRow("percent sign does not match anything") << customer << u"a%J"_qs << QStringList{};
        QTest::newRow("serial in the measurement rows")
            << serial << u"cs24-7"_qs << QStringList{u"000224"_qs};
        // Serial searches go through the whole measurement text, so the date 16.03.24 also
        // matches.
        QTest::newRow("serial criterion also matches other cells")
            << serial << u"16.03.24"_qs << QStringList{u"000324"_qs};
        QTest::newRow("unclosed bracket is a character") << serial << u"X[1"_qs << QStringList{u"000424"_qs};
    }

    // QuickSearch::Find returns records whose numbers are listed in ID order.
    void quickSearch() {
        QFETCH(int, criterion);
        QFETCH(QString, value);
        QFETCH(QStringList, found);
        const auto result = QuickSearch::Find(*m_store, criterion, value);
        QVERIFY2(result.Ok(), qPrintable(result.error));
        QCOMPARE(Numbers(result.value), found);
    }

    // The texts the SQL field shows, step by step, and what runs.
    void conditionTexts() {
        // The builder keeps the accumulated conditions; And adds one and returns the SQL text the
        // field shows.
        QueryConditionBuilder b;
        QCOMPARE(b.And({u"P_Order"_qs, u"="_qs, u"A1"_qs}).value,
                 u"select * from PROTOCOL where P_Order ='A1'"_qs);
        // A Like value is wrapped in stars and quoted, shown directly after the operator.
        QCOMPARE(b.And({u"P_Customer"_qs, u"Like"_qs, u"abc"_qs}).value,
                 u"select * from PROTOCOL where P_Order ='A1' AND P_Customer Like'*abc*'"_qs);
        QCOMPARE(b.Count(), 2);
        // The field shows the text: the accumulated conditions run, whatever the current one is.
        QuerySearchRun run = b.Search({u"ID"_qs, u"="_qs, u"1"_qs}, false);
        QCOMPARE(run.text,
                 u"select * from PROTOCOL where P_Order ='A1' AND P_Customer Like'*abc*' order by ID"_qs);
        QCOMPARE(run.conditions.size(), size_t(2));

        b.Clear();
        QCOMPARE(b.AccumulatedText(), QString());
        // After Clear and with true, the condition passed in runs; its text has two blanks before
        // order by.
        run = b.Search({u"ID"_qs, u"<>"_qs, u"5"_qs}, true);
        QCOMPARE(run.text, u"select * from PROTOCOL where ID <> 5  order by ID"_qs);
        QVERIFY(run.error.isEmpty());
        run = b.Search({u"P_Number"_qs, u"Like"_qs, u"12"_qs}, true);
        QCOMPARE(run.text, u"select * from PROTOCOL where P_Number Like '*12*' order by ID"_qs);
        // After a single condition the SQL field is not empty, but nothing is accumulated: the
        // current condition runs again.
        run = b.Search({u"P_Number"_qs, u"="_qs, u"000124"_qs}, false);
        QCOMPARE(run.text, u"select * from PROTOCOL where P_Number ='000124' order by ID"_qs);

        // Dates are quoted, numbers bare; an apostrophe is shown doubled.
        QCOMPARE(b.And({u"p_datum"_qs, u">="_qs, u"15.03.2024"_qs}).value,
                 u"select * from PROTOCOL where P_datum >='15.03.2024'"_qs);
        QCOMPARE(b.And({u"P_Customer"_qs, u"="_qs, u"O'Neil Ltd."_qs}).value,
                 u"select * from PROTOCOL where P_datum >='15.03.2024' AND P_Customer ='O''Neil Ltd.'"_qs);
        // On Toler_A the Like pattern is shown without quotes.
        QVERIFY(b.And({u"Toler_A"_qs, u"Like"_qs, u"1"_qs}).value.endsWith(u" AND Toler_A Like *1* "_qs));
        // The text for listing all records has no condition and is ordered by ID.
        QCOMPARE(QueryConditionBuilder::AllText(), u"select * from PROTOCOL order by ID"_qs);
    }

    // What runs binds each value as its column stores it.
    void conditionsRun_data() {
        // Each row accumulates its conditions, runs them through the store ordered by ID, and
        // compares the numbers found.
        QTest::addColumn<QList<QueryCondition>>("conditions");
        QTest::addColumn<QStringList>("found");
        // Only 000324 has ID 5, so the other four come back in ID order.
        QTest::newRow("number column, bare value")
            << QList<QueryCondition>{{u"ID"_qs, u"<>"_qs, u"5"_qs}}
            << QStringList{u"000224"_qs, u"000424"_qs, u"000124"_qs, u"000524"_qs};
        // ID_m 4 and 5 belong to 000424 (ID 2) and 000524 (ID 4).
        QTest::newRow("number greater or equal") << QList<QueryCondition>{{u"ID_m"_qs, u">="_qs, u"4"_qs}}
                                                 << QStringList{u"000424"_qs, u"000524"_qs};
        // Equality on the customer ignores letter case, and the apostrophe is bound as part of the
        // value.
        QTest::newRow("text with apostrophe")
            << QList<QueryCondition>{{u"P_Customer"_qs, u"="_qs, u"o'neil ltd."_qs}}
            << QStringList{u"000224"_qs};
        // P_S_CO is 1 for all but 000524, and co matches Co-60 and co-57, leaving IDs 3 and 5.
        QTest::newRow("two conditions") << QList<QueryCondition>{{u"P_S_CO"_qs, u"="_qs, u"1"_qs},
                                                                 {u"P_Nuclide"_qs, u"Like"_qs, u"co"_qs}}
                                        << QStringList{u"000124"_qs, u"000324"_qs};
        // All records share the date, so ID < 3 alone picks IDs 1 and 2.
        QTest::newRow("date") << QList<QueryCondition>{{u"P_datum"_qs, u"="_qs, u"15.03.2024"_qs},
                                                       {u"ID"_qs, u"<"_qs, u"3"_qs}}
                              << QStringList{u"000224"_qs, u"000424"_qs};
        // The value is typed with a decimal comma and must equal the single precision value stored
        // for ID 1.
        QTest::newRow("single precision value as typed")
            << QList<QueryCondition>{{u"P_Activity"_qs, u"="_qs, u"1,1"_qs}, {u"ID"_qs, u"="_qs, u"1"_qs}}
            << QStringList{u"000224"_qs};
        // Like also works on a number column: of the ID_m values only 5 contains 5.
        QTest::newRow("Like on a number column")
            << QList<QueryCondition>{{u"ID_m"_qs, u"Like"_qs, u"5"_qs}} << QStringList{u"000524"_qs};
    }

    void conditionsRun() {
        QFETCH(QList<QueryCondition>, conditions);
        QFETCH(QStringList, found);
        QueryConditionBuilder b;
        for (const QueryCondition& c : conditions)
            QVERIFY(b.And(c).Ok());
        // With false and an empty current condition, the accumulated conditions are the ones
        // handed on.
        const QuerySearchRun run = b.Search({}, false);
        QVERIFY(run.error.isEmpty());
        const auto result = m_store->Search(run.conditions, u"ID"_qs);
        QVERIFY2(result.Ok(), qPrintable(result.error));
        QCOMPARE(Numbers(result.value), found);
    }

    // Each refused value comes with the exact message both And and Search must report.
    void unfitValuesAreRefused_data() {
        QTest::addColumn<QueryCondition>("condition");
        QTest::addColumn<QString>("message");
        QTest::newRow("letter for ID") << QueryCondition{u"ID"_qs, u"="_qs, u"abc"_qs}
                                       << u"Hodnota „abc“ se nehodí do sloupce ID (celé číslo)."_qs;
        QTest::newRow("empty for a number") << QueryCondition{u"P_Count"_qs, u">"_qs, u""_qs}
                                            << u"Hodnota „“ se nehodí do sloupce P_Count (celé číslo)."_qs;
        QTest::newRow("not a date")
            << QueryCondition{u"P_datum"_qs, u"<"_qs, u"včera"_qs}
            << u"Hodnota „včera“ se nehodí do sloupce P_datum (datum, např. 31.12.2024)."_qs;
        // Eleven digits, refused although every character is a digit.
        QTest::newRow("out of range") << QueryCondition{u"ID"_qs, u"="_qs, u"99999999999"_qs}
                                      << u"Hodnota „99999999999“ se nehodí do sloupce ID (celé číslo)."_qs;
        // The column name itself is checked against the table, so a text carrying a statement is
        // refused as an unknown column.
        QTest::newRow("unknown column") << QueryCondition{u"ID; DROP TABLE PROTOCOL"_qs, u"="_qs, u"1"_qs}
                                        << u"Tabulka PROTOCOL nemá sloupec ID; DROP TABLE PROTOCOL."_qs;
    }

    // A refused And leaves the builder as it was, and the same condition is refused again by
    // Search and by the store.
    void unfitValuesAreRefused() {
        QFETCH(QueryCondition, condition);
        QFETCH(QString, message);
        QueryConditionBuilder b;
        QVERIFY(b.And({u"P_Number"_qs, u"Like"_qs, u"1"_qs}).Ok());
        const Result<QString> refused = b.And(condition);
        QVERIFY(!refused.Ok());
        QCOMPARE(refused.error, message);
        QCOMPARE(b.Count(), 1); // nothing added
        b.Clear();
        const QuerySearchRun run = b.Search(condition, true);
        QCOMPARE(run.error, message);
        QVERIFY(run.text.startsWith(u"select * from PROTOCOL where "_qs));
        QVERIFY(!m_store->Search({condition}).Ok());
        // The table still has all five records after every refusal.
        QCOMPARE(m_store->Count().value, 5);
    }

    // DistinctValues returns each stored value once, and ValueText turns each into the text the
    // field shows.
    void possibleValues() {
        const auto nuclides = m_store->DistinctValues(u"P_Nuclide"_qs);
        QVERIFY(nuclides.Ok());
        QStringList texts;
        for (const QVariant& v : nuclides.value)
            texts << QueryConditionBuilder::ValueText(v);
        // Null is not listed; letter case apart, values sort in Czech order.
        QCOMPARE(texts, (QStringList{u"co-57"_qs, u"Co-60"_qs, u"Cs-137"_qs, u"Eco-1"_qs}));
        const auto kinds = m_store->DistinctValues(u"P_S_CO"_qs);
        QCOMPARE(kinds.value.size(), 2);
        QCOMPARE(kinds.value[0].toInt(), 0);
        QCOMPARE(kinds.value[1].toInt(), 1);
        // A midnight issue time is shown as a date alone; with a time of day, seconds included,
        // the time is shown too.
        QCOMPARE(QueryConditionBuilder::ValueText(m_store->DistinctValues(u"P_datum"_qs).value.value(0)),
                 u"15.03.2024"_qs);
        QCOMPARE(QueryConditionBuilder::ValueText(QDateTime(QDate(2024, 3, 15), QTime(8, 5, 1))),
                 u"15.03.2024 08:05:01"_qs);
        // A shown value runs as a condition again.
        const QString activity =
            QueryConditionBuilder::ValueText(m_store->DistinctValues(u"P_Activity"_qs).value.value(0));
        QCOMPARE(m_store->Search({{u"P_Activity"_qs, u"="_qs, activity}}).value.size(), size_t(5));
    }

    // An older, longer file is there first, so the write must replace the content and not leave
    // any of it.
    void fieldListFile() {
        const QString path = m_dir.filePath(u"FIELD.TAB"_qs);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content that is longer than the new one\r\n");
        old.close();
        QVERIFY(WriteFieldList(path, CertificateStore::ColumnNames()).Ok());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("ID\r\nP_Year\r\nP_date\r\nP_Number\r\n"));
        QVERIFY(bytes.endsWith("P_Data\r\nToler_A\r\nQR_code\r\n"));
        // 26 lines, one per column of ColumnNames, each ended by CRLF.
        QCOMPARE(bytes.count("\r\n"), 26);
        // A folder that does not exist makes the write fail, with an error naming the file.
        const Status refused = WriteFieldList(m_dir.filePath(u"missing/FIELD.TAB"_qs), {u"ID"_qs});
        QVERIFY(!refused.Ok());
        QVERIFY(refused.error.contains(u"FIELD.TAB"_qs));
    }
};

QTEST_GUILESS_MAIN(TstSearches)
#include "tst_searches.moc"
