// The sealed and unsealed certificate layouts drawn into real PDFs and read back with poppler,
// their text rules, page counts and the issuer's configuration file.
#include "document/CertificateLayout.h"
#include "document/CertificatePdf.h"
#include "document/IssuerConfig.h"
#include "document/LayoutText.h"
#include "document/PageContext.h"
#include "document/PageFonts.h"
#include "store/Windows1250.h"

#include "support/PdfReadBack.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Builds fixture certificates (sealed, long sealed, unsealed and two-row batches), draws them into
// A4 PDFs through PageContext with Testtext_new or CertificatePdf::WritePdf, and checks the result
// by reading words, fonts, page counts and rendered pixels back through the PdfReadBack helpers.
// initTestCase must run first: it fills a temporary files folder with generated pictures and the
// issuer file, applies that folder to m_settings, and draws the three shared PDFs whose cached
// word lists the data-driven tests look up. Positions are compared in millimetres against each
// word's top-left corner. Colours are sampled from pages rendered at 50 dpi. Registering
// Certificate as a metatype lets whole certificates serve as QTest data columns.
Q_DECLARE_METATYPE(Certificate)

namespace {

using namespace PdfReadBack;

// Allowed distance between a word's xMin/yMin and its expected position, on either axis.
constexpr double kTolerance = 0.3; // mm
// Overrides the issuer file's fill colour in initTestCase, so fill samples can be compared against
// one known colour.
const QColor Shade(190, 225, 250);
// Logo, mark and ink colours are far apart, so a single sampled pixel shows which picture lies
// under it.
const QColor LogoColour(0, 90, 200);
const QColor MarkColour(0, 150, 60);
const QColor InkColour(20, 20, 120);

// Formats a pixel as "(r,g,b)" for failure messages.
QString ColourText(QRgb pixel) {
    return QStringLiteral("(%1,%2,%3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

// Writes a 60 x 20 picture of one solid colour. JPEG is lossy, which is why later colour checks
// allow a few steps of difference.
bool SavePicture(const QString& path, const QColor& colour, const char* format) {
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, format);
}

// A signature: transparent background with a dark stroke across the middle.
bool SaveSignature(const QString& path) {
    // ARGB32 filled with transparent, so outside the 6-pixel stroke (rows 12 to 17) the shaded
    // cell beneath shows through.
    QImage image(90, 30, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 12, 90, 6), InkColour);
    painter.end();
    return image.save(path, "PNG");
}

// The values exercise the text rules. The source type is cut at " -> " to "BGS-1". "3,7" prints as
// "3.7". The two-line physical form prints on two lines. The three sealing lines print on one.
// Only five of the six note lines print. The second result has 16 characters.
Certificate SealedCertificate() {
    Certificate c;
    c.kind = SourceKind::Sealed;
    c.number = "0123";
    c.numberYear = "24";
    c.sourceType = "BGS-1 -> A";
    c.isoClass = "C43232";
    c.nuclide = "Cs-137";
    c.activity = "3,7";
    c.activityUnit = 7; // GBq, shown beside as 0.10 Ci
    c.sealedCount = "3";
    c.workingLife = "15";
    c.chemicalForm = "chlorid CsCl";
    c.physicalForm = "keramika\r\nceramic";
    c.dimension = "'O' 10 x 5 mm";
    c.sealingTechnique = QString::fromUtf8("svařeno\r\nwelded\r\ntwice");
    c.note = QString::fromUtf8("Nota1 jedna\r\nNota2\r\nNota3\r\nNota4\r\nNota5\r\nNota6");
    c.issueDate = "12.03.24";
    c.signatory = QString::fromUtf8("Jan Novák");
    // One result per measured row; row 2 holds the 16-character value that the layout moves right.
    const QStringList results = {"1.23E+05 MBq", "1.2345678901E+05", "9.9E+04"};
    // Grid rows are numbered from 1, and each row takes the nine column texts in order.
    for (int row = 1; row <= 3; ++row) {
        const QString n = QString::number(row);
        c.grid.SetRow(row, {"A100" + n, "K" + n, results.at(row - 1), "01.03.24", "Z1" + n, "05.03.24",
                            "P" + n, "06.03.24", "07.03.24"});
    }
    return c;
}

Certificate LongSealedCertificate(int rows) {
    // Serials are zero-padded to three digits ("S001" to "S045"), so each is a distinct
    // four-character word that multiPageSealed can count per page. sealedCount is set to the same
    // number so the count agrees with the rows.
    Certificate c = SealedCertificate();
    c.grid.Clear();
    c.sealedCount = QString::number(rows);
    for (int row = 1; row <= rows; ++row)
        c.grid.SetRow(row, {QStringLiteral("S%1").arg(row, 3, 10, QChar('0')), "K", "1.0E+05", "01.03.24",
                            "Z", "05.03.24", "P", "06.03.24", "07.03.24"});
    return c;
}

Certificate UnsealedCertificate() {
    Certificate c;
    // unsealedCount is 2 while the grid holds three rows, so L-3 must not be printed. The last
    // field has 69 characters (67 'a' plus "ZZ"), so it splits into 67 a's on one line and "ZZ" on
    // the next.
    c.kind = SourceKind::Unsealed;
    c.number = "77";
    c.numberYear = "24";
    c.customer = "Nemocnice Brno";
    c.sourceType = "OPEN1 -> OPEN";
    c.nuclide = "I-131";
    c.unsealedCount = "2";
    c.unsealedFields = {
        QString::fromUtf8("lahvička"), "roztok", "NaI", "5mg/ml", "99%", QString::fromUtf8("čirý"),
        QString(67, 'a') + "ZZ"};
    c.unsealedUnits.positions = {1, 1, 2, 0};
    c.note = QString::fromUtf8("Poznámka k materiálu");
    c.issueDate = "15.04.24";
    c.signatory = QString::fromUtf8("Eva Malá");
    c.grid.SetRow(1, {"L-1", "370", "10", "37", "1", "14.04.24", "", "", ""});
    c.grid.SetRow(2, {"L-2", "740", "20", "74", "2", "14.04.24", "", "", ""});
    c.grid.SetRow(3, {"L-3", "111", "30", "11", "3", "14.04.24", "", "", ""}); // past the quantity
    return c;
}

// Two-row batch of `sources` sealed sources; only the sources listed in `secondTest` have the
// second leakage test in their second row.
Certificate TwoRowBatch(int sources, const QList<int>& secondTest) {
    // Source k fills grid rows 2k-1 and 2k; for example, k = 2 uses rows 3 and 4. The second row
    // carries only the second leakage test (columns 5 and 6), and only for sources listed in
    // secondTest.
    Certificate c = SealedCertificate();
    c.grid.Clear();
    c.twoRow = true;
    c.sealedCount = QString::number(sources);
    for (int k = 1; k <= sources; ++k) {
        c.grid.SetRow(2 * k - 1, {QStringLiteral("Q%1").arg(k, 3, 10, QChar('0')), "K", "1.0E+05", "01.03.24",
                                  "Z", "05.03.24", "P", "06.03.24", "07.03.24"});
        if (secondTest.contains(k))
            c.grid.SetRow(2 * k, {"", "", "", "", QStringLiteral("Y%1").arg(k), "08.03.24", "", "", ""});
    }
    return c;
}

// One expected placement: the word, its 1-based page, and its top-left corner in mm.
struct Expected {
    const char* text;
    int page;
    double x;
    double y;
};

} // namespace

// The m_ members are set once in initTestCase and shared by every later test.
class TestLayouts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void placesTexts_data();
    void placesTexts();
    void leavesOutWhatIsNotPrinted();
    void printsDimensionsAndSealing();
    void usesFontsAndStyles();
    void fillsShadedCells_data();
    void fillsShadedCells();
    void multiPageSealed();
    void previewStacksPagesInSlots();
    void pageCounts_data();
    void pageCounts();
    void missingPictureStopsDrawing_data();
    void missingPictureStopsDrawing();
    void textRules();
    void wrapsNotesAtThePrintedWidth();
    void printsEveryFilledRow_data();
    void printsEveryFilledRow();
    void unsealedRowsContinueOnFurtherPages();
    void longValuesStayInTheirCells_data();
    void longValuesStayInTheirCells();
    void readsIssuerFile();

private:
    // Draws pages first..last of the certificate into an A4 PDF; returns true only if drawing
    // succeeded and the context has closed.
    bool DrawPdf(const QString& pdf, const Certificate& certificate, const DocumentSettings& settings,
                 int first, int last);

    // Holds every generated file. It is removed at the end unless TELVAR_KEEP_OUTPUT is set.
    QTemporaryDir m_dir;
    DocumentSettings m_settings;
    QString m_sealedPdf;
    QString m_unsealedPdf;
    QString m_longPdf;
    // Words are read once per PDF, so the many placesTexts rows do not rerun the text extraction.
    QList<Word> m_sealedWords;
    QList<Word> m_unsealedWords;
    QList<Word> m_longWords;
};

bool TestLayouts::DrawPdf(const QString& pdf, const Certificate& certificate,
                          const DocumentSettings& settings, int first, int last) {
    // The writer must outlive the PageContext drawing into it; both are locals here, and drawing
    // completes before return.
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(1200);
    PageContext context;
    context.SetPrinter(&writer);
    // No preview surface is passed; the pages go to the printer set above, over one sheet.
    if (!context.BeginDocument(nullptr, true, PageContext::kSheetWidth, PageContext::kSheetHeight))
        return false;
    const Status drawn = Testtext_new(context, certificate, settings, first, last);
    // Testtext_new is expected to end the document itself, so a context still active counts as a
    // failure even when the status is good.
    return drawn && !context.IsActive();
}

void TestLayouts::initTestCase() {
    QVERIFY(m_dir.isValid());
    if (qEnvironmentVariableIsSet("TELVAR_KEEP_OUTPUT")) { // to look at the pages
        m_dir.setAutoRemove(false);
        qInfo("Output in %s", qPrintable(m_dir.path()));
    }
    // Every helper in PdfReadBack depends on these poppler tools. A missing one fails the whole
    // test case, and the message names it.
    for (const char* tool : {"pdftotext", "pdftoppm", "pdffonts", "pdfinfo"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), tool);

    // The auxiliary files folder: logos, marks, signatures and the issuer file.
    const QString files = m_dir.filePath("files");
    // The layout looks up pictures under LOGO and PODPISY inside the files folder.
    QVERIFY(QDir().mkpath(files + "/LOGO") && QDir().mkpath(files + "/PODPISY"));
    QVERIFY(SavePicture(files + "/LOGO/logo.jpg", LogoColour, "JPG"));
    QVERIFY(SavePicture(files + "/LOGO/logo01.jpg", MarkColour, "JPG"));
    QVERIFY(SavePicture(files + "/LOGO/logo02.jpg", MarkColour, "JPG"));
    QVERIFY(SaveSignature(files + "/PODPISY/novak.png"));
    QVERIFY(SaveSignature(files + "/PODPISY/mala.png"));
    QVERIFY(QFile::copy(TELVAR_TEST_DATA "/document/ISSUER.INI", files + "/ISSUER.INI"));
    // Later tests copy pictures from m_settings.filesFolder, so applying this folder must point
    // the settings at it.
    const Status applied = IssuerConfig::Apply(files, m_settings);
    QVERIFY2(applied, qPrintable(applied.error));
    m_settings.shade = Shade;

    m_sealedPdf = m_dir.filePath("sealed.pdf");
    m_unsealedPdf = m_dir.filePath("unsealed.pdf");
    m_longPdf = m_dir.filePath("long.pdf");
    // The sealed and unsealed PDFs are one page each; the 45-row PDF spans pages 1 to 3.
    QVERIFY(DrawPdf(m_sealedPdf, SealedCertificate(), m_settings, 1, 1));
    QVERIFY(DrawPdf(m_unsealedPdf, UnsealedCertificate(), m_settings, 1, 1));
    QVERIFY(DrawPdf(m_longPdf, LongSealedCertificate(45), m_settings, 1, 3));
    m_sealedWords = ReadWords(m_sealedPdf);
    m_unsealedWords = ReadWords(m_unsealedPdf);
    m_longWords = ReadWords(m_longPdf);
    // An empty list would mean the PDF failed to draw or extract, which would make every
    // placesTexts row fail for the wrong reason.
    QVERIFY(!m_sealedWords.isEmpty() && !m_unsealedWords.isEmpty() && !m_longWords.isEmpty());
}

// Each row names a PDF, a word, and the page and top-left corner where that word must appear, in
// mm.
void TestLayouts::placesTexts_data() {
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("page");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    // Sealed page: fixed texts (the body drawn 6.35 mm higher than its grid), then values.
    const Expected sealed[] = {
        {"Osvědčení", 1, 16, 22},
        {"Certificate", 1, 16, 28},
        {"Číslo", 1, 16, 45.15},
        {"certificate", 1, 49, 45.15},
        {"Základní", 1, 16, 58.15},
        {"product", 1, 19.5, 73.65},
        {"nominální", 1, 123.5, 66.15},
        {"kusů", 1, 159.25, 73.15},
        {"(years)", 1, 175.5, 80.15},
        {"formy", 1, 19, 97.15},
        {"dimensions", 1, 145, 97.15},
        {"Výsledky", 1, 16, 114.15},
        {"kontaminace", 1, 149.5, 123.15},
        {"kód", 1, 51.5, 131.65},
        {"Poznámky,", 1, 93.5, 220.15},
        {"více", 1, 18, 252},
        {"Toto", 1, 57, 256},
        {"This", 1, 50, 260},
        {"(dd.mm.yy)", 1, 36.5, 271.5},
        {"jméno", 1, 150, 268},
        {"Testizotop", 1, 16.5, 281},
        {"tel.", 1, 16.5, 284},
        // values: certificate number, centred texts (2 mm a character), the activity with points
        {"01232400", 1, 79, 45.15},
        {"BGS-1", 1, 30, 89.65},
        {"C43232", 1, 60, 89.65},
        {"Cs-137", 1, 92, 89.65},
        {"Ci", 1, 121.5, 80.65},
        {"GBq", 1, 143, 80.65},
        {"0.10", 1, 120, 89.65},
        {"3.7", 1, 143.5, 89.65},
        {"3", 1, 161.5, 89.65},
        {"15", 1, 179, 89.65},
        {"chlorid", 1, 19, 102.6},
        {"keramika", 1, 19, 106.05},
        {"ceramic", 1, 19, 108.35},
        {"svařeno", 1, 113, 106.65},
        // measured rows: every column centred, the long result moved right
        {"A1001", 1, 29, 143.65},
        {"K1", 1, 51.5, 143.65},
        {"1.23E+05", 1, 63.5, 143.65},
        {"01.03.24", 1, 94, 143.65},
        {"Z11", 1, 112, 143.65},
        {"05.03.24", 1, 124, 143.65},
        {"P1", 1, 144.7, 143.65},
        {"06.03.24", 1, 155, 143.65},
        {"07.03.24", 1, 176, 143.65},
        {"1.2345678901E+05", 1, 64.5, 147.15},
        {"A1003", 1, 29, 150.65},
        {"Nota1", 1, 19, 229.65},
        {"Nota5", 1, 19, 243.65},
        {"12.03.24", 1, 60, 270},
        {"Jan", 1, 165, 270},
    };
    // Measured rows on the sealed page are 3.5 mm apart from 143.65. For example, row 3 ("A1003")
    // sits at 143.65 + 2 x 3.5 = 150.65. Row tags are "sealed <word>".
    for (const Expected& e : sealed)
        QTest::addRow("sealed %s", e.text)
            << m_sealedPdf << QString::fromUtf8(e.text) << e.page << e.x << e.y;

    // Unsealed page: no shift.
    const Expected unsealed[] = {
        {"Osvědčení", 1, 16, 22},
        {"Certificate", 1, 16, 28},
        {"Základní", 1, 96, 39},
        {"číslo", 1, 23, 49},
        {"odběratel", 1, 53, 49},
        {"fyzikální", 1, 108.4, 72},
        {"compound", 1, 132, 83},
        {"nuklid", 1, 178.5, 74},
        {"Test", 1, 97, 114.5},
        {"kontejneru", 1, 23, 128},
        {"activity", 1, 102.5, 128},
        {"measurement", 1, 173, 137},
        {"Technical", 1, 87, 190},
        {"radiochemická", 1, 20, 207.5},
        {"chemical", 1, 20, 235},
        {"Notes,", 1, 91.5, 247.5},
        {"(dd.mm.yy)", 1, 36.5, 274},
        {"signature", 1, 85, 273.5},
        {"Testizotop", 1, 16.5, 281},
        // values
        {"772400", 1, 28, 61},
        {"Nemocnice", 1, 53, 61},
        {"OPEN1", 1, 27, 92},
        {"lahvička", 1, 72, 92},
        {"roztok", 1, 107, 92},
        {"NaI", 1, 137, 92},
        {"2", 1, 164, 92},
        {"I-131", 1, 178, 92},
        {"MBq", 1, 54.5, 138},
        {"mCi", 1, 81.5, 138},
        {"kBq/ml", 1, 111, 138},
        {"ml", 1, 151, 138},
        {"L-1", 1, 28, 148},
        {"370", 1, 54, 148},
        {"10", 1, 83, 148},
        {"37", 1, 114, 148},
        {"1", 1, 153, 148},
        {"14.04.24", 1, 175, 148},
        {"L-2", 1, 28, 151.6},
        {"5mg/ml", 1, 75, 199},
        {"99%", 1, 75, 209},
        {"čirý", 1, 75, 219},
        {"ZZ", 1, 75, 234},
        {"Poznámka", 1, 19, 252},
        {"15.04.24", 1, 60, 272},
        {"Eva", 1, 165, 272},
    };
    // The unsealed page is laid out without the sealed body's shift, so its y values come straight
    // from its own grid.
    for (const Expected& e : unsealed)
        QTest::addRow("unsealed %s", e.text)
            << m_unsealedPdf << QString::fromUtf8(e.text) << e.page << e.x << e.y;
    // The 69-character impurity field splits into 67 characters at y 229 and "ZZ" at y 234.
    QTest::addRow("unsealed impurities line 1") << m_unsealedPdf << QString(67, 'a') << 1 << 75.0 << 229.0;

    // Three pages of 45 rows: 20 rows each, row 21 at the top of page 2, labels on every page.
    const Expected longer[] = {
        {"S001", 1, 30, 143.65},   {"S020", 1, 30, 210.15},   {"S021", 2, 30, 143.65},
        {"S040", 2, 30, 210.15},   {"S041", 3, 30, 143.65},   {"S045", 3, 30, 157.65},
        {"Strana", 1, 162, 58.15}, {"Strana", 3, 162, 58.15},
    };
    for (const Expected& e : longer)
        QTest::addRow("45 rows %s p%d", e.text, e.page)
            << m_longPdf << QString::fromUtf8(e.text) << e.page << e.x << e.y;
}

void TestLayouts::placesTexts() {
    QFETCH(QString, pdf);
    QFETCH(QString, text);
    QFETCH(int, page);
    QFETCH(double, x);
    QFETCH(double, y);
    // The PDF path selects which cached word list to search; any other path falls back to the
    // 45-row list.
    const QList<Word>& words = pdf == m_sealedPdf     ? m_sealedWords
                               : pdf == m_unsealedPdf ? m_unsealedWords
                                                      : m_longWords;
    // The expected position is passed as a hint. The first match must then lie within kTolerance
    // on both axes.
    const QList<Word> found = FindWords(words, page, text, x, y);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    const Word& word = found.first();
    QVERIFY2(qAbs(word.xMin - x) < kTolerance && qAbs(word.yMin - y) < kTolerance,
             qPrintable(QString("%1 at (%2, %3)").arg(text).arg(word.xMin).arg(word.yMin)));
}

// A missing word here proves something was left out, because initTestCase has already shown that
// these PDFs contain text.
void TestLayouts::leavesOutWhatIsNotPrinted() {
    // One page: no page label. The sixth note line and the third unsealed row are not printed.
    QVERIFY(FindWords(m_sealedWords, 1, "Strana").isEmpty());
    QVERIFY(FindWords(m_sealedWords, 1, "Nota6").isEmpty());
    QVERIFY(FindWords(m_unsealedWords, 1, "Strana").isEmpty());
    QVERIFY(FindWords(m_unsealedWords, 1, "L-3").isEmpty());
    // The unsealed page carries no conformity statement and no footnote mark.
    QVERIFY(FindWords(m_unsealedWords, 1, "Toto").isEmpty());
    QVERIFY(FindWords(m_unsealedWords, 1, "*").isEmpty());
    // The empty fax number leaves its item out of the identity line.
    QVERIFY(FindWords(m_sealedWords, 1, "fax.").isEmpty());
    // A one-page sealed certificate must not grow a second page.
    QCOMPARE(PdfPageCount(m_sealedPdf), 1);
}

void TestLayouts::printsDimensionsAndSealing() {
    // " 'O' 10 x 5 mm": a space, then space-diameter-space in place of the marker and the space
    // after it, then the size.
    const QList<Word> diameter =
        FindWords(m_sealedWords, 1, QString(QChar(PageFonts::kDiameter)), 113, 103.15);
    const QList<Word> size = FindWords(m_sealedWords, 1, "10", 120, 103.15);
    QVERIFY(!diameter.isEmpty() && !size.isEmpty());
    QVERIFY(qAbs(diameter.first().yMin - 103.15) < 0.6);
    QVERIFY(diameter.first().xMin > 113.5 && diameter.first().xMin < 116);
    // The size must start right after the sign, within 2 mm of its right edge.
    QVERIFY(size.first().xMin > diameter.first().xMax && size.first().xMin < diameter.first().xMax + 2.0);
    QVERIFY(qAbs(size.first().yMin - 103.15) < kTolerance);
    // The apostrophes and the O are not printed.
    for (const Word& word : m_sealedWords)
        QVERIFY2(!word.text.contains("'O"), qPrintable(word.text));

    // Sealing technique: the first CR LF becomes two spaces, everything stays on one line.
    const Word sealed = FindWords(m_sealedWords, 1, QString::fromUtf8("svařeno")).value(0);
    const Word welded = FindWords(m_sealedWords, 1, "welded").value(0);
    const Word twice = FindWords(m_sealedWords, 1, "twice").value(0);
    // All three parts share the single line at y 106.65, in reading order.
    QVERIFY(qAbs(welded.yMin - 106.65) < kTolerance && qAbs(twice.yMin - 106.65) < kTolerance);
    QVERIFY(welded.xMin > sealed.xMax + 0.5 && twice.xMin > welded.xMax);
}

void TestLayouts::usesFontsAndStyles() {
    // The trailing spaces in "LiberationSans-Bold " and "LiberationSans " keep those two names
    // from matching the longer italic names in the pdffonts listing.
    const QString fonts = Run("pdffonts", {m_sealedPdf});
    for (const char* face : {"LiberationSans-Bold ", "LiberationSans-BoldItalic", "LiberationSans-Italic",
                             "LiberationSans ", "DejaVuSans-Bold"})
        QVERIFY2(fonts.contains(face), face);

    // Sizes from the height of the line boxes (1.117 em for Liberation Sans).
    struct Size {
        const char* text;
        double points;
    };
    for (const Size& s : {Size{"Osvědčení", 14}, Size{"Číslo", 12}, Size{"Základní", 10}, Size{"kód", 8},
                          Size{"více", 6}, Size{"A1001", 9}, Size{"chlorid", 7}, Size{"BGS-1", 10}}) {
        const Word word = FindWords(m_sealedWords, 1, QString::fromUtf8(s.text)).value(0);
        // The box height is 1.117 em. For example, a 10-point word should be about 11.17 points
        // tall, converted to mm, within 0.2 mm.
        const double height = word.yMax - word.yMin;
        QVERIFY2(qAbs(height - 1.117 * s.points * kMmPerPoint) < 0.2,
                 qPrintable(QString("%1 %2").arg(s.text).arg(height)));
    }
}

// Each sample is a point in mm on page 1 and the colour that must be there: Shade for filled
// cells, white for headers and empty space, or a picture's own colour.
void TestLayouts::fillsShadedCells_data() {
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QColor>("colour");

    struct Sample {
        const char* name;
        double x, y;
        QColor colour;
    };
    const Sample sealed[] = {
        {"general value row", 17, 88, Shade},
        {"forms row", 17, 110.5, Shade},
        {"measured rows", 20, 218.5, Shade},
        {"notes", 190, 248.5, Shade},
        {"footer date", 80, 275.5, Shade},
        {"footer signature", 102.5, 267.5, Shade},
        {"footer name", 191, 275.5, Shade},
        {"general header", 30, 66, Qt::white},
        {"test header", 100, 128, Qt::white},
        {"below measured rows", 60, 226, Qt::white},
        {"footer signature label", 99, 275.5, Qt::white},
        {"logo", 140, 15, LogoColour},
        {"mark 1", 167, 284, MarkColour},
        {"mark 2", 185, 284, MarkColour},
        {"signature transparent part", 113.5, 267.5, Shade},
        {"signature stroke", 127, 271.5, InkColour},
        {"outside the page body", 10, 150, Qt::white},
    };
    for (const Sample& s : sealed)
        QTest::addRow("sealed %s", s.name) << m_sealedPdf << s.x << s.y << s.colour;
    const Sample unsealed[] = {
        {"general value row", 17, 91, Shade},
        {"measured rows", 17, 184, Shade},
        {"technical values", 190, 243, Shade},
        {"technical labels", 50, 203, Qt::white},
        {"notes", 190, 261, Shade},
        {"footer date", 80, 278, Shade},
        {"footer name", 191, 278, Shade},
        {"general header", 100, 60, Qt::white},
        {"logo", 135, 15, LogoColour},
        {"mark 1", 174, 285, MarkColour},
        {"mark 2", 190, 285, MarkColour},
        {"signature transparent part", 106, 270, Shade},
        {"signature stroke", 121, 274, InkColour},
    };
    for (const Sample& s : unsealed)
        QTest::addRow("unsealed %s", s.name) << m_unsealedPdf << s.x << s.y << s.colour;
}

void TestLayouts::fillsShadedCells() {
    QFETCH(QString, pdf);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QColor, colour);
    const QImage page = RenderPage(pdf, 1, 50);
    QVERIFY(!page.isNull());
    // Converts mm to pixels at 50 dpi. For example, x = 17 mm gives 17 / 25.4 x 50 = 33.46,
    // truncated to pixel 33.
    const QRgb pixel = page.pixel(int(x / 25.4 * 50), int(y / 25.4 * 50));
    // JPEG pictures come back within a few steps of their colour.
    QVERIFY2(Near(pixel, colour, 8), qPrintable(ColourText(pixel)));
}

// The page label is assembled from every word right of x 160 on the label line (y 58.15) of that
// page, joined by spaces.
void TestLayouts::multiPageSealed() {
    QCOMPARE(PdfPageCount(m_longPdf), 3);
    for (int page = 1; page <= 3; ++page) {
        QString label;
        for (const Word& word : m_longWords)
            if (word.page == page && qAbs(word.yMin - 58.15) < kTolerance && word.xMin > 160)
                label += word.text + ' ';
        QCOMPARE(label.trimmed(), QStringLiteral("Strana / Page %1 / 3").arg(page));
    }
    // Page 3 holds rows 41 to 45 and nothing after them.
    QVERIFY(FindWords(m_longWords, 3, "S046").isEmpty());
    int rowsOnPage3 = 0;
    for (const Word& word : m_longWords)
        rowsOnPage3 += word.page == 3 && word.text.startsWith('S') && word.text.size() == 4;
    QCOMPARE(rowsOnPage3, 5);

    // Twelve rows: one page, the rows on it, and no label.
    const QString pdf = m_dir.filePath("twelve.pdf");
    QVERIFY(DrawPdf(pdf, LongSealedCertificate(12), m_settings, 1, 1));
    const QList<Word> words = ReadWords(pdf);
    QVERIFY(FindWords(words, 1, "Strana").isEmpty());
    // Row 12 lies at 143.65 + 11 x 3.5 = 182.15.
    QVERIFY(qAbs(FindWords(words, 1, "S012").value(0).yMin - (143.65 + 11 * 3.5)) < kTolerance);
}

void TestLayouts::previewStacksPagesInSlots() {
    // Pages 2 and 3 of the 45 rows on a preview surface: page 2 in slot 0, page 3 one sheet lower.
    PageContext context;
    // A 0.5 zoom preview that is two sheets tall. The surface is filled by BeginDocument, and
    // pages 2 and 3 go into slots 0 and 1.
    context.SetZoom(0.5);
    QImage surface;
    QVERIFY(context.BeginDocument(&surface, false, PageContext::kSheetWidth, 2 * PageContext::kSheetHeight));
    QVERIFY(Testtext_new(context, LongSealedCertificate(45), m_settings, 2, 3));
    QVERIFY(!context.IsActive());
    const double dpi = 48;
    // The x argument is in mm, but y is in inches, the unit in which kSheetHeight,
    // PageContext::Mm() and the separator offset 11.65 are added to it.
    auto at = [&](double xMm, double yInches) {
        return surface.pixel(int(xMm / 25.4 * dpi), int(yInches * dpi));
    };
    for (int slot = 0; slot < 2; ++slot) {
        const double top = slot * PageContext::kSheetHeight;
        // The same shaded cell, logo and separator must appear in each slot, offset by one sheet
        // height.
        QVERIFY(Near(at(20, top + PageContext::Mm(218)), Shade));
        QVERIFY(Near(at(140, top + PageContext::Mm(15)), LogoColour, 8));
        QVERIFY(Near(at(100, top + 11.65), Qt::black, 40)); // page separator
    }
}

// The standard layout fits 20 rows per page, so 40 rows give 2 pages and 41 give 3. The per-source
// count follows the source count when it is a number, and is 0 when it is empty or not a number.
// With an unmarked first serial, or a count of "1", the standard count stays at 1 despite 30
// filled rows.
void TestLayouts::pageCounts_data() {
    QTest::addColumn<int>("filledRows");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("firstSerial");
    QTest::addColumn<int>("standard");
    QTest::addColumn<int>("perSource");

    QTest::newRow("45 rows") << 45 << "45"
                             << "S1" << 3 << 45;
    QTest::newRow("41 rows") << 41 << "41"
                             << "S1" << 3 << 41;
    QTest::newRow("40 rows") << 40 << "40"
                             << "S1" << 2 << 40;
    QTest::newRow("20 rows") << 20 << "20"
                             << "S1" << 1 << 20;
    QTest::newRow("no rows") << 0 << ""
                             << "" << 1 << 0;
    QTest::newRow("count not a number") << 3 << "abc"
                                        << "S1" << 1 << 0;
    QTest::newRow("nomark lower case") << 30 << "10"
                                       << "nomark" << 1 << 10;
    QTest::newRow("NEZNAČEN") << 30 << "10" << QString::fromUtf8("neznačen") << 1 << 10;
    // One piece: rows past it are never printed, however many hold data.
    QTest::newRow("unmarked single piece") << 30 << "1"
                                           << "NOMARK" << 1 << 1;
}

void TestLayouts::pageCounts() {
    QFETCH(int, filledRows);
    QFETCH(QString, count);
    QFETCH(QString, firstSerial);
    QFETCH(int, standard);
    QFETCH(int, perSource);
    Certificate c;
    c.sealedCount = count;
    // Row 1 gets the first serial. Under an unmarked first serial, rows 2 and 3 get a blank " "
    // serial; every other row gets "S". Both "nomark" and "NOMARK" are treated as unmarked.
    for (int row = 1; row <= filledRows; ++row)
        c.grid.SetRow(row, {row == 1                                    ? firstSerial
                            : row <= 3 && IsUnmarkedSerial(firstSerial) ? " "
                                                                        : "S",
                            "K", "1", "01.01.24", "Z", "01.01.24", "P", "01.01.24", "01.01.24"});
    QCOMPARE(StandardPageCount(c), standard);
    QCOMPARE(PerSourcePageCount(c), perSource);
    // PageCount with a LayoutChoice must agree with the dedicated function for that layout.
    QCOMPARE(PageCount(c, LayoutChoice::Standard), standard);
    QCOMPARE(PageCount(c, LayoutChoice::PerSource), perSource);
}

// logoDrawn is false only when the logo itself is missing. Pictures that come before the missing
// one in drawing order still reach the page.
void TestLayouts::missingPictureStopsDrawing_data() {
    QTest::addColumn<bool>("sealed");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("logoDrawn");
    QTest::newRow("sealed logo") << true << "LOGO/logo.jpg" << false;
    QTest::newRow("sealed signature") << true << "PODPISY/novak.png" << true;
    QTest::newRow("unsealed mark") << false << "LOGO/logo02.jpg" << true;
}

// Every picture except the missing one is copied into a fresh folder. The settings are copied from
// m_settings, so the signatories and identity lines come from the earlier issuer file, not from
// this folder.
void TestLayouts::missingPictureStopsDrawing() {
    QFETCH(bool, sealed);
    QFETCH(QString, missing);
    QFETCH(bool, logoDrawn);
    QTemporaryDir files;
    QVERIFY(QDir().mkpath(files.filePath("LOGO")) && QDir().mkpath(files.filePath("PODPISY")));
    for (const char* name :
         {"LOGO/logo.jpg", "LOGO/logo01.jpg", "LOGO/logo02.jpg", "PODPISY/novak.png", "PODPISY/mala.png"})
        if (missing != name)
            QVERIFY(QFile::copy(m_settings.filesFolder + '/' + name, files.filePath(name)));
    DocumentSettings settings = m_settings;
    settings.filesFolder = files.path();

    const QString pdf = files.filePath("stopped.pdf");
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    PageContext context;
    context.SetPrinter(&writer);
    QVERIFY(context.BeginDocument(nullptr, true, PageContext::kSheetWidth, PageContext::kSheetHeight));
    // Drawing must fail yet still end the document. The 45-row certificate is asked for three
    // pages but stops on the first.
    QVERIFY(
        !Testtext_new(context, sealed ? LongSealedCertificate(45) : UnsealedCertificate(), settings, 1, 3));
    QVERIFY(!context.IsActive());

    // One page with the fills (and the pictures before the missing one), no texts.
    QCOMPARE(PdfPageCount(pdf), 1);
    QVERIFY(ReadWords(pdf).isEmpty());
    const QImage page = RenderPage(pdf, 1, 50);
    QVERIFY(Near(page.pixel(int(17 / 25.4 * 50), int(91 / 25.4 * 50)), Shade));
    QCOMPARE(Near(page.pixel(int(140 / 25.4 * 50), int(15 / 25.4 * 50)), LogoColour, 8), logoDrawn);
}

void TestLayouts::textRules() {
    // Each character counts 2 mm, so "12" centred on 162.5 starts at 162.5 - 2 = 160.5.
    QCOMPARE(CentredX(162.5, "12"), 160.5);
    // The source type is cut at the first " -> "; without the spaces, "->" is kept as it is.
    QCOMPARE(SourceTypeText("BGS-1 -> A -> B"), QString("BGS-1"));
    QCOMPARE(SourceTypeText("BGS->A"), QString("BGS->A"));
    QCOMPARE(PageLabel(2, 3), QString("Strana / Page 2 / 3"));

    // Forms: 59 characters one line; 60 two lines, the second empty; 130 cut at 60 and 120.
    QCOMPARE(FormLines(QString(59, 'x')), QStringList{QString(59, 'x')});
    QCOMPARE(FormLines(QString(60, 'x')), (QStringList{QString(60, 'x'), QString()}));
    QCOMPARE(FormLines(QString(130, 'x')), (QStringList{QString(60, 'x'), QString(60, 'x')}));
    QCOMPARE(FormLines("a\r\nb\r\nc"), (QStringList{"a", "b"}));
    QCOMPARE(FormLines("a\nb"), (QStringList{"a", "b"}));

    // Dimensions: lines joined with a space before each; the marker and the character after it
    // become the diameter sign.
    QCOMPARE(JoinedDimensionText("'O' 10\r\nL 5"), QString(" 'O' 10 L 5"));
    const QList<DimensionPiece> pieces = DimensionPieces(" 'O' 10");
    QCOMPARE(pieces.size(), 4);
    QVERIFY(!pieces.at(0).diameter && pieces.at(0).text == " ");
    QVERIFY(pieces.at(1).diameter &&
            pieces.at(1).text == QString(" ") + QChar(PageFonts::kSymbolDiameter) + " ");
    QCOMPARE(pieces.at(2).text + pieces.at(3).text, QString("10"));
    QCOMPARE(DimensionPieces("a'o'b").size(), 5); // a small o is no marker

    // Only the first CR LF becomes two spaces, and later ones are kept. PrintableLine then turns
    // each remaining CR LF or tab into one space and leaves double spaces alone.
    QCOMPARE(SealingTechniqueLine("a\r\nb\r\nc"), QString("a  b\r\nc"));
    QCOMPARE(SealingTechniqueLine("ab"), QString("ab"));
    QCOMPARE(PrintableLine("a  b\r\nc\td"), QString("a  b c d"));

    // Chemical impurities: 68 one line; 69 cut before character 68; CR LF starts a new line.
    const QString s68(68, 'x');
    QCOMPARE(ImpurityLines(s68), QStringList{s68});
    QCOMPARE(ImpurityLines(QString(69, 'x')), (QStringList{QString(67, 'x'), "xx"}));
    QCOMPARE(ImpurityLines(QString(140, 'x')), (QStringList{QString(67, 'x'), QString(68, 'x'), "xxxxx"}));
    const QString withBreak = QString(10, 'a') + "\r\n" + QString(60, 'b');
    // The first cut counts from the start of the whole text, not from the break: 10 + 2 (CR LF) +
    // 55 = 67. The break itself stays at the start of the second line.
    QCOMPARE(ImpurityLines(withBreak), (QStringList{QString(10, 'a'), "\r\n" + QString(55, 'b'), "bbbbb"}));
}

void TestLayouts::wrapsNotesAtThePrintedWidth() {
    // An empty note yields no lines, and a blank line between breaks is kept as an empty line.
    QCOMPARE(ConvertText(""), QStringList());
    QCOMPARE(ConvertText("a\r\n\r\nb"), (QStringList{"a", "", "b"}));

    // A long paragraph wraps at word boundaries; together the lines give the text back and each
    // fits the printed notes cell.
    const QString paragraph =
        QString::fromUtf8("Zdroj byl zkoušen podle normy ISO 9978 metodou stěru a ponoření do kapaliny, "
                          "výsledky zkoušek jsou uvedeny v tabulce výše a platí pro všechny zdroje dodávky.");
    const QStringList lines = ConvertText(paragraph);
    QVERIFY2(lines.size() == 2, qPrintable(lines.join('|')));
    QCOMPARE(lines.join(QString()), paragraph);
    QVERIFY(!lines.first().endsWith("zkou")); // not broken inside a word
    // The notes cell runs from x 19 to x 193 mm, so each line drawn in 9-point Arial must be
    // narrower than 174 mm.
    for (const QString& line : lines)
        QVERIFY(TextWidthMm("Arial", 9, false, false, line.trimmed()) < 193 - 19);
    // A run with no spaces is still broken, and the pieces join back to the same text.
    const QStringList broken = ConvertText(QString(200, 'W'));
    QVERIFY(broken.size() > 1);
    QCOMPARE(broken.join(QString()), QString(200, 'W'));

    // The HASS sentence takes two printed lines, so three more note lines still print.
    const QString hass = QString::fromUtf8(
        "Source is classified as high activity sealed radioactive source (HASS), date of manufacture of the "
        "source is the same with the date issue of certificate.");
    QCOMPARE(ConvertText(hass).size(), 2);
    Certificate c = SealedCertificate();
    // The two HASS lines plus L3 to L5 make exactly the five lines printed.
    c.note = hass + "\r\nL3\r\nL4\r\nL5";
    QCOMPARE(NoteOverflowWarning(c, LayoutChoice::Standard), QString());
    const QString pdf = m_dir.filePath("hass.pdf");
    const Status written = CertificatePdf::WritePdf(pdf, c, m_settings, LayoutChoice::Standard, 1, 1);
    QVERIFY2(written, qPrintable(written.error));
    const QList<Word> words = ReadWords(pdf);
    // L5 is the fifth printed line: 229.65 + 4 x 3.5 = 243.65, the same position as Nota5 on the
    // sealed page.
    QVERIFY(qAbs(FindWords(words, 1, "L5").value(0).yMin - (229.65 + 4 * 3.5)) < kTolerance);

    // More lines than the certificate prints: the warning names them; the per-source page prints ten.
    c.note += "\r\nL6\r\nL7";
    QCOMPARE(
        NoteOverflowWarning(c, LayoutChoice::Standard),
        QString::fromUtf8("Poznámka má 7 řádků, certifikát jich vytiskne jen 5: řádky 6 až 7 na něm nebudou. "
                          "V databázi zůstává poznámka celá."));
    QCOMPARE(NoteOverflowWarning(c, LayoutChoice::PerSource), QString());
    // Unsealed certificates under the standard layout also print only five note lines.
    c.kind = SourceKind::Unsealed;
    QVERIFY(NoteOverflowWarning(c, LayoutChoice::Standard).contains("jen 5"));
}

void TestLayouts::printsEveryFilledRow_data() {
    QTest::addColumn<Certificate>("certificate");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("texts"); // "text page y"

    // Each string is "word page y" and is split on spaces in the test. Two-row sources sit 7 mm
    // apart, with a second row 3.5 mm below.
    QTest::newRow("two-row, no second leakage test")
        << TwoRowBatch(3, {}) << 1 << QStringList{"Q001 1 143.65", "Q002 1 150.65", "Q003 1 157.65"};
    QTest::newRow("two-row, last source without second test")
        << TwoRowBatch(3, {1, 2}) << 1
        << QStringList{"Q001 1 143.65", "Y1 1 147.15", "Q002 1 150.65", "Y2 1 154.15", "Q003 1 157.65"};
    // Row 1 gets a date shorter than the others; the rows after it must still print.
    Certificate shortDate = SealedCertificate();
    shortDate.grid.setCell(1, 6, "1.3.24");
    QTest::newRow("short leakage test date")
        << shortDate << 1
        << QStringList{"A1001 1 143.65", "1.3.24 1 143.65", "A1002 1 147.15", "A1003 1 150.65"};
    // Two rows per source fit 10 sources a page. Q010 is at 143.65 + 9 x 7 = 206.65; Q025, the
    // fifth source on page 3, is at 143.65 + 4 x 7 = 171.65.
    QTest::newRow("25 sources on two rows each")
        << TwoRowBatch(25, {}) << 3
        << QStringList{"Q010 1 206.65", "Q011 2 143.65", "Q020 2 206.65", "Q021 3 143.65", "Q025 3 171.65"};
}

// The rows to print run to the last row that holds data: a blank second row of a two-row source
// or a short date hides no later row, and the page count agrees.
void TestLayouts::printsEveryFilledRow() {
    QFETCH(Certificate, certificate);
    QFETCH(int, pages);
    QFETCH(QStringList, texts);
    // The page count is checked before drawing, and the same count then sets the page range and
    // the expected page total.
    QCOMPARE(PageCount(certificate, LayoutChoice::Standard), pages);
    const QString pdf =
        m_dir.filePath(QStringLiteral("rows-%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_'));
    const Status written =
        CertificatePdf::WritePdf(pdf, certificate, m_settings, LayoutChoice::Standard, 1, pages);
    QVERIFY2(written, qPrintable(written.error));
    QCOMPARE(PdfPageCount(pdf), pages);
    const QList<Word> words = ReadWords(pdf);
    for (const QString& expected : texts) {
        const QStringList part = expected.split(' ');
        // x is passed as 0 because only the page and y are known; the y found must still be within
        // kTolerance.
        const QList<Word> found = FindWords(words, part.at(1).toInt(), part.at(0), 0, part.at(2).toDouble());
        QVERIFY2(!found.isEmpty(), qPrintable(expected));
        QVERIFY2(qAbs(found.first().yMin - part.at(2).toDouble()) < kTolerance,
                 qPrintable(QStringLiteral("%1 at %2").arg(expected).arg(found.first().yMin)));
    }
    // A multi-page result must carry a page label on its last page too.
    if (pages > 1)
        QVERIFY(!FindWords(words, pages, "Strana").isEmpty());
}

// Ten containers fit the table above "Technické parametry"; further rows go on further pages,
// with the page labels.
void TestLayouts::unsealedRowsContinueOnFurtherPages() {
    Certificate c = UnsealedCertificate();
    // The source count, not the grid alone, sets the page count. Ten containers fit a page.
    c.unsealedCount = "25";
    c.grid.Clear();
    for (int row = 1; row <= 25; ++row)
        c.grid.SetRow(row, {QStringLiteral("L-%1").arg(row, 2, 10, QChar('0')), "370", "10", "37", "1",
                            "14.04.24", "", "", ""});
    QCOMPARE(PageCount(c, LayoutChoice::Standard), 3);
    const QString pdf = m_dir.filePath("unsealed-25.pdf");
    const Status written = CertificatePdf::WritePdf(pdf, c, m_settings, LayoutChoice::Standard, 1, 3);
    QVERIFY2(written, qPrintable(written.error));
    QCOMPARE(PdfPageCount(pdf), 3);
    const QList<Word> words = ReadWords(pdf);
    for (int row = 1; row <= 25; ++row) {
        const int page = (row - 1) / 10 + 1;
        // Rows are 3.6 mm apart from 148 on each page. For example, row 25 is on page 3 at 148 + 4
        // x 3.6 = 162.4.
        const double y = 148 + ((row - 1) % 10) * 3.6;
        const QString serial = QStringLiteral("L-%1").arg(row, 2, 10, QChar('0'));
        // Exactly one match is required, so a row printed twice also fails.
        const QList<Word> found = FindWords(words, page, serial, 28, y);
        QVERIFY2(found.size() == 1 && qAbs(found.first().yMin - y) < kTolerance, qPrintable(serial));
    }
    // Nothing of the table reaches the heading below it, and each page has its label.
    for (const Word& word : words) {
        if (word.text.startsWith("L-"))
            QVERIFY2(word.yMax < 185, qPrintable(word.text));
    }
    for (int page = 1; page <= 3; ++page) {
        QString label;
        for (const Word& word : words)
            if (word.page == page && qAbs(word.yMin - 40.5) < kTolerance && word.xMin > 160)
                label += word.text + ' ';
        QCOMPARE(label.trimmed(), QStringLiteral("Strana / Page %1 / 3").arg(page));
    }
    // Up to ten containers: one page, no label.
    c.unsealedCount = "10";
    QCOMPARE(PageCount(c, LayoutChoice::Standard), 1);
}

// The cell is the rectangle in mm that the value's words must stay inside. The minimum size is in
// points, and minimumLines says how many distinct lines the value must use.
void TestLayouts::longValuesStayInTheirCells_data() {
    QTest::addColumn<Certificate>("certificate");
    QTest::addColumn<QString>("value"); // the words of the value
    QTest::addColumn<QRectF>("cell");   // mm
    QTest::addColumn<double>("minimumSize");
    QTest::addColumn<int>("minimumLines");

    Certificate signatory = SealedCertificate();
    signatory.signatory = QString::fromUtf8("Ing. Marie Svobodová");
    QTest::newRow("sealed signatory")
        << signatory << signatory.signatory << QRectF(QPointF(160, 266.5), QPointF(193, 276.5))
        << kMinimumValueSize << 1;
    QTest::newRow("16-character result")
        << SealedCertificate() << "1.2345678901E+05" << QRectF(QPointF(58, 147.15), QPointF(90, 150.65))
        << kMinimumValueSize << 1;
    Certificate type = SealedCertificate();
    type.sourceType = "BGS-1234-LONG-TYPE-NAME -> A";
    QTest::newRow("sealed source type")
        << type << "BGS-1234-LONG-TYPE-NAME" << QRectF(QPointF(16, 86.65), QPointF(49, 96.65))
        << kMinimumValueSize << 1;

    const QString customer98 = QString::fromUtf8(
        "Nemocnice Na Homolce, oddělení nukleární medicíny a radiofarmacie, Roentgenova 37/2, Praha 5");
    Certificate customer = UnsealedCertificate();
    // Pads the customer with 'x' up to exactly 98 characters.
    customer.customer = customer98 + QString(98 - customer98.size(), 'x');
    QTest::newRow("98-character customer")
        << customer << customer.customer << QRectF(QPointF(48, 57), QPointF(193, 68)) << kMinimumValueSize
        << 1;
    Certificate longCustomer = UnsealedCertificate();
    // Three copies are too long for one line, so at least two lines are required. trimmed() drops
    // the final space that the split would skip anyway.
    longCustomer.customer = (customer98 + ", ").repeated(3);
    QTest::newRow("customer wrapped") << longCustomer << longCustomer.customer.trimmed()
                                      << QRectF(QPointF(48, 57), QPointF(193, 68)) << kMinimumValueSize << 2;
    Certificate unsealedSignatory = UnsealedCertificate();
    unsealedSignatory.signatory = QString::fromUtf8("Ing. Marie Svobodová");
    QTest::newRow("unsealed signatory")
        << unsealedSignatory << unsealedSignatory.signatory << QRectF(QPointF(160, 269), QPointF(193, 279))
        << kMinimumValueSize << 1;
}

// A value too long for its cell is drawn smaller, then wrapped, and never leaves its cell; the
// words read back whole, in order.
void TestLayouts::longValuesStayInTheirCells() {
    QFETCH(Certificate, certificate);
    QFETCH(QString, value);
    QFETCH(QRectF, cell);
    QFETCH(double, minimumSize);
    QFETCH(int, minimumLines);
    const QString pdf =
        m_dir.filePath(QStringLiteral("fit-%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_'));
    const Status written =
        CertificatePdf::WritePdf(pdf, certificate, m_settings, LayoutChoice::Standard, 1, 1);
    QVERIFY2(written, qPrintable(written.error));
    const QList<Word> words = ReadWords(pdf);
    const QStringList expected = value.split(' ', Qt::SkipEmptyParts);
    // The value's words in reading order inside the cell.
    QList<Word> inCell;
    // Words are collected with 1 mm slack at the left and top, and stop 0.5 mm short of the
    // bottom. A word that starts just outside the cell is still collected and then fails the
    // strict check below.
    for (const Word& word : words)
        if (word.xMin > cell.left() - 1 && word.xMin < cell.right() && word.yMin > cell.top() - 1 &&
            word.yMin < cell.bottom() - 0.5)
            inCell.append(word);
    QStringList read;
    QSet<int> lines;
    for (const Word& word : inCell) {
        read << word.text;
        // Lines are counted by distinct yMin, rounded to 0.1 mm.
        lines.insert(qRound(word.yMin * 10));
        QVERIFY2(word.xMin >= cell.left() && word.xMax <= cell.right() && word.yMin >= cell.top() - 0.05 &&
                     word.yMax <= cell.bottom() + 0.05,
                 qPrintable(QStringLiteral("%1 at (%2, %3)-(%4, %5)")
                                .arg(word.text)
                                .arg(word.xMin)
                                .arg(word.yMin)
                                .arg(word.xMax)
                                .arg(word.yMax)));
        // A word may be drawn smaller, but its box must not be shorter than that of the minimum
        // size.
        QVERIFY2((word.yMax - word.yMin) >= 1.117 * minimumSize * kMmPerPoint - 0.05, qPrintable(word.text));
    }
    // The value's words must come back whole and in order, so a word broken or dropped while
    // fitting fails here.
    QCOMPARE(read.join(' '), expected.join(' '));
    QVERIFY(lines.size() >= minimumLines);
}

void TestLayouts::readsIssuerFile() {
    // The fixture: entries 1, 2 and 4; entry 3 has no picture and never matches.
    QCOMPARE(m_settings.signatories.size(), 4);
    QCOMPARE(m_settings.signatories.at(0).name, QString::fromUtf8("Jan Novák"));
    QCOMPARE(m_settings.signatories.at(1).pictureFile, QString("mala.png"));
    QVERIFY(m_settings.signatories.at(2).name.isEmpty());
    QCOMPARE(m_settings.signatories.at(3).name, QString::fromUtf8("Ivana Černá"));
    QCOMPARE(m_settings.issuerLines.value(0),
             QString::fromUtf8("Testizotop s.r.o. • Radiová 1 • 102 00 Praha 10 • Czech Republic • "
                               "reg.no (IČ):12345678"));
    QCOMPARE(m_settings.issuerLines.value(1),
             QString::fromUtf8("tel. +420 200 000 000 • www.testizotop.example • info@testizotop.example"));

    // The same in Windows-1250, with CR LF line ends and lower-case keys.
    const Result<QByteArray> encoded =
        Windows1250::Encode(QString::fromUtf8("signatory2 = Eva Malá | mala.png\r\ncompany=Čížek\r\n"));
    QVERIFY(encoded);
    const QByteArray& bytes = encoded.value;
    const IssuerData data = IssuerConfig::Parse(bytes);
    // "signatory2" fills index 1. The name and picture file are separated by '|', with the
    // surrounding spaces dropped.
    QCOMPARE(data.signatories.at(1).name, QString::fromUtf8("Eva Malá"));
    QCOMPARE(data.signatories.at(1).pictureFile, QString("mala.png"));
    // "company" fills the first identity line, and the second stays empty.
    QCOMPARE(data.identityLines, (QStringList{QString::fromUtf8("Čížek"), QString()}));

    // Without the file: no signatories, empty identity lines, and the documents still come out.
    DocumentSettings settings;
    // A folder without the issuer file still applies successfully, with defaults.
    QVERIFY(IssuerConfig::Apply(m_dir.filePath("nowhere"), settings));
    QVERIFY(settings.signatories.isEmpty());
    QCOMPARE(settings.issuerLines, (QStringList{QString(), QString()}));
    // Pictures must still be found, so the files folder is set explicitly.
    settings.filesFolder = m_settings.filesFolder;
    const QString pdf = m_dir.filePath("defaults.pdf");
    QVERIFY(DrawPdf(pdf, SealedCertificate(), settings, 1, 1));
    // A signatory outside the table leaves the signature cell in the fill colour only.
    const QImage page = RenderPage(pdf, 1, 50);
    // (127, 271.5) is where the signature stroke lies when the signatory matches. Here the name
    // matches no entry, so the cell keeps the default fill, because Shade was not set on these
    // settings.
    const QRgb cell = page.pixel(int(127 / 25.4 * 50), int(271.5 / 25.4 * 50));
    QVERIFY2(Near(cell, QColor(255, 200, 200)), qPrintable(ColourText(cell)));
    const QList<Word> words = ReadWords(pdf);
    // Without identity lines the issuer text is absent, but the signatory's name still prints.
    QVERIFY(FindWords(words, 1, "Testizotop").isEmpty() && !FindWords(words, 1, "Jan").isEmpty());
}

QTEST_MAIN(TestLayouts)
#include "tst_layouts.moc"
