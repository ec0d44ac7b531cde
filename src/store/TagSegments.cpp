/*
 * Splits and rebuilds the customer-data text of QR_Code as fourteen tag segments indexed by
 * CustomerTag. CustomerTags lists the tag texts in enum order, and CustomerTagText relies on that
 * order by using the enum value as the list index. SplitTagSegments finds the first occurrence of
 * each tag and cuts the text between tags. JoinTagSegments concatenates the segments back, while
 * MakeTagSegment and TagSegmentValue build and read a single segment.
 */
#include "store/TagSegments.h"

const QStringList& CustomerTags() {
    static const QStringList tags{
        QStringLiteral("|KOM|"),           QStringLiteral("|KPOS|"),           QStringLiteral("|MAT|"),
        QStringLiteral("|X_PNO|"),         QStringLiteral("|X_DNO|"),          QStringLiteral("|X_DAT1|"),
        QStringLiteral("|X_DAT2|"),        QStringLiteral("|X_SFORM|"),        QStringLiteral("|X_STYP|"),
        QStringLiteral("|X_AKT|"),         QStringLiteral("|BEST|"),           QStringLiteral("|BESTPOS|"),
        QStringLiteral("|X_PRODUCTCODE|"), QStringLiteral("|X_ORDER_NO_QTV|"),
    };
    return tags;
}

QString CustomerTagText(CustomerTag tag) {
    // The list must keep the enum's order, since the tag's integer value is used directly as the
    // list index.
    return CustomerTags().at(static_cast<int>(tag));
}

QString JoinTagSegments(const TagSegmentList& segments) {
    QString out;
    for (const QString& segment : segments)
        out += segment;
    return out;
}

TagSegmentList SplitTagSegments(const QString& text) {
    TagSegmentList segments;
    const QStringList& tags = CustomerTags();
    // Without "|KOM|" all fourteen segments stay empty, whatever other tags the text holds.
    if (!text.contains(tags.at(0)))
        return segments;

    // Only the first occurrence of each tag counts; indexOf gives -1 for a missing tag, and
    // segmentEnd never picks that -1 because it is not after any position.
    std::array<int, kTagCount> starts{};
    for (int i = 0; i < kTagCount; ++i)
        starts[static_cast<size_t>(i)] = text.indexOf(tags.at(i));

    // The start of the nearest tag after position, or the end of the text.
    const auto segmentEnd = [&](int position) {
        int end = text.size();
        // Example with "|KOM|12|KPOS|3": the starts are 0 for KOM and 7 for KPOS, so segmentEnd(0)
        // is 7 and segmentEnd(7) is the text size, 14.
        for (int start : starts) {
            if (start > position && start < end)
                end = start;
        }
        return end;
    };

    const int kpos = starts[1];
    // Segment 0 is everything before "|KPOS|", so any text before "|KOM|" lands in it. When
    // "|KPOS|" is missing, segment 0 stays empty even though "|KOM|" is present.
    if (kpos >= 0)
        segments[0] = text.left(kpos);
    // The loop starts at 1 because segment 0 is cut by the different rule above.
    for (int i = 1; i < kTagCount; ++i) {
        const int start = starts[static_cast<size_t>(i)];
        if (start >= 0)
            segments[static_cast<size_t>(i)] = text.mid(start, segmentEnd(start) - start);
    }
    return segments;
}

QString MakeTagSegment(CustomerTag tag, const QString& value) {
    return CustomerTagText(tag) + value;
}

QString TagSegmentValue(const TagSegmentList& segments, CustomerTag tag) {
    const QString& segment = segments[static_cast<size_t>(tag)];
    const QString tagText = CustomerTagText(tag);
    const int position = segment.indexOf(tagText);
    // The tag is looked for anywhere in the segment, which skips any text before "|KOM|" in
    // segment 0. A segment without its tag reads as empty.
    return position < 0 ? QString() : segment.mid(position + tagText.size());
}
