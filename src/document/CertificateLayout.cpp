#include "document/CertificateLayout.h"

#include "document/LayoutText.h"
#include "document/PageContext.h"
#include "document/SealedLayout.h"
#include "document/UnsealedLayout.h"

int StandardPageCount(const Certificate& certificate) {
    const MeasurementGrid& grid = certificate.grid;
    // A batch of unmarked sources fits one page however many rows carry measurements.
    if (IsUnmarkedBatch(grid, ParseCountText(certificate.sealedCount)))
        return 1;
    int rows = 0;
    while (rows < MeasurementGrid::kLastDataRow && !grid.IsBlankCell(rows + 1, 5))
        ++rows;
    const int pages = (rows + SealedLayout::RowsPerPage - 1) / SealedLayout::RowsPerPage;
    return pages == 0 ? 1 : pages;
}

int PerSourcePageCount(const Certificate& certificate) {
    return std::max(0, ParseCountText(certificate.sealedCount));
}

int PageCount(const Certificate& certificate, LayoutChoice choice) {
    return choice == LayoutChoice::PerSource ? PerSourcePageCount(certificate)
                                             : StandardPageCount(certificate);
}

bool Testtext_new(PageContext& context, const Certificate& certificate, const DocumentSettings& settings,
                  int first, int last, QString* error) {
    const int pageCount = StandardPageCount(certificate);
    const bool pageLabel = last > 1;
    QHash<QString, QImage> pictures;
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
            if (error)
                *error = page.LastError();
            return false;
        }
        context.NewPage(slot);
    }
    context.EndDocument();
    return true;
}
