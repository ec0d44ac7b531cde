#pragma once

#include "base/Result.h"
#include "certificate/Certificate.h"
#include "document/CertificateLayout.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

class QrGenerator;
class LayoutPage;
class PageContext;

// The tag of a customer data segment followed by the item of source `page`: items follow the tag,
// each ended by an at sign; reading stops at the first item without one or after `quantity`
// items. The tag alone when fewer than `page` items were read; empty text for a segment without a
// tag (no "|" after its first character).
QString SourceItem(int page, const QString& segment, int quantity);

// The per-source certificate: the sealed-source page once for every source of the batch, each
// with its own certificate number, its two grid rows, a QR code of the customer's data for that
// source and a "Remark" block repeating them.
class PerSourceLayout {
public:
    // The QR picture on the page (mm), not moved by the page body's shift.
    static constexpr double kQrX = 166;
    static constexpr double kQrY = 31;
    static constexpr double kQrSide = 27;
    static constexpr int kNoteLines = 10;
    // The longest QR text, in UTF-8 bytes, that a version-40 symbol holds at level M.
    static constexpr int kMaxQrBytes = 2331;

    // Why the per-source certificate cannot be printed: no sources, no customer data (the QR codes
    // and the "Remark" block would come out empty), or a page whose QR text is too long for a
    // symbol. Checked before anything is drawn, so that no source is printed without its data.
    static Status CheckPrintable(const Certificate& certificate);
    // The certificate number printed on page k: number, year, k as two digits ("012324" + "03").
    static QString PageNumberText(const Certificate& certificate, int page);
    // The grid rows of source k: rows 2k - 1 and 2k of a two-row grid, row k of a one-row grid.
    static QList<int> RowsOfSource(const Certificate& certificate, int page);
    // The serial number of source k: grid column 1 of the source's first row that has one.
    static QString SerialOfPage(const Certificate& certificate, int page);
    // Writes segment 4 ("|X_PNO|" + serial) and segment 14 ("|X_ORDER_NO_QTV|" + page number) of
    // page k into the certificate and returns the page's fourteen parts: the item of source k for
    // segments 1, 2, 3 and 12, the other segments unchanged.
    static TagSegmentList PageParts(Certificate& certificate, int page);
    // The fourteen parts joined in order: the text of the page's QR code.
    static QString QrText(const TagSegmentList& parts);

    // The lines of the "Remark" block below its first one, each a part without its tag. Stops at
    // the first part shorter than its tag: `complete` is then false and the lines before it stand.
    struct RemarkLines {
        QStringList lines;
        bool complete = true;
    };
    static RemarkLines Remark(const TagSegmentList& segments, const TagSegmentList& parts);

    // Draws page k of a sealed certificate. An error when the drawing had to stop (a picture that
    // could not be loaded, a remark line shorter than its tag).
    static Status DrawPage(LayoutPage& page, Certificate& certificate, int pageNumber,
                           QrGenerator& generator);
};

// Draws pages first..last of the per-source certificate on a document the caller began; page k
// goes into slot k - first on the preview. An unsealed certificate gives blank pages. After each
// page: NewPage, or, for a PDF run on the printer target, the end of the document so that every
// source is a document of its own. Ends the document after the last page. Segments 4 and 14 of
// the certificate keep the values of the last page drawn. Returns an error when the drawing had to
// stop: the document is ended there, no further page is drawn. `pictures` keeps the decoded
// pictures for the next call of the same run (one file per source).
Status Testtext_new_multi(PageContext& context, Certificate& certificate, const DocumentSettings& settings,
                          int first, int last, QHash<QString, QImage>* pictures = nullptr);
