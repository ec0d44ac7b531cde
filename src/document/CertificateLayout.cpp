/*
 * Counts the pages of the two certificate documents, warns when a note is longer than a document
 * prints, and draws the standard certificate page by page through the sealed or unsealed layout.
 * Standard page counts come from a layout's row count and rows per page; per-source counts come
 * from the sealed count text. The drawing loop shares one picture cache across all pages. It ends
 * the document it was handed whether it finishes or stops.
 */
#include "document/CertificateLayout.h"

#include "document/LayoutText.h"
#include "document/PageContext.h"
#include "document/PerSourceLayout.h"
#include "document/SealedLayout.h"
#include "document/UnsealedLayout.h"

#include <algorithm>

int StandardPageCount(const Certificate& certificate) {
    const MeasurementGrid& grid = certificate.grid;
    int rows = 0;
    int rowsPerPage = 1;
    if (certificate.IsSealed()) {
        // A batch of unmarked sources fits one page however many rows carry measurements.
        if (IsUnmarkedBatch(grid, ParseCountText(certificate.sealedCount)))
            return 1;
        rows = SealedLayout::MeasuredRowCount(certificate);
        rowsPerPage = SealedLayout::kRowsPerPage;
    } else {
        rows = UnsealedLayout::PrintedRowCount(certificate);
        rowsPerPage = UnsealedLayout::kRowsPerPage;
    }
    // Ceiling division with a floor of one: 0 rows gives 1 page, and 25 rows at 12 per page give
    // (25 + 11) / 12 = 3.
    return std::max(1, (rows + rowsPerPage - 1) / rowsPerPage);
}

int PerSourcePageCount(const Certificate& certificate) {
    // A negative parse result becomes 0, so the per-source document then has no pages.
    return std::max(0, ParseCountText(certificate.sealedCount));
}

int PageCount(const Certificate& certificate, LayoutChoice choice) {
    return choice == LayoutChoice::PerSource ? PerSourcePageCount(certificate)
                                             : StandardPageCount(certificate);
}

int PrintedNoteLines(LayoutChoice choice) {
    return choice == LayoutChoice::PerSource ? PerSourceLayout::kNoteLines : SealedLayout::kNoteLines;
}

QString NoteOverflowWarning(const Certificate& certificate, LayoutChoice choice) {
    const int lines = int(ConvertText(certificate.note).size());
    const int printed = PrintedNoteLines(choice);
    if (lines <= printed)
        return QString();
    return QStringLiteral("Poznámka má %1 řádků, certifikát jich vytiskne jen %2: řádky %3 až %1 na něm "
                          "nebudou. V databázi zůstává poznámka celá.")
        .arg(lines)
        .arg(printed)
        .arg(printed + 1);
}

QString IncompleteDrawingText() {
    return QStringLiteral("certifikát se nepodařilo celý nakreslit.");
}

Status Testtext_new(PageContext& context, const Certificate& certificate, const DocumentSettings& settings,
                    int first, int last) {
    const int pageCount = StandardPageCount(certificate);
    // Page labels appear only when the range ends past page 1, so a single-page document carries
    // none.
    const bool pageLabel = last > 1;
    QHash<QString, QImage> pictures;
    // A first below 1 starts drawing at page 1, while slots stay counted from first; for example,
    // first 2 and last 3 fill slots 0 and 1.
    for (int pageNumber = std::max(first, 1); pageNumber <= last; ++pageNumber) {
        const int slot = pageNumber - first;
        LayoutPage page(context, settings, slot, &pictures);
        const bool drawn =
            certificate.IsSealed()
                ? SealedLayout::DrawPage(page, certificate, pageNumber, pageCount, pageLabel)
                : UnsealedLayout::DrawPage(page, certificate, pageNumber, pageCount, pageLabel);
        if (!drawn) {
            // A picture that cannot be loaded ends the document where it happened, silently.
            context.EndDocument();
            return Status::Failure(page.LastError().isEmpty() ? IncompleteDrawingText() : page.LastError());
        }
        // NewPage runs after every drawn page, the last included, before the final EndDocument.
        context.NewPage(slot);
    }
    context.EndDocument();
    return OkStatus();
}
