/*
 * Drives SaveValidation end to end against real database files. Each case builds a Certificate
 * from Base, changes one thing and runs Save, which scripts the prompt's answers and records every
 * message, cell colour and status text. Assertions then read the prompt, the colours and the
 * stored rows through CertificateStore, SerialIndex and CertificateBinding. Files come from
 * NewFile as copies of one empty file. Some slots call Check and Write separately so another
 * connection can write in between, and the last slots open several connections to one file to show
 * refusals and locks leave it consistent.
 */
#include "certificate/ActivityUnit.h"
#include "certificate/CertificateBinding.h"
#include "certificate/Hass.h"
#include "certificate/SaveValidation.h"
#include "certificate/ScriptedPrompt.h"
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"
#include "store/SerialIndex.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

using Answers = QList<PromptAnswer>;
using Cell = QPair<int, int>;

// Message texts are compared word for word, so a change of wording in the validation must be
// matched here.
const QString kSentenceCz = u"Zdroj je klasifikován jako významný zdroj ionizujícího záření"_qs;
const QString kLeakDate =
    u"Datum provedení zkoušky těsnosti je níže datumu vydaní certifikátu.\nChcete pokračovat ?"_qs;
const QString kTwice = u"Pozor, je zadáno stejné číslo zářiče v jednom certifikátu ."_qs;
const QString kNoCount = u"Pozor, nemáte zadaný počet zářičů !"_qs;
const QString kUnitMore =
    u"Pozor, nesouhlasí hodnota jednotky ve více řádcích.\nPřejete si i tak záznam uložit ?"_qs;

// The row is named by its serial, not its position: UnitRow1("A1") is the question about the
// source whose serial is A1.
QString UnitRow1(const QString& serial) {
    return u"Pozor, nesouhlasí hodnota jednotky v řádku č.:"_qs + serial + u"\nPřejete si záznam uložit ?"_qs;
}

// difference is the percentage as the message prints it, with a decimal comma under the locale set
// in initTestCase, e.g. "11,00".
QString ActivityQuestion(const QString& serial, const QString& difference) {
    return u"Pozor, nesouhlasí hodnota aktivity v řádku č.:"_qs + serial + u"\nRozdíl je : "_qs + difference +
           u" %\nPřejete si záznam uložit ?"_qs;
}

// Builds a stored record's P_Data: for each serial, nine tab-terminated cells with the serial
// first, the layout serialBlanksAndLookAlikes reads back with startsWith(saved + tab).
QString Rows(const QStringList& serials) {
    QString text;
    for (const QString& s : serials)
        text += s + u"\tK\t1.0 MBq\t01.02.24\t1\t01.02.24\t3\t01.02.24\t01.02.24\t"_qs;
    return text;
}

// A sealed certificate of three sources that passes every check.
Certificate Base() {
    // Number "0124" and year "24" are stored joined as "012424", the number other slots look up.
    // The nominal 100 MBq matches column 3 of every row, no grid date is later than the issue date
    // 15.03.24 (also the today Save sets), and the count 3 matches the three rows, so no question
    // is asked.
    Certificate c;
    c.recordNumber = u"58"_qs;
    c.number = u"0124"_qs;
    c.numberYear = u"24"_qs;
    c.order = u"OBJ-1"_qs;
    c.customer = u"Chirana"_qs;
    c.sourceType = u"BEK-1 -> A"_qs;
    c.isoClass = u"C43222"_qs;
    c.nuclide = u"Co-60"_qs;
    c.activity = u"100"_qs;
    c.activityUnit = 6; // MBq
    c.note = u"Poznámka"_qs;
    c.issueDate = u"15.03.24"_qs;
    c.signatory = u"Ing. Novák"_qs;
    c.sealedCount = u"3"_qs;
    c.workingLife = u"15"_qs;
    c.chemicalForm = u"Chemical form: metal"_qs;
    for (int r = 1; r <= 3; ++r)
        c.grid.SetRow(r, {QStringLiteral("A%1").arg(r), u"K"_qs, u"100 MBq"_qs, u"15.03.24"_qs, u"1"_qs,
                          u"14.03.24"_qs, u"3"_qs, u"15.03.24"_qs, u"15.03.24"_qs});
    return c;
}

// What one save showed and did.
struct Run {
    SaveResult result;
    QStringList messages;
    QList<ScriptedPrompt::Record> shown;
    QMap<Cell, bool> marks; // last colour of each marked cell: true pink
    // marks keeps only the last colour, so a cell turned pink and then white again is seen only
    // here.
    QSet<Cell> everPink;
    QStringList statuses;
    // A cell never marked reads as white.
    bool Pink(int row, int column) const { return marks.value({row, column}, false); }
};

// Each call gets a fresh prompt, store and validator, so only the database carries over from an
// earlier save. c is changed by the save (trimmed serials, completed dates, the HASS sentence in
// the note), and rowId is 0 for a new certificate and the replaced row for a changed one.
Run Save(Database& db, Certificate& c, bool isNew, const Answers& answers = {}, qint64 rowId = 0) {
    ScriptedPrompt prompt;
    for (PromptAnswer a : answers)
        prompt.Answer(a);
    CertificateStore store(db);
    SaveValidation save(store, prompt);
    Run run;
    // The lambdas capture run by reference; they are only called during SaveCertificate, while run
    // is alive.
    save.SetCellMarker([&](int row, int column, bool pink) {
        run.marks[{row, column}] = pink;
        if (pink)
            run.everPink.insert({row, column});
    });
    save.SetStatusSink([&](const QString& text) { run.statuses << text; });
    // A fixed today keeps the date checks independent of the day the tests run.
    save.SetToday(QDate(2024, 3, 15));
    run.result = save.SaveCertificate(c, isNew, rowId);
    run.messages = prompt.MessageTexts();
    run.shown = prompt.Shown();
    return run;
}

// A refused save must leave this count as it was.
int Count(Database& db) {
    return CertificateStore(db).Count().value;
}

} // namespace

// "Uložit": the checks in their order with their messages, the HASS note, the write in one
// transaction, and two workstations saving at the same moment.
class TstSave : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_files = 0;
    QString m_hassFile; // one file for the table of limits: only checked, never written

    // A copy of one empty database made once: creating each file anew would cost most of the run.
    QString NewFile() {
        // The template is created on first use; if that fails an empty path is returned, the
        // caller's db.Open fails and its QVERIFY reports it.
        const QString empty = m_dir.filePath(QStringLiteral("empty.MDB"));
        if (!QFile::exists(empty) && !DatabaseCreation::CreateCertificatesDatabase(empty).Ok())
            return QString();
        // The running counter gives every slot and data row its own file, so no case sees
        // another's records.
        const QString path = m_dir.filePath(QStringLiteral("c%1.MDB").arg(++m_files));
        return QFile::copy(empty, path) ? path : QString();
    }

    qint64 Store(Database& db, qint32 idM, const QString& number, const QString& type,
                 const QStringList& serials, int kind = 1) {
        // Store writes a raw record past every check, so a test can set up a conflict (same
        // number, same serial, other type) that a save would refuse. ID and ID_m both take idM,
        // kind goes to P_S_CO with 1 by default, and P_Count is the number of serials.
        CertificateRecord r;
        r.ID = idM;
        r.ID_m = idM;
        r.P_Number = number;
        r.P_S_type = type;
        r.P_S_typeS = u"A"_qs;
        r.P_S_CO = kind;
        r.P_Count = int(serials.size());
        r.P_date = u"01.02.24"_qs;
        r.P_Data = Rows(serials);
        return CertificateStore(db).Insert(r).value;
    }

private Q_SLOTS:
    void initTestCase() {
        // m_dir holds every file of the run; QTemporaryDir removes it when the test object is
        // destroyed.
        QVERIFY(m_dir.isValid());
        // The user's decimal separator: a comma on a Czech system.
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    }

    void hass_data() {
        // Unit numbers follow hassLimits_data: 0 to 3 are µCi to kCi and 4 to 8 are Bq to TBq, so
        // 6 is MBq and 7 GBq. An empty sentence means the note must stay as typed.
        QTest::addColumn<QString>("nuclide");
        QTest::addColumn<QString>("activity");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("chemicalForm");
        QTest::addColumn<QString>("sentence"); // empty: none
        QTest::newRow("Co-60 31 GBq Czech")
            << u"Co-60"_qs << u"31"_qs << 7 << u"Chemická forma: kov"_qs << kSentenceCz;
        QTest::newRow("Co-60 exactly 30 GBq")
            << u"Co-60"_qs << u"30"_qs << 7 << u"Chemická forma: kov"_qs << QString();
        // Co-60's limit is 30 GBq; in single precision "30,0000001" is not above it, so no
        // sentence is added.
        QTest::newRow("30 GBq plus less than a single holds")
            << u"Co-60"_qs << u"30,0000001"_qs << 7 << u"Chemická"_qs << QString();
        // Curie units in becquerel: 1 Ci is 3.7E10 Bq.
        QTest::newRow("Cs-137 3 Ci is 111 GBq")
            << u"Cs-137"_qs << u"3"_qs << 2 << u"Chemical"_qs << Hass::kSentenceEn;
        // 2.7 Ci × 3.7E10 = 9.99E10 Bq, under Cs-137's 1E11, while 3 Ci is 1.11E11, above it.
        QTest::newRow("Cs-137 2,7 Ci is 99,9 GBq")
            << u"Cs-137"_qs << u"2,7"_qs << 2 << u"Chemical"_qs << QString();
        QTest::newRow("Co-60 1000 Ci is 37 TBq")
            << u"Co-60"_qs << u"1000"_qs << 2 << u"Chemická forma: kov"_qs << kSentenceCz;
        QTest::newRow("Co-60 1 kCi") << u"Co-60"_qs << u"1"_qs << 3 << u"Chemical"_qs << Hass::kSentenceEn;
        // 811 mCi is 0.811 × 3.7E10 = 3.0007E10 Bq, just above Co-60's 3E10; 810 mCi is 2.997E10,
        // under it; 810811 µCi is 3.0000007E10, above.
        QTest::newRow("Co-60 811 mCi")
            << u"Co-60"_qs << u"811"_qs << 1 << u"Chemical"_qs << Hass::kSentenceEn;
        QTest::newRow("Co-60 810 mCi") << u"Co-60"_qs << u"810"_qs << 1 << u"Chemical"_qs << QString();
        QTest::newRow("Co-60 810811 uCi")
            << u"Co-60"_qs << u"810811"_qs << 0 << u"Chemical"_qs << Hass::kSentenceEn;
        // The nuclide in any letter case, with blanks around it.
        QTest::newRow("co-60 small letters")
            << u"co-60"_qs << u"31"_qs << 7 << u"Chemical"_qs << Hass::kSentenceEn;
        QTest::newRow("CS-137 with blanks")
            << u" CS-137 "_qs << u"101"_qs << 7 << u"Chemical"_qs << Hass::kSentenceEn;
        // Thousands written with a no-break space: 31 000 MBq is 31 GBq.
        QTest::newRow("31 000 MBq with a no-break space")
            << u"Co-60"_qs << u"31\u00A0000"_qs << 6 << u"Chemical"_qs << Hass::kSentenceEn;
        QTest::newRow("Kr-85 gas 40 TBq")
            << u"Kr-85 gas"_qs << u"40"_qs << 8 << u"Chemical form: gas"_qs << Hass::kSentenceEn;
        // The Czech sentence is expected only with a chemical form beginning "Chemická"; "kov"
        // alone or an English form gives the English sentence.
        QTest::newRow("no form is English")
            << u"Am-241"_qs << u"61"_qs << 7 << u"kov"_qs << Hass::kSentenceEn;
        QTest::newRow("Am-241 60 GBq") << u"Am-241"_qs << u"60"_qs << 7 << u"kov"_qs << QString();
        QTest::newRow("Cf-252 decimal comma")
            << u"Cf-252"_qs << u"20,5"_qs << 7 << u"Chemical"_qs << Hass::kSentenceEn;
        QTest::newRow("other nuclide") << u"Ir-192"_qs << u"9"_qs << 8 << u"Chemical"_qs << QString();
    }

    void hass() {
        QFETCH(QString, nuclide);
        QFETCH(QString, activity);
        QFETCH(int, unit);
        QFETCH(QString, chemicalForm);
        QFETCH(QString, sentence);
        Database db;
        QVERIFY(db.Open(NewFile()));
        Certificate c = Base();
        c.nuclide = nuclide;
        c.activity = activity;
        c.activityUnit = unit;
        c.chemicalForm = chemicalForm;
        for (int r = 1; r <= 3; ++r)
            c.grid.setCell(r, 3, activity + u' ' + ActivityUnitText(unit));
        const Run run = Save(db, c, true);
        QVERIFY(run.result.Saved());
        QCOMPARE(run.messages, QStringList());
        // The sentence goes in front of the typed note, separated by CR LF.
        const QString expected = sentence.isEmpty() ? u"Poznámka"_qs : sentence + u"\r\nPoznámka"_qs;
        QCOMPARE(c.note, expected);
        QCOMPARE(CertificateStore(db).Load(run.result.rowId).value->P_Notes, expected);
        // Saving again does not add the sentence twice.
        c.number = u"0125"_qs;
        for (int r = 1; r <= 3; ++r)
            c.grid.setCell(r, 1, QStringLiteral("B%1").arg(r));
        // New number and serials keep the second save from being refused as a duplicate.
        QVERIFY(Save(db, c, true).result.Saved());
        QCOMPARE(c.note, expected);
    }

    // The limits at and just above, for the five nuclides in every unit; single precision as
    // always for the becquerel units, curie units converted (1 Ci = 3.7E10 Bq).
    void hassLimits_data() {
        QTest::addColumn<QString>("nuclide");
        QTest::addColumn<QString>("activity");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("hass");
        // Each nuclide's limit in becquerel.
        const QList<QPair<QString, double>> limits{{u"Co-60"_qs, 3E10},
                                                   {u"Kr-85"_qs, 3E13},
                                                   {u"Cs-137"_qs, 1E11},
                                                   {u"Am-241"_qs, 6E10},
                                                   {u"Cf-252"_qs, 2E10}};
        // Units 0 to 3 are curie units at these prefixes times 3.7E10 Bq per Ci; units 4 to 8 are
        // becquerel at these prefixes.
        const double curiePrefixes[] = {1E-6, 1E-3, 1, 1E3};
        const double becquerelPrefixes[] = {1, 1E3, 1E6, 1E9, 1E12};
        for (const auto& [nuclide, limit] : limits) {
            for (int unit = 0; unit < kActivityUnitCount; ++unit) {
                const bool curie = unit < 4;
                const double perUnit = curie ? 3.7E10 * curiePrefixes[unit] : becquerelPrefixes[unit - 4];
                // Exactly at the limit where the unit can say it, just under it in curie units.
                const double at = limit * (curie ? 0.999 : 1.0) / perUnit;
                // Worked case, Co-60 in mCi (unit 1): perUnit is 3.7E7 Bq, so at is 3E10 × 0.999 /
                // 3.7E7 ≈ 810.0 and above is 3E10 × 1.001 / 3.7E7 ≈ 811.6.
                const double above = limit * (curie ? 1.001 : 1.0001) / perUnit;
                const QString name = nuclide + u' ' + ActivityUnitText(unit);
                QTest::newRow(qPrintable(name + u" at"_qs))
                    << nuclide << QString::number(at, 'g', 12).replace(u'.', u',') << unit << false;
                QTest::newRow(qPrintable(name + u" above"_qs))
                    << nuclide << QString::number(above, 'g', 12) << unit << true;
            }
        }
    }

    void hassLimits() {
        QFETCH(QString, nuclide);
        QFETCH(QString, activity);
        QFETCH(int, unit);
        QFETCH(bool, hass);
        // One file serves every row, since Check only reads the database.
        if (m_hassFile.isEmpty())
            m_hassFile = NewFile();
        Database db;
        QVERIFY(db.Open(m_hassFile));
        Certificate c = Base();
        c.nuclide = nuclide;
        c.activity = activity;
        c.activityUnit = unit;
        for (int r = 1; r <= 3; ++r)
            c.grid.setCell(r, 3, activity + u' ' + ActivityUnitText(unit));
        ScriptedPrompt prompt;
        CertificateStore store(db);
        SaveValidation save(store, prompt);
        // Check runs the validations without writing. Base's chemical form is English, so any
        // sentence added must be the English one.
        QCOMPARE(save.Check(c, true), SaveOutcome::Passed);
        QCOMPARE(prompt.MessageTexts(), QStringList());
        QCOMPARE(c.note.startsWith(Hass::kSentenceEn), hass);
    }

    // The question is for a difference above the tolerance, decided on the numbers as written;
    // the percentage shown is the one compared.
    void toleranceBoundary_data() {
        QTest::addColumn<QString>("nominal");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("result"); // row 1
        QTest::addColumn<QString>("tolerance");
        QTest::addColumn<QString>("difference"); // empty: saved without a question
        // An empty tolerance means 10 %: 1 to 1,1 GBq is exactly 10 % and passes, 1 to 0,89 is 11
        // % and asks with "11,00".
        QTest::newRow("1 -> 1,1 GBq") << u"1"_qs << 7 << u"1,1 GBq"_qs << QString() << QString();
        QTest::newRow("3,7 -> 4,07 GBq") << u"3,7"_qs << 7 << u"4,07 GBq"_qs << QString() << QString();
        QTest::newRow("37 -> 33,3 MBq") << u"37"_qs << 6 << u"33,3 MBq"_qs << QString() << QString();
        QTest::newRow("1 -> 0,9 GBq") << u"1"_qs << 7 << u"0,9 GBq"_qs << QString() << QString();
        // The result with a point, "2.42 Ci", is still read; 2.42 against 2.2 is exactly 10 %.
        QTest::newRow("2,2 -> 2,42 Ci") << u"2,2"_qs << 2 << u"2.42 Ci"_qs << u"10"_qs << QString();
        QTest::newRow("1000 -> 1001 MBq at 0,1 %")
            << u"1000"_qs << 6 << u"1001 MBq"_qs << u"0,1"_qs << QString();
        QTest::newRow("100 -> 110 MBq") << u"100"_qs << 6 << u"110 MBq"_qs << QString() << QString();
        QTest::newRow("2 -> 2,1 GBq at 5 %") << u"2"_qs << 7 << u"2,1 GBq"_qs << u"5"_qs << QString();
        QTest::newRow("just above shows its decimals")
            << u"1"_qs << 7 << u"1,1000001 GBq"_qs << QString() << u"10,00001"_qs;
        QTest::newRow("1 -> 0,89 GBq") << u"1"_qs << 7 << u"0,89 GBq"_qs << QString() << u"11,00"_qs;
        // 2.11 against 2 is 5.5 %, above the 5 % tolerance.
        QTest::newRow("2 -> 2,11 GBq at 5 %") << u"2"_qs << 7 << u"2,11 GBq"_qs << u"5"_qs << u"5,50"_qs;
        // -1 against 1 is a 200 % difference.
        QTest::newRow("negative result") << u"1"_qs << 7 << u"-1 GBq"_qs << QString() << u"200,00"_qs;
        // Thousands separated by no-break spaces read as by an ordinary space.
        QTest::newRow("result 1 234,5 with U+00A0")
            << u"1234,5"_qs << 6 << u"1\u00A0234,5 MBq"_qs << QString() << QString();
        QTest::newRow("nominal 1 234,5 with U+202F")
            << u"1\u202F234,5"_qs << 6 << u"1234,5 MBq"_qs << QString() << QString();
        // The ordinary space is read as a thousands separator as well: nominal 1234.5 against 1400
        // gives (1400 - 1234.5) / 1234.5 = 13.41 %.
        QTest::newRow("ordinary space") << u"1 234,5"_qs << 6 << u"1400 MBq"_qs << QString() << u"13,41"_qs;
    }

    void toleranceBoundary() {
        QFETCH(QString, nominal);
        QFETCH(int, unit);
        QFETCH(QString, result);
        QFETCH(QString, tolerance);
        QFETCH(QString, difference);
        Database db;
        QVERIFY(db.Open(NewFile()));
        Certificate c = Base();
        c.nuclide = u"Ir-192"_qs;
        c.activity = nominal;
        c.activityUnit = unit;
        c.tolerance = tolerance;
        for (int r = 1; r <= 3; ++r)
            c.grid.setCell(r, 3, nominal + u' ' + ActivityUnitText(unit));
        // Only row 1 differs from the nominal; rows 2 and 3 match it.
        c.grid.setCell(1, 3, result);
        // The one No answers the activity question when one is asked, so the certificate must not
        // be stored.
        const Run run = Save(db, c, true, {PromptAnswer::No});
        if (difference.isEmpty()) {
            QCOMPARE(run.messages, QStringList());
            QVERIFY(run.result.Saved());
            return;
        }
        QCOMPARE(run.messages, QStringList{ActivityQuestion(u"A1"_qs, difference)});
        QVERIFY(run.Pink(1, 3));
        QCOMPARE(Count(db), 0);
    }

    // The count numbers the grid's rows and is stored whole: anything else is refused by name.
    void counts_data() {
        QTest::addColumn<bool>("sealed");
        QTest::addColumn<bool>("twoRow");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("most"); // 0: saved
        // most is the highest count allowed, named in the refusal: 400 for sealed sources in one
        // row each, 200 in two rows, and 200 for unsealed material here. Fractions, trailing text
        // and exponents are refused, although RenumberSources reads "3 ks" as 3.
        QTest::newRow("0,5") << true << false << u"0,5"_qs << 400;
        QTest::newRow("1,5") << true << false << u"1,5"_qs << 400;
        QTest::newRow("5 ks") << true << false << u"5 ks"_qs << 400;
        QTest::newRow("1e3") << true << false << u"1e3"_qs << 400;
        QTest::newRow("40000") << true << false << u"40000"_qs << 400;
        QTest::newRow("401 in one row each") << true << false << u"401"_qs << 400;
        QTest::newRow("400 in one row each") << true << false << u"400"_qs << 0;
        QTest::newRow("201 in two rows each") << true << true << u"201"_qs << 200;
        QTest::newRow("200 in two rows each") << true << true << u"200"_qs << 0;
        QTest::newRow("blanks around") << true << false << u" 3 "_qs << 0;
        QTest::newRow("unsealed 0,5") << false << false << u"0,5"_qs << 200;
        QTest::newRow("unsealed 201") << false << false << u"201"_qs << 200;
        QTest::newRow("unsealed 200") << false << false << u"200"_qs << 0;
    }

    void counts() {
        QFETCH(bool, sealed);
        QFETCH(bool, twoRow);
        QFETCH(QString, count);
        QFETCH(int, most);
        Database db;
        QVERIFY(db.Open(NewFile()));
        Certificate c = Base();
        c.twoRow = twoRow;
        if (sealed) {
            c.sealedCount = count;
        } else {
            c.kind = SourceKind::Unsealed;
            c.sealedCount.clear();
            c.unsealedCount = count;
            // Unsealed material gets one row P1 whose column 6 equals the issue date, so only the
            // count can refuse it.
            c.grid.Clear();
            c.grid.SetRow(1, {u"P1"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"15.03.24"_qs, {}, {}, {}});
        }
        const Run run = Save(db, c, true);
        if (most == 0) {
            QCOMPARE(run.messages, QStringList());
            QVERIFY(run.result.Saved());
            const auto stored = CertificateStore(db).Load(run.result.rowId).value;
            // The count is stored as the trimmed integer: " 3 " becomes 3.
            QCOMPARE(stored->P_Count, std::optional<int>(count.trimmed().toInt()));
            return;
        }
        QCOMPARE(run.messages, QStringList{u"Pole „Počet kusů :“ musí obsahovat celé číslo od 1 do "_qs +
                                           QString::number(most) + u" (zadáno „"_qs + count + u"“)."_qs});
        QCOMPARE(run.result.outcome, SaveOutcome::Stopped);
        QCOMPARE(Count(db), 0);
    }

    // Blanks around a serial are trimmed before the checks and the write; a serial that only looks
    // like a stored one of the same type is warned about, not refused.
    void serialBlanksAndLookAlikes_data() {
        QTest::addColumn<QString>("serial"); // row 1
        QTest::addColumn<QString>("storedType");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("saved"); // the serial as stored; empty: refused
        // For a serial equal to the stored SER-ABC of the same type the expected messages are a
        // warning naming certificate 000123 and then the refusal.
        const QString known =
            u"Pozor, výrobní číslo SER-ABC již existuje,\nbylo použito v osvědčení č.: 000123"_qs;
        const QString sameType = u"Certifikát s typem zářiče : BEK-1 a s uvedeným výrobní číslem SER-ABC již "
                                 "existuje !Je to certifikát č. 000123 ."_qs;
        // Each look-alike character is listed with its U+ code, comma separated, in the order it
        // appears.
        auto lookAlike = [](const QString& serial, const QString& characters) {
            return u"Pozor, výrobní číslo "_qs + serial +
                   u" se od výrobního čísla v osvědčení č.: 000123 (stejný typ zářiče) liší jen podobně "
                   "vypadajícími znaky: "_qs +
                   characters + u"\nZkontrolujte, zda jde o jiný zářič."_qs;
        };
        QTest::newRow("trailing blank")
            << u"SER-ABC "_qs << u"BEK-1"_qs << QStringList{known, sameType} << QString();
        QTest::newRow("leading blank")
            << u" SER-ABC"_qs << u"BEK-1"_qs << QStringList{known, sameType} << QString();
        QTest::newRow("no-break space")
            << u"SER-ABC\u00A0"_qs << u"BEK-1"_qs << QStringList{known, sameType} << QString();
        QTest::newRow("blank alone trimmed and stored")
            << u"NEW-1 "_qs << u"BEK-1"_qs << QStringList() << u"NEW-1"_qs;
        // A look-alike is only warned about; the serial is stored exactly as typed, not replaced
        // by the plain character.
        QTest::newRow("U+2010 hyphen")
            << u"SER\u2010ABC"_qs << u"BEK-1"_qs
            << QStringList{lookAlike(u"SER\u2010ABC"_qs, u"\u2010 (U+2010)"_qs)} << u"SER\u2010ABC"_qs;
        QTest::newRow("Cyrillic A") << u"SER-\u0410BC"_qs << u"BEK-1"_qs
                                    << QStringList{lookAlike(u"SER-\u0410BC"_qs, u"\u0410 (U+0410)"_qs)}
                                    << u"SER-\u0410BC"_qs;
        QTest::newRow("Greek capitals, en dash, small letters")
            << u"s\u0395r\u2013\u0391bc"_qs << u"BEK-1"_qs
            << QStringList{lookAlike(u"s\u0395r\u2013\u0391bc"_qs,
                                     u"\u0395 (U+0395), \u2013 (U+2013), \u0391 (U+0391)"_qs)}
            << u"s\u0395r\u2013\u0391bc"_qs;
        QTest::newRow("full-width hyphen")
            << u"SER\uFF0DABC"_qs << u"BEK-1"_qs
            << QStringList{lookAlike(u"SER\uFF0DABC"_qs, u"\uFF0D (U+FF0D)"_qs)} << u"SER\uFF0DABC"_qs;
        QTest::newRow("look-alike of another type")
            << u"SER\u2010ABC"_qs << u"CSE-2"_qs << QStringList() << u"SER\u2010ABC"_qs;
    }

    void serialBlanksAndLookAlikes() {
        QFETCH(QString, serial);
        QFETCH(QString, storedType);
        QFETCH(QStringList, messages);
        QFETCH(QString, saved);
        Database db;
        QVERIFY(db.Open(NewFile()));
        Store(db, 1, u"000123"_qs, storedType, {u"SER-ABC"_qs});
        Certificate c = Base();
        c.grid.setCell(1, 1, serial);
        const Run run = Save(db, c, true);
        QCOMPARE(run.messages, messages);
        for (const auto& shown : run.shown) {
            if (shown.message.text.contains(u"podobně"_qs))
                QCOMPARE(shown.message.icon, PromptIcon::Warning);
        }
        QCOMPARE(run.result.Saved(), !saved.isEmpty());
        // The serial is trimmed in the certificate itself, even when the save is refused.
        QCOMPARE(c.grid.cell(1, 1), serial.trimmed());
        if (saved.isEmpty()) {
            QCOMPARE(Count(db), 1);
            return;
        }
        QVERIFY(CertificateStore(db).Load(run.result.rowId).value->P_Data.startsWith(saved + u'\t'));
    }

    // Within one certificate serials compare as the database-wide check compares them.
    void serialsTwiceInAnyLetterCase() {
        Database db;
        QVERIFY(db.Open(NewFile()));
        Certificate c = Base();
        // "a1" in row 3 matches "A1" in row 1 despite letter case, and both serial cells turn
        // pink.
        c.grid.setCell(3, 1, u"a1"_qs);
        const Run run = Save(db, c, true);
        QCOMPARE(run.messages, QStringList{kTwice});
        QVERIFY(run.Pink(1, 1) && run.Pink(3, 1));
        QCOMPARE(Count(db), 0);
    }

    // A new certificate's number, typed in administrator mode, is digits; its year two digits.
    void numberDigits_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("saved");
        // The number must be digits alone, with no blanks, and the year exactly two digits; the
        // number's length is not limited, so 12345 passes.
        QTest::newRow("leading blank") << u" 0001"_qs << u"26"_qs << false;
        QTest::newRow("trailing blank") << u"0001 "_qs << u"26"_qs << false;
        QTest::newRow("letter O") << u"00O1"_qs << u"26"_qs << false;
        QTest::newRow("no number") << QString() << u"26"_qs << false;
        QTest::newRow("four-digit year") << u"0001"_qs << u"2026"_qs << false;
        QTest::newRow("year with a blank") << u"0001"_qs << u" 6"_qs << false;
        QTest::newRow("digits") << u"0001"_qs << u"26"_qs << true;
        QTest::newRow("long running number") << u"12345"_qs << u"26"_qs << true;
    }

    void numberDigits() {
        QFETCH(QString, number);
        QFETCH(QString, year);
        QFETCH(bool, saved);
        Database db;
        QVERIFY(db.Open(NewFile()));
        Store(db, 1, u"099926"_qs, u"BEK-1"_qs, {u"Z1"_qs});
        Certificate c = Base();
        c.number = number;
        c.numberYear = year;
        const Run run = Save(db, c, true);
        QCOMPARE(run.result.Saved(), saved);
        if (saved) {
            QCOMPARE(run.messages, QStringList());
            // The stored P_Number is the number followed by the year, e.g. "0001" and "26" give
            // "000126".
            QCOMPARE(CertificateStore(db).Load(run.result.rowId).value->P_Number, number + year);
            return;
        }
        QCOMPARE(run.messages,
                 QStringList{u"Číslo osvědčení smí obsahovat jen číslice, rok dvě číslice (zadáno „"_qs +
                             number + u"“ / „"_qs + year + u"“)."_qs});
        // A badly formed number is a warning, not an error.
        QCOMPARE(run.shown.first().message.icon, PromptIcon::Warning);
        QCOMPARE(Count(db), 1);
    }

    void unsealedIsNeverHass() {
        Database db;
        QVERIFY(db.Open(NewFile()));
        Certificate c = Base();
        c.kind = SourceKind::Unsealed;
        c.unsealedCount = u"1"_qs;
        c.activity = u"99"_qs;
        // Unit 8 is TBq; 99 TBq is above every limit, yet unsealed material gets no sentence.
        c.activityUnit = 8;
        c.grid.Clear();
        c.grid.SetRow(1, {u"P1"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"16.03.24"_qs, {}, {}, {}});
        // Only column 6 counts for unsealed material; the result column is no unit question.
        const Run run = Save(db, c, true, {PromptAnswer::Yes});
        // Column 6 is the only grid date checked for unsealed material here; its date follows the
        // issue date, so one question is asked and Yes saves.
        QCOMPARE(run.messages,
                 QStringList{u"Datum měření je níže datumu vydaní certifikátu.\nChcete pokračovat ?"_qs});
        QVERIFY(run.result.Saved());
        QCOMPARE(c.note, u"Poznámka"_qs);
    }

    void activitiesAndUnits_data() {
        QTest::addColumn<QStringList>("results"); // column 3 of rows 1 to 4
        QTest::addColumn<QString>("tolerance");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QList<int>>("pinkRows");

        const QString ok = u"100 MBq"_qs;
        QTest::newRow("111 MBq, empty tolerance is 10 %, No")
            << QStringList{u"111 MBq"_qs, ok, ok, ok} << QString() << Answers{PromptAnswer::No}
            << QStringList{ActivityQuestion(u"A1"_qs, u"11,00"_qs)} << false << QList<int>{1};
        QTest::newRow("110 MBq is within 10 %") << QStringList{u"110 MBq"_qs, ok, ok, ok} << QString()
                                                << Answers{} << QStringList{} << true << QList<int>{};
        QTest::newRow("tolerance 15") << QStringList{ok, u"111,5 MBq"_qs, ok, ok} << u"15"_qs << Answers{}
                                      << QStringList{} << true << QList<int>{};
        QTest::newRow("unanswered activity question keeps No")
            << QStringList{ok, u"80 MBq"_qs, ok, ok} << u"0"_qs << Answers{}
            << QStringList{ActivityQuestion(u"A2"_qs, u"20,00"_qs)} << false << QList<int>{2};
        QTest::newRow("95 kBq in row 1 asks")
            << QStringList{u"95 kBq"_qs, ok, ok, ok} << QString() << Answers{PromptAnswer::No}
            << QStringList{UnitRow1(u"A1"_qs)} << false << QList<int>{1};
        QTest::newRow("95 kBq in row 3 only turns pink")
            << QStringList{ok, ok, u"95 kBq"_qs, ok} << QString() << Answers{} << QStringList{} << true
            << QList<int>{3};
        QTest::newRow("after a Yes, a later row asks once and ends the step")
            << QStringList{u"1 GBq"_qs, ok, u"95 kBq"_qs, u"7 kBq"_qs} << QString()
            << Answers{PromptAnswer::Yes, PromptAnswer::Yes} << QStringList{UnitRow1(u"A1"_qs), kUnitMore}
            << true << QList<int>{};
        QTest::newRow("a Yes to an activity question counts too")
            << QStringList{u"120 MBq"_qs, ok, u"95 kBq"_qs, ok} << QString()
            << Answers{PromptAnswer::Yes, PromptAnswer::No}
            << QStringList{ActivityQuestion(u"A1"_qs, u"20,00"_qs), kUnitMore} << false << QList<int>{3};
        QTest::newRow("unit inside another unit is no match")
            << QStringList{u"100 MBq"_qs, u"100 mMBq"_qs, ok, ok} << QString() << Answers{} << QStringList{}
            << true << QList<int>{2};
    }

    void activitiesAndUnits() {
        QFETCH(QStringList, results);
        QFETCH(QString, tolerance);
        QFETCH(Answers, answers);
        QFETCH(QStringList, questions);
        QFETCH(bool, saved);
        QFETCH(QList<int>, pinkRows);
        Database db;
        QVERIFY(db.Open(NewFile()));
        Certificate c = Base();
        // Count 4 with row 4 copied from row 3 under serial A4 gives four otherwise valid rows.
        c.sealedCount = u"4"_qs;
        c.tolerance = tolerance;
        c.grid.SetRow(4, c.grid.Row(3));
        c.grid.setCell(4, 1, u"A4"_qs);
        for (int r = 1; r <= 4; ++r)
            c.grid.setCell(r, 3, results.at(r - 1));
        const Run run = Save(db, c, true, answers);
        QCOMPARE(run.messages, questions);
        for (const auto& shown : run.shown) {
            QCOMPARE(shown.message.title, u"POZOR ..."_qs);
            QCOMPARE(shown.message.icon, PromptIcon::Question);
            QCOMPARE(shown.message.buttons, PromptButtons::YesNo);
            const bool activity = shown.message.text.contains(u"aktivity"_qs);
            // Activity questions default to No and unit questions to Yes.
            QCOMPARE(shown.message.defaultAnswer, activity ? PromptAnswer::No : PromptAnswer::Yes);
        }
        QCOMPARE(run.result.Saved(), saved);
        QCOMPARE(Count(db), saved ? 1 : 0);
        QList<int> pink;
        for (int r = 1; r <= 4; ++r) {
            if (run.Pink(r, 3))
                pink << r;
        }
        QCOMPARE(pink, pinkRows);
        // Rows left pink without a question are named after the save.
        if (saved)
            QCOMPARE(run.result.unitMismatchRows, pinkRows);
    }

    void nominalActivityAboveZero() {
        // A typed nominal activity that is no number above zero is refused before HASS and the
        // activity checks, which it would skip; an empty one is left as it is.
        for (const QString& activity : {u"-370"_qs, u"0"_qs, u"abc"_qs}) {
            Database db;
            QVERIFY(db.Open(NewFile()));
            Certificate c = Base();
            c.activity = activity;
            const Run run = Save(db, c, true);
            QVERIFY(!run.result.Saved());
            QCOMPARE(Count(db), 0);
            QCOMPARE(run.messages,
                     QStringList{u"Nominální aktivita „"_qs + activity +
                                 u"“ není číslo větší než nula. Opravte ji v poli „Nominální aktivita“."_qs});
            // A bad nominal is refused with an error icon, not a question.
            QCOMPARE(run.shown.first().message.icon, PromptIcon::Error);
        }
        Database db;
        QVERIFY(db.Open(NewFile()));
        Certificate c = Base();
        c.activity.clear();
        QVERIFY(Save(db, c, true).result.Saved());
    }

    void curieUnitIsNotFoundInsideMilliCurie() {
        Database db;
        QVERIFY(db.Open(NewFile()));
        Certificate c = Base();
        c.activity = u"1"_qs;
        c.activityUnit = 2; // Ci
        for (int r = 1; r <= 3; ++r)
            c.grid.setCell(r, 3, u"1 Ci"_qs);
        // "1 mCi" contains "Ci" but must not match the Ci nominal, so row 1 is asked about its
        // unit.
        c.grid.setCell(1, 3, u"1 mCi"_qs);
        const Run run = Save(db, c, true, {PromptAnswer::No});
        QCOMPARE(run.messages, QStringList{UnitRow1(u"A1"_qs)});
        QVERIFY(!run.result.Saved());
    }

    void dates() {
        Database db;
        QVERIFY(db.Open(NewFile()));
        Certificate c = Base();
        // A day after the issue date 15.03.24 in row 1's column 6 makes its question the first
        // one.
        c.grid.setCell(1, 6, u"16.03.24"_qs);
        c.grid.setCell(2, 4, u"16.3.24"_qs); // typed short: completed to 16.03.24 and checked
        // No stops the save and leaves the cell pink.
        Run run = Save(db, c, true, {PromptAnswer::No});
        QCOMPARE(run.messages, QStringList{kLeakDate});
        const PromptMessage& m = run.shown.first().message;
        QCOMPARE(m.title, u"Pozor"_qs);
        QCOMPARE(m.icon, PromptIcon::Warning);
        QCOMPARE(m.buttons, PromptButtons::YesNo);
        QCOMPARE(m.defaultAnswer, PromptAnswer::No);
        QCOMPARE(run.result.outcome, SaveOutcome::Stopped);
        QVERIFY(run.Pink(1, 6));
        QCOMPARE(Count(db), 0);

        // Yes turns the cell white and goes on; the later columns follow in their order.
        c.grid.setCell(3, 8, u"20.03.2024"_qs);
        // Row 3's columns 8 and 9 also follow the issue date (a four-digit year is read too), as
        // does row 2's column 4; four Yes answers cover questions asked in column order 6, 4, 8,
        // 9.
        c.grid.setCell(3, 9, u"21.03.24"_qs);
        run = Save(db, c, true, {PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QCOMPARE(
            run.messages,
            (QStringList{
                kLeakDate, u"Referenční datum je níže datumu vydaní certifikátu.\nChcete pokračovat ?"_qs,
                u"Datum provedení zkoušky povrchové kontaminace je níže datumu vydaní certifikátu.\n"
                "Chcete pokračovat ?"_qs,
                u"Datum provedení vizuální zkoušky je níže datumu vydaní certifikátu.\nChcete pokračovat ?"_qs}));
        QVERIFY(!run.Pink(1, 6));
        QVERIFY(run.result.Saved());
        // The completed form is written back into the grid.
        QCOMPARE(c.grid.cell(2, 4), u"16.03.24"_qs);
    }

    // Dates are real dates: short ones are completed, impossible ones refused with the cell named,
    // and a wrong date of issue is named itself instead of every grid date counting as later.
    void realDates_data() {
        QTest::addColumn<QString>("issueDate");
        QTest::addColumn<Cell>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::addColumn<QString>("stored");  // the cell (or the date of issue) as saved
        QTest::newRow("short grid date completed")
            << u"15.03.24"_qs << Cell{2, 9} << u"1.3.24"_qs << QString() << u"01.03.24"_qs;
        QTest::newRow("short date of issue completed")
            << u"15.3.24"_qs << Cell{0, 0} << QString() << QString() << u"15.03.24"_qs;
        QTest::newRow("31 February")
            << u"15.03.24"_qs << Cell{2, 6} << u"31.02.24"_qs
            << u"Datum provedení zkoušky těsnosti v řádku č. 2 (31.02.24) není platné datum."_qs << QString();
        QTest::newRow("zeros of an untouched mask")
            << u"15.03.24"_qs << Cell{3, 4} << u"00.00.00"_qs
            << u"Referenční datum v řádku č. 3 (00.00.00) není platné datum."_qs << QString();
        QTest::newRow("mask left half typed")
            << u"15.03.24"_qs << Cell{1, 8} << u"12.0_.__"_qs
            << u"Datum provedení zkoušky povrchové kontaminace v řádku č. 1 (12.0_.__) není platné datum."_qs
            << QString();
        QTest::newRow("not a date at all is left alone")
            << u"15.03.24"_qs << Cell{1, 9} << u"3x 01.02.24"_qs << QString() << u"3x 01.02.24"_qs;
        QTest::newRow("impossible date of issue")
            << u"31.02.24"_qs << Cell{0, 0} << QString()
            << u"Datum vydání certifikátu 31.02.24 není platné datum."_qs << QString();
        QTest::newRow("no date of issue") << QString() << Cell{0, 0} << QString()
                                          << u"Není zadáno datum vydání certifikátu."_qs << QString();
    }

    void realDates() {
        QFETCH(QString, issueDate);
        QFETCH(Cell, cell);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        Database db;
        QVERIFY(db.Open(NewFile()));
        Certificate c = Base();
        c.issueDate = issueDate;
        // Row 0 in the data means the case changes only the date of issue.
        if (cell.first > 0)
            c.grid.setCell(cell.first, cell.second, text);
        const Run run = Save(db, c, true);
        if (refusal.isEmpty()) {
            QVERIFY2(run.result.Saved(), qPrintable(run.messages.join(u'|')));
            QCOMPARE(cell.first > 0 ? c.grid.cell(cell.first, cell.second) : c.issueDate, stored);
            return;
        }
        QCOMPARE(run.messages, QStringList{refusal});
        QCOMPARE(run.shown.first().message.icon, PromptIcon::Error);
        QCOMPARE(run.result.outcome, SaveOutcome::Stopped);
        if (cell.first > 0)
            QVERIFY(run.Pink(cell.first, cell.second));
        QCOMPARE(Count(db), 0);
    }

    // A serial of the same type stored in other letter case is the same serial.
    void serialsIgnoreLetterCase() {
        Database db;
        QVERIFY(db.Open(NewFile()));
        // A stored "a1" of the same type BEK-1 equals Base's A1, so a warning and then the refusal
        // are expected.
        Store(db, 1, u"000123"_qs, u"BEK-1"_qs, {u"a1"_qs});
        Certificate c = Base();
        const Run run = Save(db, c, true);
        QCOMPARE(
            run.messages,
            (QStringList{u"Pozor, výrobní číslo A1 již existuje,\nbylo použito v osvědčení č.: 000123"_qs,
                         u"Certifikát s typem zářiče : BEK-1 a s uvedeným výrobní číslem A1 již existuje !"
                         "Je to certifikát č. 000123 ."_qs}));
        QVERIFY(!run.result.Saved());
        QCOMPARE(Count(db), 1);
    }

    void serialsWithinTheCertificateBeforeHass() {
        Database db;
        QVERIFY(db.Open(NewFile()));
        Certificate c = Base();
        // 31 GBq of Co-60 would add the HASS sentence and row 2's kBq would be a unit mismatch;
        // the duplicate serial check runs first and stops the save with an error.
        c.activity = u"31"_qs;
        c.activityUnit = 7;
        c.grid.setCell(3, 1, u"A1"_qs);
        c.grid.setCell(2, 3, u"1 kBq"_qs);
        const Run run = Save(db, c, true);
        QCOMPARE(run.messages, QStringList{kTwice});
        QCOMPARE(run.shown.first().message.icon, PromptIcon::Error);
        QVERIFY(run.Pink(1, 1) && run.Pink(3, 1) && !run.Pink(2, 1));
        QCOMPARE(c.note, u"Poznámka"_qs); // no HASS sentence, no activity question
        QCOMPARE(Count(db), 0);
    }

    void serialsInTheDatabase() {
        Database db;
        QVERIFY(db.Open(NewFile()));
        // Twelve CSE-2 certificates numbered 000123 to 001223 ("0001" + "23" up to "0012" + "23"),
        // each holding X<i> and A2.
        for (int i = 1; i <= 12; ++i)
            Store(db, i, QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')) + u"23"_qs, u"CSE-2"_qs,
                  {u"X"_qs + QString::number(i), u"A2"_qs});
        // Certificate 001323 of the same type as Base holds 12345 and A3.
        Store(db, 13, u"001323"_qs, u"BEK-1"_qs, {u"12345"_qs, u"A3"_qs});
        Certificate c = Base();
        // 123 is part of 12345 but not the whole serial, so it is no match.
        c.grid.setCell(1, 1, u"123"_qs);
        const Run run = Save(db, c, true);
        // Serial 123 is no match for 12345; A2 is listed once with
        // the first ten numbers; A3 of the same type was certified before: refused.
        QStringList first10;
        for (int i = 1; i <= 10; ++i)
            first10 << QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')) + u"23"_qs;
        QCOMPARE(
            run.messages,
            (QStringList{u"Pozor, výrobní číslo A2 již existuje,\nbylo použito v osvědčení č.: "_qs +
                             first10.join(u", "_qs) + u", …"_qs,
                         u"Pozor, výrobní číslo A3 již existuje,\nbylo použito v osvědčení č.: 001323"_qs,
                         u"Certifikát s typem zářiče : BEK-1 a s uvedeným výrobní číslem A3 již existuje !"
                         "Je to certifikát č. 001323 ."_qs}));
        QCOMPARE(run.shown[0].message.icon, PromptIcon::Warning);
        // A2 of another type is a warning listing at most ten numbers followed by an ellipsis; A3
        // of the same type gets a warning and then this error, which refuses the save.
        QCOMPARE(run.shown[2].message.title, u" Pozor ..."_qs);
        QCOMPARE(run.shown[2].message.icon, PromptIcon::Error);
        // Pink while warned; the check within the certificate makes serial cells white again.
        QCOMPARE(run.everPink, (QSet<Cell>{{2, 1}, {3, 1}}));
        // The status text shows while the database-wide check runs and is then cleared with an
        // empty text.
        QCOMPARE(
            run.statuses,
            (QStringList{
                u"Probíhá kontrola jedinečnosti výrobního čísla zářiče v celé databázi, čekejte prosím..."_qs,
                QString()}));
        // The twelve CSE-2 records and the BEK-1 one are all still there and nothing was added.
        QCOMPARE(Count(db), 13);

        // Without A3 the certificate is saved; 123 does not refuse it.
        c.grid.setCell(3, 1, u"B3"_qs);
        QVERIFY(Save(db, c, true).result.Saved());
    }

    void unmarkedBatch() {
        Database db;
        QVERIFY(db.Open(NewFile()));
        Store(db, 1, u"000123"_qs, u"BEK-1"_qs, {u"NEZNAČEN"_qs});
        Store(db, 2, u"000223"_qs, u"BEK-1"_qs, {u"neznacen"_qs});
        Store(db, 3, u"000323"_qs, u"BEK-1"_qs, {u"NOMARK"_qs});
        // Stored markers in any letter case or spelling are not treated as serials already
        // certified, and empty or single-space serials pass, even with a count of 20 and only
        // three filled rows.
        for (const QString& marker : {u"NEZNAČEN"_qs, u"neznacen"_qs, u"NoMark"_qs}) {
            Certificate c = Base();
            // The number comes from the record count plus one, so each save gets an unused number:
            // 0004, then 0005, then 0006.
            c.number = QStringLiteral("%1").arg(Count(db) + 1, 4, 10, QLatin1Char('0'));
            c.sealedCount = u"20"_qs;
            c.grid.setCell(1, 1, marker);
            c.grid.setCell(2, 1, QString());
            c.grid.setCell(3, 1, u" "_qs);
            const Run run = Save(db, c, true);
            QCOMPARE(run.messages, QStringList());
            QVERIFY(run.result.Saved());
        }
        // Typed in two rows it is still refused as a serial twice in one certificate.
        Certificate twice = Base();
        twice.number = u"0099"_qs;
        twice.grid.setCell(1, 1, u"NEZNAČEN"_qs);
        twice.grid.setCell(2, 1, u"NEZNAČEN"_qs);
        QCOMPARE(Save(db, twice, true).messages, QStringList{kTwice});
    }

    // "Počet kusů" lowered from 5 to 3 after five rows were filled: the save names rows 4 and 5;
    // No keeps everything, Yes empties them before anything else is checked and stored.
    void rowsPastTheQuantity() {
        Database db;
        QVERIFY(db.Open(NewFile()));
        Certificate c = Base();
        for (int r = 4; r <= 5; ++r)
            c.grid.SetRow(r, {QStringLiteral("A%1").arg(r), QString(), u"100 MBq"_qs, u"15.03.24"_qs,
                              QString(), u"14.03.24"_qs, QString(), u"15.03.24"_qs, u"15.03.24"_qs});
        const QString question = u"Pozor, počet kusů je 3, ale v tabulce jsou vyplněny i řádky za posledním "
                                 u"zdrojem: 4 (A4), 5 (A5).\n"
                                 "Do certifikátu tyto řádky nepatří. Chcete je vymazat a záznam uložit ?"_qs;
        Run run = Save(db, c, true, {PromptAnswer::No});
        QCOMPARE(run.messages, QStringList{question});
        QCOMPARE(run.shown.first().message.defaultAnswer, PromptAnswer::No);
        QCOMPARE(run.result.outcome, SaveOutcome::Stopped);
        QVERIFY(run.Pink(4, 1) && run.Pink(5, 1));
        QCOMPARE(c.grid.cell(5, 1), u"A5"_qs);
        QCOMPARE(Count(db), 0);

        // Yes empties rows 4 and 5 and then saves.
        run = Save(db, c, true, {PromptAnswer::Yes});
        QVERIFY(run.result.Saved());
        // "012424" is Base's number "0124" joined with its year "24".
        const auto stored = CertificateStore(db).FindByNumber(u"012424"_qs);
        QVERIFY(stored && stored.value);
        Certificate read;
        // Reading the record back through the binding shows the emptied rows were not stored.
        CertificateBinding::LoadCertificate(*stored.value, read);
        QCOMPARE(read.sealedCount, u"3"_qs);
        for (int r = 4; r <= 6; ++r)
            for (int column = 1; column <= 9; ++column)
                QVERIFY(read.grid.IsBlankCell(r, column));

        // Unsealed material names its pieces; a second line of the two-row layout is a row of its source.
        Certificate unsealed = Base();
        unsealed.number = u"0125"_qs;
        unsealed.kind = SourceKind::Unsealed;
        unsealed.unsealedCount = u"2"_qs;
        unsealed.grid.Clear();
        unsealed.grid.SetRow(1, {u"P1"_qs, u"1"_qs, u"1"_qs, u"1"_qs, u"1"_qs, u"14.03.24"_qs, QString(),
                                 QString(), QString()});
        unsealed.grid.SetRow(3, {u"P3"_qs, u"1"_qs, QString(), QString(), QString(), QString(), QString(),
                                 QString(), QString()});
        // Unsealed count 2 with a third row P3 filled: the row is named as a piece past the last;
        // only the start of the question is compared.
        run = Save(db, unsealed, true, {PromptAnswer::No});
        QCOMPARE(run.messages.size(), 1);
        QVERIFY2(
            run.messages.first().startsWith(
                u"Pozor, počet kusů je 2, ale v tabulce jsou vyplněny i řádky za posledním kusem: 3 (P3)."_qs),
            qPrintable(run.messages.first()));
        Certificate twoRow = Base();
        twoRow.number = u"0126"_qs;
        twoRow.twoRow = true;
        twoRow.sealedCount = u"2"_qs;
        twoRow.grid.Clear();
        twoRow.grid.SetRow(1, {u"B1"_qs, u"K"_qs, u"100 MBq"_qs, u"15.03.24"_qs, u"1"_qs, u"14.03.24"_qs,
                               u"3"_qs, u"15.03.24"_qs, u"15.03.24"_qs});
        // With two rows and count 2, row 4 is source 2's second line, so filling it raises nothing
        // even with source 2's first line empty.
        twoRow.grid.SetRow(4, {QString(), QString(), QString(), QString(), u"2"_qs, u"14.03.24"_qs, QString(),
                               QString(), QString()});
        run = Save(db, twoRow, true);
        QCOMPARE(run.messages, QStringList());
        QVERIFY(run.result.Saved());
    }

    void refusalsAndTheRecordNumber() {
        Database db;
        QVERIFY(db.Open(NewFile()));
        // The stored number equals Base's "012424", so the first save below is refused.
        Store(db, 1, u"012424"_qs, u"BEK-1"_qs, {u"Z1"_qs});

        Certificate c = Base();
        Run run = Save(db, c, true);
        QCOMPARE(run.messages, QStringList{u"Certifikát č.:012424 již existuje ! Záznam nelze uložit."_qs});
        QCOMPARE(run.shown.first().message.title, u"POZOR !"_qs);
        QCOMPARE(run.shown.first().message.icon, PromptIcon::Warning);

        // A new number gets past that refusal so the empty count is reached.
        c.number = u"0125"_qs;
        c.sealedCount = u"0"_qs;
        run = Save(db, c, true);
        QCOMPARE(run.messages, QStringList{kNoCount});
        QCOMPARE(run.result.outcome, SaveOutcome::Stopped);

        for (const QString& display : {QString(), u"0 (0)"_qs, u"x"_qs}) {
            Certificate bad = Base();
            bad.recordNumber = display;
            // This date would ask a question; since none is shown, the record-number check stops
            // the save before the date questions and shows nothing itself.
            bad.grid.setCell(1, 6, u"16.03.24"_qs);
            run = Save(db, bad, true);
            QCOMPARE(run.result.outcome, SaveOutcome::NoRecordNumber);
            QCOMPARE(run.shown.size(), 0);
        }
        QCOMPARE(Count(db), 1);
    }

    void changedCertificate() {
        Database db;
        QVERIFY(db.Open(NewFile()));
        Certificate c = Base();
        const Run first = Save(db, c, true);
        QVERIFY(first.result.Saved());
        // Its own number and serials do not count against it when it is changed.
        c.order = u"OBJ-2"_qs;
        c.grid.setCell(2, 1, u"NEW2"_qs);
        // The change of first.result.rowId is not refused by its own number 012424 or its own
        // serials.
        const Run second = Save(db, c, false, {}, first.result.rowId);
        QCOMPARE(second.messages, QStringList());
        QVERIFY(second.result.Saved());
        QCOMPARE(Count(db), 1);
        const auto stored = CertificateStore(db).Load(first.result.rowId).value;
        QCOMPARE(stored->P_Order, u"OBJ-2"_qs);
        SerialIndex index(db);
        QVERIFY(index.IsCurrent().value); // written in the same transaction
        // Find returns the serials it found as keys: NEW2 is indexed, and A2, replaced by NEW2, is
        // not.
        QCOMPARE(index.Find({u"NEW2"_qs, u"A2"_qs}).value.keys(), QList<QString>{u"NEW2"_qs});
    }

    void failedWriteChangesNothing() {
        const QString path = NewFile();
        Database db;
        QVERIFY(db.Open(path));
        Store(db, 1, u"000124"_qs, u"BEK-1"_qs, {u"Z1"_qs});
        // Sync brings the serial index up to date, so the IsCurrent check at the end shows the
        // failed write left it current.
        SerialIndex(db).Sync();
        Certificate c = Base();
        c.grid.setCell(2, 8, QString());
        // typed is a copy used to show the failed saves leave the editor's certificate as it was.
        const Certificate typed = c;

        // Another workstation holds the write lock.
        {
            Database other;
            QVERIFY(other.Open(path));
            WriteTransaction lock(other);
            QVERIFY(lock.Started());
            // A short busy timeout makes the locked write fail quickly instead of waiting; the
            // normal timeout is restored once the other connection's lock scope ends.
            db.SetBusyTimeout(50);
            const Run run = Save(db, c, true);
            QCOMPARE(run.result.outcome, SaveOutcome::Stopped);
            QCOMPARE(run.shown.size(), 1);
            QCOMPARE(run.shown.first().message.icon, PromptIcon::Error);
            QVERIFY(run.messages.first().contains(u"uzamčena"_qs));
            QVERIFY(
                run.messages.first().endsWith(u"Záznam nebyl uložen, zadané údaje zůstaly v editoru."_qs));
            QVERIFY(c.grid == typed.grid && c.note == typed.note);
        }
        db.SetBusyTimeout(5000);

        // The record is refused by the file after the insert began: rolled back, index untouched.
        ScriptedPrompt prompt;
        CertificateStore store(db);
        SaveValidation save(store, prompt);
        // The writer fills the record as a normal save would, then sets P_S_CO to a value the file
        // refuses during the insert, so the failure comes inside the transaction.
        save.SetRecordWriter([](Certificate& cert, CertificateRecord& r, bool isNew) {
            CertificateBinding::StoreCertificate(cert, r, isNew, QDate(2024, 3, 15));
            r.P_S_CO = 300;
        });
        QCOMPARE(save.SaveCertificate(c, true).outcome, SaveOutcome::Stopped);
        QCOMPARE(prompt.Shown().size(), 1);
        QCOMPARE(Count(db), 1);
        QVERIFY(c.grid == typed.grid);
        QVERIFY(SerialIndex(db).IsCurrent().value);
        // A1 is not in the index, so the index entries were rolled back with the record.
        QVERIFY(SerialIndex(db).Find({u"A1"_qs}).value.isEmpty());
    }

    void twoConnectionsSameNumber() {
        const QString path = NewFile();
        Database a;
        Database b;
        QVERIFY(a.Open(path));
        QVERIFY(b.Open(path));
        CertificateStore storeA(a);
        CertificateStore storeB(b);

        // Both check the same proposed number; the first to write wins, the second is refused
        // inside its write transaction and leaves the file as it was.
        Certificate first = Base();
        Certificate second = Base();
        second.grid.setCell(1, 1, u"B1"_qs);
        ScriptedPrompt promptB;
        SaveValidation saveB(storeB, promptB);
        // B's check passes while number 012424 is still free.
        QCOMPARE(saveB.Check(second, true), SaveOutcome::Passed);
        QVERIFY(Save(a, first, true).result.Saved());
        // A has saved in between; Write checks again inside B's write transaction and refuses.
        const SaveResult late = saveB.Write(second, true);
        QCOMPARE(late.outcome, SaveOutcome::Stopped);
        QCOMPARE(promptB.MessageTexts(),
                 QStringList{u"Certifikát č.:012424 již existuje ! Záznam nelze uložit."_qs});
        QCOMPARE(Count(b), 1);

        // The same for a serial number certified meanwhile for the same type.
        Certificate third = Base();
        third.number = u"0200"_qs;
        third.recordNumber = u"60"_qs;
        third.grid.setCell(1, 1, u"B1"_qs); // not stored: its first save was refused
        third.grid.setCell(2, 1, u"T2"_qs);
        third.grid.setCell(3, 1, u"T3"_qs);
        promptB.Clear();
        // The check passes because B1 is not yet stored.
        QCOMPARE(saveB.Check(third, true), SaveOutcome::Passed);
        Certificate sameSerial = Base();
        sameSerial.number = u"0300"_qs;
        sameSerial.recordNumber = u"59"_qs;
        sameSerial.grid.setCell(1, 1, u"B1"_qs);
        sameSerial.grid.setCell(2, 1, u"C2"_qs);
        sameSerial.grid.setCell(3, 1, u"C3"_qs);
        QVERIFY(Save(a, sameSerial, true).result.Saved());
        // The refusal names a's certificate 030024, its number "0300" joined with year "24".
        QCOMPARE(saveB.Write(third, true).outcome, SaveOutcome::Stopped);
        QCOMPARE(promptB.MessageTexts().last(),
                 u"Certifikát s typem zářiče : BEK-1 a s uvedeným výrobní číslem B1 již existuje !"
                 "Je to certifikát č. 030024 ."_qs);
        QCOMPARE(Count(a), 2);
    }

    void twoWorkstationsSavingAtOnce() {
        const QString path = NewFile();
        constexpr int kRounds = 15;
        // Each thread uses only its own prompt; saved is atomic because both threads add to it.
        ScriptedPrompt prompts[2];
        QAtomicInt saved;
        auto workstation = [&](int w) {
            return QThread::create([&, w] {
                Database db;
                if (!db.Open(path))
                    return;
                CertificateStore store(db);
                for (int i = 0; i < kRounds; ++i) {
                    Certificate c = Base();
                    // Both threads may read the same next number; the later write is refused by
                    // the duplicate-number check or by the lock, and the next round reads a fresh
                    // number.
                    const auto next = store.NextNumber(QDate(2024, 3, 15)).value;
                    c.number = next.runningText;
                    c.recordNumber = QString::number(store.NextRecordNumber().value);
                    for (int r = 1; r <= 3; ++r)
                        c.grid.setCell(r, 1, QStringLiteral("W%1-%2-%3").arg(w).arg(i).arg(r));
                    SaveValidation save(store, prompts[w]);
                    save.SetToday(QDate(2024, 3, 15));
                    if (save.SaveCertificate(c, true).Saved())
                        saved.fetchAndAddRelaxed(1);
                }
            });
        };
        std::unique_ptr<QThread> one(workstation(0));
        std::unique_ptr<QThread> two(workstation(1));
        one->start();
        two->start();
        QVERIFY(one->wait(120000));
        QVERIFY(two->wait(120000));
        Database db;
        QVERIFY(db.Open(path));
        const auto entries = CertificateStore(db).ListEntries().value;
        // Every save reported as successful is exactly one stored row.
        QCOMPARE(int(entries.size()), saved.loadRelaxed());
        QSet<QString> numbers;
        for (const CertificateListEntry& e : entries)
            numbers.insert(e.P_Number);
        // No number is stored twice.
        QCOMPARE(int(numbers.size()), int(entries.size()));
        // At least kRounds saves succeed over both threads together.
        QVERIFY(saved.loadRelaxed() >= kRounds);
        // The only messages allowed are the duplicate-number refusal and the lock message.
        for (const ScriptedPrompt& p : prompts) {
            for (const QString& text : p.MessageTexts())
                QVERIFY2(text.contains(u"již existuje ! Záznam nelze uložit."_qs) ||
                             text.contains(u"uzamčena"_qs),
                         qPrintable(text));
        }
    }
};

QTEST_GUILESS_MAIN(TstSave)
#include "tst_save.moc"
