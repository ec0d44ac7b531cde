/*
 * Draws the certificate page for sealed radioactive sources onto a LayoutPage at fixed millimetre
 * positions. DrawPage calls the pieces in a fixed order. The shaded fills come first so that frame
 * lines and all texts lie above them, then the pictures, whose failure ends the page early, then
 * the frame, the labels and the certificate's values. A SealedFrame supplies the only positions
 * that differ between the standard and the per-source frame: the end of the test table and the
 * notes cell. Measured grid rows are split over pages twenty at a time.
 */
#include "document/SealedLayout.h"

#include "certificate/ActivityUnit.h"
#include "certificate/GridRules.h"
#include "document/CertificateLayout.h"
#include "document/LayoutText.h"
#include "document/PageContext.h"

#include <algorithm>

namespace {

constexpr QLatin1StringView Arial("Arial");
constexpr QLatin1StringView ArialCe("Arial CE");

using enum TextStyle;

// Labels printed on every page whatever the certificate holds, each Czech label paired with its
// English line; DrawFixedTexts draws them all in one call.
const FixedText kFixedTexts[] = {
    {16, 22, ArialCe, 14, B, "Osvědčení uzavřeného radionuklidového zdroje"},
    {16, 28, Arial, 14, BI, "Certificate for sealed radioactive sources"},
    {16, 45.15, Arial, 12, R, "Číslo osvědčení / "},
    {49, 45.15, Arial, 12, I, "certificate no.:"},
    {16, 58.15, Arial, 10, B, "Základní údaje / "},
    {44, 58.15, Arial, 10, BI, "General information"},
    {27, 70.65, Arial, 8, R, "typ zářiče"},
    {19.5, 73.65, Arial, 8, I, "product code / model"},
    {52, 70.65, Arial, 8, R, "ANSI/ISO klasifikace"},
    {50.5, 73.65, Arial, 8, I, "ANSI/ISO classification"},
    {93, 70.65, Arial, 8, R, "nuklid"},
    {92, 73.65, Arial, 8, I, "nuclide"},
    {123.5, 66.15, Arial, 8, R, "nominální aktivita"},
    {124.5, 69.15, Arial, 8, I, "nominal activity"},
    {158.5, 69.65, Arial, 8, R, "počet"},
    {159.25, 73.15, Arial, 8, R, "kusů"},
    {157, 76.65, Arial, 8, I, "quantity"},
    {169.5, 66.15, Arial, 8, R, "doporučená doba"},
    {172, 69.65, Arial, 8, R, "užívání (roky)"},
    {171, 73.15, Arial, 8, I, "recommended"},
    {173.5, 76.65, Arial, 8, I, "working life"},
    {175.5, 80.15, Arial, 8, I, "(years)"},
    {19, 97.15, Arial, 8, R, "formy /"},
    {29, 97.15, Arial, 8, I, "forms"},
    {114, 97.15, Arial, 8, R, "rozměry a zapouzdření /"},
    {145, 97.15, Arial, 8, I, "dimensions and sealing technique"},
    {16, 114.15, Arial, 10, BI, "Výsledky zkoušek / "},
    {49, 114.15, Arial, 10, BI, "Source test report"},
    {80, 113.65, Arial, 10, R, "*"},
    {25.5, 121.65, Arial, 8, R, "výrobní číslo"},
    {24.5, 124.65, Arial, 8, I, "serial number"},
    {76.5, 121.65, Arial, 8, R, "měření"},
    {72, 124.65, Arial, 8, I, "measurement"},
    {116, 121.65, Arial, 8, R, "zkouška těsnosti"},
    {119, 124.65, Arial, 8, I, "leakage test"},
    {145, 120.15, Arial, 8, R, "zkouška povrchové"},
    {149.5, 123.15, Arial, 8, R, "kontaminace"},
    {145.5, 126.15, Arial, 8, I, "contamination test"},
    {177.5, 120.15, Arial, 8, R, "vizuální"},
    {177, 123.15, Arial, 8, R, "zkouška"},
    {175.5, 126.15, Arial, 8, I, "visual test"},
    {51.5, 131.65, Arial, 8, R, "kód"},
    {50.5, 134.65, Arial, 8, I, "code"},
    {68, 131.65, Arial, 8, R, "výsledek"},
    {69.5, 134.65, Arial, 8, I, "result"},
    {96.5, 131.65, Arial, 8, R, "datum"},
    {91, 134.65, Arial, 8, I, "date measured"},
    {114, 131.65, Arial, 8, R, "č."},
    {113, 134.65, Arial, 8, I, "no."},
    {127, 131.65, Arial, 8, R, "datum"},
    {122.5, 134.65, Arial, 8, I, "date passed"},
    {146, 131.65, Arial, 8, R, "č."},
    {145, 134.65, Arial, 8, I, "no."},
    {158, 131.65, Arial, 8, R, "datum"},
    {154, 134.65, Arial, 8, I, "date passed"},
    {179, 131.65, Arial, 8, R, "datum"},
    {175, 134.65, Arial, 8, I, "date passed"},
    {16, 251, Arial, 10, R, "*"},
    {18, 252, Arial, 6, R, "více informací viz zadní strana / see back for more informations"},
    {57, 256, Arial, 10, B, "Toto osvědčení je v souladu s normou ISO 2919:2012(E)"},
    {50, 260, Arial, 10, BI, "This certificate complies with the requirements of ISO 2919:2012(E)"},
    {18, 268, Arial, 8, R, "datum vystavení"},
    {18, 271, Arial, 8, I, "date of issue"},
    {36.5, 271.5, Arial, 6, R, "(dd.mm.yy)"},
    {85, 268, Arial, 8, R, "podpis"},
    {85, 271, Arial, 8, I, "signature"},
    {150, 268, Arial, 8, R, "jméno"},
    {150, 271, Arial, 8, I, "name"},
};

// Centre of each grid column 1 to 9 in the test table, and the lines between the columns.
constexpr double kColumnCentres[9] = {34, 53.5, 75.5, 102, 115, 132, 146.7, 163, 184};
// Ten edges bound the nine columns: column c spans kColumnEdges[c - 1] to kColumnEdges[c], so
// column 3 runs from 58 to 90 mm with its centre at 75.5. The vertical lines that DrawFrame draws
// in the test table stand on these same edges.
constexpr double kColumnEdges[10] = {16, 49, 58, 90, 111, 119, 141.5, 151.5, 172.5, 193};
// The row of values in the general table, the band of the unit labels above it, and the edges of
// its columns.
constexpr double kValueTop = 86.65;
// Value cells span 86.65 to 96.65 mm and the unit cells above them 75.65 to 86.65. These match the
// shaded band and the short horizontal line that DrawFrame draws at 75.65.
constexpr double kValueBottom = 96.65;
constexpr double kUnitTop = 75.65;
// Right edge of the certificate number: clear of the QR code of a per-source page.
constexpr double kNumberRight = 164;
// Left and right limits of the page body's boxes, used as the clip range for lines that may run
// long.
constexpr double kPageLeft = 16;
constexpr double kPageRight = 193;
// The result column moves right for a text longer than this.
constexpr int kLongResult = 15;
// A result longer than 15 characters is centred at 80.5 instead of 75.5 mm but is still fitted
// into column 3's cell.
constexpr double kLongResultCentre = 80.5;
// Row i of a page (counting from 0) stands at 143.65 + 3.5 i mm, so the twentieth row lies at
// 210.15, above the standard table bottom of 219.65.
constexpr double kFirstRowY = 143.65;
constexpr double kRowStep = 3.5;
// Note line k stands at 229.65 + 3.5 k mm, so the five standard notes end at 243.65, inside the
// standard notes cell that starts at 228.65 and is 21 mm high.
constexpr double kFirstNoteY = 229.65;

// True when the text holds any character that is not white space; an empty or blank cell counts as
// no data.
bool HasText(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return !ch.isSpace(); });
}

} // namespace

// The standard frame closes the table at 219.65 mm and draws no separate notes line. The
// per-source frame ends the table at 169.65 and gives the notes cell, starting at 178.65, a line
// of its own and 71 mm of height.
const SealedFrame SealedFrame::Standard{219.65, 0, 228.65, 21, 220.15, 223.15};
const SealedFrame SealedFrame::PerSource{169.65, 178.65, 178.65, 71, 170.65, 173.15};

// One row per signatory with x, y, width and height in mm; the whole table goes to
// LayoutPage::Signature.
const double SealedLayout::SignaturePlaces[4][4] = {
    {112, 266.5, 30, 10}, {105, 266.5, 32, 10}, {115, 267, 22.2, 9}, {115, 267, 22.2, 9}};

// Scans upward from the last allowed row and stops at the first row with text in any stored
// column, so blank rows between data rows are still counted. The scan starts at kLastDataRow
// unless the sealed count parses to a positive number, in which case GridRules::RowsInUse bounds
// it. A grid with no text gives 0.
int SealedLayout::MeasuredRowCount(const Certificate& certificate) {
    const MeasurementGrid& grid = certificate.grid;
    int last = MeasurementGrid::kLastDataRow;
    if (ParseCountText(certificate.sealedCount) > 0)
        last = GridRules::RowsInUse(SourceKind::Sealed, certificate.sealedCount, certificate.twoRow);
    for (int row = last; row >= 1; --row)
        for (int column = 1; column <= MeasurementGrid::kStoredColumns; ++column)
            if (HasText(grid.cell(row, column)))
                return row;
    return 0;
}

// Example: 45 measured rows give first rows 1, 21 and 41 for pages 1 to 3; 12 rows give 1 whatever
// the page.
int SealedLayout::FirstRowOfPage(int measuredRows, int page) {
    return measuredRows <= kRowsPerPage ? 1 : kRowsPerPage * (page - 1) + 1;
}

// On a multi-page certificate every page reports 20 rows, the last one included: with 45 measured
// rows page 3 draws rows 41 to 60, and DrawMeasuredRows blanks rows 46 to 60.
int SealedLayout::RowsOnPage(int measuredRows) {
    return measuredRows <= kRowsPerPage ? measuredRows : kRowsPerPage;
}

bool SealedLayout::DrawPage(LayoutPage& page, const Certificate& certificate, int pageNumber, int pageCount,
                            bool pageLabel) {
    const SealedFrame& frame = SealedFrame::Standard;
    DrawFills(page, frame);
    if (!DrawPictures(page, certificate))
        return false;
    DrawFrame(page, frame);
    DrawFixedTexts(page, frame);
    if (pageLabel) {
        page.SetFont(Arial, 10, false, true);
        // Made smaller where it would reach past the frame ("Strana / Page 10 / 10").
        page.Line(162, 58.15, PageLabel(pageNumber, pageCount), 112, kPageRight);
    }
    // The printed number is the certificate number and year followed by "00"; the quantity text is
    // the sealed count itself.
    DrawGeneralValues(page, certificate, certificate.number + certificate.numberYear + QStringLiteral("00"),
                      certificate.sealedCount);
    DrawFormsAndDimensions(page, certificate);
    DrawMeasuredRows(page, certificate, pageNumber);
    DrawNotes(page, certificate);
    DrawIssue(page, certificate);
    return true;
}

void SealedLayout::DrawFills(LayoutPage& page, const SealedFrame& frame) {
    // Shaded cells: the general value row, the forms row, the test table from kTableTop to the
    // frame's bottom, the notes cell, and the three issue cells for date, signature and name.
    page.Fill(16, 86.65, 177, 10);
    page.Fill(16, 101.65, 177, 10);
    page.Fill(16, kTableTop, 177, frame.tableBottom - kTableTop);
    page.Fill(16, frame.notesFillTop, 177, frame.notesFillHeight);
    page.Fill(52, 266.5, 30, 10);
    page.Fill(101.5, 266.5, 46.5, 10);
    page.Fill(160, 266.5, 33, 10);
}

bool SealedLayout::DrawPictures(LayoutPage& page, const Certificate& certificate) {
    // The && chain stops at the first picture or signature that fails, so no later picture is
    // attempted and DrawPage returns false.
    return page.Picture(QStringLiteral("\\LOGO\\logo.jpg"), 135, 11, 62, 17) &&
           page.Signature(certificate.signatory, SignaturePlaces) &&
           page.Picture(QStringLiteral("\\LOGO\\logo01.jpg"), 160, 277.5, 15, 13) &&
           page.Picture(QStringLiteral("\\LOGO\\logo02.jpg"), 176, 277.5, 17, 14);
}

void SealedLayout::DrawFrame(LayoutPage& page, const SealedFrame& frame) {
    // Three boxes: the general information block, the test table down to 249.65 mm, and the issue
    // row.
    page.Box(16, 63.65, 177, 48);
    page.Box(16, 119.65, 177, 130);
    page.Box(16, 266.5, 177, 10);

    page.HorizontalLine(96.65, 16, 193);
    page.HorizontalLine(frame.tableBottom, 16, 193);
    if (frame.notesLine > 0)
        page.HorizontalLine(frame.notesLine, 16, 193);
    page.HorizontalLine(75.65, 112, 156);
    page.HorizontalLine(130.65, 49, 193);
    for (double x : {49.0, 82.0, 156.0, 168.0})
        page.VerticalLine(x, 63.65, 96.65);
    page.VerticalLine(112, 63.65, 111.65);
    page.VerticalLine(134, 75.65, 96.65);
    // Lines between the grouped headings run from the table top; the lines inside a group start
    // below the subheading line at 130.65.
    for (double x : {49.0, 111.0, 141.5, 172.5})
        page.VerticalLine(x, 119.65, frame.tableBottom);
    for (double x : {58.0, 90.0, 119.0, 151.5})
        page.VerticalLine(x, 130.65, frame.tableBottom);
}

void SealedLayout::DrawFixedTexts(LayoutPage& page, const SealedFrame& frame) {
    page.Texts(kFixedTexts);
    page.SetFont(Arial, 8);
    page.Text(93.5, frame.notesCzechY, QStringLiteral("Poznámky, přílohy"));
    page.SetFont(Arial, 8, false, true);
    page.Text(94, frame.notesEnglishY, QStringLiteral("Notes, annexes"));
    // value() gives an empty line when the settings hold fewer than two issuer lines.
    const QStringList& lines = page.Settings().issuerLines;
    page.SetFont(Arial, 8);
    page.Line(16.5, 281, lines.value(0), kPageLeft, kPageRight);
    page.Line(16.5, 284, lines.value(1), kPageLeft, kPageRight);
}

void SealedLayout::DrawGeneralValues(LayoutPage& page, const Certificate& certificate,
                                     const QString& numberText, const QString& quantityText) {
    page.SetFont(ArialCe, 12, true);
    page.Line(79, 45.15, numberText, 79, kNumberRight);

    page.SetFont(ArialCe, 10);
    auto value = [](double left, double right) { return Cell{left, kValueTop, right, kValueBottom}; };
    auto unit = [](double left, double right) { return Cell{left, kUnitTop, right, kValueTop}; };
    page.FittedCentred(35, 89.65, SourceTypeText(certificate.sourceType), value(16, 49));
    page.FittedCentred(66, 89.65, certificate.isoClass, value(49, 82));
    page.Fitted(92, 89.65, certificate.nuclide, value(82, 112));
    // Without an equivalent activity, both its unit cell and its number cell print empty. Decimal
    // commas become points in both numbers, so "3,7" prints as "3.7".
    const auto equivalent = EquivalentActivityText(certificate.activity, certificate.activityUnit);
    const QString equivalentUnit = equivalent ? equivalent->unit : QString();
    const QString equivalentNumber = equivalent ? equivalent->number : QString();
    page.FittedCentred(123.5, 80.65, equivalentUnit, unit(112, 134));
    page.FittedCentred(146, 80.65, ActivityUnitText(certificate.activityUnit), unit(134, 156));
    page.FittedCentred(124, 89.65, QString(equivalentNumber).replace(u',', u'.'), value(112, 134));
    page.FittedCentred(146.5, 89.65, QString(certificate.activity).replace(u',', u'.'), value(134, 156));
    // Placed by the length of the quantity field, whatever text stands there.
    page.Fitted(CentredX(162.5, certificate.sealedCount), 89.65, quantityText, value(156, 168));
    page.FittedCentred(181, 89.65, certificate.workingLife, value(168, 193));
}

void SealedLayout::DrawFormsAndDimensions(LayoutPage& page, const Certificate& certificate) {
    page.SetFont(ArialCe, 7);
    const QStringList chemical = FormLines(certificate.chemicalForm);
    // A single line prints at 102.6 mm; two lines sit 1.15 mm above and below that point, and any
    // further lines are dropped. The physical form does the same around 107.2.
    if (chemical.size() < 2) {
        page.Line(19, 102.6, chemical.value(0), kPageLeft, 112);
    } else {
        page.Line(19, 101.45, chemical.at(0), kPageLeft, 112);
        page.Line(19, 103.75, chemical.at(1), kPageLeft, 112);
    }
    const QStringList physical = FormLines(certificate.physicalForm);
    if (physical.size() < 2) {
        page.Line(19, 107.2, physical.value(0), kPageLeft, 112);
    } else {
        page.Line(19, 106.05, physical.at(0), kPageLeft, 112);
        page.Line(19, 108.35, physical.at(1), kPageLeft, 112);
    }

    // Dimensions character by character; the marker "'O'" prints the diameter sign. A line too
    // long for its cell is printed smaller, all pieces alike.
    const QList<DimensionPiece> pieces = DimensionPieces(JoinedDimensionText(certificate.dimension));
    const QString symbol = QStringLiteral("Symbol");
    double width = 0;
    // Each piece is measured with the same font choice that the drawing loop below uses for it, so
    // the scale found here fits the drawn line.
    for (const DimensionPiece& piece : pieces)
        width +=
            TextWidthMm(piece.diameter ? symbol : QString(ArialCe), 7, piece.diameter, false, piece.text);
    const double room = kPageRight - kCellPadding - 113;
    // Example: pieces 1.25 times as wide as the room give a size of 7 / 1.25 × 0.99 = 5.544
    // points; the 0.99 keeps the result a little inside the room.
    const double size = width > room ? 7 * room / width * 0.99 : 7;
    page.SetFont(ArialCe, size);
    // An empty text at the start point sets the position that the following Continue calls extend.
    page.Text(113, 103.15, QString());
    for (const DimensionPiece& piece : pieces) {
        if (piece.diameter) {
            page.SetFont(symbol, size, true);
            page.Continue(piece.text);
            page.SetFont(ArialCe, size);
        } else {
            page.Continue(piece.text);
        }
    }

    page.SetFont(ArialCe, 7);
    page.Line(113, 106.65, SealingTechniqueLine(certificate.sealingTechnique), 112, kPageRight);
}

void SealedLayout::DrawMeasuredRows(LayoutPage& page, const Certificate& certificate, int pageNumber) {
    const MeasurementGrid& grid = certificate.grid;
    page.SetFont(ArialCe, 9);
    const int measured = MeasuredRowCount(certificate);
    const int first = FirstRowOfPage(measured, pageNumber);
    const int rows = RowsOnPage(measured);
    // Rows past the last measured one print as empty text, whatever the grid holds there.
    static const MeasurementGrid kEmptyGrid;
    for (int i = 0; i < rows; ++i)
        DrawGridRow(page, first + i <= measured ? grid : kEmptyGrid, first + i, kFirstRowY + i * kRowStep);
}

void SealedLayout::DrawGridRow(LayoutPage& page, const MeasurementGrid& grid, int row, double y) {
    for (int column = 1; column <= MeasurementGrid::kStoredColumns; ++column) {
        const QString& text = grid.cell(row, column);
        double centre = kColumnCentres[column - 1];
        // Only the result column's centre moves; every text is still fitted into its own cell
        // between two column edges.
        if (column == 3 && text.size() > kLongResult)
            centre = kLongResultCentre;
        page.FittedCentred(centre, y, text,
                           Cell{kColumnEdges[column - 1], y, kColumnEdges[column], y + kRowStep});
    }
}

void SealedLayout::DrawNotes(LayoutPage& page, const Certificate& certificate) {
    DrawNotes(page, certificate, kNoteLines, kFirstNoteY, kRowStep);
}

void SealedLayout::DrawNotes(LayoutPage& page, const Certificate& certificate, int maxLines, double firstY,
                             double step) {
    page.SetFont(ArialCe, 9);
    const QStringList lines = ConvertText(certificate.note);
    // At most maxLines lines are printed, and the rest of the converted note is dropped here.
    for (int k = 0; k < std::min<int>(maxLines, lines.size()); ++k)
        page.Line(19, firstY + k * step, lines.at(k), kPageLeft, kPageRight);
}

void SealedLayout::DrawIssue(LayoutPage& page, const Certificate& certificate) {
    page.SetFont(ArialCe, 9);
    // The date is fitted into the date cell and the signatory's name into the name cell, both in
    // the issue row that DrawFrame boxes.
    page.Fitted(60, 270, certificate.issueDate, Cell{52, 266.5, 82, 276.5});
    page.Fitted(165, 270, certificate.signatory, Cell{160, 266.5, kPageRight, 276.5});
}
