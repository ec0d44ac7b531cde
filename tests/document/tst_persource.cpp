// The per-source certificate: items of the customer data segments, the QR text of each page and
// its symbol decoded from the rendered PDF, the Remark block and its failure rule, blank and
// missing pages.
#include "document/CertificatePdf.h"
#include "document/PageContext.h"
#include "document/PerSourceLayout.h"
#include "qr/QrGenerator.h"

#include "support/PdfReadBack.h"
#include "support/PerSourceBatch.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Registers Certificate with Qt's meta-type system so that QTest::addColumn<Certificate> can hold
// whole certificates as data rows in refusesWhatCannotBePrintedWhole_data.
Q_DECLARE_METATYPE(Certificate)

namespace {

using namespace PdfReadBack;
using namespace PerSourceBatch;

// Converts millimetres to pixels at the render resolution: millimetres / 25.4 gives inches, times
// dpi gives pixels, truncated toward zero. For example, 40 mm at 300 dpi is 472.4, which becomes
// column 472. The point must lie inside the image.
QRgb PixelAtMm(const QImage& image, double xMm, double yMm, int dpi) {
    return image.pixel(int(xMm / 25.4 * dpi), int(yMm / 25.4 * dpi));
}

} // namespace

class PerSourceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sourceItem_data();
    void sourceItem();
    void pagePartsWriteSegmentsFourAndFourteen();
    void remarkStopsAtPartShorterThanItsTag();
    void pageCount_data();
    void pageCount();
    void pdfPagesCarryTheirOwnQrCodeAndValues();
    void remarkFailureEndsTheDocument();
    void unsealedGivesBlankPages();
    void oneRowGridPrintsSourceKOnPageK();
    void refusesWhatCannotBePrintedWhole_data();
    void refusesWhatCannotBePrintedWhole();
};

// Page k picks the k-th item after the tag, counting only items closed by '@' and only the first
// quantity of them. Empty items still take a position, so "|KPOS|@x@" on page 2 gives x. Past the
// counted items the tag alone is returned, and without a leading tag the result is empty.
void PerSourceTest::sourceItem_data() {
    QTest::addColumn<QString>("segment");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("item");
    QTest::newRow("second of three") << "|MAT|a@b@c@" << 3 << 2 << "|MAT|b";
    QTest::newRow("past the items: tag alone") << "|MAT|a@b@" << 3 << 3 << "|MAT|";
    QTest::newRow("last item without at sign is not read") << "|MAT|a@b@c" << 3 << 3 << "|MAT|";
    QTest::newRow("quantity limits the items") << "|MAT|a@b@c@" << 2 << 3 << "|MAT|";
    QTest::newRow("empty items count") << "|KPOS|@x@" << 5 << 2 << "|KPOS|x";
    QTest::newRow("no tag") << "MAT a@b@" << 3 << 1 << "";
    QTest::newRow("empty segment") << "" << 3 << 1 << "";
    QTest::newRow("tag only") << "|BESTPOS|" << 3 << 1 << "|BESTPOS|";
    QTest::newRow("Czech letters") << QString::fromUtf8("|KOM|Žluť@Ďas@") << 2 << 2
                                   << QString::fromUtf8("|KOM|Ďas");
}

void PerSourceTest::sourceItem() {
    QFETCH(QString, segment);
    QFETCH(int, quantity);
    QFETCH(int, page);
    QFETCH(QString, item);
    // SourceItem takes the page first, then the segment, then the quantity.
    QCOMPARE(SourceItem(page, segment, quantity), item);
}

void PerSourceTest::pagePartsWriteSegmentsFourAndFourteen() {
    Certificate c = Batch();
    // The expected page numbers for pages 1 to 3 differ only in their last two digits, 01 to 03.
    QCOMPARE(PerSourceLayout::PageNumberText(c, 3), QStringLiteral("01232403"));
    QCOMPARE(PerSourceLayout::SerialOfPage(c, 1), QStringLiteral("SN-1"));
    QCOMPARE(PerSourceLayout::SerialOfPage(c, 2), QStringLiteral("SN-2b"));

    // PageParts is called on c itself, so the writes checked below land in the certificate this
    // test holds.
    const TagSegmentList parts = PerSourceLayout::PageParts(c, 2);
    QCOMPARE(PerSourceLayout::QrText(parts), ExpectedQrText(2));
    // Segments 4 and 14 stay written in the certificate; the per-source segments keep all items.
    QCOMPARE(c.tagSegments[3], QStringLiteral("|X_PNO|SN-2b"));
    // Indices are zero-based: 3 is segment 4, 13 is segment 14 and 0 is segment 1. Page 2's serial
    // is SN-2b while page 1's is SN-1, so serials are read per page and do not follow a pattern.
    QCOMPARE(c.tagSegments[13], QStringLiteral("|X_ORDER_NO_QTV|01232402"));
    QCOMPARE(c.tagSegments[0], QString::fromUtf8("|KOM|4711-Ž1@4711-Ž2@4711-Ž3@"));
}

void PerSourceTest::remarkStopsAtPartShorterThanItsTag() {
    Certificate c = Batch();
    const TagSegmentList parts = PerSourceLayout::PageParts(c, 3);
    PerSourceLayout::RemarkLines remark = PerSourceLayout::Remark(c.tagSegments, parts);
    QVERIFY(remark.complete);
    // BEST value, MAT (tag alone on page 3: empty line), KOM, KPOS, BESTPOS.
    QCOMPARE(remark.lines, QStringList({"4500123456", "", QString::fromUtf8("4711-Ž3"), "30", "3"}));

    // Without stored customer data the first line is already shorter than its tag.
    Certificate bare = Batch();
    // With every segment cleared, the first Remark line fails at once, so complete is false and no
    // lines are collected at all.
    bare.tagSegments = TagSegmentList();
    remark = PerSourceLayout::Remark(bare.tagSegments, PerSourceLayout::PageParts(bare, 1));
    QVERIFY(!remark.complete);
    QVERIFY(remark.lines.isEmpty());

    // "|KOM|" missing: the lines before it stand.
    Certificate noKom = Batch();
    noKom.tagSegments[0].clear();
    // Remark stops at the first line that fails; KPOS and BESTPOS come after KOM and are missing
    // even though they are still stored.
    remark = PerSourceLayout::Remark(noKom.tagSegments, PerSourceLayout::PageParts(noKom, 1));
    QVERIFY(!remark.complete);
    QCOMPARE(remark.lines, QStringList({"4500123456", "M1"}));
}

void PerSourceTest::pageCount_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<int>("pages");
    // sealedCount is text: a number after leading spaces is read (" 4 ks" gives 4), and zero,
    // non-numeric or empty text gives no pages.
    QTest::newRow("three") << "3" << 3;
    QTest::newRow("leading number") << " 4 ks" << 4;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
}

void PerSourceTest::pageCount() {
    QFETCH(QString, quantity);
    QFETCH(int, pages);
    Certificate c = Batch();
    c.sealedCount = quantity;
    // In the per-source layout the page count equals the number of sealed sources.
    QCOMPARE(PageCount(c, LayoutChoice::PerSource), pages);
}

void PerSourceTest::pdfPagesCarryTheirOwnQrCodeAndValues() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const DocumentSettings settings = MakeSettings(dir.filePath("files"));
    Certificate c = Batch();
    constexpr int kDpi = 300;
    for (int page = 1; page <= 3; ++page) {
        const QString pdf = dir.filePath(CertificatePdf::PerSourceFileName(c, page));
        const Status written =
            CertificatePdf::WritePdf(pdf, c, settings, LayoutChoice::PerSource, page, page);
        QVERIFY2(written, qPrintable(written.error));
        QCOMPARE(PdfPageCount(pdf), 1);

        const QImage image = RenderPage(pdf, 1, kDpi);
        QVERIFY(!image.isNull());
        // The symbol stands in its 27 mm square at (166, 31) mm.
        const QRect qrArea(int(160 / 25.4 * kDpi), int(27 / 25.4 * kDpi), int(38 / 25.4 * kDpi),
                           int(35 / 25.4 * kDpi));
        // The crop covers 160 to 198 mm across and 27 to 62 mm down, which surrounds the symbol at
        // 166 to 193 mm by 31 to 58 mm with margins. At 300 dpi its left edge is at 160 / 25.4 *
        // 300 = 1889 px.
        QCOMPARE(QString::fromUtf8(DecodeQr(image.copy(qrArea))), ExpectedQrText(page));
        // The area left of the crop, down to its bottom edge, must decode to nothing, so no second
        // symbol is drawn there.
        QVERIFY(DecodeQr(image.copy(0, 0, qrArea.left(), qrArea.bottom())).isNull());

        // Measured rows shaded down to 169.65 mm, a white band with the notes heading, notes shaded.
        QVERIFY(Near(PixelAtMm(image, 40, 160, kDpi), Shade));
        QVERIFY(Near(PixelAtMm(image, 40, 174, kDpi), Qt::white));
        QVERIFY(Near(PixelAtMm(image, 40, 230, kDpi), Shade));

        const QString text = PageText(pdf, 1);
        const QString number = PerSourceLayout::PageNumberText(c, page);
        QVERIFY2(text.contains("certificate no.: " + number), qPrintable(text));
        // The Remark heading is followed, across any whitespace, by this page's own number.
        QVERIFY(text.contains(QRegularExpression("Remark\\s+" + number)));
        QVERIFY(text.contains("4500123456"));
        QVERIFY(text.contains(QString::fromUtf8("4711-Ž%1").arg(page)));
        QVERIFY(text.contains(QString::fromUtf8("Poznámky, přílohy")));
        // This page-numbering text must not appear on a per-source page.
        QVERIFY(!text.contains("Strana / Page"));
        QVERIFY(text.contains("12.03.24") && text.contains(QString::fromUtf8("Jan Novák")));
        // The source's own two grid rows, and the quantity "1".
        QVERIFY(text.contains(QStringLiteral("3.6%1 GBq").arg(page)));
        // The other sources' activities must be absent, so each page carries only its own grid
        // rows.
        for (int other = 1; other <= 3; ++other)
            if (other != page)
                QVERIFY(!text.contains(QStringLiteral("3.6%1 GBq").arg(other)));
        QVERIFY(text.contains(QRegularExpression("Cs-137\\s+0\\.10\\s+3\\.7\\s+1\\s+15")));
    }
    // The last page drawn leaves its values in segments 4 and 14.
    QCOMPARE(c.tagSegments[3], QStringLiteral("|X_PNO|SN-3"));
    // WritePdf writes into c, so after the loop c holds page 3's serial SN-3 and page number
    // 01232403.
    QCOMPARE(c.tagSegments[13], QStringLiteral("|X_ORDER_NO_QTV|01232403"));
}

void PerSourceTest::remarkFailureEndsTheDocument() {
    QTemporaryDir dir;
    const DocumentSettings settings = MakeSettings(dir.filePath("files"));
    Certificate c = Batch();
    c.tagSegments = TagSegmentList();
    const QString pdf = dir.filePath("bare.pdf");
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Pages 1 to 3 are requested with every customer segment removed; the returned Status converts
    // to false.
    const Status rendered = CertificatePdf::RenderPdf(file, c, settings, LayoutChoice::PerSource, 1, 3);
    QVERIFY(!rendered);
    // Closing the file flushes QFile's buffer before the PDF is read back from disk.
    file.close();
    // The error names the page number at which the Remark failed.
    QVERIFY(rendered.error.contains("01232401"));
    // The page stops after the Remark heading: no date, no name, no further page.
    QCOMPARE(PdfPageCount(pdf), 1);
    const QString text = PageText(pdf, 1);
    QVERIFY(text.contains(QRegularExpression("Remark\\s+01232401")));
    QVERIFY(!text.contains("12.03.24"));
    QVERIFY(!text.contains(QString::fromUtf8("Jan Novák")));
    // The QR code was drawn before: only the two segments the page writes.
    QCOMPARE(QString::fromUtf8(DecodeQr(RenderPage(pdf, 1, 300))),
             QStringLiteral("|X_PNO|SN-1|X_ORDER_NO_QTV|01232401"));
}

void PerSourceTest::unsealedGivesBlankPages() {
    QTemporaryDir dir;
    const DocumentSettings settings = MakeSettings(dir.filePath("files"));
    Certificate c = Batch();
    c.kind = SourceKind::Unsealed;
    const QString pdf = dir.filePath("unsealed.pdf");
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Unsealed certificates still give one page per source, but every page is blank.
    QVERIFY(CertificatePdf::RenderPdf(file, c, settings, LayoutChoice::PerSource, 1, 3));
    file.close();
    QCOMPARE(PdfPageCount(pdf), 3);
    // With "-" as the output, pdftotext writes to standard output; after trimming nothing is left.
    QCOMPARE(Run("pdftotext", {pdf, "-"}).trimmed(), QString());
    // Unlike sealed pages, blank pages write nothing into the tag segments.
    QCOMPARE(c.tagSegments, Batch().tagSegments);
}

// In the one-row grid source k is row k: each page shows its own source, its QR code pairs that
// source's serial with its own customer items.
void PerSourceTest::oneRowGridPrintsSourceKOnPageK() {
    QTemporaryDir dir;
    const DocumentSettings settings = MakeSettings(dir.filePath("files"));
    Certificate c = Batch();
    c.twoRow = false;
    // One row per source is used, so the grid is cleared and rows 1 to 3 are filled, each with the
    // serial SN-k and the activity 3.6k GBq.
    c.grid.Clear();
    for (int k = 1; k <= 3; ++k)
        c.grid.SetRow(k, {"SN-" + QString::number(k), "K" + QString::number(k),
                          "3.6" + QString::number(k) + " GBq", "01.03.24", "Z", "05.03.24", "P", "06.03.24",
                          "07.03.24"});
    for (int page = 1; page <= 3; ++page) {
        const QString pdf = dir.filePath(CertificatePdf::PerSourceFileName(c, page));
        const Status written =
            CertificatePdf::WritePdf(pdf, c, settings, LayoutChoice::PerSource, page, page);
        QVERIFY2(written, qPrintable(written.error));
        const QString text = PageText(pdf, 1);
        for (int other = 1; other <= 3; ++other)
            QCOMPARE(text.contains(QStringLiteral("3.6%1 GBq").arg(other)), other == page);
        const QList<Word> words = ReadWords(pdf);
        const QList<Word> serial = FindWords(words, 1, "SN-" + QString::number(page), 28, 147.15);
        // Exactly one match, with its top within 0.3 of 147.15, where the two-row grid would place
        // the serial differently.
        QVERIFY(serial.size() == 1 && qAbs(serial.first().yMin - 147.15) < 0.3);
        const QString qr = QString::fromUtf8(DecodeQr(RenderPage(pdf, 1, 300)));
        // MAT holds two items, so page 3 gets the tag alone. In the QR text X_PNO directly follows
        // MAT and carries this page's serial.
        QVERIFY2(qr.contains("|MAT|" + QString(page <= 2 ? "M" + QString::number(page) : QString()) +
                             "|X_PNO|SN-" + QString::number(page) + "|"),
                 qPrintable(qr));
        // The QR text starts with this page's own KOM item.
        QVERIFY(qr.startsWith(QString::fromUtf8("|KOM|4711-Ž%1|").arg(page)));
    }
}

void PerSourceTest::refusesWhatCannotBePrintedWhole_data() {
    QTest::addColumn<Certificate>("certificate");
    QTest::addColumn<QStringList>("message"); // parts of the refusal; empty: printable

    QTest::newRow("complete") << Batch() << QStringList();
    Certificate bare = Batch();
    bare.tagSegments = TagSegmentList();
    QTest::newRow("no customer data")
        << bare << QStringList{"012324", "nemá data zákazníka", QString::fromUtf8("„EH Data“")};
    Certificate partly = Batch();
    // The refusal lists the missing tags in this order: BEST, then BESTPOS.
    partly.tagSegments[size_t(CustomerTag::Best)].clear();
    partly.tagSegments[size_t(CustomerTag::BestPos)].clear();
    QTest::newRow("two segments missing") << partly << QStringList{"chybí |BEST|, |BESTPOS|"};
    Certificate longText = Batch();
    // Source 2's item makes its QR text 2332 bytes: one more than a symbol holds.
    const int others =
        int(StrToUtf8(ExpectedQrText(2)).size()) - int(StrToUtf8(QString::fromUtf8("4711-Ž2")).size());
    // Page 2's QR text contains its KOM item "4711-Ž2" once, and that item is 8 UTF-8 bytes
    // because Ž takes two. Replacing it with 2332 - others one-byte 'k' characters therefore makes
    // the text exactly 2332 bytes.
    const QString item = QString(2332 - others, 'k');
    longText.tagSegments[0] = QString::fromUtf8("|KOM|4711-Ž1@") + item + QString::fromUtf8("@4711-Ž3@");
    QTest::newRow("QR text too long") << longText << QStringList{"01232402", "2332 bajtů", "nejvýše 2331"};
    Certificate fits = longText;
    // Dropping one 'k' leaves exactly 2331 bytes, which passes the check and is rendered below.
    fits.tagSegments[0] = QString::fromUtf8("|KOM|4711-Ž1@") + item.mid(1) + QString::fromUtf8("@4711-Ž3@");
    QTest::newRow("QR text at the limit") << fits << QStringList();
    Certificate none = Batch();
    // A sealed count of "0" means no sources, and that alone is refused.
    none.sealedCount = "0";
    QTest::newRow("no sources") << none << QStringList{"nemá žádný zdroj"};
}

// Refused before anything is drawn; a printable certificate at the limit still gets its symbol.
void PerSourceTest::refusesWhatCannotBePrintedWhole() {
    QFETCH(Certificate, certificate);
    QFETCH(QStringList, message);
    const Status status = PerSourceLayout::CheckPrintable(certificate);
    // The status is Ok exactly when no refusal parts are expected.
    QCOMPARE(status.Ok(), message.isEmpty());
    for (const QString& part : message)
        QVERIFY2(status.error.contains(part), qPrintable(status.error));
    // Only the "QR text at the limit" row goes on to render a PDF.
    if (!message.isEmpty() || QTest::currentDataTag() != QLatin1String("QR text at the limit"))
        return;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("limit.pdf");
    const Status written = CertificatePdf::WritePdf(pdf, certificate, MakeSettings(dir.filePath("files")),
                                                    LayoutChoice::PerSource, 2, 2);
    QVERIFY2(written, qPrintable(written.error));
    // The version-40 symbol, rendered finely around its square.
    constexpr int kDpi = 1200;
    const QString png = dir.filePath("limit");
    // This crops a 40 mm square from (160, 25) mm at 1200 dpi: x = 160 / 25.4 * 1200 = 7559 px and
    // width 1889 px. -singlefile writes to the prefix plus ".png".
    Run("pdftoppm", {"-r", QString::number(kDpi), "-x", QString::number(int(160 / 25.4 * kDpi)), "-y",
                     QString::number(int(25 / 25.4 * kDpi)), "-W", QString::number(int(40 / 25.4 * kDpi)),
                     "-H", QString::number(int(40 / 25.4 * kDpi)), "-png", "-singlefile", pdf, png});
    // All 2331 bytes decode back from the symbol.
    QCOMPARE(DecodeQr(QImage(png + ".png")).size(), 2331);
}

QTEST_MAIN(PerSourceTest)
#include "tst_persource.moc"
