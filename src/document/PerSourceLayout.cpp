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
constexpr double FirstRowY = 147.15;
constexpr double SecondRowY = 150.65;
constexpr double FirstNoteY = 179.65;
constexpr double NoteStep = 3.6;
constexpr double RemarkY = 219.25;
constexpr double RemarkStep = 3.6;

// Segments holding one item per source.
constexpr CustomerTag PerSourceTags[] = {CustomerTag::Kom, CustomerTag::Kpos, CustomerTag::Mat,
                                         CustomerTag::BestPos};

// Remark lines below the first: which text, and how many leading characters (its tag) are cut.
struct RemarkSource {
    bool fromParts; // the page's part, else the stored segment
    CustomerTag tag;
    int cut;
};
constexpr RemarkSource RemarkSources[] = {
    {false, CustomerTag::Best, 6}, {true, CustomerTag::Mat, 5},     {true, CustomerTag::Kom, 5},
    {true, CustomerTag::Kpos, 6},  {true, CustomerTag::BestPos, 9},
};

const QString& Part(const TagSegmentList& list, CustomerTag tag) {
    return list[size_t(tag)];
}

// Opens the sheet of a page that stays blank, so that it still comes out of the printer.
void BlankPage(PageContext& context) {
    if (!context.Target())
        return;
    context.SetX(0);
    context.SetY(0);
    context.PrintText(QString());
}

} // namespace

QString SourceItem(int page, const QString& segment, int quantity) {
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
    return certificate.number + certificate.numberYear +
           QStringLiteral("%1").arg(page, 2, 10, QLatin1Char('0'));
}

QString PerSourceLayout::SerialOfPage(const MeasurementGrid& grid, int page) {
    const int row = 2 * page - 1;
    return grid.IsBlankCell(row, 1) ? grid.cell(row + 1, 1) : grid.cell(row, 1);
}

TagSegmentList PerSourceLayout::PageParts(Certificate& certificate, int page) {
    TagSegmentList& segments = certificate.tagSegments;
    segments[size_t(CustomerTag::XPno)] =
        MakeTagSegment(CustomerTag::XPno, SerialOfPage(certificate.grid, page));
    segments[size_t(CustomerTag::XOrderNoQtv)] =
        MakeTagSegment(CustomerTag::XOrderNoQtv, PageNumberText(certificate, page));
    TagSegmentList parts = segments;
    const int quantity = ParseCountText(certificate.sealedCount);
    for (CustomerTag tag : PerSourceTags)
        parts[size_t(tag)] = SourceItem(page, segments[size_t(tag)], quantity);
    return parts;
}

QString PerSourceLayout::QrText(const TagSegmentList& parts) {
    QString text;
    for (const QString& part : parts)
        text += part;
    return text;
}

PerSourceLayout::RemarkLines PerSourceLayout::Remark(const TagSegmentList& segments,
                                                     const TagSegmentList& parts) {
    RemarkLines remark;
    for (const RemarkSource& source : RemarkSources) {
        const QString& text = Part(source.fromParts ? parts : segments, source.tag);
        if (text.size() < source.cut) {
            remark.complete = false;
            break;
        }
        remark.lines.append(text.mid(source.cut));
    }
    return remark;
}

bool PerSourceLayout::DrawPage(LayoutPage& page, Certificate& certificate, int pageNumber,
                               QrGenerator& generator, QString* error) {
    const SealedFrame& frame = SealedFrame::PerSource;
    SealedLayout::DrawFills(page, frame);
    if (!SealedLayout::DrawPictures(page, certificate)) {
        if (error)
            *error = page.LastError();
        return false;
    }
    SealedLayout::DrawFrame(page, frame);
    SealedLayout::DrawFixedTexts(page, frame);

    const QString number = PageNumberText(certificate, pageNumber);
    SealedLayout::DrawGeneralValues(page, certificate, number, QStringLiteral("1"));
    SealedLayout::DrawFormsAndDimensions(page, certificate);
    page.SetFont(ArialCe, 9);
    SealedLayout::DrawGridRow(page, certificate.grid, 2 * pageNumber - 1, FirstRowY);
    SealedLayout::DrawGridRow(page, certificate.grid, 2 * pageNumber, SecondRowY);
    SealedLayout::DrawNotes(page, certificate, NoteLines, FirstNoteY, NoteStep);

    const TagSegmentList parts = PageParts(certificate, pageNumber);
    generator.SetText1(QrText(parts));
    const QRPicture& picture = generator.Image1();
    if (!picture.IsNull()) {
        const double side = picture.SizeTwips();
        page.Path(picture.Path(), QRectF(0, 0, side, side), QrX, QrY, QrSide, QrSide, picture.Colour());
    }

    page.SetFont(ArialCe, 9);
    page.Text(19, RemarkY, QStringLiteral("Remark"));
    page.Text(39, RemarkY, number);
    const RemarkLines remark = Remark(certificate.tagSegments, parts);
    for (int i = 0; i < remark.lines.size(); ++i)
        page.Text(39, RemarkY + (i + 1) * RemarkStep, remark.lines.at(i));
    if (!remark.complete) {
        if (error)
            *error = QStringLiteral("Certifikát %1 nemá úplné údaje zákazníka pro blok Remark.").arg(number);
        return false;
    }
    SealedLayout::DrawIssue(page, certificate);
    return true;
}

bool Testtext_new_multi(PageContext& context, Certificate& certificate, const DocumentSettings& settings,
                        int first, int last, QString* error, QHash<QString, QImage>* pictures) {
    QHash<QString, QImage> ownPictures;
    if (!pictures)
        pictures = &ownPictures;
    QrGenerator generator;
    for (int pageNumber = std::max(first, 1); pageNumber <= last; ++pageNumber) {
        const int slot = pageNumber - first;
        if (certificate.IsSealed()) {
            LayoutPage page(context, settings, slot, pictures);
            if (!PerSourceLayout::DrawPage(page, certificate, pageNumber, generator, error)) {
                // The drawing stops where it failed, silently; no further page.
                context.EndDocument();
                return false;
            }
        } else {
            BlankPage(context);
        }
        if (settings.pdfMode && context.Target())
            context.EndDocument();
        else
            context.NewPage(slot);
    }
    context.EndDocument();
    return true;
}
