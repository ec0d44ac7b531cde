#pragma once

#include "certificate/Certificate.h"

class LayoutPage;

// The certificate page of unsealed radioactive material, drawn on its own grid without the sealed
// page's upward shift.
class UnsealedLayout {
public:
    // Signature placements of the four signatories: x, y, width, height (mm).
    static const double SignaturePlaces[4][4];
    // Measured containers printed on one page: the table holds ten rows above its bottom line.
    static constexpr int kRowsPerPage = 10;
    // Grid rows printed: the number at the start of the quantity field, at most the grid's rows.
    static int PrintedRowCount(const Certificate& certificate);
    // Grid rows of page `pageNumber`: all of them when they fit one page, else ten a page.
    static int FirstRowOfPage(int printedRows, int pageNumber);
    static int LastRowOfPage(int printedRows, int pageNumber);

    // Draws page `pageNumber` of `pageCount`; the page label only when `pageLabel` is set. False
    // when a picture could not be loaded: the drawing stopped there.
    static bool DrawPage(LayoutPage& page, const Certificate& certificate, int pageNumber, int pageCount,
                         bool pageLabel);

    // Pieces of the page, in drawing order.
    static void DrawFills(LayoutPage& page);
    static bool DrawPictures(LayoutPage& page, const Certificate& certificate);
    static void DrawFrame(LayoutPage& page);
    static void DrawFixedTexts(LayoutPage& page);
    static void DrawValues(LayoutPage& page, const Certificate& certificate);
    static void DrawMeasuredRows(LayoutPage& page, const Certificate& certificate, int pageNumber);
    static void DrawImpurities(LayoutPage& page, const QString& impurities);
    static void DrawNotes(LayoutPage& page, const Certificate& certificate);
};
