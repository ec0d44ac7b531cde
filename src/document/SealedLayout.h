#pragma once

#include "certificate/Certificate.h"

class LayoutPage;

// Where the test table ends and the notes cell lies: the standard page and the per-source page
// differ only here.
struct SealedFrame {
    double tableBottom;  // bottom line of the test table, end of its vertical lines (mm)
    double notesLine;    // a second line across the page above the notes; 0 for none
    double notesFillTop; // the shaded notes cell
    double notesFillHeight;
    double notesCzechY;   // "Poznámky, přílohy"
    double notesEnglishY; // "Notes, annexes"

    static const SealedFrame Standard;
    static const SealedFrame PerSource;
};

// The certificate page of sealed radioactive sources. Positions in mm already include the page
// body's 0.25-inch upward shift.
class SealedLayout {
public:
    // The upward shift of the page body against its design grid, in mm.
    static constexpr double kBodyShift = 6.35;
    // Measured rows printed on one page.
    static constexpr int kRowsPerPage = 20;
    // Note lines printed (the unsealed page prints as many).
    static constexpr int kNoteLines = 5;
    // Top of the shaded measured rows.
    static constexpr double kTableTop = 139.65;
    // Signature placements of the four signatories: x, y, width, height (mm).
    static const double SignaturePlaces[4][4];

    // The grid rows to print: up to the last row that holds data in any of columns 1 to 9, so that
    // a blank or short cell (a source without a second leakage test) never hides the rows after it,
    // but never past the rows of the quantity's sources (GridRules::RowsInUse) when it has one.
    static int MeasuredRowCount(const Certificate& certificate);
    // First grid row printed on a page: 1 when all rows fit one page, else 20 (page - 1) + 1.
    // A page prints `measuredRows` rows when they fit one page, else 20.
    static int FirstRowOfPage(int measuredRows, int page);
    static int RowsOnPage(int measuredRows);

    // Draws page `page` of `pageCount`; the page label only when `pageLabel` is set. False when a
    // picture could not be loaded: the drawing stopped there.
    static bool DrawPage(LayoutPage& page, const Certificate& certificate, int pageNumber, int pageCount,
                         bool pageLabel);

    // Pieces of the page, in drawing order.
    static void DrawFills(LayoutPage& page, const SealedFrame& frame);
    static bool DrawPictures(LayoutPage& page, const Certificate& certificate);
    static void DrawFrame(LayoutPage& page, const SealedFrame& frame);
    static void DrawFixedTexts(LayoutPage& page, const SealedFrame& frame);
    // The certificate number as printed, and the quantity text placed by the quantity field's length.
    static void DrawGeneralValues(LayoutPage& page, const Certificate& certificate, const QString& numberText,
                                  const QString& quantityText);
    static void DrawFormsAndDimensions(LayoutPage& page, const Certificate& certificate);
    static void DrawMeasuredRows(LayoutPage& page, const Certificate& certificate, int pageNumber);
    // One grid row across the test table's columns at y.
    static void DrawGridRow(LayoutPage& page, const MeasurementGrid& grid, int row, double y);
    // The first five note lines; or up to maxLines lines from firstY, step apart.
    static void DrawNotes(LayoutPage& page, const Certificate& certificate);
    static void DrawNotes(LayoutPage& page, const Certificate& certificate, int maxLines, double firstY,
                          double step);
    static void DrawIssue(LayoutPage& page, const Certificate& certificate);
};
