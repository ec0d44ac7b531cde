// libFuzzer target for the stored text layouts: P_Data (both kinds), the customer tag segments and
// the notes of unsealed material are decoded, encoded again and decoded once more.
#include "store/MeasurementData.h"
#include "store/MeasurementGrid.h"
#include "store/TagSegments.h"
#include "store/UnsealedNotes.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte chooses the stored source count, the rest is the stored text.
    const int storedCount = data[0] % 64;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    for (const SourceKind kind : {SourceKind::Sealed, SourceKind::Unsealed}) {
        MeasurementGrid grid;
        bool twoRow = false;
        UnsealedColumnUnits units;
        DecodeMeasurementData(text, kind, storedCount, grid, twoRow, units);
        const QString encoded = EncodeMeasurementData(grid, kind, QString::number(storedCount), units);
        MeasurementGrid again;
        DecodeMeasurementData(encoded, kind, storedCount, again, twoRow, units);
        StoredReferenceDate(text, kind);
        StoredCellText(text, storedCount);
    }

    const TagSegmentList segments = SplitTagSegments(text);
    SplitTagSegments(JoinTagSegments(segments));

    UnsealedNotes notes = DecodeUnsealedNotes(text);
    DecodeUnsealedNotes(EncodeUnsealedNotes(notes));
    return 0;
}
