// Documents that say what the data say: the grid layout a certificate was saved with, rows past
// the quantity, per-source pages of sources without data, and the checks every printing route
// shares, each read back from a real PDF or a stored record.
#include "certificate/CertificateBinding.h"
#include "document/CertificatePdf.h"
#include "document/PerSourceLayout.h"
#include "document/PrintChecks.h"
#include "document/SealedLayout.h"
#include "store/MeasurementLayout.h"

#include "support/PdfReadBack.h"
#include "support/PerSourceBatch.h"

#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(Certificate)

namespace {

using namespace PdfReadBack;
using namespace PerSourceBatch;

QString Serial(int k) {
    return QStringLiteral("K-00%1").arg(k);
}

// Three sources in the two-row layout whose measurement code is blank in every row.
Certificate TwoRowWithoutCodes() {
    Certificate c = Batch();
    c.grid.Clear();
    c.twoRow = true;
    for (int k = 1; k <= 3; ++k) {
        c.grid.SetRow(2 * k - 1, {Serial(k), "", "3.6" + QString::number(k) + " GBq", "01.03.24", "Z1",
                                  "05.03.24", "P", "07.03.24", "06.03.24"});
        c.grid.SetRow(2 * k, {"", "", "", "", "Z2-" + QString::number(k), "04.03.24", "", "", ""});
    }
    return c;
}

// Three sources in the one-row layout, the code typed into row 1 only.
Certificate OneRowCodeInRowOne() {
    Certificate c = Batch();
    c.grid.Clear();
    c.twoRow = false;
    for (int k = 1; k <= 3; ++k)
        c.grid.SetRow(k, {Serial(k), k == 1 ? "K1" : "", "3.6" + QString::number(k) + " GBq", "01.03.24", "Z",
                          "05.03.24", "P", "07.03.24", "06.03.24"});
    return c;
}

// The QR code of a page, decoded from the square around it rendered alone (quicker than the page).
QString PageQr(const QString& pdf) {
    constexpr int kDpi = 300;
    const QString png = pdf + "-qr";
    Run("pdftoppm", {"-r", QString::number(kDpi), "-x", QString::number(int(160 / 25.4 * kDpi)), "-y",
                     QString::number(int(25 / 25.4 * kDpi)), "-W", QString::number(int(40 / 25.4 * kDpi)),
                     "-H", QString::number(int(40 / 25.4 * kDpi)), "-png", "-singlefile", pdf, png});
    return QString::fromUtf8(DecodeQr(QImage(png + ".png")));
}

// Saved and read back as "Uložit" and the editor do.
Certificate SavedAndReloaded(Certificate c, CertificateRecord* stored = nullptr) {
    CertificateRecord record;
    CertificateBinding::StoreCertificate(c, record, true, QDate(2024, 3, 12));
    if (stored)
        *stored = record;
    Certificate read;
    CertificateBinding::ClearEditor(read);
    read.twoRow = !c.twoRow; // whatever the editor showed before
    CertificateBinding::LoadCertificate(record, read);
    return read;
}

} // namespace

class DocumentDataTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_settings = MakeSettings(m_dir.filePath("files"));
    }
    void layoutSurvivesSaveAndReload_data();
    void layoutSurvivesSaveAndReload();
    void rowsPastTheQuantityAreNotPrinted();
    void refusals_data();
    void refusals();
    void warnings();
    void sourceWithoutSerialHasEmptyXPno();
    void pageLabelStaysInsideTheFrame();

private:
    QTemporaryDir m_dir;
    DocumentSettings m_settings;
};

void DocumentDataTest::layoutSurvivesSaveAndReload_data() {
    QTest::addColumn<Certificate>("certificate");
    QTest::addColumn<bool>("marked"); // stored with its layout mark, else as older files hold it
    QTest::newRow("two rows without codes") << TwoRowWithoutCodes() << true;
    QTest::newRow("one row, code in row 1") << OneRowCodeInRowOne() << true;
    QTest::newRow("two rows without codes, older text") << TwoRowWithoutCodes() << false;
    QTest::newRow("one row, code in row 1, older text") << OneRowCodeInRowOne() << false;
}

// The editor shows the layout it saved, and page k of the per-source certificate is source k:
// its serial, its own result and its QR code.
void DocumentDataTest::layoutSurvivesSaveAndReload() {
    QFETCH(Certificate, certificate);
    QFETCH(bool, marked);
    CertificateRecord record;
    Certificate read = SavedAndReloaded(certificate, &record);
    if (!marked) {
        // A text written before the layout was recorded: the last character after the last TAB.
        QVERIFY(record.P_Data.endsWith(certificate.twoRow ? kTwoRowMark : kOneRowMark));
        record.P_Data.chop(1);
        CertificateBinding::ClearEditor(read);
        read.twoRow = !certificate.twoRow;
        CertificateBinding::LoadCertificate(record, read);
    }
    QCOMPARE(read.twoRow, certificate.twoRow);
    for (int k = 1; k <= 3; ++k)
        QCOMPARE(read.grid.cell(certificate.twoRow ? 2 * k - 1 : k, 0), QString::number(k));
    for (int row = 1; row <= 6; ++row)
        for (int column = 1; column <= 9; ++column)
            QCOMPARE(read.grid.IsBlankCell(row, column), certificate.grid.IsBlankCell(row, column));

    for (int page = 1; page <= 3; ++page) {
        const QString pdf = m_dir.filePath(
            QStringLiteral("layout-%1-%2-%3.pdf").arg(certificate.twoRow).arg(marked).arg(page));
        QVERIFY(CertificatePdf::WritePdf(pdf, read, m_settings, LayoutChoice::PerSource, page, page));
        const QString text = PageText(pdf, 1);
        for (int k = 1; k <= 3; ++k) {
            QCOMPARE(text.contains(Serial(k)), k == page);
            QCOMPARE(text.contains(QStringLiteral("3.6%1 GBq").arg(k)), k == page);
        }
        if (certificate.twoRow)
            QVERIFY2(text.contains("Z2-" + QString::number(page)), qPrintable(text));
        if (!marked || page == 1)
            continue; // the text already shows the source; its QR code is read where it mattered
        const QString qr = PageQr(pdf);
        QVERIFY2(qr.contains("|X_PNO|" + Serial(page) + "|"), qPrintable(qr));
        QVERIFY(qr.startsWith(QString::fromUtf8("|KOM|4711-Ž") + QString::number(page) + "|KPOS|" +
                              QString::number(10 * page) + "|"));
    }
}

// The quantity lowered from 5 to 3 after five rows were filled: the certificate shows three
// sources under "3", whatever the grid still holds, and says so before printing.
void DocumentDataTest::rowsPastTheQuantityAreNotPrinted() {
    Certificate c = OneRowCodeInRowOne();
    for (int k = 4; k <= 5; ++k)
        c.grid.SetRow(k, {Serial(k), "", "3.6" + QString::number(k) + " GBq", "01.03.24", "", "05.03.24", "",
                          "07.03.24", "06.03.24"});
    const QString pdf = m_dir.filePath("beyond.pdf");
    QVERIFY(CertificatePdf::WritePdf(pdf, c, m_settings, LayoutChoice::Standard, 1, 1));
    const QString text = PageText(pdf, 1);
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(text.contains(Serial(k)), k <= 3);
    const PrintCheck check = PrintChecks::Check(c, LayoutChoice::Standard);
    QVERIFY(!check.Refused());
    QVERIFY2(check.WarningQuestion().contains("4 (K-004), 5 (K-005)"), qPrintable(check.WarningQuestion()));

    // Two rows per source: rows 1 to 4 belong to a quantity of 2.
    Certificate two = TwoRowWithoutCodes();
    two.sealedCount = "2";
    QCOMPARE(SealedLayout::MeasuredRowCount(two), 4);
    const QString twoPdf = m_dir.filePath("beyond-two.pdf");
    QVERIFY(CertificatePdf::WritePdf(twoPdf, two, m_settings, LayoutChoice::Standard, 1, 1));
    QVERIFY(!PageText(twoPdf, 1).contains(Serial(3)));
}

void DocumentDataTest::refusals_data() {
    QTest::addColumn<Certificate>("certificate");
    QTest::addColumn<int>("choice"); // LayoutChoice
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    const int standard = int(LayoutChoice::Standard);
    const int perSource = int(LayoutChoice::PerSource);
    QTest::newRow("printable") << Batch() << perSource << QString() << 0 << 0;
    Certificate missing = Batch();
    missing.sealedCount = "5";
    QTest::newRow("sources without data")
        << missing << perSource
        << QString::fromUtf8("Certifikát 012324 má počet kusů 5, ale zdroje 4, 5 nemají v tabulce žádná data "
                             "(výrobní číslo, výsledek ani data zkoušek). Certifikáty pro jednotlivé zdroje "
                             "nelze vytisknout; opravte počet kusů nebo doplňte tabulku.")
        << 0 << 0;
    Certificate unsealed = Batch();
    unsealed.kind = SourceKind::Unsealed;
    unsealed.sealedCount.clear();
    unsealed.unsealedCount = "3";
    QTest::newRow("unsealed per source")
        << unsealed << perSource
        << QString::fromUtf8("Certifikáty pro jednotlivé zdroje („EH Tisk“) se vydávají jen pro uzavřené "
                             "zdroje; certifikát 012324 je pro otevřený zářič.")
        << 0 << 0;
    Certificate contamination = Batch();
    contamination.grid.setCell(3, 8, "04.03.24"); // before the leak test of 05.03.24
    for (const int choice : {standard, perSource})
        QTest::addRow("contamination test not last, %d", choice)
            << contamination << choice
            << QString::fromUtf8("Datum provedení zkoušky povrchové kontaminace není poslední.") << 3 << 8;
    Certificate later = Batch();
    later.grid.setCell(5, 6, "13.03.24");
    QTest::newRow("leak test after issue")
        << later << standard
        << QString::fromUtf8("Datum provedení zkoušky těsnosti je níže datumu vydaní certifikátu.") << 5 << 6;
}

void DocumentDataTest::refusals() {
    QFETCH(Certificate, certificate);
    QFETCH(int, choice);
    QFETCH(QString, refusal);
    QFETCH(int, row);
    QFETCH(int, column);
    const PrintCheck check = PrintChecks::Check(certificate, LayoutChoice(choice));
    QCOMPARE(check.refusal, refusal);
    QCOMPARE(check.row, row);
    QCOMPARE(check.column, column);
}

void DocumentDataTest::warnings() {
    // The batch holds two "|MAT|" items for three sources; the last "|KPOS|" item loses its "@".
    Certificate c = Batch();
    c.tagSegments[size_t(CustomerTag::Kpos)] = "|KPOS|10@20@30";
    const PrintCheck perSource = PrintChecks::Check(c, LayoutChoice::PerSource);
    QVERIFY(!perSource.Refused());
    QCOMPARE(PrintChecks::MissingSourceItems(c),
             QStringList({"|KPOS| zdroj 3 (SN-3)", "|MAT| zdroj 3 (SN-3)"}));
    QVERIFY2(perSource.WarningQuestion().contains("|KPOS| zdroj 3 (SN-3); |MAT| zdroj 3 (SN-3)"),
             qPrintable(perSource.WarningQuestion()));
    QVERIFY(perSource.WarningQuestion().endsWith("Chcete přesto pokračovat ?"));
    QVERIFY(PrintChecks::Check(c, LayoutChoice::Standard).warnings.isEmpty());

    // Chemical impurities past their two printed lines are told as notes are.
    Certificate unsealed = Batch();
    unsealed.kind = SourceKind::Unsealed;
    unsealed.unsealedCount = "1";
    unsealed.grid.Clear();
    unsealed.unsealedFields[6] = QString(150, 'x');
    const QStringList told = PrintChecks::Check(unsealed, LayoutChoice::Standard).warnings;
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first(),
             QString::fromUtf8("Chemické nečistoty mají 3 řádky, certifikát vytiskne jen první 2, "
                               "další na něm nebudou. V databázi zůstávají celé."));
    unsealed.unsealedFields[6] = QString(130, 'x');
    QVERIFY(PrintChecks::Check(unsealed, LayoutChoice::Standard).warnings.isEmpty());
}

// A source without a serial number leaves "|X_PNO|" empty in its QR code, not a space.
void DocumentDataTest::sourceWithoutSerialHasEmptyXPno() {
    Certificate c = Batch();
    c.grid.setCell(1, 1, " ");
    const QString pdf = m_dir.filePath("no-serial.pdf");
    QVERIFY(CertificatePdf::WritePdf(pdf, c, m_settings, LayoutChoice::PerSource, 1, 1));
    const QString qr = PageQr(pdf);
    QVERIFY2(qr.contains("|MAT|M1|X_PNO||X_DNO|"), qPrintable(qr));
}

// "Strana / Page 10 / 10" ends inside the frame (193 mm); short labels keep their place and size.
void DocumentDataTest::pageLabelStaysInsideTheFrame() {
    Certificate c = Batch();
    c.twoRow = false;
    c.grid.Clear();
    c.sealedCount = "200";
    for (int k = 1; k <= 200; ++k)
        c.grid.SetRow(k, {"S" + QString::number(k), "", "1 GBq", "01.03.24", "", "05.03.24", "", "", ""});
    QCOMPARE(PageCount(c, LayoutChoice::Standard), 10);
    const QString pdf = m_dir.filePath("ten-pages.pdf");
    QVERIFY(CertificatePdf::WritePdf(pdf, c, m_settings, LayoutChoice::Standard, 1, 10));
    const QList<Word> words = ReadWords(pdf);
    for (const int page : {1, 10}) {
        const QList<Word> strana = FindWords(words, page, "Strana", 162, 58.15);
        QVERIFY(!strana.isEmpty() && qAbs(strana.first().xMin - 162) < 0.6);
        double right = 0;
        for (const Word& w : words)
            if (w.page == page && qAbs(w.yMin - strana.first().yMin) < 1 && w.xMin >= 162)
                right = qMax(right, w.xMax);
        QVERIFY2(right <= 193, qPrintable(QString::number(right)));
        const QString label = PageText(pdf, page);
        QVERIFY(label.contains(QStringLiteral("Strana / Page %1 / 10").arg(page)));
    }
}

QTEST_MAIN(DocumentDataTest)
#include "tst_document_data.moc"
