#pragma once

#include <QString>
#include <QStringList>

#include <array>

constexpr int kTagCount = 14;
// Positions of the customer data tags in QR_Code, in stored order.
enum class CustomerTag {
    Kom,
    Kpos,
    Mat,
    XPno,
    XDno,
    XDat1,
    XDat2,
    XSform,
    XStyp,
    XAkt,
    Best,
    BestPos,
    XProductCode,
    XOrderNoQtv
};

// Fourteen segments, each its tag followed by its value (or empty).
using TagSegmentList = std::array<QString, kTagCount>;

// "|KOM|", "|KPOS|", ... "|X_ORDER_NO_QTV|" in stored order.
const QStringList& CustomerTags();
QString CustomerTagText(CustomerTag tag);

// Concatenates the segments; fourteen empty segments give the empty text.
QString JoinTagSegments(const TagSegmentList& segments);

// Null, empty or without "|KOM|": fourteen empty segments. Otherwise segment 1 is everything before
// "|KPOS|" (empty when it is missing); every other present tag starts a segment that runs to the
// next tag found after it, or to the end. A missing tag gives an empty segment.
TagSegmentList SplitTagSegments(const QString& text);

// A segment built from its tag and value, and the value after the tag of a segment.
QString MakeTagSegment(CustomerTag tag, const QString& value);
QString TagSegmentValue(const TagSegmentList& segments, CustomerTag tag);
