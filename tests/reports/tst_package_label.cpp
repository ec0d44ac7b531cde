/*
 * Tests the package label: values proposed from a certificate, where the mock-up places entered
 * values, and the printed PDF read back. Propose turns a certificate into label values,
 * FromEntries builds a label from entries and a logo, and WritePdf prints it to a file in the
 * temporary folder named after the data tag. PdfReadBack reads the PDF's words with boxes in
 * millimetres and renders pages, so positions, sizes and pixel colours can be checked against the
 * layout's numbers. Expected positions are written in points and converted with kMmPerPoint.
 */
#include "reports/PackageLabel.h"
#include "support/LabelCertificate.h"
#include "support/PdfReadBack.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
namespace Pdf = PdfReadBack;

namespace {

// A sealed source of 1,5 in unit 5 (kBq); sealed and unsealed counts differ so a proposal shows
// which one the kind selects: 3 for sealed, 9 for unsealed.
Certificate SealedCertificate() {
    Certificate c = LabelCertificate();
    c.activity = u"1,5"_s;
    c.activityUnit = 5; // kBq
    c.kind = SourceKind::Sealed;
    c.sealedCount = u"3"_s;
    c.unsealedCount = u"9"_s;
    return c;
}

// Layout positions are given in points; this turns them into the millimetres the read-back words
// carry.
constexpr double kMmPerPoint = 25.4 / 72.0;

} // namespace

// The package label: proposals, the mock-up's texts and the printed label read back from a PDF.
class TstPackageLabel : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    // The activity and its unit form "1,5 kBq", and the package number is proposed as "?".
    void proposal() {
        const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
        QString error;
        const auto values = PackageLabel::Propose(SealedCertificate(), &error, czech);
        QVERIFY(error.isEmpty());
        const PackageLabel::Values expected{u"OBJ-77"_s,     u"Co-60"_s, u"ABC"_s,    u"1,5 kBq"_s,
                                            u"05.03.2024"_s, u"3"_s,     u"012324"_s, u"?"_s};
        QCOMPARE(values, expected);

        // An unsealed certificate takes the unsealed count, 9, and its own source type.
        Certificate unsealed = SealedCertificate();
        unsealed.kind = SourceKind::Unsealed;
        unsealed.sourceType = u"OPEN"_s;
        const auto other = PackageLabel::Propose(unsealed, &error, QLocale::c());
        QCOMPARE(other[PackageLabel::Quantity], u"9"_s);
        QCOMPARE(other[PackageLabel::Type], u"OPEN"_s);
        QCOMPARE(PackageLabel::DateText(QDate(2024, 3, 5), czech), u"05.03.2024"_s);
    }

    // An impossible day in grid cell (1, 4) is named in the error; the activity is still proposed,
    // while reference date, quantity and certificate number stay "?".
    void proposalStopsAtBadDate() {
        Certificate c = SealedCertificate();
        c.grid.setCell(1, 4, u"31.02.24"_s);
        QString error;
        const auto values = PackageLabel::Propose(c, &error);
        QVERIFY(error.contains(u"31.02.24"_s));
        QCOMPARE(values[PackageLabel::ActivityPerPiece], u"1,5 kBq"_s);
        QCOMPARE(values[PackageLabel::RefDate], u"?"_s);
        QCOMPARE(values[PackageLabel::Quantity], u"?"_s);
        QCOMPARE(values[PackageLabel::CertNr], u"?"_s);
    }

    // A value ends at 170 points, 5 points per character, trailing blanks counted: 10 characters
    // start at 120, "AB  " at 150, "A B" at 155, an empty value at 170. Only trailing blanks are
    // dropped from what is shown.
    void valuePositions_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ten characters") << u"ABCDEFGHIJ"_s << 120.0 << u"ABCDEFGHIJ"_s;
        QTest::newRow("empty") << QString() << 170.0 << QString();
        QTest::newRow("trailing blanks count") << u"AB  "_s << 150.0 << u"AB"_s;
        QTest::newRow("inner blank stays") << u"A B"_s << 155.0 << u"A B"_s;
    }
    void valuePositions() {
        QFETCH(QString, entry);
        QFETCH(double, x);
        QFETCH(QString, shown);
        const QString mockup = PackageLabel::MockupText(entry);
        QCOMPARE(mockup.size(), entry.size());
        QCOMPARE(PackageLabel::ValueX(mockup), x);
        QCOMPARE(PackageLabel::VisibleText(mockup), shown);
    }

    // The package line appears only for a real number; "?" or an emptied entry leaves out caption
    // and value.
    void packageLine_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("shown");
        QTest::newRow("number") << u"P-7"_s << true;
        QTest::newRow("question mark") << u"?"_s << false;
        QTest::newRow("emptied") << QString() << false;
    }
    void packageLine() {
        QFETCH(QString, entry);
        QFETCH(bool, shown);
        PackageLabel::Values entries;
        // The other entries are filled so only the package entry differs between rows.
        entries.fill(u"X"_s);
        entries[PackageLabel::PackageNr] = entry;
        const auto label = PackageLabel::FromEntries(entries, QImage());
        QCOMPARE(label.packageShown, shown);
        const QString pdf = m_dir.filePath(
            u"package-%1.pdf"_s.arg(QString::fromUtf8(QTest::currentDataTag())).replace(u' ', u'_'));
        const Status written = PackageLabel::WritePdf(label, pdf);
        QVERIFY2(written, qPrintable(written.error));
        const auto words = Pdf::ReadWords(pdf);
        QCOMPARE(Pdf::FindWords(words, 1, u"PACKAGE"_s).isEmpty(), !shown);
        QCOMPARE(Pdf::FindWords(words, 1, u"P-7"_s).isEmpty(), !shown);
    }

    // Every item of the printed label where the layout puts it.
    void printedLabel() {
        PackageLabel::Values entries{u"OBJ-77"_s,     u"Co-60"_s, u"ABC"_s,  u"1,5 kBq"_s,
                                     u"05.03.2024"_s, u"3"_s,     u"AB  "_s, u"P-7"_s};
        // A solid red logo lets rendered pixels be compared with red.
        QImage logo(120, 29, QImage::Format_RGB32);
        logo.fill(Qt::red);
        const auto label = PackageLabel::FromEntries(entries, logo);
        const QString pdf = m_dir.filePath(u"label.pdf"_s);
        const Status written = PackageLabel::WritePdf(label, pdf);
        QVERIFY2(written, qPrintable(written.error));
        QCOMPARE(Pdf::PdfPageCount(pdf), 1);
        // A 70 x 53 mm page (198.4 x 150.2 points).
        const auto size = QRegularExpression(u"Page size:\\s+([\\d.]+) x ([\\d.]+) pts"_s)
                              .match(Pdf::Run(u"pdfinfo"_s, {pdf}));
        QVERIFY(size.hasMatch());
        QVERIFY(qAbs(size.captured(1).toDouble() - 198.4) < 1 &&
                qAbs(size.captured(2).toDouble() - 150.2) < 1);

        const auto words = Pdf::ReadWords(pdf);
        struct Expected {
            QString word;
            double xMm, yMm;
        };
        const QList<Expected> expected{
            {u"REF."_s, 15, 2.0},
            {u"RADIONUCLIDE"_s, 15, 5.35},
            {u"TYPE"_s, 15, 8.7},
            {u"ACTIVITY"_s, 15, 12.05},
            {u"DATE"_s, 15 + 5 * 8 * kMmPerPoint * 0.6, 15.4},
            {u"QUANTITY"_s, 15, 18.75},
            {u"CERT."_s, 15, 22.1},
            {u"PACKAGE"_s, 15, 25.45},
            {u"CAUTION:"_s, 16, 29.1},
            {u"OBJ-77"_s, (170 - 30) * kMmPerPoint, 6 * kMmPerPoint},
            {u"Co-60"_s, (170 - 25) * kMmPerPoint, 15.6 * kMmPerPoint},
            {u"ABC"_s, (170 - 15) * kMmPerPoint, 25.2 * kMmPerPoint},
            {u"05.03.2024"_s, (170 - 50) * kMmPerPoint, 44.4 * kMmPerPoint},
            {u"3"_s, (170 - 5) * kMmPerPoint, 54.0 * kMmPerPoint},
            {u"AB"_s, (170 - 20) * kMmPerPoint, 63.6 * kMmPerPoint},
            {u"P-7"_s, (170 - 15) * kMmPerPoint, 73.2 * kMmPerPoint},
        };
        for (const Expected& e : expected) {
            // The first word found for the expected point is checked, within 0.6 mm across and 1.2
            // mm down.
            const auto found = Pdf::FindWords(words, 1, e.word, e.xMm, e.yMm);
            QVERIFY2(!found.isEmpty(), qPrintable(e.word));
            QVERIFY2(qAbs(found[0].xMin - e.xMm) < 0.6,
                     qPrintable(u"%1 x %2 mm, expected %3"_s.arg(e.word).arg(found[0].xMin).arg(e.xMm)));
            QVERIFY2(qAbs(found[0].yMin - e.yMm) < 1.2,
                     qPrintable(u"%1 y %2 mm, expected %3"_s.arg(e.word).arg(found[0].yMin).arg(e.yMm)));
        }
        // The warning line is smaller than the captions.
        const auto caution = Pdf::FindWords(words, 1, u"CAUTION:"_s);
        const auto ref = Pdf::FindWords(words, 1, u"REF."_s);
        QVERIFY(caution[0].yMax - caution[0].yMin < ref[0].yMax - ref[0].yMin);

        // At 300 dpi a millimetre is 300 / 25.4 pixels, so 10 mm is pixel 118.
        const QImage page = Pdf::RenderPage(pdf, 1, 300);
        QVERIFY(!page.isNull());
        const auto pixel = [&](double xMm, double yMm) {
            return page.pixel(int(xMm / 25.4 * 300), int(yMm / 25.4 * 300));
        };
        // Frame (9, 0)-(65, 41) mm: its left edge is dark, just inside it is white.
        QVERIFY(qGray(pixel(9.0, 20)) < 128 || qGray(pixel(9.05, 20)) < 128);
        QVERIFY(Pdf::Near(pixel(10, 20), Qt::white));
        // Logo stretched over 10.4-40.9 x 32.5-39.9 mm, trefoil's centre disc at 57.8, 35.7 mm.
        QVERIFY(Pdf::Near(pixel(11, 33), Qt::red, 40));
        QVERIFY(Pdf::Near(pixel(40.3, 39.4), Qt::red, 40));
        QVERIFY(Pdf::Near(pixel(41.5, 36), Qt::white));
        QVERIFY(Pdf::Near(pixel(54.6 + 3.175, 32.5 + 3.175), Qt::black, 40));
        // Between the centre disc and the blades (radius 1.2 R in a 10 R box) stays white.
        QVERIFY(Pdf::Near(pixel(54.6 + 3.175, 32.5 + 3.175 - 0.76), Qt::white, 40));
        // The lower blade below the centre is black.
        QVERIFY(Pdf::Near(pixel(54.6 + 3.175, 32.5 + 3.175 + 2.0), Qt::black, 40));
    }

    // Long order and package numbers are made smaller, then wrapped, between their caption and the
    // right edge of the values; the longest that clear their caption keep their place and size.
    void longValuesClearTheirCaptions_data() {
        // A 16-character order and a 14-character package number still fit at full size and keep
        // their place; one more character makes them smaller, and much longer ones are wrapped.
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("moved");
        QTest::newRow("longest in place") << u"1234567890123456"_s << u"P2345678901234"_s << false;
        QTest::newRow("smaller") << u"12345678901234567"_s << u"P23456789012345"_s << true;
        QTest::newRow("wrapped") << u"OBJ-2026/000123456789-ABCDEFGH"_s << u"PKG-2026-000123456789/XYZ"_s
                                 << true;
    }
    void longValuesClearTheirCaptions() {
        QFETCH(QString, order);
        QFETCH(QString, package);
        QFETCH(bool, moved);
        PackageLabel::Values entries{order,           u"Co-60"_s, u"ABC"_s,  u"1,5 kBq"_s,
                                     u"05.03.2024"_s, u"3"_s,     u"0123"_s, package};
        const auto label = PackageLabel::FromEntries(entries, QImage());
        // Spaces in the data tag become dashes, giving each row its own file.
        const QString pdf = m_dir.filePath(u"long-%1.pdf"_s.arg(QTest::currentDataTag()).replace(u' ', u'-'));
        const Status written = PackageLabel::WritePdf(label, pdf);
        QVERIFY2(written, qPrintable(written.error));
        const auto words = Pdf::ReadWords(pdf);
        struct Line {
            QString value;
            QString captionEnd; // last word of the caption
            double captionY;
            double valueY; // points
        };
        // Both captions end in "Nr.:", so each is looked up near its own row; caption rows are in
        // millimetres, value rows in points.
        for (const Line& line : {Line{order, u"Nr.:"_s, 2.0, 6.0}, Line{package, u"Nr.:"_s, 25.45, 73.2}}) {
            const auto caption = Pdf::FindWords(words, 1, line.captionEnd, 25, line.captionY);
            QVERIFY(!caption.isEmpty());
            QString read;
            double left = 1e9;
            double height = 0;
            for (const auto& w : words) {
                // The value's words: right of the caption's start, within the value's band.
                if (w.xMin > 20 && w.yMin > line.valueY * kMmPerPoint - 1.0 &&
                    w.yMin < (line.valueY + 9.6) * kMmPerPoint - 0.5 && w.text != line.captionEnd) {
                    read += w.text;
                    left = qMin(left, w.xMin);
                    height = qMax(height, w.yMax - w.yMin);
                }
            }
            QCOMPARE(read, line.value);
            // 0.05 mm allows for rounding in the read-back boxes.
            QVERIFY2(left >= caption[0].xMax - 0.05,
                     qPrintable(u"%1 starts at %2 mm, caption ends at %3 mm"_s.arg(line.value)
                                    .arg(left)
                                    .arg(caption[0].xMax)));
            // Where the value would start at full size: 16 characters give 90 points, about 31.75
            // mm; a shift of more than 0.3 mm counts as moved.
            const double unchangedX = (170 - 5 * line.value.size()) * kMmPerPoint;
            QCOMPARE(qAbs(left - unchangedX) > 0.3, moved);
            // Values are never taller than their caption, only kept or made smaller.
            QVERIFY(height <= caption[0].yMax - caption[0].yMin + 0.05);
        }
    }

    void printFailureReported() {
        const QString pdf = m_dir.filePath(u"missing/label.pdf"_s);
        // The folder does not exist, so writing must fail, and the status carries a message.
        const Status written = PackageLabel::WritePdf(PackageLabel::InitialLabel(), pdf);
        QVERIFY(!written);
        QVERIFY(!written.error.isEmpty());
    }
};

QTEST_MAIN(TstPackageLabel)
#include "tst_package_label.moc"
