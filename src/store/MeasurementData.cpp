/*
 * Converts the measurement grid to and from its stored text, in which a TAB follows each cell, row
 * after row. A sealed text may end with a one-row or two-row layout mark, and an unsealed text
 * starts with a 9-character unit header. Encoding also writes the normalised cell text back into
 * the grid, so the grid shows exactly what was stored. Decoding fills the cells and then numbers
 * the sources in column 0 from the stored count, guessing the layout when the text carries no
 * mark.
 */
#include "store/MeasurementData.h"

#include "store/MeasurementLayout.h"

#include <optional>

namespace {

constexpr QChar kTab = u'\t';
constexpr int kHeaderLength = 9;

// Four unit lists indexed by selection; a stored position is an index within one list.
const std::array<QStringList, 4>& UnitLists() {
    static const std::array<QStringList, 4> lists{
        QStringList{QStringLiteral("kBq"), QStringLiteral("MBq"), QStringLiteral("GBq")},
        QStringList{QStringLiteral("uCi"), QStringLiteral("mCi"), QStringLiteral("Ci")},
        QStringList{QStringLiteral("mCi/ml"), QStringLiteral("Bq/ml"), QStringLiteral("kBq/ml"),
                    QStringLiteral("mCi/g"), QStringLiteral("Bq/g"), QStringLiteral("kBq/g")},
        QStringList{QStringLiteral("ml"), QStringLiteral("g")},
    };
    return lists;
}

// For example, selection 3 accepts only positions 0 and 1.
bool IsValidPosition(int selection, int position) {
    return selection >= 0 && selection < 4 && position >= 0 &&
           position < UnitLists()[static_cast<size_t>(selection)].size();
}

// Appends the cells of rows 1..rowCount, making the grid show exactly what is written.
void AppendRows(MeasurementGrid& grid, int rowCount, QString& out) {
    for (int row = 1; row <= rowCount; ++row) {
        for (int column = 1; column <= MeasurementGrid::kStoredColumns; ++column) {
            QString text = grid.cell(row, column);
            // Only a TAB breaks the layout; other characters read back as they are.
            if (text.contains(kTab))
                text.replace(kTab, u' ');
            // An empty cell is stored as a single space, so no cell is ever stored empty.
            if (text.isEmpty())
                text = QStringLiteral(" ");
            grid.setCell(row, column, text);
            out += text;
            out += kTab;
        }
    }
}

// Reads the unit header "nnnnnnnn|"; returns the length to skip (0 without a header).
int ReadUnitHeader(const QString& text, UnsealedColumnUnits& units) {
    // A header is present only when the first '|' is at index 8, which also guarantees the 8
    // digits before it exist. "02000100|" sets the units to 2, 0, 1 and 0. A pair that is not two
    // digits, or names an invalid position, leaves that unit unchanged, yet the header is still
    // skipped.
    if (text.indexOf(u'|') != kHeaderLength - 1)
        return 0;
    for (int selection = 0; selection < 4; ++selection) {
        const QChar high = text.at(2 * selection);
        const QChar low = text.at(2 * selection + 1);
        if (!high.isDigit() || !low.isDigit())
            continue;
        const int position = high.digitValue() * 10 + low.digitValue();
        if (IsValidPosition(selection, position))
            units[selection] = position;
    }
    return kHeaderLength;
}

} // namespace

const QStringList& UnsealedUnitList(int selection) {
    static const QStringList none;
    // A selection outside 0 to 3 gets a shared empty list.
    if (selection < 0 || selection >= 4)
        return none;
    return UnitLists()[static_cast<size_t>(selection)];
}

QString UnsealedUnitText(int selection, int position) {
    if (!IsValidPosition(selection, position))
        return QString();
    return UnitLists()[static_cast<size_t>(selection)].at(position);
}

// Skips leading spaces, takes an optional sign, then reads digits up to the first non-digit: "
// 12abc" gives 12, "-3" gives -3 and "" gives 0.
int ParseCountText(const QString& countText) {
    int i = 0;
    const int length = countText.size();
    while (i < length && countText.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < length && (countText.at(i) == u'-' || countText.at(i) == u'+')) {
        negative = countText.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < length && countText.at(i) >= u'0' && countText.at(i) <= u'9'; ++i) {
        // Digits stop counting once the value reaches 10^9, so it never overflows. "12345678901"
        // gives 1234567890, and the eleventh digit is ignored.
        if (value < 1000000000)
            value = value * 10 + (countText.at(i).unicode() - u'0');
    }
    return static_cast<int>(negative ? -value : value);
}

bool IsUnmarkedSerial(const QString& serial) {
    // The comparison is made in upper case, so "nomark" also matches, as does the Czech word
    // written with or without its diacritic.
    const QString upper = serial.toUpper();
    return upper == QStringLiteral("NEZNAČEN") || upper == QLatin1String("NOMARK") ||
           upper == QLatin1String("NEZNACEN");
}

bool IsUnmarkedBatch(const MeasurementGrid& grid, int count) {
    // An unmarked batch needs more than one source, an unmarked serial in the first cell, and
    // blank cells in column 1 of rows 2 and 3.
    return count > 1 && IsUnmarkedSerial(grid.cell(1, 1)) && grid.IsBlankCell(2, 1) && grid.IsBlankCell(3, 1);
}

int CountSourcesToStore(const MeasurementGrid& grid, SourceKind kind, const QString& countText) {
    // The count is capped at kMaxStoredSources, a negative count gives 0, and a sealed unmarked
    // batch is stored as a single source.
    int n = qMin(ParseCountText(countText), kMaxStoredSources);
    if (kind == SourceKind::Sealed && IsUnmarkedBatch(grid, n))
        n = 1;
    return qMax(n, 0);
}

QString SanitizeCellText(const QString& text) {
    QString result = text;
    for (QChar& ch : result) {
        if (ch == kTab || ch == u'\r' || ch == u'\n')
            ch = u' ';
    }
    return result;
}

namespace {

// A sealed text stores 2n rows, enough for either layout, and carries a layout mark only when
// twoRow is given. An unsealed text stores n rows after its header, where units {1, 2, 0, 1} give
// "01020001|" and an invalid position is written as "00".
QString Encode(MeasurementGrid& grid, SourceKind kind, const QString& countText,
               const UnsealedColumnUnits& units, std::optional<bool> twoRow) {
    const int n = CountSourcesToStore(grid, kind, countText);
    QString out;
    if (n <= 0)
        return out;
    if (kind == SourceKind::Sealed) {
        out.reserve(2 * n * MeasurementGrid::kStoredColumns * 4);
        AppendRows(grid, 2 * n, out);
        if (twoRow)
            out += *twoRow ? kTwoRowMark : kOneRowMark;
        return out;
    }
    out.reserve(kHeaderLength + n * MeasurementGrid::kStoredColumns * 6);
    for (int selection = 0; selection < 4; ++selection) {
        const int position = IsValidPosition(selection, units[selection]) ? units[selection] : 0;
        out += QString::number(position).rightJustified(2, u'0');
    }
    out += u'|';
    AppendRows(grid, n, out);
    return out;
}

} // namespace

QString EncodeMeasurementData(MeasurementGrid& grid, SourceKind kind, const QString& countText,
                              const UnsealedColumnUnits& units) {
    // Without twoRow no mark is written, so decoding guesses the layout.
    return Encode(grid, kind, countText, units, std::nullopt);
}

QString EncodeMeasurementData(MeasurementGrid& grid, SourceKind kind, const QString& countText,
                              const UnsealedColumnUnits& units, bool twoRow) {
    return Encode(grid, kind, countText, units, twoRow);
}

void DecodeMeasurementData(const QString& text, SourceKind kind, int storedCount, MeasurementGrid& grid,
                           bool& twoRow, UnsealedColumnUnits& units) {
    grid.ClearOrdinals(1, 2 * kMaxStoredSources);

    int start = 0;
    if (kind == SourceKind::Unsealed)
        start = ReadUnitHeader(text, units);

    // Each TAB ends a cell; characters after the last TAB are dropped (a sealed text's layout mark).
    std::optional<bool> marked;
    // The mark counts only when exactly one character follows the last TAB and that character is
    // one of the two marks.
    if (kind == SourceKind::Sealed && !text.isEmpty() && text.lastIndexOf(kTab) == text.size() - 2) {
        if (text.back() == kOneRowMark)
            marked = false;
        else if (text.back() == kTwoRowMark)
            marked = true;
    }
    int row = 1;
    int column = 1;
    // Cells fill row by row, kStoredColumns to a row, beginning after any header and stopping
    // after kLastDataRow.
    for (int tab = text.indexOf(kTab, start); tab >= 0 && row <= MeasurementGrid::kLastDataRow;
         tab = text.indexOf(kTab, start)) {
        grid.setCell(row, column, text.mid(start, tab - start));
        start = tab + 1;
        if (++column > MeasurementGrid::kStoredColumns) {
            column = 1;
            ++row;
        }
    }

    const int c = storedCount;
    if (c < 1)
        return;
    if (kind == SourceKind::Sealed) {
        // A stored mark decides the layout; only without one is it guessed.
        twoRow = marked ? *marked : GuessTwoRowLayout(grid, c);
        // A count above kMaxStoredSources numbers only row 1, as "1".
        if (c > kMaxStoredSources) {
            grid.setCell(1, 0, QStringLiteral("1"));
            return;
        }
        for (int k = 1; k <= c; ++k)
            grid.setCell(twoRow ? 2 * k - 1 : k, 0, QString::number(k));
        return;
    }
    if (c > kMaxStoredSources) {
        grid.setCell(1, 0, QStringLiteral("1"));
        return;
    }
    for (int k = 1; k <= c; ++k)
        grid.setCell(k, 0, QString::number(k));
}

// The one-row layout fits when rows n+1 to 2n are blank. The two-row layout fits when every even
// row up to 2n is blank outside columns 5 and 6. For n = 2 that checks rows 3 and 4 against rows 2
// and 4.
bool GuessTwoRowLayout(const MeasurementGrid& grid, int count) {
    const int n = qBound(0, count, kMaxStoredSources);
    const auto blankRow = [&grid](int row, bool leakTestAllowed) {
        for (int column = 1; column <= MeasurementGrid::kStoredColumns; ++column) {
            if (leakTestAllowed && (column == 5 || column == 6))
                continue;
            if (!grid.IsBlankCell(row, column))
                return false;
        }
        return true;
    };
    bool oneRowFits = true;
    for (int row = n + 1; row <= 2 * n && oneRowFits; ++row)
        oneRowFits = blankRow(row, false);
    bool twoRowFits = true;
    for (int row = 2; row <= 2 * n && twoRowFits; row += 2)
        twoRowFits = blankRow(row, true);
    // When both layouts fit, or neither does, column 2 decides: row 1 not a single space while row
    // 2 is one means two-row.
    if (oneRowFits != twoRowFits)
        return twoRowFits;
    return grid.cell(1, 2) != QLatin1String(" ") && grid.cell(2, 2) == QLatin1String(" ");
}

// Cells are counted from 1 at the start of the text, so an unsealed header is part of cell 1. A
// text with too few TABs gives a null string, and text after the last TAB, such as a layout mark,
// is never a cell.
QString StoredCellText(const QString& text, int n) {
    if (n < 1)
        return QString();
    int start = 0;
    for (int cell = 1;; ++cell) {
        const int tab = text.indexOf(kTab, start);
        if (tab < 0)
            return QString();
        if (cell == n)
            return text.mid(start, tab - start);
        start = tab + 1;
    }
}

QString StoredReferenceDate(const QString& text, SourceKind kind) {
    return StoredCellText(text, kind == SourceKind::Sealed ? 4 : 6);
}
