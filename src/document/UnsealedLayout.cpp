/*
 * Draws the certificate page for unsealed radioactive material onto a LayoutPage in millimetre
 * coordinates. DrawPage runs the pieces in a fixed order: background fills, pictures and
 * signature, frame lines, bilingual fixed captions, an optional page label, then the certificate's
 * values, the measured-container rows for that page, impurities and notes. PrintedRowCount,
 * FirstRowOfPage and LastRowOfPage split the measured rows across pages, ten per page when they do
 * not all fit on one. Column edges and value cells are shared constants, so each value is fitted
 * between the frame lines drawn for it.
 */
#include "document/UnsealedLayout.h"

#include "document/CertificateLayout.h"
#include "document/LayoutText.h"
#include "document/PageContext.h"

#include <algorithm>

namespace {

// The plain face is used for almost every text; the CE face is used only for the Czech title line.
constexpr QLatin1StringView Arial("Arial");
constexpr QLatin1StringView ArialCe("Arial CE");

using enum TextStyle;

// Bilingual captions drawn unchanged on every page by DrawFixedTexts. Each Czech caption is
// followed by its English counterpart a few millimetres lower. The coordinates sit inside the
// boxes drawn by DrawFrame, e.g. the six value headings lie between the lines at y 68 and 90.
const FixedText kFixedTexts[] = {
    {16, 22, ArialCe, 14, B, "Osvědčení otevřeného radionuklidového zdroje"},
    {16, 28, Arial, 14, BI, "Certificate for unsealed radioactive material"},
    {96, 39, Arial, 8, R, "Základní údaje"},
    {92, 43, Arial, 8, I, "General information"},
    {23, 49, Arial, 8, I, "číslo osvědčení"},
    {24, 53, Arial, 8, I, "certificate no."},
    {53, 49, Arial, 8, R, "odběratel"},
    {53, 53, Arial, 8, I, "customer"},
    {26, 74, Arial, 8, R, "typ zářiče"},
    {24, 80, Arial, 8, I, "product code"},
    {66, 74, Arial, 8, R, "typ vnitřního obalu"},
    {59, 80, Arial, 8, I, "type of the primary container"},
    {108.4, 72, Arial, 8, R, "fyzikální"},
    {109.8, 75, Arial, 8, R, "forma"},
    {108.4, 80, Arial, 8, I, "physical"},
    {110, 83, Arial, 8, I, "state"},
    {129, 74, Arial, 8, R, "chemická forma"},
    {133, 80, Arial, 8, I, "chemical"},
    {132, 83, Arial, 8, I, "compound"},
    {161, 74, Arial, 8, R, "počet"},
    {161.5, 77, Arial, 8, R, "kusů"},
    {160, 80, Arial, 8, I, "quantity"},
    {178.5, 74, Arial, 8, R, "nuklid"},
    {177.5, 80, Arial, 8, I, "nuclide"},
    {93, 110, Arial, 8, R, "Výsledky zkoušek"},
    {97, 114.5, Arial, 8, I, "Test report"},
    {23, 125, Arial, 8, R, "č. vnitřního"},
    {23, 128, Arial, 8, R, "kontejneru"},
    {21, 134, Arial, 8, I, "no. of primary"},
    {24, 137, Arial, 8, I, "container"},
    {66, 125, Arial, 8, R, "aktivita"},
    {66, 128, Arial, 8, I, "activity"},
    {105, 125, Arial, 8, R, "specifická aktivita"},
    {102.5, 128, Arial, 8, I, "activity concentration"},
    {142, 125, Arial, 8, R, "objem, hmotnost"},
    {143, 128, Arial, 8, I, "volume, mass"},
    {178, 125, Arial, 8, R, "datum"},
    {178, 128, Arial, 8, R, "měření"},
    {178, 134, Arial, 8, I, "date of"},
    {173, 137, Arial, 8, I, "measurement"},
    {90, 187, Arial, 8, R, "Technické parametry"},
    {87, 190, Arial, 8, I, "Technical characteristics"},
    {20, 198, Arial, 8, R, "hmotnostní koncentrace"},
    {20, 201, Arial, 8, I, "mass concentration"},
    {20, 207.5, Arial, 8, R, "radiochemická čistota"},
    {20, 210.5, Arial, 8, I, "radiochemical purity"},
    {20, 217.5, Arial, 8, R, "vzhled"},
    {20, 220.5, Arial, 8, I, "appearance of substance"},
    {20, 232, Arial, 8, R, "chemické nečistoty"},
    {20, 235, Arial, 8, I, "chemical impurities"},
    {91, 244.5, Arial, 8, R, "Poznámky, přílohy"},
    {91.5, 247.5, Arial, 8, I, "Notes, annexes"},
    {18, 270.5, Arial, 8, R, "datum vystavení"},
    {18, 273.5, Arial, 8, I, "date of issue"},
    {36.5, 274, Arial, 6, R, "(dd.mm.yy)"},
    {85, 270.5, Arial, 8, R, "podpis"},
    {85, 273.5, Arial, 8, I, "signature"},
    {150, 270.5, Arial, 8, R, "jméno"},
    {150, 273.5, Arial, 8, I, "name"},
};

// Centre of each grid column 1 to 6 in the table of measured containers, and the lines between
// the columns.
constexpr double kColumnCentres[6] = {31, 57, 85, 116, 154, 183};
// Seven edges bound six columns: column c (1 to 6) lies between kColumnEdges[c - 1] and
// kColumnEdges[c]. Column 2, for example, spans 43 to 70.5 with its centre at 57. The edges at 43,
// 98, 134 and 170 match the frame's vertical lines.
constexpr double kColumnEdges[7] = {16, 43, 70.5, 98, 134, 170, 193};
constexpr double kPageLeft = 16;
constexpr double kPageRight = 193;
// The row of values of the general table, and the space below the customer's heading.
constexpr double kValueTop = 90;
// Matches the fill from y 90 to 100 and the vertical lines from y 68 to 100 that divide the value
// row.
constexpr double kValueBottom = 100;
constexpr double kCustomerTop = 57;
// The customer cell ends on the frame line at y 68, below the heading captions at 49 and 53.
constexpr double kCustomerBottom = 68;
// The values of the technical characteristics start at this line.
constexpr double kTechnicalLeft = 70;
// Measured rows start at y 148, 3.6 mm apart, so the tenth row of a page starts at 148 + 9 × 3.6 =
// 180.4 and ends at 184, just above the line at 185.
constexpr double kFirstRowY = 148;
constexpr double kRowStep = 3.6;
// At most five note lines, at y 252, 255.5, 259, 262.5 and 266.
constexpr int kNoteLines = 5;
constexpr double kFirstNoteY = 252;
constexpr double kNoteStep = 3.5;

// Positions of the seven descriptive fields.
enum Field { Container, PhysicalForm, ChemicalForm, MassConcentration, Purity, Appearance, Impurities };

} // namespace

// One row per signatory as x, y, width and height; the whole table is passed to
// LayoutPage::Signature together with the signatory.
const double UnsealedLayout::SignaturePlaces[4][4] = {
    {112, 269, 30, 10}, {105, 269, 32, 10}, {115, 269, 22.2, 9}, {115, 267, 22.2, 9}};

// Takes the leading number of the quantity field via ParseCountText and clamps it. A negative
// count prints no rows, and a count above the grid's last data row prints only that many rows.
int UnsealedLayout::PrintedRowCount(const Certificate& certificate) {
    return std::clamp(ParseCountText(certificate.unsealedCount), 0, MeasurementGrid::kLastDataRow);
}

// With 25 printed rows, page 1 starts at row 1, page 2 at 11 and page 3 at 21. With 10 rows or
// fewer, every page starts at row 1, so each page repeats the same rows.
int UnsealedLayout::FirstRowOfPage(int printedRows, int pageNumber) {
    return printedRows <= kRowsPerPage ? 1 : kRowsPerPage * (pageNumber - 1) + 1;
}

// Pairs with FirstRowOfPage: with 25 rows, pages 1 to 3 end at rows 10, 20 and 25. Page 4 would
// give first 31 and last 25, so DrawMeasuredRows draws nothing for it.
int UnsealedLayout::LastRowOfPage(int printedRows, int pageNumber) {
    return printedRows <= kRowsPerPage ? printedRows : std::min(printedRows, kRowsPerPage * pageNumber);
}

bool UnsealedLayout::DrawPage(LayoutPage& page, const Certificate& certificate, int pageNumber, int pageCount,
                              bool pageLabel) {
    // Fills come first so that the frame lines and texts drawn later lie on top of them.
    DrawFills(page);
    // A picture that fails to load returns at once, leaving the page with its fills only.
    if (!DrawPictures(page, certificate))
        return false;
    DrawFrame(page);
    DrawFixedTexts(page);
    if (pageLabel) {
        page.SetFont(Arial, 8, false, true);
        page.Line(162, 40.5, PageLabel(pageNumber, pageCount), 112, kPageRight);
    }
    DrawValues(page, certificate);
    DrawMeasuredRows(page, certificate, pageNumber);
    // Only the impurities text is passed, picked by its Field index.
    DrawImpurities(page, certificate.unsealedFields[Impurities]);
    DrawNotes(page, certificate);
    return true;
}

void UnsealedLayout::DrawFills(LayoutPage& page) {
    // Each fill is x, y, width and height. For example, (52, 269, 30, 10) is the issue-date cell
    // from x 52 to 82 used in DrawValues, and (16, 145, 177, 40) lies under the measured rows.
    page.Fill(16, 90, 177, 10);
    page.Fill(16, 145, 177, 40);
    page.Fill(70, 196, 123, 48);
    page.Fill(52, 269, 30, 10);
    page.Fill(101.5, 269, 46.5, 10);
    page.Fill(160, 269, 33, 10);
    page.Fill(16, 251, 177, 11);
}

bool UnsealedLayout::DrawPictures(LayoutPage& page, const Certificate& certificate) {
    // The && chain stops at the first picture that fails to load, so the later pictures and the
    // signature are skipped and DrawPage returns false.
    return page.Picture(QStringLiteral("\\LOGO\\logo.jpg"), 130, 11, 62, 17) &&
           page.Picture(QStringLiteral("\\LOGO\\logo01.jpg"), 170, 280, 9.5, 9.5) &&
           page.Picture(QStringLiteral("\\LOGO\\logo02.jpg"), 181, 280, 12.5, 10) &&
           page.Signature(certificate.signatory, SignaturePlaces);
}

void UnsealedLayout::DrawFrame(LayoutPage& page) {
    // Three outer boxes: general information from y 37 to 100, test report and technical data from
    // 107 to 262, and the signature strip from 269 to 279.
    page.Box(16, 37, 177, 63);
    page.Box(16, 107, 177, 155);
    page.Box(16, 269, 177, 10);

    for (double y : {48.0, 68.0, 121.0, 185.0, 196.0, 206.0, 216.0, 226.0, 244.0})
        page.HorizontalLine(y, 16, 193);
    // Separates the unit row (135 to 145) from the column headings, only across the four middle
    // columns that carry units.
    page.HorizontalLine(135, 43, 170);
    page.VerticalLine(48, 48, 100);
    for (double x : {105.0, 121.5, 157.0, 172.0})
        page.VerticalLine(x, 68, 100);
    for (double x : {43.0, 98.0, 134.0, 170.0})
        page.VerticalLine(x, 121, 185);
    // The line between the container-number and activity columns starts only at y 135, so it does
    // not cross the caption block above it.
    page.VerticalLine(70.5, 135, 185);
    for (double x : {82.0, 148.0})
        page.VerticalLine(x, 269, 279);
}

void UnsealedLayout::DrawFixedTexts(LayoutPage& page) {
    page.Texts(kFixedTexts);
    // QStringList::value gives an empty string for a missing index, so settings with fewer than
    // two issuer lines print blank footer lines.
    const QStringList& lines = page.Settings().issuerLines;
    page.SetFont(Arial, 8);
    page.Line(16.5, 281, lines.value(0), kPageLeft, kPageRight);
    page.Line(16.5, 284, lines.value(1), kPageLeft, kPageRight);
}

void UnsealedLayout::DrawValues(LayoutPage& page, const Certificate& certificate) {
    const UnsealedFields& fields = certificate.unsealedFields;
    page.SetFont(Arial, 10);
    // The x start moves left by one unit per character of the number, so a 4-character number
    // starts at 26; the text drawn is the number, its year text and "00".
    page.Fitted(30 - certificate.number.size(), 61,
                certificate.number + certificate.numberYear + QStringLiteral("00"),
                Cell{kPageLeft, kCustomerTop, 48, kCustomerBottom});
    page.Fitted(53, 61, certificate.customer, Cell{48, kCustomerTop, kPageRight, kCustomerBottom});
    // Every value cell of the general table shares the row from y 90 to 100 and differs only in
    // its side edges, which are the vertical frame lines.
    auto value = [](double left, double right) { return Cell{left, kValueTop, right, kValueBottom}; };
    page.FittedCentred(32, 92, SourceTypeText(certificate.sourceType), value(kPageLeft, 48));
    page.FittedCentred(80, 92, fields[Container], value(48, 105));
    page.FittedCentred(113, 92, fields[PhysicalForm], value(105, 121.5));
    page.FittedCentred(140, 92, fields[ChemicalForm], value(121.5, 157));
    page.FittedCentred(165, 92, certificate.unsealedCount, value(157, 172));
    page.FittedCentred(183, 92, certificate.nuclide, value(172, kPageRight));
    page.Fitted(60, 272, certificate.issueDate, Cell{52, 269, 82, 279});
    page.Fitted(165, 272, certificate.signatory, Cell{160, 269, kPageRight, 279});

    // Unit selection s (0 to 3) is drawn under grid column s + 2, between kColumnEdges[s + 1] and
    // kColumnEdges[s + 2]; s = 0 gives 43 to 70.5.
    constexpr double kUnitX[4] = {54.5, 81.5, 111, 151};
    for (int selection = 0; selection < 4; ++selection)
        page.Fitted(kUnitX[selection], 138, UnsealedUnitText(selection, certificate.unsealedUnits[selection]),
                    Cell{kColumnEdges[selection + 1], 135, kColumnEdges[selection + 2], 145});

    page.Fitted(75, 199, fields[MassConcentration], Cell{kTechnicalLeft, 196, kPageRight, 206});
    page.Fitted(75, 209, fields[Purity], Cell{kTechnicalLeft, 206, kPageRight, 216});
    page.Fitted(75, 219, fields[Appearance], Cell{kTechnicalLeft, 216, kPageRight, 226});
}

void UnsealedLayout::DrawMeasuredRows(LayoutPage& page, const Certificate& certificate, int pageNumber) {
    page.SetFont(Arial, 10);
    const int rows = PrintedRowCount(certificate);
    const int first = FirstRowOfPage(rows, pageNumber);
    const int last = LastRowOfPage(rows, pageNumber);
    for (int row = first; row <= last; ++row) {
        // Rows are placed relative to the page's first row, so row 11 on page 2 sits at y 148,
        // like row 1 on page 1.
        const double y = kFirstRowY + (row - first) * kRowStep;
        // Grid columns are 1-based, hence the column - 1 index into the centre and edge tables.
        for (int column = 1; column <= 6; ++column)
            page.FittedCentred(kColumnCentres[column - 1], y, certificate.grid.cell(row, column),
                               Cell{kColumnEdges[column - 1], y, kColumnEdges[column], y + kRowStep});
    }
}

void UnsealedLayout::DrawImpurities(LayoutPage& page, const QString& impurities) {
    page.SetFont(Arial, 10);
    const QStringList lines = ImpurityLines(impurities);
    // A single line is fitted into the whole impurities cell from y 226 to 244. Otherwise only the
    // first two lines are printed, at y 229 and 234, and any further lines are dropped.
    if (lines.size() == 1) {
        page.Fitted(75, 232, lines.at(0), Cell{kTechnicalLeft, 226, kPageRight, 244});
        return;
    }
    // A line that starts at a line break shows without it.
    auto shown = [](QString line) {
        // The CR LF pair is tested before a lone LF, so either break is removed whole.
        if (line.startsWith(QLatin1String("\r\n")))
            line.remove(0, 2);
        else if (line.startsWith(u'\n'))
            line.remove(0, 1);
        return line;
    };
    page.Line(75, 229, shown(lines.at(0)), kTechnicalLeft, kPageRight);
    page.Line(75, 234, shown(lines.at(1)), kTechnicalLeft, kPageRight);
}

void UnsealedLayout::DrawNotes(LayoutPage& page, const Certificate& certificate) {
    page.SetFont(Arial, 9);
    const QStringList lines = ConvertText(certificate.note);
    // Lines beyond five are not printed; fewer lines print as many as there are.
    for (int k = 0; k < std::min<int>(kNoteLines, lines.size()); ++k)
        page.Line(19, kFirstNoteY + k * kNoteStep, lines.at(k), kPageLeft, kPageRight);
}
