/*
 * Checks how a catalogue entry of source types is copied into a new certificate. initTestCase
 * builds a small catalogue database once in a temporary directory and keeps m_db open. Each test
 * wraps it in a SourceTypeStore, hands that store and a ScriptedPrompt to SourceTypeSelection, and
 * then checks the certificate and the returned SourceTypeChange. Type ends every text of an entry
 * with its subtype, so an assertion can tell which entry was applied. Fresh marks grid cells and
 * unsealed fields, so the tests can see which of them were overwritten.
 */
#include "certificate/ScriptedPrompt.h"
#include "certificate/SourceTypeSelection.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"
#include "store/SourceTypeStore.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The only question the selection is expected to ask; apply compares the whole list of shown texts
// against it, so any other message fails the row.
const QString kQuestion = u"Budete načítat data z výroby ?"_qs;

// Builds one catalogue record whose descriptive texts all end in the subtype, e.g. subtype A gives
// "ISO A" and "Note A". The marker "<null>" stores the subtype as a database NULL and leaves the
// label empty, so that entry's ISO class is "ISO " with its trailing blank.
SourceTypeRecord Type(const QString& type, const QString& subtype, const QString& nTest2) {
    SourceTypeRecord t;
    const QString label = subtype == u"<null>"_qs ? QString() : subtype;
    t.S_type = type;
    if (subtype == u"<null>"_qs)
        t.SetNull(u"S_typeS"_qs);
    else
        t.S_typeS = subtype;
    t.ISO_clas = u"ISO "_qs + label;
    t.Nuclide = u"Co-60"_qs;
    t.Code_M = u"K"_qs;
    t.N_test1 = u"1"_qs;
    t.N_test2 = nTest2;
    t.N_test3 = u"3"_qs;
    t.Live_W = u"15"_qs;
    t.Ch_form_Cz = u"Chemická forma "_qs + label;
    t.Ch_form_En = u"Chemical form "_qs + label;
    t.F_form_Cz = u"Fyzikální "_qs + label;
    t.F_form_En = u"Physical "_qs + label;
    t.Total_Dimension = u"O 8 x 12 mm"_qs;
    t.Sealing_technique_Cz = u"Svařeno"_qs;
    t.Sealing_technique_En = u"Welded"_qs;
    t.Notes_Cz = u"Poznámka "_qs + label;
    t.Notes_En = u"Note "_qs + label;
    return t;
}

// A new certificate as "Nový" leaves it, with a few cells typed already.
Certificate Fresh() {
    Certificate c;
    c.sealedCount = u"3"_qs;
    c.workingLife = u"10"_qs;
    // Three rows whose column 2 holds "x" and column 5 holds "9", so the tests can see whether
    // catalogue values were written over them.
    for (int r = 1; r <= 3; ++r)
        c.grid.SetRow(r, {QStringLiteral("S%1").arg(r), u"x"_qs, u"1 MBq"_qs, {}, u"9"_qs, {}, {}, {}, {}});
    c.unsealedFields = {u"f1"_qs, u"f2"_qs, u"f3"_qs, u"f4"_qs, u"f5"_qs, u"f6"_qs, u"f7"_qs};
    return c;
}

} // namespace

// Choosing or typing a source type fills a new certificate from the catalogue; the language
// pictures refill its descriptive texts.
class TstSourceType : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Database m_db;

private Q_SLOTS:
    // Created once for the whole class; every test builds its own store on the same open m_db.
    void initTestCase() {
        const QString path = m_dir.filePath(u"TYPE_of_SOURCE.MDB"_qs);
        QVERIFY(DatabaseCreation::CreateSourceTypesDatabase(path).Ok());
        QVERIFY(m_db.Open(path));
        SourceTypeStore store(m_db);
        // B is inserted before A; a type typed without a subtype takes its first stored entry, and
        // the row "typed type alone" expects that to be B.
        QVERIFY(store.Insert(Type(u"BEK-1"_qs, u"B"_qs, QString())).Ok());
        QVERIFY(store.Insert(Type(u"BEK-1"_qs, u"A"_qs, u"2"_qs)).Ok());
        QVERIFY(store.Insert(Type(u"AMK-5"_qs, u"<null>"_qs, QString())).Ok());
        // CSE-2 carries the subtype OPEN in capitals and CSE-3 the same word in lower case; only
        // the capital form is expected to lead to the unsealed handling.
        SourceTypeRecord open = Type(u"CSE-2"_qs, u"OPEN"_qs, QString());
        QVERIFY(store.Insert(open).Ok());
        QVERIFY(store.Insert(Type(u"CSE-3"_qs, u"open"_qs, QString())).Ok());
    }

    void apply_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("twoRowBefore");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<QString>("iso");      // empty: nothing applied
        QTest::addColumn<QStringList>("row1"); // columns 2, 5, 7 afterwards
        QTest::addColumn<QString>("row2col5"); // "9" when untouched
        QTest::addColumn<bool>("twoRowAfter");
        QTest::addColumn<int>("beeps");

        // Chosen from the list and answered No: row 1 gets K, 1 and 3, entry A's second leak test
        // "2" lands in row 2 column 5, the two-row layout switches on and two beeps are expected.
        QTest::newRow("chosen, No: cells and two rows")
            << u"BEK-1 -> A"_qs << false << false << PromptAnswer::No << u"ISO A"_qs
            << QStringList{u"K"_qs, u"1"_qs, u"3"_qs} << u"2"_qs << true << 2;
        // Entry B has an empty second leak test, so a certificate that was in the two-row layout
        // leaves it, row 2 keeps its "9" and one beep is expected.
        QTest::newRow("no second leak test turns two rows off")
            << u"BEK-1 -> B"_qs << false << true << PromptAnswer::No << u"ISO B"_qs
            << QStringList{u"K"_qs, u"1"_qs, u"3"_qs} << u"9"_qs << false << 1;
        QTest::newRow("chosen, Yes: grid untouched")
            << u"BEK-1 -> A"_qs << false << false << PromptAnswer::Yes << u"ISO A"_qs
            << QStringList{u"x"_qs, u"9"_qs, QString()} << u"9"_qs << false << 0;
        // Typed text answered Yes differs from the chosen case in one cell: column 7 of row 1
        // still receives N_test3 "3".
        QTest::newRow("typed, Yes: contamination test number all the same")
            << u"BEK-1 -> A"_qs << true << false << PromptAnswer::Yes << u"ISO A"_qs
            << QStringList{u"x"_qs, u"9"_qs, u"3"_qs} << u"9"_qs << false << 0;
        // Lower-case "bek-1" still finds BEK-1, and with no subtype given the first stored entry,
        // B, is applied.
        QTest::newRow("typed type alone: its first entry, no earlier subtype")
            << u"bek-1"_qs << true << true << PromptAnswer::No << u"ISO B"_qs
            << QStringList{u"K"_qs, u"1"_qs, u"3"_qs} << u"9"_qs << false << 1;
        // The "?" picked from the list stands for the entry whose subtype is NULL; typeTexts shows
        // that the same text is not found on the text-only path.
        QTest::newRow("entry without subtype")
            << u"AMK-5 -> ?"_qs << false << false << PromptAnswer::No << u"ISO "_qs
            << QStringList{u"K"_qs, u"1"_qs, u"3"_qs} << u"9"_qs << false << 0;
        // Lower-case "open" is treated as an ordinary sealed entry, so the grid is filled as in
        // any other row.
        QTest::newRow("only OPEN in capitals marks unsealed material")
            << u"CSE-3 -> open"_qs << false << false << PromptAnswer::No << u"ISO open"_qs
            << QStringList{u"K"_qs, u"1"_qs, u"3"_qs} << u"9"_qs << false << 0;
        // A separator line, or a name absent from the catalogue, applies nothing, asks nothing and
        // leaves the grid untouched.
        QTest::newRow("separator") << u"--------------"_qs << false << false << PromptAnswer::No << QString()
                                   << QStringList{u"x"_qs, u"9"_qs, QString()} << u"9"_qs << false << 0;
        QTest::newRow("unknown type") << u"XYZ -> A"_qs << true << false << PromptAnswer::No << QString()
                                      << QStringList{u"x"_qs, u"9"_qs, QString()} << u"9"_qs << false << 0;
        QTest::newRow("unknown subtype")
            << u"BEK-1 -> C"_qs << false << false << PromptAnswer::No << QString()
            << QStringList{u"x"_qs, u"9"_qs, QString()} << u"9"_qs << false << 0;
    }

    void apply() {
        QFETCH(QString, text);
        QFETCH(bool, typed);
        QFETCH(bool, twoRowBefore);
        QFETCH(PromptAnswer, answer);
        QFETCH(QString, iso);
        QFETCH(QStringList, row1);
        QFETCH(QString, row2col5);
        QFETCH(bool, twoRowAfter);
        QFETCH(int, beeps);
        ScriptedPrompt prompt;
        prompt.Answer(answer);
        SourceTypeStore store(m_db);
        SourceTypeSelection selection(store, prompt);
        Certificate c = Fresh();
        c.sealedCount.clear(); // the count comes later in a new certificate
        c.twoRow = twoRowBefore;
        c.sourceType = text;
        const SourceTypeChange change = selection.ApplySourceType(c, true, typed);
        QCOMPARE(change.applied, !iso.isEmpty());
        QCOMPARE(c.isoClass, iso);
        // In every row of this table an applied entry asks the question once; nothing applied
        // means no message at all.
        QCOMPARE(prompt.MessageTexts(), iso.isEmpty() ? QStringList() : QStringList{kQuestion});
        if (!iso.isEmpty()) {
            const PromptMessage& m = prompt.Shown().first().message;
            QCOMPARE(m.buttons, PromptButtons::YesNo);
            QCOMPARE(change.productionData, answer == PromptAnswer::Yes);
            QCOMPARE(c.workingLife, u"15"_qs);
            // iso.mid(4) drops the "ISO " prefix to recover the label, e.g. "ISO A" gives "A" and
            // the expected chemical form "Chemical form A"; the English texts are the ones
            // expected here.
            QCOMPARE(c.chemicalForm, u"Chemical form "_qs + iso.mid(4));
            QCOMPARE(c.note, u"Note "_qs + iso.mid(4));
            QCOMPARE(c.dimension, u"O 8 x 12 mm"_qs);
            QCOMPARE(c.sealingTechnique, u"Welded"_qs);
        }
        QCOMPARE((QStringList{c.grid.cell(1, 2), c.grid.cell(1, 5), c.grid.cell(1, 7)}), row1);
        QCOMPARE(c.grid.cell(2, 5), row2col5);
        QCOMPARE(c.twoRow, twoRowAfter);
        QCOMPARE(change.twoRowChanged, twoRowAfter != twoRowBefore);
        QCOMPARE(change.beeps, beeps);
    }

    // The second argument false stands for a certificate that is not being created: the entry is
    // not applied, no question is shown, and grid, ISO class and working life stay as they were.
    void onlyWhileCreatingNew() {
        ScriptedPrompt prompt;
        SourceTypeStore store(m_db);
        SourceTypeSelection selection(store, prompt);
        Certificate c = Fresh();
        c.sourceType = u"BEK-1 -> A"_qs;
        const Certificate before = c;
        QVERIFY(!selection.ApplySourceType(c, false, false).applied);
        QCOMPARE(prompt.Shown().size(), 0);
        QVERIFY(c.grid == before.grid && c.isoClass.isEmpty() && c.workingLife == before.workingLife);
    }

    void switchFirstThenCells() {
        // With the count set, the rows move apart first; the second leak test lands in row 2.
        ScriptedPrompt prompt;
        prompt.Answer(PromptAnswer::No);
        SourceTypeStore store(m_db);
        SourceTypeSelection selection(store, prompt);
        Certificate c = Fresh();
        c.sourceType = u"BEK-1 -> A"_qs;
        const SourceTypeChange change = selection.ApplySourceType(c, true, false);
        QVERIFY(change.twoRowChanged);
        // Fresh keeps sealedCount "3", so the switch spreads the three rows: S2 moves to row 3 and
        // S3 to row 5, leaving row 2 empty in column 1. The second leak test is then found in that
        // new row 2, which shows the rows were moved before the cells were written.
        QCOMPARE(c.grid.cell(3, 1), u"S2"_qs);
        QCOMPARE(c.grid.cell(5, 1), u"S3"_qs);
        QCOMPARE(c.grid.cell(2, 1), QString());
        QCOMPARE(c.grid.cell(2, 5), u"2"_qs);
        QCOMPARE(c.grid.cell(3, 0), u"2"_qs);
    }

    // For an unsealed certificate with the OPEN entry no question is asked and the working life
    // stays; the physical and chemical texts go into unsealed fields 1 and 2 instead of
    // chemicalForm, field 0 keeps f1, and the grid and kind are untouched.
    void unsealedType() {
        ScriptedPrompt prompt;
        SourceTypeStore store(m_db);
        SourceTypeSelection selection(store, prompt);
        Certificate c = Fresh();
        c.kind = SourceKind::Unsealed;
        c.sourceType = u"CSE-2 -> OPEN"_qs;
        const Certificate before = c;
        const SourceTypeChange change = selection.ApplySourceType(c, true, false);
        QVERIFY(change.applied);
        QVERIFY(!change.asked);
        QCOMPARE(prompt.Shown().size(), 0);
        QCOMPARE(c.workingLife, before.workingLife);
        QCOMPARE(c.unsealedFields[1], u"Physical OPEN"_qs);
        QCOMPARE(c.unsealedFields[2], u"Chemical form OPEN"_qs);
        QCOMPARE(c.unsealedFields[0], u"f1"_qs);
        QCOMPARE(c.chemicalForm, QString());
        QCOMPARE(c.note, u"Note OPEN"_qs);
        QCOMPARE(c.isoClass, u"ISO OPEN"_qs);
        QVERIFY(c.grid == before.grid);
        QCOMPARE(c.kind, SourceKind::Unsealed); // the kind options are the operator's

        // A typed type alone takes the subtype of the entry it finds.
        Certificate typed = Fresh();
        // Fresh leaves kind at its default here, yet the OPEN subtype of the found entry is enough
        // to skip the question and keep working life 10.
        typed.sourceType = u"CSE-2"_qs;
        const SourceTypeChange typedChange = selection.ApplySourceType(typed, true, true);
        QVERIFY(typedChange.applied);
        QVERIFY(!typedChange.asked);
        QCOMPARE(typed.unsealedFields[2], u"Chemical form OPEN"_qs);
        QCOMPARE(typed.workingLife, u"10"_qs);
    }

    // ApplyTypeTexts rewrites only the descriptive texts in the requested language and returns
    // whether an entry was found; it asks nothing and, even for an unsealed certificate, leaves
    // the unsealed fields as they were.
    void typeTexts() {
        ScriptedPrompt prompt;
        SourceTypeStore store(m_db);
        SourceTypeSelection selection(store, prompt);
        Certificate c = Fresh();
        c.kind = SourceKind::Unsealed;
        c.sourceType = u"BEK-1 -> B"_qs;
        QVERIFY(selection.ApplyTypeTexts(c, TypeTextLanguage::Czech));
        QCOMPARE(c.chemicalForm, u"Chemická forma B"_qs);
        QCOMPARE(c.physicalForm, u"Fyzikální B"_qs);
        QCOMPARE(c.sealingTechnique, u"Svařeno"_qs);
        QCOMPARE(c.note, u"Poznámka B"_qs);
        QCOMPARE(c.unsealedFields[2], u"f3"_qs); // the unsealed fields keep theirs
        QVERIFY(selection.ApplyTypeTexts(c, TypeTextLanguage::English));
        QCOMPARE(c.chemicalForm, u"Chemical form B"_qs);
        QCOMPARE(c.note, u"Note B"_qs);
        // "?" is looked for as it stands: the entry without subtype is not found.
        c.sourceType = u"AMK-5 -> ?"_qs;
        // A failed lookup returns false and keeps the English note from the previous call.
        QVERIFY(!selection.ApplyTypeTexts(c, TypeTextLanguage::Czech));
        QCOMPARE(c.note, u"Note B"_qs);
        QCOMPARE(prompt.Shown().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TstSourceType)
#include "tst_sourcetype.moc"
