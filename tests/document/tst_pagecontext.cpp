// Page primitives drawn into real PDFs (read back with poppler) and into preview images.
#include "document/ImageLoading.h"
#include "document/PageContext.h"
#include "document/PageFonts.h"

#include "support/PdfReadBack.h"

#include <QFontInfo>
#include <QImage>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

using namespace PdfReadBack;

// Tolerance in millimetres for comparing word boxes read back from a PDF with the positions the
// sample page asks for.
constexpr double kTolerance = 0.3; // mm
// Fill colour of the sample box, looked for again in the rendered pages.
const QColor Shade(255, 200, 200);

// Sends the printer's next job into a file; the path it already holds is left alone, as the
// program does while a job is open.
void SetOutputFile(QPrinter& printer, const QString& path) {
    // With the comparison, calling this again with the current path leaves the printer untouched.
    // In printerDocumentsEndedPageByPage the first path is set before BeginDocument, so the loop's
    // first call changes nothing.
    if (printer.outputFileName() != path)
        printer.setOutputFileName(path);
}

// Bounding box of the pixels of one colour in a preview image.
QRect ColourBounds(const QImage& image, const QColor& colour, QRect within = QRect(), int tolerance = 0) {
    // A null region means the whole image is searched.
    if (within.isNull())
        within = image.rect();
    // Starts null; QRect's |= with a null rect yields the other rect, so the first match seeds the
    // box. If nothing matches, the result stays null, which callers use to assert that a colour is
    // absent.
    QRect bounds;
    // Both loops are inclusive because QRect's bottom() and right() are the last row and column
    // inside the rect.
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (Near(image.pixel(x, y), colour, tolerance))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// One text of the sample page: font, position in mm, the first word to find.
struct TextItem {
    // Requested font name, passed to SetFontName as it stands; the resolved families are checked
    // in resolvesFonts.
    const char* font;
    // Size in points.
    double size;
    bool bold;
    bool italic;
    // x and y are compared with the top-left corner (xMin, yMin) of the word pdftotext reports.
    double x;
    double y;
    // Only the part before the first space is searched for, because pdftotext splits words on
    // spaces.
    const char* text;
};

// Each row sets every font attribute, so the rows exercise bold, italic, both and neither across
// three font names.
const TextItem kSampleTexts[] = {
    {"Arial CE", 14, true, false, 16, 22, "Osvědčení uzavřeného"},
    {"Arial", 14, true, true, 16, 28, "Certificate"},
    {"Arial", 8, false, false, 27, 70.65, "typ"},
    {"Arial", 10, false, true, 162, 58.15, "Strana"},
    {"Courier New", 8, true, false, 15, 150, "REF."},
    {"Arial CE", 12, false, false, 100, 280, "Spodní"},
};

// Draws the sample page through the context: texts, a run of texts on one line, the diameter
// sign, a filled box, a line, and a second page; ends with a page break that must add no sheet.
void DrawSample(PageContext& context, double* runEndMm) {
    // Every attribute is set on each pass, so no state carries over from the previous row.
    for (const TextItem& item : kSampleTexts) {
        context.SetFontName(item.font);
        context.SetFontSize(item.size);
        context.SetFontBold(item.bold);
        context.SetFontItalic(item.italic);
        // Mm converts millimetres into the context's default unit, inches here: the run end below
        // is turned back into mm by multiplying CurrentX by 25.4.
        context.SetX(PageContext::Mm(item.x));
        context.SetY(PageContext::Mm(item.y));
        context.PrintText(QString::fromUtf8(item.text));
    }
    // Set explicitly so the run does not depend on the last table row.
    context.SetFontName("Arial");
    context.SetFontSize(9);
    context.SetFontBold(false);
    context.SetFontItalic(false);
    context.SetX(PageContext::Mm(30));
    context.SetY(PageContext::Mm(160));
    context.PrintText("Hello");
    // No SetX between the two calls, so the second text starts at CurrentX. pdftotext then reads
    // the pair as the single word "HelloWorld".
    context.PrintText("World");
    *runEndMm = context.CurrentX() * 25.4;

    // The 7-point size set next carries through all three pieces. placesTextsInPdf expects the
    // Symbol sign strictly between "10" and "4x5" and on about the same line.
    context.SetX(PageContext::Mm(113));
    context.SetY(PageContext::Mm(103.15));
    context.SetFontSize(7);
    context.PrintText(" 10");
    // Bold is switched on only for the Symbol piece; embedsFonts then expects DejaVuSans-Bold
    // among the embedded fonts.
    context.SetFontName("Symbol");
    context.SetFontBold(true);
    context.PrintText(QString(" ") + QChar(PageFonts::kSymbolDiameter) + " ");
    context.SetFontName("Arial CE");
    context.SetFontBold(false);
    context.PrintText("4x5");

    // Box from (20, 200) to (60, 220) mm. fillsAndLinesReachPixels probes inside it at (40, 210)
    // and (21, 201), and outside it at 18 and 62 mm across and 222 mm down.
    context.FillBox(PageContext::Mm(20), PageContext::Mm(200), PageContext::Mm(40), PageContext::Mm(20),
                    Shade);
    // Given in inches, the default unit: a 1-inch hairline at y = 4 in, probed at 100 dpi around
    // row 400.
    context.DrawLine(1, 4, 2, 4);

    // After this call the text below must land on page 2. The same call again at the end must
    // leave the page count at 2.
    context.NewPage(1);
    context.SetFontName("Arial");
    context.SetFontSize(12);
    context.SetX(PageContext::Mm(50));
    context.SetY(PageContext::Mm(40));
    context.PrintText("Druhá");
    context.NewPage(1);
}

} // namespace

// Both sample PDFs are drawn once in initTestCase, and the PDF tests then read the shared files
// and fields.
class TestPageContext : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void resolvesFonts_data();
    void resolvesFonts();
    void placesTextsInPdf_data();
    void placesTextsInPdf();
    void embedsFonts();
    void fillsAndLinesReachPixels();
    void previewScalesWithZoom_data();
    void previewScalesWithZoom();
    void printerDocumentsEndedPageByPage();
    void loadsImages_data();
    void loadsImages();

private:
    // Holds every file the tests write; it is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_writerPdf;
    QString m_printerPdf;
    // End of the Hello/World run in mm, from CurrentX after drawing, for each of the two PDFs.
    double m_writerRunEnd = 0;
    double m_printerRunEnd = 0;
    // Offsets in inches, read after BeginDocument on the margined printer and checked in
    // embedsFonts.
    double m_printerOffsetX = 0;
    double m_printerOffsetY = 0;
};

void TestPageContext::initTestCase() {
    // A failing check in initTestCase stops QtTest from running any test, so missing poppler tools
    // fail early, with the tool's name as the message.
    QVERIFY(m_dir.isValid());
    for (const char* tool : {"pdftotext", "pdftoppm", "pdffonts", "pdfinfo"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), tool);

    // Our PDF writer: printable area is the whole sheet.
    m_writerPdf = m_dir.filePath("writer.pdf");
    {
        // The braces end the writer's and context's lifetimes before any test reads the file back.
        QPdfWriter writer(m_writerPdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(1200);
        PageContext context;
        context.SetPrinter(&writer);
        // The null surface and true select printing rather than a preview image, as
        // previewScalesWithZoom passes a surface and false. LastError gives the message when
        // starting fails.
        QVERIFY2(context.BeginDocument(nullptr, true, PageContext::kSheetWidth, PageContext::kSheetHeight),
                 qPrintable(context.LastError()));
        DrawSample(context, &m_writerRunEnd);
        QVERIFY(context.EndDocument());
    }

    // A printer whose printable area is 8.00 x 11.40 in (whole points: 576 x 821 pt), printing
    // through its PDF output.
    m_printerPdf = m_dir.filePath("printer.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        SetOutputFile(printer, m_printerPdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // Left, top, right and bottom margins in points. A4 is 595.28 x 841.89 pt, so the
        // printable area is 576.28 x 820.89 pt, which round to the 576 x 821 pt in the comment
        // above.
        printer.setPageMargins(QMarginsF(9, 10, 10, 11), QPageLayout::Point);
        PageContext context;
        context.SetPrinter(&printer);
        QVERIFY2(context.BeginDocument(nullptr, true, PageContext::kSheetWidth, PageContext::kSheetHeight),
                 qPrintable(context.LastError()));
        // Read only after BeginDocument, once the printer's printable area is in use.
        m_printerOffsetX = context.OffsetX();
        m_printerOffsetY = context.OffsetY();
        DrawSample(context, &m_printerRunEnd);
        QVERIFY(context.EndDocument());
    }
}

void TestPageContext::resolvesFonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    // The expected families are the metric-compatible substitutes the test machine resolves the
    // requested names to.
    QTest::newRow("Arial") << "Arial"
                           << "Liberation Sans";
    QTest::newRow("Arial CE") << "Arial CE"
                              << "Liberation Sans";
    QTest::newRow("Courier New") << "Courier New"
                                 << "Liberation Mono";
    QTest::newRow("Symbol") << "Symbol"
                            << "DejaVu Sans";
}

void TestPageContext::resolvesFonts() {
    QFETCH(QString, name);
    QFETCH(QString, family);
    const QFont font = PageFonts::MakeFont(name, true, false);
    // QFontInfo reports the family actually matched, not the one requested.
    QCOMPARE(QFontInfo(font).family(), family);
    // Only the Symbol row also checks that the matched font holds the diameter glyph.
    if (PageFonts::IsSymbolFont(name))
        QVERIFY(QRawFont::fromFont(font).supportsCharacter(char32_t(PageFonts::kDiameter)));
}

void TestPageContext::placesTextsInPdf_data() {
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<double>("runEnd");
    // QtTest runs data functions after initTestCase, so the paths and run ends are already filled
    // in.
    QTest::newRow("PDF writer") << m_writerPdf << m_writerRunEnd;
    QTest::newRow("printer with margins") << m_printerPdf << m_printerRunEnd;
}

void TestPageContext::placesTextsInPdf() {
    QFETCH(QString, pdf);
    QFETCH(double, runEnd);
    const QList<Word> words = ReadWords(pdf);
    QVERIFY(!words.isEmpty());
    // Returns the first word with exactly this text, or a default Word when there is none, so the
    // page check after it fails for a missing word.
    auto find = [&](const QString& text) {
        for (const Word& word : words)
            if (word.text == text)
                return word;
        return Word();
    };

    for (const TextItem& item : kSampleTexts) {
        const QString first = QString::fromUtf8(item.text).section(' ', 0, 0);
        const Word word = find(first);
        QVERIFY2(word.page == 1, qPrintable(first));
        QVERIFY2(qAbs(word.xMin - item.x) < kTolerance,
                 qPrintable(QString("%1 x %2").arg(first).arg(word.xMin)));
        QVERIFY2(qAbs(word.yMin - item.y) < kTolerance,
                 qPrintable(QString("%1 y %2").arg(first).arg(word.yMin)));
        // Line box height of the size in points (ascent + descent of Liberation: 1.117 em, Mono 1.133).
        const double em = item.size * kMmPerPoint;
        const double height = word.yMax - word.yMin;
        QVERIFY2(height > 1.08 * em && height < 1.16 * em,
                 qPrintable(QString("%1 h %2").arg(first).arg(height)));
    }
    // Courier New is monospaced at 0.6 em: four characters.
    const Word ref = find("REF.");
    // 4 x 0.6 x 8 pt = 19.2 pt, about 6.77 mm wide.
    QVERIFY(qAbs(ref.xMax - ref.xMin - 4 * 0.6 * 8 * kMmPerPoint) < kTolerance);

    // Texts printed without moving continue the line.
    const Word run = find("HelloWorld");
    QCOMPARE(run.page, 1);
    QVERIFY(qAbs(run.xMin - 30) < kTolerance);
    // The run end comes from the context's own CurrentX, so this checks that its advance matches
    // the widths actually drawn.
    QVERIFY2(qAbs(run.xMax - runEnd) < kTolerance, qPrintable(QString("%1 vs %2").arg(run.xMax).arg(runEnd)));

    // The Symbol diameter sign arrives as U+2300, between the texts around it.
    const Word diameter = find(QString(QChar(PageFonts::kDiameter)));
    QCOMPARE(diameter.page, 1);
    QVERIFY(diameter.xMin > find("10").xMax && diameter.xMax < find("4x5").xMin);
    // Compared within 1 mm rather than kTolerance, since the Symbol piece is drawn in a different
    // font whose box can sit slightly higher or lower.
    QVERIFY(qAbs(diameter.yMin - find("10").yMin) < 1.0);

    // The second page holds its text; the closing page break adds no blank sheet.
    const Word second = find(QString::fromUtf8("Druhá"));
    QCOMPARE(second.page, 2);
    QVERIFY(qAbs(second.xMin - 50) < kTolerance && qAbs(second.yMin - 40) < kTolerance);
    // Two pages confirm that the closing NewPage call added no blank sheet.
    QCOMPARE(PdfPageCount(pdf), 2);
}

void TestPageContext::embedsFonts() {
    // On a printer of 8.00 x 11.40 in, (1, 1) reaches the driver at (0.87, 0.855).
    QVERIFY(qAbs(m_printerOffsetX - 0.13) < 1e-6);
    QVERIFY(qAbs(m_printerOffsetY - 0.145) < 0.002);

    // mid(2) drops pdffonts' header line and its dashed separator line.
    const QStringList lines = Run("pdffonts", {m_writerPdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    QStringList names;
    for (const QString& line : lines) {
        const QStringList fields = line.simplified().split(' ');
        QVERIFY2(fields.size() >= 5, qPrintable(line));
        // name type encoding emb sub uni ...: the 'emb' column counted from the end.
        QCOMPARE(fields.at(fields.size() - 5), QString("yes"));
        // contains() is used on the names below because embedded subsets carry a six-letter prefix
        // before the font name. Only the writer's PDF is checked here.
        names << fields.first();
    }
    const QString all = names.join(' ');
    QVERIFY2(all.contains("LiberationSans-Bold") && all.contains("LiberationSans-BoldItalic"),
             qPrintable(all));
    QVERIFY2(all.contains("LiberationMono-Bold") && all.contains("DejaVuSans-Bold"), qPrintable(all));
}

void TestPageContext::fillsAndLinesReachPixels() {
    for (const QString& pdf : {m_writerPdf, m_printerPdf}) {
        // Page 1 rendered at 50 dpi; the lambda below maps mm to pixels, for example (40, 210) mm
        // to pixel (78, 413).
        const QImage page = RenderPage(pdf, 1, 50);
        QVERIFY(!page.isNull());
        auto at = [&](double xMm, double yMm) {
            return page.pixel(int(xMm / 25.4 * 50), int(yMm / 25.4 * 50));
        };
        QVERIFY(Near(at(40, 210), Shade, 3));
        QVERIFY(Near(at(21, 201), Shade, 3));
        QVERIFY(Near(at(18, 210), Qt::white, 3));
        QVERIFY(Near(at(62, 210), Qt::white, 3));
        // The same probes pass for both PDFs, so the printer's margins must not move the drawing
        // relative to the sheet.
        QVERIFY(Near(at(40, 222), Qt::white, 3));
    }
    // The hairline from (1, 4) to (2, 4) in: dark pixels near row 400 at 100 dpi, none around.
    for (const QString& pdf : {m_writerPdf, m_printerPdf}) {
        const QImage page = RenderPage(pdf, 1, 100);
        // At 100 dpi the line spans x 100 to 200 at y 400. The middle column must show a dark
        // pixel within one row of 400.
        QVERIFY(std::min({qGray(page.pixel(150, 399)), qGray(page.pixel(150, 400)),
                          qGray(page.pixel(150, 401))}) < 160);
        QVERIFY(qGray(page.pixel(150, 396)) > 240 && qGray(page.pixel(150, 404)) > 240);
        // Columns 95 and 205 lie just beyond the line's ends.
        QVERIFY(qGray(page.pixel(95, 400)) > 240 && qGray(page.pixel(205, 400)) > 240);
    }
}

void TestPageContext::previewScalesWithZoom_data() {
    QTest::addColumn<double>("zoom");
    QTest::newRow("50 %") << 0.5;
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("200 %") << 2.0;
}

void TestPageContext::previewScalesWithZoom() {
    QFETCH(double, zoom);
    // The preview renders at 96 dpi per unit of zoom. At 50 % that is 48 dpi, so the surface must
    // be qRound(396.48) x qRound(1122.24) = 396 x 1122 pixels.
    const double dpi = 96 * zoom;
    PageContext context;
    QPdfWriter writer(m_dir.filePath("unused.pdf")); // the printer's offsets do not move the preview
    context.SetPrinter(&writer);
    context.SetZoom(zoom);
    QImage surface;
    // A height of two sheets gives page slots 0 and 1 stacked on one image.
    QVERIFY(context.BeginDocument(&surface, false, PageContext::kSheetWidth, 2 * PageContext::kSheetHeight));
    QCOMPARE(surface.size(), QSize(qRound(8.26 * dpi), qRound(23.38 * dpi)));

    const QColor red(255, 0, 0), green(0, 160, 0), blue(0, 0, 255);
    // Inches: the box spans x 1 to 4 and y 2 to 3.5.
    context.FillBox(1, 2, 3, 1.5, red);
    context.SetUnit(PageUnit::Millimetre);
    // In millimetres: starts at (1, 5) in, is 2 in wide, and with its negative height reaches up
    // to y = 4 in.
    context.DrawBox(25.4, 127, 50.8, -25.4); // negative height: drawn upwards from y = 5 in
    context.SetUnit(PageUnit::Inch);
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(green);
    context.DrawPicture(picture, 5, 5, 1, 0.5);
    // The green probe below covers y 7.5 to 10.5 in across the whole width; the test expects
    // neither this picture nor the next to leave a pixel there.
    context.DrawPicture(picture, 7.0, 8, 1.5, 1); // past the printable right edge
    context.DrawPicture(picture, 5, 8, 1, -1);    // negative height
    QPainterPath square;
    // The frame is 2640 / 120 = 22 modules, so the 27 mm target makes one module 27/22 mm. At 96
    // dpi that is about 4.64 px, and the square must start half a module right of 166 mm.
    square.addRect(60, 60, 2520, 2520); // 21 modules of 120 twips, half a module around
    context.DrawPath(square, QRectF(0, 0, 2640, 2640), PageContext::Mm(166), PageContext::Mm(31),
                     PageContext::Mm(27), PageContext::Mm(27), blue);
    context.SetFontName("Arial");
    context.SetFontSize(10);
    context.SetX(1);
    context.SetY(6);
    context.PrintText("H");
    // The advance of "H" in inches, since the text started at x = 1.
    const double advance = context.CurrentX() - 1;
    // Each call is expected to draw a separator band across the preview for its slot, as checked
    // at the end.
    context.NewPage(0);
    context.NewPage(1);
    QVERIFY(context.EndDocument());

    auto px = [&](double inches) { return inches * dpi; };
    const QRect fill = ColourBounds(surface, red);
    QVERIFY(qAbs(fill.left() - px(1)) <= 1 && qAbs(fill.top() - px(2)) <= 1);
    QVERIFY(qAbs(fill.right() - px(4)) <= 1 && qAbs(fill.bottom() - px(3.5)) <= 1);

    const QRect pic = ColourBounds(surface, green);
    QVERIFY2(qAbs(pic.width() - px(1)) <= 1 && qAbs(pic.height() - px(0.5)) <= 1,
             qPrintable(QString("%1x%2").arg(pic.width()).arg(pic.height())));
    QVERIFY(qAbs(pic.left() - px(5)) <= 1 && qAbs(pic.top() - px(5)) <= 1);
    // A null box means no green pixel at all in that band.
    QVERIFY(ColourBounds(surface, green, QRect(0, qRound(px(7.5)), surface.width(), qRound(px(3)))).isNull());

    const QRect qr = ColourBounds(surface, blue);
    const double module = px(PageContext::Mm(27)) / 22;
    QVERIFY(qAbs(qr.left() - (px(PageContext::Mm(166)) + module / 2)) <= 1.5);
    QVERIFY(qAbs(qr.width() - 21 * module) <= 1.5);

    // Box outline from (1, 4) to (3, 5) in.
    const QRect outline =
        ColourBounds(surface, Qt::black, QRect(0, qRound(px(3.8)), qRound(px(4)), qRound(px(1.4))));
    QVERIFY(qAbs(outline.left() - px(1)) <= 1 && qAbs(outline.top() - px(4)) <= 1);
    QVERIFY(qAbs(outline.right() - px(3)) <= 1 && qAbs(outline.bottom() - px(5)) <= 1);
    // White at the centre shows that DrawBox draws only an outline.
    QVERIFY(Near(surface.pixel(qRound(px(2)), qRound(px(4.5))), Qt::white, 0));

    // A 10-point font is drawn at zoom x 10 points: "H" is 0.688 em high and 0.722 em wide.
    const QRect letter = ColourBounds(
        surface, Qt::black, QRect(qRound(px(0.9)), qRound(px(5.9)), qRound(px(0.5)), qRound(px(0.4))), 180);
    // 0.688 x 10/72 in, about 9.2 px at 100 %.
    QVERIFY2(qAbs(letter.height() - px(0.688 * 10 / 72)) <= 1, qPrintable(QString::number(letter.height())));
    // The letter's top must sit an ascent (0.905 em) minus the cap height below y = 6 in, so SetY
    // is expected to place the top of the line box rather than the baseline.
    QVERIFY(qAbs(letter.top() - px(6 + (0.905 - 0.688) * 10 / 72)) <= 1);
    QVERIFY2(qAbs(advance - 0.722 * 10 / 72) < 0.005, qPrintable(QString::number(advance)));

    // Separators: slot 0 from 11.62 to 11.68 in, slot 1 from 23.31 to 23.37 in, across the sheet.
    for (double top : {11.62, 23.31}) {
        const QRect band = ColourBounds(surface, Qt::black,
                                        QRect(qRound(px(4)), qRound(px(top - 0.1)), 1, qRound(px(0.25))));
        QVERIFY2(qAbs(band.top() - px(top)) <= 1 && qAbs(band.bottom() - px(top + 0.06)) <= 1,
                 qPrintable(QString("%1: %2..%3").arg(top).arg(band.top()).arg(band.bottom())));
        // Black in the first and last columns shows that the band spans the whole width.
        QVERIFY(Near(surface.pixel(0, qRound(px(top + 0.03))), Qt::black, 0));
        QVERIFY(Near(surface.pixel(surface.width() - 1, qRound(px(top + 0.03))), Qt::black, 0));
    }
}

void TestPageContext::printerDocumentsEndedPageByPage() {
    // Each source ends its own job; the next drawing opens a new one with the same geometry.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Zero margins make the printable area the whole A4 sheet.
    printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    PageContext context;
    context.SetPrinter(&printer);
    const QStringList files = {m_dir.filePath("source01.pdf"), m_dir.filePath("source02.pdf")};
    SetOutputFile(printer, files[0]);
    // Three sheets tall, but each source draws only into slot 1.
    QVERIFY(context.BeginDocument(nullptr, true, PageContext::kSheetWidth, 3 * PageContext::kSheetHeight));
    for (int source = 0; source < files.size(); ++source) {
        SetOutputFile(printer, files[source]);
        context.SetFontName("Arial");
        context.SetFontSize(12);
        context.SetX(PageContext::Mm(79));
        // Slot 1 is one kSheetHeight down, yet the word is expected at 45.15 mm on the file's only
        // page, so the empty slot 0 must produce no page.
        context.SetY(PageContext::Mm(45.15) + PageContext::kSheetHeight); // page slot 1
        context.PrintText(QString("Zdroj%1").arg(source + 1));
        // Ending here while the output file is switched to the next source makes each source its
        // own one-page file, with no new BeginDocument in between.
        QVERIFY(context.EndDocument());
    }
    for (int source = 0; source < files.size(); ++source) {
        QCOMPARE(PdfPageCount(files[source]), 1);
        const QList<Word> words = ReadWords(files[source]);
        QCOMPARE(words.size(), 1);
        QCOMPARE(words[0].text, QString("Zdroj%1").arg(source + 1));
        QVERIFY(qAbs(words[0].xMin - 79) < kTolerance && qAbs(words[0].yMin - 45.15) < kTolerance);
    }
}

void TestPageContext::loadsImages_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("keepAspect");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<QSize>("expectedSize");
    // The pink fill is the colour passed to LoadImageFile; the rows expect it wherever the source
    // is transparent and in the padding of the kept-aspect case.
    const QColor fill(255, 200, 200), blue(0, 0, 255);
    QTest::newRow("png transparent part")
        << "sig.png" << QSize() << false << QPoint(2, 5) << fill << QSize(8, 10);
    QTest::newRow("png opaque part") << "sig.png" << QSize() << false << QPoint(6, 5) << blue << QSize(8, 10);
    QTest::newRow("jpeg") << "logo.jpg" << QSize() << false << QPoint(4, 4) << blue << QSize(8, 10);
    QTest::newRow("bmp") << "mark.bmp" << QSize() << false << QPoint(4, 4) << blue << QSize(8, 10);
    // Stretched to 16 x 10, the blue half covers x 8 to 15, so x = 12 is blue.
    QTest::newRow("stretched") << "sig.png" << QSize(16, 10) << false << QPoint(12, 5) << blue
                               << QSize(16, 10);
    // The solid 8 x 10 image keeps its shape inside 16 x 10, so x = 12 falls in padding filled
    // with pink.
    QTest::newRow("kept aspect") << "mark.bmp" << QSize(16, 10) << true << QPoint(12, 5) << fill
                                 << QSize(16, 10);
    // An invalid expected colour marks rows where loading must fail.
    QTest::newRow("missing") << "none.png" << QSize() << false << QPoint() << QColor() << QSize();
    QTest::newRow("broken") << "broken.png" << QSize() << false << QPoint() << QColor() << QSize();
}

void TestPageContext::loadsImages() {
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(bool, keepAspect);
    QFETCH(QPoint, probe);
    QFETCH(QColor, expected);
    QFETCH(QSize, expectedSize);

    // Every row recreates all the sample files, so each row runs on its own, whatever the order.
    QImage signature(8, 10, QImage::Format_ARGB32);
    signature.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y)
        for (int x = 4; x < 8; ++x)
            signature.setPixel(x, y, qRgba(0, 0, 255, 255));
    QImage solid(8, 10, QImage::Format_RGB32);
    solid.fill(QColor(0, 0, 255));
    QVERIFY(signature.save(m_dir.filePath("sig.png")));
    // Quality 100 keeps the solid blue within the 8-step tolerance of the probe.
    QVERIFY(solid.save(m_dir.filePath("logo.jpg"), "JPEG", 100));
    QVERIFY(solid.save(m_dir.filePath("mark.bmp")));
    QFile broken(m_dir.filePath("broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // Starts like a PNG but holds no valid image data, so decoding must fail rather than the file
    // type being rejected.
    broken.write("\x89PNG not really");
    broken.close();

    const QString path = m_dir.filePath(file);
    const LoadedImage loaded = LoadImageFile(path, QColor(255, 200, 200), size, keepAspect);
    if (!expected.isValid()) {
        QVERIFY(!loaded.Ok());
        // Missing and undecodable files give the same message, which ends with the full path.
        QCOMPARE(loaded.error, "Error loading picture " + path);
        QVERIFY(loaded.picture.isNull());
        return;
    }
    QVERIFY2(loaded.Ok(), qPrintable(loaded.error));
    QCOMPARE(loaded.picture.size(), expectedSize);
    // No alpha channel is expected: transparent parts come back flattened onto the fill colour.
    QVERIFY(!loaded.picture.hasAlphaChannel());
    QVERIFY2(Near(loaded.picture.pixel(probe), expected, 8),
             qPrintable(QColor(loaded.picture.pixel(probe)).name()));
}

// Supplies main(); the included .moc file holds the meta-object code for the Q_OBJECT class
// defined in this file.
QTEST_MAIN(TestPageContext)
#include "tst_pagecontext.moc"
