/*
 * Builds a complete demo installation in one folder. It creates the folder tree and two new
 * databases, filled with a source type catalogue, customers and seven certificates saved through
 * the same validation as the editor. It then writes the Windows-1250 list files, generated logo
 * and signature pictures, the issuer INI and two spreadsheets to import. CreateDemoFolder runs
 * these steps in order; each helper reports failure by setting error through Fail and returning
 * false, and the first failure stops the build. CERTI.INI is written last and its presence makes
 * the function refuse, so a run that failed earlier can be repeated in the same folder; the
 * databases are deleted and created again.
 */
#include "demo/DemoFolder.h"

#include "certificate/CertificateBinding.h"
#include "certificate/SaveValidation.h"
#include "certificate/ScriptedPrompt.h"
#include "config/CertiIni.h"
#include "demo/DemoPictures.h"
#include "store/CertificateStore.h"
#include "store/CustomerStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"
#include "store/MeasurementData.h"
#include "store/PathJoin.h"
#include "store/SourceTypeStore.h"
#include "store/TagSegments.h"
#include "store/UnsealedNotes.h"
#include "store/Windows1250.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <xlsxwriter.h>

namespace {

// One catalogue row as UTF-8 C strings. TypeRecord copies the fields into a SourceTypeRecord; a
// nullptr subtype becomes a NULL column. FillCertificates picks rows of kTypes by index, so
// reordering kTypes changes the types of the demo certificates.
struct TypeRow {
    const char* type;
    const char* subtype;
    const char* iso;
    const char* nuclide;
    const char* codeM;
    const char* test1;
    const char* test2;
    const char* test3;
    const char* life;
    const char* chCz;
    const char* chEn;
    const char* fCz;
    const char* fEn;
    const char* dimension;
    const char* sealCz;
    const char* sealEn;
    const char* noteCz;
    const char* noteEn;
};

// A small but realistic catalogue: sealed types and two of unsealed material ("OPEN").
const TypeRow kTypes[] = {
    {"CSK.2", "A", "C43344", "Cs-137", "1", "3", "", "5", "15", "Chemická forma: CsCl", "Chemical form: CsCl",
     "Fyzikální forma: keramika", "Physical form: ceramic", "O 6,4 x 8 mm",
     "Dvojité zapouzdření, svařeno TIG", "Double encapsulation, TIG welded", "Zdroj pro hladinoměry.",
     "Source for level gauges."},
    {"COK.1", "B", "C64344", "Co-60", "2", "3", "4", "5", "15", "Chemická forma: kov", "Chemical form: metal",
     "Fyzikální forma: pelety", "Physical form: pellets", "O 4 x 10 mm",
     "Dvojité zapouzdření, svařeno laserem", "Double encapsulation, laser welded", "", ""},
    {"AMK.3", "C", "C33222", "Am-241", "1", "3", "", "5", "10", "Chemická forma: AmO2", "Chemical form: AmO2",
     "Fyzikální forma: keramika", "Physical form: ceramic", "O 12 x 5 mm", "Jednoduché zapouzdření",
     "Single encapsulation", "", ""},
    {"KRG.5", "A", "C22212", "Kr-85", "3", "6", "", "5", "10", "Chemická forma: plyn Kr",
     "Chemical form: Kr gas", "Fyzikální forma: plyn", "Physical form: gas", "O 8 x 40 mm",
     "Svařovaná kapsle", "Welded capsule", "", ""},
    {"SRB.1", "A", "C43333", "Sr-90", "1", "3", "", "5", "10", "Chemická forma: SrTiO3",
     "Chemical form: SrTiO3", "Fyzikální forma: keramika", "Physical form: ceramic", "O 10 x 3 mm",
     "Stříbrná fólie, svařeno", "Silver foil, welded", "", ""},
    {"NIE.2", "", "C11111", "Ni-63", "4", "7", "", "5", "10", "Chemická forma: kov", "Chemical form: metal",
     "Fyzikální forma: fólie", "Physical form: foil", "8 x 12 mm", "Bez zapouzdření, elektrolyticky",
     "Unsealed foil, electroplated", "Zdroj pro detektory ECD.", "Source for ECD detectors."},
    {"IRK.4", "A", "C43515", "Ir-192", "2", "3", "4", "5", "1", "Chemická forma: kov", "Chemical form: metal",
     "Fyzikální forma: disky", "Physical form: discs", "O 3 x 3 mm", "Dvojité zapouzdření",
     "Double encapsulation", "", ""},
    {"SEB.1", "A", "C43515", "Se-75", "2", "3", "", "5", "1", "Chemická forma: selenid vanadu",
     "Chemical form: vanadium selenide", "Fyzikální forma: pelety", "Physical form: pellets", "O 3 x 3 mm",
     "Dvojité zapouzdření", "Double encapsulation", "", ""},
    {"CFN.1", "A", "C64545", "Cf-252", "5", "3", "4", "5", "10", "Chemická forma: Cf2O3",
     "Chemical form: Cf2O3", "Fyzikální forma: keramika", "Physical form: ceramic", "O 7,8 x 10 mm",
     "Dvojité zapouzdření, svařeno TIG", "Double encapsulation, TIG welded", "", ""},
    {"FEB.2", "A", "C22111", "Fe-55", "4", "7", "", "5", "5", "Chemická forma: kov", "Chemical form: metal",
     "Fyzikální forma: elektrolytická vrstva", "Physical form: electroplated layer", "O 25 x 3 mm",
     "Beryliové okénko", "Beryllium window", "", ""},
    {"OT-I131", "OPEN", "", "I-131", "", "", "", "", "", "Chemická forma: NaI v NaOH",
     "Chemical form: NaI in NaOH", "Fyzikální forma: roztok", "Physical form: solution", "", "", "", "",
     "Store below 25 °C."},
    {"OT-P32", "OPEN", "", "P-32", "", "", "", "", "", "Chemická forma: H3PO4", "Chemical form: H3PO4",
     "Fyzikální forma: roztok", "Physical form: solution", "", "", "", "", ""},
    // Brought over from an old catalogue without a subtype: listed with " -> ?" until the
    // catalogue window repairs it to " NONE".
    {"AMN.9", nullptr, "C33222", "Am-241", "1", "3", "", "5", "10", "Chemická forma: AmO2",
     "Chemical form: AmO2", "Fyzikální forma: keramika", "Physical form: ceramic", "O 5 x 5 mm",
     "Jednoduché zapouzdření", "Single encapsulation", "", ""},
};

// Written both to the customer table and to KUNDE.TAB. FillCertificates picks customers by index,
// so the order matters.
const char* const kCustomers[] = {
    "ÚJV Řež, a. s., Hlavní 130, 250 68 Husinec - Řež",
    "Nemocnice Na Homolce, Roentgenova 37/2, 150 30 Praha 5",
    "O'Neil Industrial Gauges Ltd., Dublin, Ireland",
    "Endress+Hauser SE+Co. KG, Maulburg, Germany",
    "Fakultní nemocnice Brno, Jihlavská 20, 625 00 Brno",
    "VF, a.s., Svitavská 588, 679 21 Černá Hora",
    "Berthold Technologies GmbH & Co. KG, Bad Wildbad, Germany",
};

// Exactly four entries are expected. CertificateHeader picks one by id % 4, and the signature
// pictures and ISSUER.INI lines loop over four.
const char* const kSignatories[] = {"Ing. Jan Novák", "Ing. Marie Svobodová", "RNDr. Petr Dvořák",
                                    "Ing. Eva Černá"};

// Stores the message and returns false, so callers can write return Fail(...).
bool Fail(QString& error, const QString& text) {
    error = text;
    return false;
}

// QSaveFile writes to a temporary file and replaces the target only on commit. A failed write
// therefore leaves any earlier file untouched, and the error names the path and the file error.
bool WriteBytes(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Fail(error, path + QStringLiteral(": ") + file.errorString());
    return true;
}

// Each line is encoded and ended with CR LF. A line the encoder rejects stops the function before
// anything is written, with the encoder's error.
bool WriteWindows1250(const QString& path, const QStringList& lines, QString& error) {
    QByteArray bytes;
    for (const QString& line : lines) {
        const Result<QByteArray> encoded = Windows1250::Encode(line);
        if (!encoded) {
            error = encoded.error;
            return false;
        }
        bytes += encoded.value + "\r\n";
    }
    return WriteBytes(path, bytes, error);
}

// IDs follow the caller's count. S_typeS gets SetNull for a null subtype rather than an empty
// string, so that row is stored as a missing subtype.
SourceTypeRecord TypeRecord(const TypeRow& row, int id) {
    SourceTypeRecord r;
    r.ID = id;
    r.S_type = QString::fromUtf8(row.type);
    if (row.subtype)
        r.S_typeS = QString::fromUtf8(row.subtype);
    else
        r.SetNull(QStringLiteral("S_typeS"));
    r.ISO_clas = QString::fromUtf8(row.iso);
    r.Nuclide = QString::fromUtf8(row.nuclide);
    r.Code_M = QString::fromUtf8(row.codeM);
    r.N_test1 = QString::fromUtf8(row.test1);
    r.N_test2 = QString::fromUtf8(row.test2);
    r.N_test3 = QString::fromUtf8(row.test3);
    r.Live_W = QString::fromUtf8(row.life);
    r.Ch_form_Cz = QString::fromUtf8(row.chCz);
    r.Ch_form_En = QString::fromUtf8(row.chEn);
    r.F_form_Cz = QString::fromUtf8(row.fCz);
    r.F_form_En = QString::fromUtf8(row.fEn);
    r.Total_Dimension = QString::fromUtf8(row.dimension);
    r.Sealing_technique_Cz = QString::fromUtf8(row.sealCz);
    r.Sealing_technique_En = QString::fromUtf8(row.sealEn);
    r.Notes_Cz = QString::fromUtf8(row.noteCz);
    r.Notes_En = QString::fromUtf8(row.noteEn);
    return r;
}

// The header every demo certificate has: numbers, dates, order, customer and type.
CertificateRecord CertificateHeader(int id, const QString& number, const QDate& issued, const TypeRow& type,
                                    const QString& customer) {
    CertificateRecord r;
    r.ID = id;
    r.ID_m = id;
    r.P_Number = number;
    // Short day format; P_Year and P_datum carry the same day as a number and as midnight.
    r.P_date = issued.toString(QStringLiteral("dd.MM.yy"));
    r.P_Year = issued.year();
    r.P_datum = QDateTime(issued, QTime(0, 0));
    // The order number is 100 + id plus the issue year: id 3 issued in 2026 gives "OBJ-103/2026".
    // The signatory is kSignatories[id % 4], so id 1 takes the second name.
    r.P_Order = QStringLiteral("OBJ-%1/%2").arg(100 + id).arg(issued.year());
    r.P_Customer = customer;
    r.P_S_type = QString::fromUtf8(type.type);
    r.P_S_typeS = QString::fromUtf8(type.subtype);
    r.P_Nuclide = QString::fromUtf8(type.nuclide);
    r.P_name = QString::fromUtf8(kSignatories[id % 4]);
    r.Toler_A = 10;
    return r;
}

// A sealed certificate with count sources; serials start at firstSerial.
CertificateRecord SealedCertificate(int id, const QString& number, const QDate& issued, const TypeRow& type,
                                    const QString& customer, double activity, int unit, int count,
                                    int firstSerial, const QString& resultUnit, bool twoRow) {
    // Text columns come from the English half of the catalogue row. The working life text becomes
    // the numeric P_Interval, e.g. "15" gives 15.
    CertificateRecord r = CertificateHeader(id, number, issued, type, customer);
    r.P_ISO_clas = QString::fromUtf8(type.iso);
    r.P_Activity = activity;
    r.P_A_degree = unit;
    r.P_Count = count;
    r.P_Interval = QString::fromUtf8(type.life).toDouble();
    r.P_Ch_form = QString::fromUtf8(type.chEn);
    r.P_F_form = QString::fromUtf8(type.fEn);
    r.P_Total_dimension = QString::fromUtf8(type.dimension);
    r.P_Sealing_technique = QString::fromUtf8(type.sealEn);
    r.P_S_CO = 1;
    r.P_Notes = QString::fromUtf8(type.noteEn);

    // One grid row per source, or two when twoRow is set. The first row holds serial, code,
    // measured value with its unit, the dates and tests 1 and 3. The second row holds only test 2
    // and its date.
    MeasurementGrid grid;
    // The measurement is dated three days before issue, the tests two days before and the last
    // check one day before.
    const QString measured = issued.addDays(-3).toString(QStringLiteral("dd.MM.yy"));
    const QString tested = issued.addDays(-2).toString(QStringLiteral("dd.MM.yy"));
    const QString last = issued.addDays(-1).toString(QStringLiteral("dd.MM.yy"));
    const int step = twoRow ? 2 : 1;
    for (int k = 0; k < count; ++k) {
        const int row = 1 + k * step;
        // The factor runs from 0.94 to 1.04 as (k*7) % 11 cycles through 0, 7, 3, 10, ... With
        // activity 3.7: k = 0 gives 3.48 and k = 1 gives 3.737, printed "3.74".
        const double value = activity * (0.94 + 0.01 * ((k * 7) % 11));
        grid.setCell(row, 1, QString::number(firstSerial + k));
        grid.setCell(row, 2, QString::fromUtf8(type.codeM));
        grid.setCell(row, 3, QString::number(value, 'f', 2) + QLatin1Char(' ') + resultUnit);
        grid.setCell(row, 4, measured);
        grid.setCell(row, 5, QString::fromUtf8(type.test1));
        grid.setCell(row, 6, tested);
        grid.setCell(row, 7, QString::fromUtf8(type.test3));
        grid.setCell(row, 8, last);
        grid.setCell(row, 9, tested);
        if (twoRow) {
            grid.setCell(row + 1, 5, QString::fromUtf8(type.test2));
            grid.setCell(row + 1, 6, tested);
        }
    }
    // The source count is passed as text along with the sealed layout.
    r.P_Data = EncodeMeasurementData(grid, SourceKind::Sealed, QString::number(count));
    return r;
}

// Always three vials with a fixed activity. P_Notes holds the type's English note and seven fixed
// property fields, encoded by EncodeUnsealedNotes rather than as plain text.
CertificateRecord UnsealedCertificate(int id, const QString& number, const QDate& issued, const TypeRow& type,
                                      const QString& customer) {
    CertificateRecord r = CertificateHeader(id, number, issued, type, customer);
    r.P_Activity = 3.7;
    r.P_A_degree = 7;
    r.P_Count = 3;
    r.P_S_CO = 0;
    UnsealedNotes notes;
    notes.note = QString::fromUtf8(type.noteEn);
    notes.fields = {QStringLiteral("lahvička 10 ml"),
                    QStringLiteral("roztok"),
                    QStringLiteral("NaI v NaOH"),
                    QStringLiteral("0.1 mg/ml"),
                    QStringLiteral("> 99 %"),
                    QStringLiteral("pH 8 - 10"),
                    QStringLiteral("Fe < 1 ppm, Pb < 1 ppm")};
    r.P_Notes = EncodeUnsealedNotes(notes);
    MeasurementGrid grid;
    const QString measured = issued.addDays(-1).toString(QStringLiteral("dd.MM.yy"));
    // Vial k gets "V-00k" and 1.2k with two decimals. Then 1.2k/37*1000 with one decimal and that
    // value divided by 5 with two decimals: k = 1 gives "1.20", "32.4" and "6.49". The next column
    // is "5", and the measurement day is the day before issue.
    for (int k = 1; k <= 3; ++k) {
        grid.setCell(k, 1, QStringLiteral("V-%1").arg(k, 3, 10, QLatin1Char('0')));
        grid.setCell(k, 2, QStringLiteral("%1").arg(1.2 * k, 0, 'f', 2));
        grid.setCell(k, 3, QStringLiteral("%1").arg(1.2 * k / 37.0 * 1000, 0, 'f', 1));
        grid.setCell(k, 4, QStringLiteral("%1").arg(1.2 * k / 37.0 * 1000 / 5, 0, 'f', 2));
        grid.setCell(k, 5, QStringLiteral("5"));
        grid.setCell(k, 6, measured);
    }
    UnsealedColumnUnits units;
    units[0] = 2; // GBq
    units[1] = 1; // mCi
    units[2] = 0; // mCi/ml
    units[3] = 0; // ml
    r.P_Data = EncodeMeasurementData(grid, SourceKind::Unsealed, QStringLiteral("3"), units);
    return r;
}

// The customer data of a batch as the customer spreadsheet import leaves them.
QString CustomerTagsFor(int count, const QString& number, const QDate& issued, const TypeRow& type) {
    // Per-source lists end each value with '@'. For count 2: "471101@471102@", "10@20@",
    // "71234561@71234562@" and "1@2@".
    TagSegmentList segments;
    QString kom, kpos, mat, bestpos;
    for (int k = 1; k <= count; ++k) {
        kom += QStringLiteral("4711%1@").arg(k, 2, 10, QLatin1Char('0'));
        kpos += QStringLiteral("%1@").arg(k * 10);
        mat += QStringLiteral("71%1@").arg(234560 + k);
        bestpos += QStringLiteral("%1@").arg(k);
    }
    const QString date = issued.addDays(-3).toString(QStringLiteral("dd.MM.yyyy"));
    const QStringList values = {kom,
                                kpos,
                                mat,
                                QString(),
                                QStringLiteral("D-889911"),
                                date,
                                date,
                                QStringLiteral("FS-12"),
                                QString::fromUtf8(type.nuclide),
                                QStringLiteral("3,7"),
                                QStringLiteral("4500123456"),
                                bestpos,
                                QString::fromUtf8(type.type),
                                number};
    // Segment i is the i-th prefix of CustomerTags() followed by values[i]. The 14 values must
    // stay in the order of those prefixes.
    for (int i = 0; i < 14; ++i)
        segments[i] = CustomerTags().at(i) + values.at(i);
    return JoinTagSegments(segments);
}

// Opens the already created source type database. It inserts the catalogue with IDs from 1 in
// kTypes order, then the customers into the same database, stopping at the first failed insert.
bool FillSourceTypes(const QString& path, QString& error) {
    Database db;
    if (!db.Open(path))
        return Fail(error, db.ErrorText());
    SourceTypeStore types(db);
    int id = 1;
    for (const TypeRow& row : kTypes) {
        const auto inserted = types.Insert(TypeRecord(row, id++));
        if (!inserted)
            return Fail(error, inserted.error);
    }
    CustomerStore customers(db);
    id = 1;
    for (const char* name : kCustomers) {
        CustomerRecord c;
        c.ID = id++;
        c.S_Customer = QString::fromUtf8(name);
        const auto inserted = customers.Insert(c);
        if (!inserted)
            return Fail(error, inserted.error);
    }
    return true;
}

// Two certificates have fixed dates and numbers ending in 25. The other five are numbered 0001yy
// to 0005yy with yy taken from today. They are issued between 40 and 10 days before today, so the
// current year's numbering already has entries.
bool FillCertificates(const QString& path, QString& error) {
    Database db;
    if (!db.Open(path))
        return Fail(error, db.ErrorText());
    CertificateStore store(db);
    QList<CertificateRecord> records;
    const QDate d2025(2025, 11, 18);
    records << SealedCertificate(1, QStringLiteral("004125"), d2025, kTypes[0],
                                 QString::fromUtf8(kCustomers[0]), 3.7, 7, 2, 25001, QStringLiteral("GBq"),
                                 false);
    records << SealedCertificate(2, QStringLiteral("004225"), d2025.addDays(20), kTypes[2],
                                 QString::fromUtf8(kCustomers[2]), 1.85, 7, 4, 1801, QStringLiteral("GBq"),
                                 false);
    const QDate today = QDate::currentDate();
    const QString yy = today.toString(QStringLiteral("yy"));
    const QDate d1 = today.addDays(-40);
    records << SealedCertificate(3, QStringLiteral("0001") + yy, d1, kTypes[1],
                                 QString::fromUtf8(kCustomers[1]), 37, 7, 3, 60101, QStringLiteral("GBq"),
                                 true);
    records << UnsealedCertificate(4, QStringLiteral("0002") + yy, d1.addDays(5), kTypes[10],
                                   QString::fromUtf8(kCustomers[4]));
    // A two-row batch: each per-source page shows the source's two grid rows.
    CertificateRecord eh =
        SealedCertificate(5, QStringLiteral("0003") + yy, d1.addDays(12), kTypes[1],
                          QString::fromUtf8(kCustomers[3]), 3.7, 7, 5, 37201, QStringLiteral("GBq"), true);
    // The QR_code column carries the customer data of this five-source batch, built for the same
    // number and issue day.
    eh.QR_code = CustomerTagsFor(5, eh.P_Number, d1.addDays(12), kTypes[1]);
    records << eh;
    records << SealedCertificate(6, QStringLiteral("0004") + yy, d1.addDays(20), kTypes[4],
                                 QString::fromUtf8(kCustomers[5]), 100, 6, 25, 9001, QStringLiteral("MBq"),
                                 false);
    records << SealedCertificate(7, QStringLiteral("0005") + yy, d1.addDays(30), kTypes[3],
                                 QString::fromUtf8(kCustomers[6]), 40, 8, 1, 85017, QStringLiteral("TBq"),
                                 false);
    // Saved as "Uložit" saves them, so the demo holds what a real database holds (the HASS
    // sentence of the high-activity sources, the serial number index).
    for (const CertificateRecord& r : records) {
        // Each record goes through the editor's binding and SaveValidation with a scripted prompt.
        // It is saved exactly as a user save would store it. The issue day is set as today so date
        // checks judge it on the day it was issued. On refusal, the prompt's collected messages
        // form the error.
        Certificate value;
        CertificateBinding::LoadCertificate(r, value);
        ScriptedPrompt prompt;
        SaveValidation save(store, prompt);
        save.SetToday(r.P_datum.date());
        const SaveResult saved = save.SaveCertificate(value, true);
        if (!saved.Saved()) {
            return Fail(error, QStringLiteral("Demo certificate ") + r.P_Number +
                                   QStringLiteral(" not saved: ") +
                                   prompt.MessageTexts().join(QStringLiteral(" | ")));
        }
    }
    return true;
}

bool SavePicture(const QImage& image, const QString& path, QString& error) {
    if (!image.save(path))
        return Fail(error, QStringLiteral("Nelze uložit obrázek ") + path);
    return true;
}

// Takes 1-based row and column as in the spreadsheet and converts them to the 0-based indexes of
// libxlsxwriter.
void WriteCell(lxw_worksheet* sheet, int row, int column, const QString& text) {
    worksheet_write_string(sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), text.toUtf8().constData(),
                           nullptr);
}

// A production spreadsheet of a Cs-137 batch, laid out as production delivers it.
bool WriteProductionSheet(const QString& path, QString& error) {
    // Creates an .xlsx with a leading summary sheet and the data on the second sheet. The data
    // sheet has a header on row 2, column titles on row 6 and six sources from row 7 with serials
    // CS4401 to CS4406. workbook_close writes the file, so its result decides success.
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    if (!book)
        return Fail(error, QStringLiteral("Nelze vytvořit ") + path);
    lxw_worksheet* other = workbook_add_worksheet(book, "Souhrn");
    WriteCell(other, 1, 1, QStringLiteral("Souhrn výroby"));
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Měření");
    WriteCell(sheet, 1, 1, QStringLiteral("Výrobní protokol"));
    WriteCell(sheet, 2, 1, QStringLiteral("Typ:"));
    WriteCell(sheet, 2, 2, QStringLiteral("CSK.2"));
    WriteCell(sheet, 2, 4, QStringLiteral("Aktivita:"));
    WriteCell(sheet, 2, 5, QStringLiteral("3,7 GBq"));
    WriteCell(sheet, 2, 8, QStringLiteral("Objednávka:"));
    WriteCell(sheet, 2, 9, QStringLiteral("OBJ-777/2026"));
    WriteCell(sheet, 6, 2, QStringLiteral("Výr. číslo"));
    WriteCell(sheet, 6, 3, QStringLiteral("Aktivita"));
    const double values[] = {3.62, 3.71, 3.80, 3.66, 3.74, 3.69};
    for (int k = 0; k < 6; ++k) {
        WriteCell(sheet, 7 + k, 2, QStringLiteral("CS%1").arg(4401 + k));
        // Zero-based row 6+k and column 2 are row 7+k, column C: a numeric activity beside each
        // serial in column B.
        worksheet_write_number(sheet, lxw_row_t(6 + k), 2, values[k], nullptr);
    }
    const QString d = QDate::currentDate().addDays(-2).toString(QStringLiteral("dd.MM.yy"));
    // Only row 7 carries the semicolon-separated unit, test and date texts in columns D to G,
    // dated two days before today.
    WriteCell(sheet, 7, 4, QStringLiteral("GBq;1;") + d + QLatin1Char(';'));
    WriteCell(sheet, 7, 5, QStringLiteral("3;") + d + QLatin1Char(';'));
    WriteCell(sheet, 7, 6, QStringLiteral("5;") + d + QLatin1Char(';'));
    WriteCell(sheet, 7, 7, d + QLatin1Char(';'));
    if (workbook_close(book) != LXW_NO_ERROR)
        return Fail(error, QStringLiteral("Nelze zapsat ") + path);
    return true;
}

// A customer spreadsheet in the layout of the per-source certificate customer.
bool WriteCustomerSheet(const QString& path, QString& error) {
    // Creates a single sheet "EH" with header cells on rows 2 to 4 and four sources on rows 8 to
    // 11. Each source row has five texts in columns B to F, with serials CS4501 to CS4504, and a
    // numeric activity in column G.
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    if (!book)
        return Fail(error, QStringLiteral("Nelze vytvořit ") + path);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "EH");
    WriteCell(sheet, 2, 3, QStringLiteral("CSK.2"));
    // Zero-based (1, 8) is row 2, column I: the nominal activity beside its unit in column J.
    worksheet_write_number(sheet, 1, 8, 3.7, nullptr);
    WriteCell(sheet, 2, 10, QStringLiteral("GBq"));
    WriteCell(sheet, 2, 13, QStringLiteral("OBJ-778/2026"));
    WriteCell(sheet, 3, 3, QStringLiteral("±10 %"));
    WriteCell(sheet, 3, 8, QStringLiteral("D-889912"));
    WriteCell(sheet, 3, 10, QStringLiteral("FS-12"));
    WriteCell(sheet, 3, 13, QStringLiteral("4500123999"));
    const QString d = QDate::currentDate().addDays(-2).toString(QStringLiteral("dd.MM.yy"));
    WriteCell(sheet, 4, 13, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    for (int k = 0; k < 4; ++k) {
        const int row = 8 + k;
        WriteCell(sheet, row, 2, QStringLiteral("71%1").arg(234600 + k));
        WriteCell(sheet, row, 3, QStringLiteral("4712%1").arg(k + 1, 2, 10, QLatin1Char('0')));
        WriteCell(sheet, row, 4, QString::number((k + 1) * 10));
        WriteCell(sheet, row, 5, QString::number(k + 1));
        WriteCell(sheet, row, 6, QStringLiteral("CS%1").arg(4501 + k));
        worksheet_write_number(sheet, lxw_row_t(row - 1), 6, 3.6 + 0.05 * k, nullptr);
    }
    WriteCell(sheet, 8, 8, QStringLiteral("GBq;1;") + d + QLatin1Char(';'));
    WriteCell(sheet, 8, 9, QStringLiteral("3;") + d + QLatin1Char(';'));
    WriteCell(sheet, 8, 10, QStringLiteral("5;") + d + QLatin1Char(';'));
    WriteCell(sheet, 8, 11, d + QLatin1Char(';'));
    if (workbook_close(book) != LXW_NO_ERROR)
        return Fail(error, QStringLiteral("Nelze zapsat ") + path);
    return true;
}

} // namespace

// Refuses a folder that already holds CERTI.INI, so an existing installation is never overwritten.
// Otherwise it creates every subfolder with mkpath, which also succeeds when they already exist.
bool CreateDemoFolder(const QString& givenFolder, QString& error) {
    // CERTI.INI holds absolute paths, so the program finds its files from any working folder.
    const QString folder = QDir(givenFolder).absolutePath();
    QDir root(folder);
    if (root.exists(QStringLiteral("CERTI.INI")))
        return Fail(error, QStringLiteral("Složka už obsahuje CERTI.INI: ") + folder);
    const QString dataFolder = JoinRelative(folder, QStringLiteral("\\data"));
    const QString production = JoinRelative(folder, QStringLiteral("\\vyroba"));
    const QString pdf = JoinRelative(folder, QStringLiteral("\\pdf"));
    const QString files = JoinRelative(folder, QStringLiteral("\\files"));
    for (const QString& sub :
         {folder, dataFolder, production, pdf, files, JoinRelative(files, QStringLiteral("\\LOGO")),
          JoinRelative(files, QStringLiteral("\\PODPISY")),
          JoinRelative(folder, QStringLiteral("\\DATABASE"))}) {
        if (!QDir().mkpath(sub))
            return Fail(error, QStringLiteral("Nelze vytvořit složku ") + sub);
    }

    // Existing database files are deleted first so creation starts from empty files; a file that
    // cannot be deleted stops the build.
    const QString certificates = JoinRelative(dataFolder, QStringLiteral("\\CERTIFIKATY.MDB"));
    const QString sourceTypes = JoinRelative(dataFolder, QStringLiteral("\\TYPE_of_SOURCE.MDB"));
    for (const QString& path : {certificates, sourceTypes})
        if (QFile::exists(path) && !QFile::remove(path))
            return Fail(error, QStringLiteral("Nelze nahradit ") + path);
    // Both databases are created before filling. The catalogue and customers are filled before the
    // certificates.
    if (const auto created = DatabaseCreation::CreateCertificatesDatabase(certificates); !created)
        return Fail(error, created.error);
    if (const auto created = DatabaseCreation::CreateSourceTypesDatabase(sourceTypes); !created)
        return Fail(error, created.error);
    if (!FillSourceTypes(sourceTypes, error) || !FillCertificates(certificates, error))
        return false;

    // Nuclides are collected once each in catalogue order, so Am-241, used by two types, appears
    // only once.
    QStringList nuclides;
    for (const TypeRow& row : kTypes)
        if (!nuclides.contains(QString::fromUtf8(row.nuclide)))
            nuclides << QString::fromUtf8(row.nuclide);
    QStringList signatories;
    for (const char* name : kSignatories)
        signatories << QString::fromUtf8(name);
    QStringList customers;
    for (const char* name : kCustomers)
        customers << QString::fromUtf8(name);
    // KUNDE.TAB gets one customer more than the customer table.
    customers << QStringLiteral("Masarykův onkologický ústav, Žlutý kopec 7, 656 53 Brno");
    const QStringList units = {QStringLiteral("Bq"),  QStringLiteral("kBq"), QStringLiteral("MBq"),
                               QStringLiteral("GBq"), QStringLiteral("TBq"), QStringLiteral("uCi"),
                               QStringLiteral("mCi"), QStringLiteral("Ci"),  QStringLiteral("cca GBq")};
    // The ninth unit is split around the result ("cca 1.23 GBq"); the first nuclide line stands
    // for no filter.
    nuclides.prepend(QStringLiteral("-----"));
    if (!WriteWindows1250(JoinRelative(files, QStringLiteral("\\NUKLID.TAB")), nuclides, error) ||
        !WriteWindows1250(JoinRelative(files, QStringLiteral("\\NAMELST.TAB")), signatories, error) ||
        !WriteWindows1250(JoinRelative(files, QStringLiteral("\\UNIT.Tab")), units, error) ||
        !WriteWindows1250(JoinRelative(files, QStringLiteral("\\KUNDE.TAB")), customers, error))
        return false;

    // Pixel sizes keep the box proportions. The logo is 10 px per mm (620 x 170). The two marks
    // are 20 px per mm (300 x 260 and 340 x 280).
    const QColor blue(0, 70, 140);
    // In the proportions of the sealed certificate's boxes: logo 62 x 17 mm, marks 15 x 13 and
    // 17 x 14 mm, signatures 30 x 10, 32 x 10 and 22.2 x 9 mm.
    if (!SavePicture(DemoPictures::Logo(QStringLiteral("TELVAR"), QSize(620, 170), blue),
                     JoinRelative(files, QStringLiteral("\\LOGO\\logo.jpg")), error) ||
        !SavePicture(DemoPictures::Logo(QStringLiteral("ISO 9001"), QSize(300, 260), QColor(0, 110, 60)),
                     JoinRelative(files, QStringLiteral("\\LOGO\\logo01.jpg")), error) ||
        !SavePicture(DemoPictures::Logo(QStringLiteral("ISO 2919"), QSize(340, 280), QColor(150, 30, 30)),
                     JoinRelative(files, QStringLiteral("\\LOGO\\logo02.jpg")), error))
        return false;
    // The signatures are 12 px per mm for 30 x 10 and 32 x 10 mm (360 x 120 and 384 x 120). The
    // 22.2 x 9 mm box gives 296 x 120.
    const QSize signatureSizes[4] = {QSize(360, 120), QSize(384, 120), QSize(296, 120), QSize(296, 120)};
    for (int i = 0; i < 4; ++i) {
        const QString file = QStringLiteral("\\PODPISY\\podpis%1.png").arg(i + 1);
        if (!SavePicture(DemoPictures::Signature(signatories.at(i), signatureSizes[i]),
                         JoinRelative(files, file), error))
            return false;
    }

    QStringList issuer = {
        QStringLiteral("; Issuer data of the certificate documents (UTF-8)."),
        QStringLiteral(
            "; SIGNATORY1..4: display name as in NAMELST.TAB|signature picture under \\PODPISY\\")};
    // %1 appears twice, so each line pairs name i+1 with picture podpis(i+1).png, the file saved
    // just above.
    for (int i = 0; i < 4; ++i)
        issuer << QStringLiteral("SIGNATORY%1=%2|podpis%1.png").arg(i + 1).arg(signatories.at(i));
    issuer << QStringLiteral("COMPANY=TELVAR demo, s.r.o.") << QStringLiteral("STREET=Radiová 1")
           << QStringLiteral("CITY=102 00 Praha 10") << QStringLiteral("COUNTRY=Czech Republic")
           << QStringLiteral("REGNO=12345678") << QStringLiteral("TEL=+420 200 000 000")
           << QStringLiteral("WEB=www.telvar-demo.example")
           << QStringLiteral("EMAIL=info@telvar-demo.example");
    // Saved as UTF-8 with CR LF line ends, including one after the last line.
    if (!WriteBytes(JoinRelative(files, QStringLiteral("\\ISSUER.INI")),
                    issuer.join(QStringLiteral("\r\n")).toUtf8() + "\r\n", error))
        return false;

    if (!WriteProductionSheet(JoinRelative(production, QStringLiteral("\\vyroba_CSK2.xlsx")), error) ||
        !WriteCustomerSheet(JoinRelative(production, QStringLiteral("\\EH_CSK2.xlsx")), error))
        return false;

    AppPathValues values;
    values.certificatesDatabase = certificates;
    values.sourceTypesDatabase = sourceTypes;
    values.productionDataFolder = production;
    values.pdfFolder = pdf;
    values.filesFolder = files;
    // error takes the Status text, and the return value follows Ok().
    const Status written = CertiIni::Write(JoinRelative(folder, QStringLiteral("\\CERTI.INI")), values);
    error = written.error;
    return written.Ok();
}
