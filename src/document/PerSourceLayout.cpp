/*
 * Builds and draws the per-source certificate, one page per source. PageParts writes the page's
 * serial and number into the certificate's segments and cuts each per-source segment down to
 * source k's item. QrText joins those parts for the QR code, and Remark repeats them as text
 * lines. CheckPrintable runs the same steps on a copy before printing, so a bad batch fails before
 * any page is drawn. Testtext_new_multi loops over the pages and calls DrawPage for sealed
 * certificates.
 */
#include "document/PerSourceLayout.h"

#include "document/LayoutText.h"
#include "document/PageContext.h"
#include "document/SealedLayout.h"
#include "qr/QrGenerator.h"
#include "store/MeasurementData.h"

#include <QHash>
#include <QImage>

namespace {

constexpr QLatin1StringView ArialCe("Arial CE");

// Grid rows of a source and where they stand.
constexpr double kFirstRowY = 147.15;
constexpr double kSecondRowY = 150.65;
constexpr double kFirstNoteY = 179.65;
constexpr double kNoteStep = 3.6;
constexpr double kRemarkY = 219.25;
constexpr double kRemarkStep = 3.6;
constexpr double kRemarkLeft = 16;
constexpr double kRemarkRight = 193;

// Segments holding one item per source.
constexpr CustomerTag kPerSourceTags[] = {CustomerTag::Kom, CustomerTag::Kpos, CustomerTag::Mat,
                                          CustomerTag::BestPos};

// Remark lines below the first: which text, and how many leading characters (its tag) are cut.
struct RemarkSource {
    bool fromParts; // the page's part, else the stored segment
    CustomerTag tag;
    int cut;
};
// The first entry takes the stored Best segment as a whole. The other four use the page's part, so
// each shows only source k's item.
constexpr RemarkSource kRemarkSources[] = {
    {false, CustomerTag::Best, 6}, {true, CustomerTag::Mat, 5},     {true, CustomerTag::Kom, 5},
    {true, CustomerTag::Kpos, 6},  {true, CustomerTag::BestPos, 9},
};

const QString& Part(const TagSegmentList& list, CustomerTag tag) {
    // Indexed by the enum value, so the list needs an entry for every tag.
    return list[size_t(tag)];
}

// Opens the sheet of a page that stays blank, so that it still comes out of the printer.
void BlankPage(PageContext& context) {
    // On the preview the slot is left untouched; on the printer an empty text is printed at the
    // origin.
    if (!context.Target())
        return;
    context.SetX(0);
    context.SetY(0);
    context.PrintText(QString());
}

} // namespace

QString SourceItem(int page, const QString& segment, int quantity) {
    // The search starts at index 1, so a leading "|" is not taken as the tag's end. For "|T|a@b@c"
    // with quantity 5: the tag is "|T|" and the items are a and b. "c" has no "@", so reading
    // stops; page 2 gives "|T|b" and page 3 gives "|T|".
    const int tagEnd = segment.indexOf(u'|', 1);
    if (tagEnd < 0)
        return QString();
    const QString tag = segment.left(tagEnd + 1);
    QStringList items;
    int start = tagEnd + 1;
    while (items.size() < quantity) {
        const int at = segment.indexOf(u'@', start);
        if (at < 0)
            break;
        items.append(segment.mid(start, at - start));
        start = at + 1;
    }
    return page >= 1 && page <= items.size() ? tag + items.at(page - 1) : tag;
}

QString PerSourceLayout::PageNumberText(const Certificate& certificate, int page) {
    // The width 2 is a minimum with zero fill: page 7 gives "07" and page 123 gives "123".
    return certificate.number + certificate.numberYear +
           QStringLiteral("%1").arg(page, 2, 10, QLatin1Char('0'));
}

QList<int> PerSourceLayout::RowsOfSource(const Certificate& certificate, int page) {
    if (certificate.twoRow)
        return {2 * page - 1, 2 * page};
    return {page};
}

QString PerSourceLayout::SerialOfPage(const Certificate& certificate, int page) {
    const QList<int> rows = RowsOfSource(certificate, page);
    for (int row : rows)
        if (!certificate.grid.IsBlankCell(row, 1))
            return certificate.grid.cell(row, 1);
    return QString(); // a blank cell (" ") holds no serial
}

TagSegmentList PerSourceLayout::PageParts(Certificate& certificate, int page) {
    TagSegmentList& segments = certificate.tagSegments;
    // The certificate itself is changed before the copy below, so the stored segments and the
    // returned parts share the page's serial and number. After a run they hold the last page's
    // values.
    segments[size_t(CustomerTag::XPno)] = MakeTagSegment(CustomerTag::XPno, SerialOfPage(certificate, page));
    segments[size_t(CustomerTag::XOrderNoQtv)] =
        MakeTagSegment(CustomerTag::XOrderNoQtv, PageNumberText(certificate, page));
    TagSegmentList parts = segments;
    // The count text limits how many items SourceItem reads from each per-source segment.
    const int quantity = ParseCountText(certificate.sealedCount);
    for (CustomerTag tag : kPerSourceTags)
        parts[size_t(tag)] = SourceItem(page, segments[size_t(tag)], quantity);
    return parts;
}

QString PerSourceLayout::QrText(const TagSegmentList& parts) {
    QString text;
    for (const QString& part : parts)
        text += part;
    return text;
}

Status PerSourceLayout::CheckPrintable(const Certificate& certificate) {
    const int pages = PerSourcePageCount(certificate);
    if (pages < 1)
        return Status::Failure(
            QStringLiteral("Certifikát nemá žádný zdroj: počet kusů „%1“ není kladné číslo.")
                .arg(certificate.sealedCount));
    // An unsealed certificate only needs a source; the customer-data and QR-length checks concern
    // sealed ones.
    if (!certificate.IsSealed())
        return OkStatus();

    QStringList missing;
    for (int i = 0; i < kTagCount; ++i) {
        const auto tag = CustomerTag(i);
        if (tag == CustomerTag::XPno || tag == CustomerTag::XOrderNoQtv)
            continue; // written by every page
        // A segment counts as present only when it begins with its tag text. SourceItem and Remark
        // depend on that tag to split out items.
        if (!certificate.tagSegments[size_t(i)].startsWith(CustomerTags().at(i)))
            missing.append(CustomerTags().at(i));
    }
    if (!missing.isEmpty()) {
        // When every checked segment is missing, the message says the customer data is absent.
        // Otherwise it lists the missing tags.
        const QString what = missing.size() == kTagCount - 2
                                 ? QStringLiteral("nemá data zákazníka")
                                 : QStringLiteral("nemá úplná data zákazníka (chybí %1)")
                                       .arg(missing.join(QLatin1String(", ")));
        return Status::Failure(QStringLiteral("Certifikát %1 %2, bez nich by QR kódy a blok Remark zůstaly "
                                              "prázdné. Načtěte data zákazníka příkazem „EH Data“.")
                                   .arg(certificate.number + certificate.numberYear, what));
    }

    // A copy, because PageParts writes segments 4 and 14 and the check must leave the certificate
    // as it was. The length is counted in UTF-8 bytes, so any non-ASCII character counts as two or
    // more.
    Certificate copy = certificate;
    for (int page = 1; page <= pages; ++page) {
        const qsizetype bytes = StrToUtf8(QrText(PageParts(copy, page))).size();
        if (bytes > kMaxQrBytes)
            return Status::Failure(
                QStringLiteral("Text QR kódu certifikátu %1 má %2 bajtů, QR kód pojme nejvýše "
                               "%3 bajtů. Zkraťte data zákazníka.")
                    .arg(PageNumberText(certificate, page))
                    .arg(bytes)
                    .arg(kMaxQrBytes));
    }
    return OkStatus();
}

PerSourceLayout::RemarkLines PerSourceLayout::Remark(const TagSegmentList& segments,
                                                     const TagSegmentList& parts) {
    RemarkLines remark;
    for (const RemarkSource& source : kRemarkSources) {
        const QString& text = Part(source.fromParts ? parts : segments, source.tag);
        // A part that lacks its tag is shorter than the cut, and SourceItem returns empty text for
        // an untagged segment. Either case stops the block here. A part exactly as long as its tag
        // gives an empty line.
        if (text.size() < source.cut) {
            remark.complete = false;
            break;
        }
        remark.lines.append(text.mid(source.cut));
    }
    return remark;
}

Status PerSourceLayout::DrawPage(LayoutPage& page, Certificate& certificate, int pageNumber,
                                 QrGenerator& generator) {
    const SealedFrame& frame = SealedFrame::PerSource;
    // Fills go first so the pictures, frame and texts drawn afterwards lie over them. A failed
    // picture load stops the page with the page's own error, or a generic text when it has none.
    SealedLayout::DrawFills(page, frame);
    if (!SealedLayout::DrawPictures(page, certificate))
        return Status::Failure(page.LastError().isEmpty() ? IncompleteDrawingText() : page.LastError());
    SealedLayout::DrawFrame(page, frame);
    SealedLayout::DrawFixedTexts(page, frame);

    const QString number = PageNumberText(certificate, pageNumber);
    SealedLayout::DrawGeneralValues(page, certificate, number, QStringLiteral("1"));
    SealedLayout::DrawFormsAndDimensions(page, certificate);
    page.SetFont(ArialCe, 9);
    const QList<int> rows = RowsOfSource(certificate, pageNumber);
    // The first row of the source stands at kFirstRowY, the second (two-row grids only) at
    // kSecondRowY.
    for (int i = 0; i < rows.size(); ++i)
        SealedLayout::DrawGridRow(page, certificate.grid, rows.at(i), i == 0 ? kFirstRowY : kSecondRowY);
    SealedLayout::DrawNotes(page, certificate, kNoteLines, kFirstNoteY, kNoteStep);

    // This call rewrites segments 4 and 14 of the certificate for this page before the QR text is
    // built.
    const TagSegmentList parts = PageParts(certificate, pageNumber);
    const QString qrText = QrText(parts);
    generator.SetText1(qrText);
    const QRPicture& picture = generator.Image1();
    // Everything drawn so far stays on the page; the caller ends the document on this error.
    if (picture.IsNull()) {
        // A page without its QR code is never passed off as complete.
        return Status::Failure(
            QStringLiteral("QR kód certifikátu %1 nelze vytvořit (text má %2 bajtů, nejvýše %3).")
                .arg(number)
                .arg(StrToUtf8(qrText).size())
                .arg(kMaxQrBytes));
    }
    // The path's own extent is a square of `side` units. It is scaled onto the kQrSide-millimetre
    // square at kQrX, kQrY.
    const double side = picture.SizeTwips();
    page.Path(picture.Path(), QRectF(0, 0, side, side), kQrX, kQrY, kQrSide, kQrSide, picture.Colour());

    page.SetFont(ArialCe, 9);
    page.Text(19, kRemarkY, QStringLiteral("Remark"));
    // The first line of the Remark block is the page's certificate number. The Remark lines follow
    // one kRemarkStep apart, and lines drawn before a short part stay on the page.
    page.Line(39, kRemarkY, number, kRemarkLeft, kRemarkRight);
    const RemarkLines remark = Remark(certificate.tagSegments, parts);
    for (int i = 0; i < remark.lines.size(); ++i)
        page.Line(39, kRemarkY + (i + 1) * kRemarkStep, remark.lines.at(i), kRemarkLeft, kRemarkRight);
    if (!remark.complete)
        return Status::Failure(
            QStringLiteral("Certifikát %1 nemá úplné údaje zákazníka pro blok Remark.").arg(number));
    SealedLayout::DrawIssue(page, certificate);
    return OkStatus();
}

Status Testtext_new_multi(PageContext& context, Certificate& certificate, const DocumentSettings& settings,
                          int first, int last, QHash<QString, QImage>* pictures) {
    QHash<QString, QImage> ownPictures;
    if (!pictures)
        pictures = &ownPictures;
    QrGenerator generator;
    // Numbering starts at 1 even when `first` is lower, but the slot still counts from `first`.
    // With first 0, page 1 goes into slot 1.
    for (int pageNumber = std::max(first, 1); pageNumber <= last; ++pageNumber) {
        const int slot = pageNumber - first;
        if (certificate.IsSealed()) {
            // Each page gets a fresh LayoutPage, but all of them share the one picture cache, so a
            // picture is decoded once per run.
            LayoutPage page(context, settings, slot, pictures);
            if (const Status drawn = PerSourceLayout::DrawPage(page, certificate, pageNumber, generator);
                !drawn) {
                // The drawing stops where it failed, silently; no further page.
                context.EndDocument();
                return drawn;
            }
        } else {
            BlankPage(context);
        }
        // In a PDF run on the printer, each page closes the document. The next page's first
        // drawing call opens it again, which yields one document per source.
        if (settings.pdfMode && context.Target())
            context.EndDocument();
        else
            context.NewPage(slot);
    }
    context.EndDocument();
    return OkStatus();
}
