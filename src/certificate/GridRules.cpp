/*
 * Implements the grid's count-driven and editing rules as free functions that change a
 * MeasurementGrid in place. In the one-row layout source k is row k. In the two-row layout source
 * k takes rows 2k-1 and 2k, with its ordinal on row 2k-1. RenumberSources, SetTwoRowLayout,
 * CopyDown and FillSerialNumbers all follow that mapping. RowsInUse, FilledRowsBeyond and
 * DescribeRows find and name rows left over after the count drops. The date helpers serve the cell
 * editor, and the scroll helpers the mouse wheel.
 */
#include "certificate/GridRules.h"

#include "certificate/CertificateBinding.h"
#include "store/MeasurementData.h"

#include <QRegularExpression>
#include <QStringList>

namespace GridRules {

namespace {

constexpr int kLastRow = MeasurementGrid::kLastDataRow;
constexpr int kLastColumn = MeasurementGrid::kColumns - 1;

void CopyCell(MeasurementGrid& grid, int fromRow, int toRow, int column) {
    // Targets past the last data row are dropped, and copying a row onto itself is skipped.
    if (toRow > kLastRow || fromRow == toRow)
        return;
    grid.setCell(toRow, column, grid.cell(fromRow, column));
}

// Columns 2 to 9 of one row, or the one column of a cell copy.
void CopyRowPart(MeasurementGrid& grid, int fromRow, int toRow, int firstColumn, int lastColumn) {
    for (int column = firstColumn; column <= lastColumn; ++column)
        CopyCell(grid, fromRow, toRow, column);
}

bool IsWholeNumber(const QString& text, qint64& value) {
    bool ok = false;
    // Fails for empty text, non-digits and values beyond 64 bits.
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

QString Number(int value) {
    return QString::number(value);
}

} // namespace

void RenumberSources(MeasurementGrid& grid, const QString& countText, bool twoRow) {
    static constexpr int kCommonColumns[] = {2, 5, 7};
    // In the two-row layout, row 2 is the first source's second line and keeps its content; in the
    // one-row layout it is source 2 and is cleared.
    const int firstCleared = twoRow ? 3 : 2;
    for (int row = firstCleared; row <= kNumberedRows; ++row) {
        grid.setCell(row, 0, QString());
        for (int column : kCommonColumns)
            grid.setCell(row, column, QString());
    }

    int n = ParseCountText(countText);
    // For example, "250" in the two-row layout exceeds 200, so only source 1 is numbered.
    if (n > (twoRow ? kMaxTwoRowCount : kMaxOneRowCount))
        n = 1;
    for (int k = 1; k <= n; ++k) {
        const int row = twoRow ? 2 * k - 1 : k;
        grid.setCell(row, 0, Number(k));
        for (int column : kCommonColumns)
            CopyCell(grid, 1, row, column);
        if (twoRow)
            CopyCell(grid, 2, 2 * k, 5);
    }
}

int SetTwoRowLayout(MeasurementGrid& grid, bool twoRow, int count) {
    grid.ClearOrdinals(1, kNumberedRows);
    // Switching off, a source whose first row lies beyond the grid stays where it is; switching
    // on, rows move only when every source fits, since a partial move would overwrite rows that
    // have not moved yet.
    const int fitting = (kLastRow + 1) / 2;
    const int movable = twoRow ? (count <= fitting ? count : 0) : qMin(count, fitting);
    if (!twoRow) {
        // Every source is numbered, including those that do not move.
        for (int k = 1; k <= count; ++k)
            grid.setCell(k, 0, Number(k));
        // Ascending order matters: target g is below its source row 2g-1, and row 2g-1 becomes a
        // target only at a later g, after it has been read. For count 3: row 2 takes row 3, then
        // row 3 takes row 5.
        for (int g = 2; g <= movable; ++g) {
            for (int column = 1; column <= kLastColumn; ++column) {
                grid.setCell(g, column, grid.cell(2 * g - 1, column));
                grid.setCell(2 * g - 1, column, QString());
            }
        }
        // The second lines left below the last source would come back as stale sources when
        // the count grows.
        if (movable == count)
            for (int row = count + 1; row <= 2 * count; ++row)
                for (int column = 1; column <= kLastColumn; ++column)
                    grid.setCell(row, column, QString());
        return 1;
    }
    for (int k = 1; k <= count; ++k)
        grid.setCell(2 * k - 1, 0, Number(k));
    // Descending order: target 2g-1 is the source row of a larger g, which has already moved by
    // then.
    for (int g = movable; g >= 2; --g) {
        for (int column = 1; column <= kLastColumn; ++column) {
            grid.setCell(2 * g - 1, column, grid.cell(g, column));
            grid.setCell(g, column, QString());
        }
    }
    // Second lines start blank, also those that held rows below the last source.
    for (int k = 1; k <= movable; ++k)
        for (int column = 1; column <= kLastColumn; ++column)
            grid.setCell(2 * k, column, QString());
    // The returned value is the number of short beeps.
    return 2;
}

QString FormatSerialNumber(qint64 value, const QString& pattern) {
    // Only the first run of '0' and '#' is replaced; later placeholders stay as literal text.
    const int first = [&] {
        for (int i = 0; i < pattern.size(); ++i) {
            if (pattern.at(i) == u'0' || pattern.at(i) == u'#')
                return i;
        }
        return -1;
    }();
    // A pattern without placeholders is returned as is, so every row gets the same text.
    if (first < 0)
        return pattern;
    int last = first;
    while (last + 1 < pattern.size() && (pattern.at(last + 1) == u'0' || pattern.at(last + 1) == u'#'))
        ++last;
    const QString placeholders = pattern.mid(first, last - first + 1);
    const int minimumDigits = int(placeholders.count(u'0'));
    QString digits = QString::number(value < 0 ? -value : value);
    // With only '#' placeholders, zero prints no digits: "A##" gives "A" for 0.
    if (digits == QLatin1String("0") && minimumDigits == 0)
        digits.clear();
    // Padding never truncates: 1234 with "00" stays "1234". A negative value gets its sign before
    // the padding: -5 with "000" gives "-005".
    digits = digits.rightJustified(minimumDigits, u'0');
    if (value < 0)
        digits.prepend(u'-');
    return pattern.left(first) + digits + pattern.mid(last + 1);
}

void FillSerialNumbers(MeasurementGrid& grid, int startRow, const QString& pattern, int count, bool twoRow) {
    if (pattern.isEmpty() || startRow < 1 || startRow > kLastRow)
        return;
    qint64 serial = 0;
    // For example, start cell "12", pattern "A-000" and count 3 in the one-row layout give A-012,
    // A-013, A-014.
    if (!IsWholeNumber(grid.cell(startRow, 1), serial))
        serial = 0;
    grid.setCell(startRow, 1, FormatSerialNumber(serial, pattern));
    const int step = twoRow ? 2 : 1;
    // Computed in 64 bits so that 2 x count cannot overflow, and capped at the last data row.
    const int lastRow = qMin(twoRow ? 2 * qint64(count) : qint64(count), qint64(kLastRow));
    for (int row = startRow + step; row <= lastRow; row += step)
        grid.setCell(row, 1, FormatSerialNumber(++serial, pattern));
}

void ApplySerialPrefix(MeasurementGrid& grid, const QString& prefix) {
    for (int row = 1; row <= kLastRow; ++row) {
        // Every data row is affected, whatever the count, and each call adds the text again.
        if (!grid.IsBlankCell(row, 1))
            grid.setCell(row, 1, prefix + grid.cell(row, 1));
    }
}

void ApplySerialSuffix(MeasurementGrid& grid, const QString& suffix) {
    for (int row = 1; row <= kLastRow; ++row) {
        if (!grid.IsBlankCell(row, 1))
            grid.setCell(row, 1, grid.cell(row, 1) + suffix);
    }
}

void CopyDown(MeasurementGrid& grid, CopyChoice choice, int row, int column, int count, bool twoRow) {
    int firstColumn = 2;
    int lastColumn = kLastColumn;
    if (choice == CopyChoice::Cell) {
        // A cell copy is limited to columns 2 and up, so serials and ordinals are never copied.
        if (column < 2 || column > kLastColumn)
            return;
        firstColumn = lastColumn = column;
    }
    // FirstRow ignores the row argument.
    const int sourceRow = choice == CopyChoice::FirstRow ? 1 : row;
    if (sourceRow < 1 || sourceRow > kLastRow)
        return;
    // In the two-row layout, targets run up to 2n; CopyCell drops those past the last data row.
    const int n = qMin(count, kLastRow);
    if (!twoRow) {
        for (int target = sourceRow + 1; target <= n; ++target)
            CopyRowPart(grid, sourceRow, target, firstColumn, lastColumn);
        return;
    }
    // Each later source gets both lines: its first line from sourceRow and its second from
    // sourceRow + 1.
    for (int target = sourceRow + 2; target <= 2 * n; target += 2) {
        CopyRowPart(grid, sourceRow, target, firstColumn, lastColumn);
        CopyRowPart(grid, sourceRow + 1, target + 1, firstColumn, lastColumn);
    }
}

int RowsInUse(SourceKind kind, const QString& countText, bool twoRow) {
    // A negative parse result counts as no sources; 64 bits keep 2 x count from overflowing.
    const qint64 count = qMax(0, ParseCountText(countText));
    // Unsealed material ignores the two-row layout.
    const qint64 rows = kind == SourceKind::Sealed && twoRow ? 2 * count : count;
    return int(qMin<qint64>(rows, MeasurementGrid::kLastDataRow));
}

QList<int> FilledRowsBeyond(const MeasurementGrid& grid, SourceKind kind, const QString& countText,
                            bool twoRow) {
    QList<int> rows;
    for (int row = RowsInUse(kind, countText, twoRow) + 1; row <= MeasurementGrid::kLastDataRow; ++row) {
        for (int column = 1; column <= MeasurementGrid::kStoredColumns; ++column) {
            if (!grid.IsBlankCell(row, column)) {
                rows.append(row);
                // Stops at the first filled cell, so each row is listed once, in ascending order.
                // Column 0 is not looked at.
                break;
            }
        }
    }
    return rows;
}

QString DescribeRows(const MeasurementGrid& grid, const QList<int>& rows) {
    constexpr int kNamed = 10;
    QStringList named;
    for (int i = 0; i < rows.size() && i < kNamed; ++i) {
        const int row = rows.at(i);
        named.append(grid.IsBlankCell(row, 1) ? QString::number(row)
                                              : QStringLiteral("%1 (%2)").arg(row).arg(grid.cell(row, 1)));
    }
    if (rows.size() > kNamed)
        named.append(QStringLiteral("…"));
    return named.join(QLatin1String(", "));
}

bool IsDateColumn(SourceKind kind, int column) {
    if (kind == SourceKind::Sealed)
        return column == 4 || column == 6 || column == 8 || column == 9;
    return column == 6 || column == 8 || column == 9;
}

QString ProposedCellText(const MeasurementGrid& grid, int row, int column, bool dateColumn) {
    QString text = grid.cell(row, column);
    // The cell above only has to be non-empty, which is a looser test than IsBlank for the cell
    // itself.
    if (MeasurementGrid::IsBlank(text) && row > 1 && !grid.cell(row - 1, column).isEmpty())
        text = grid.cell(row - 1, column);
    if (dateColumn) {
        if (MeasurementGrid::IsBlank(text))
            return QStringLiteral("00.00.00");
        if (const auto date = CertificateBinding::ReadCertificateDate(text))
            return date->toString(QStringLiteral("dd.MM.yy"));
        // An unreadable text of 8 characters or fewer is returned unchanged.
        if (text.size() > 8)
            return text.right(8);
    }
    return text;
}

QString CompleteDateText(const QString& text) {
    static const QRegularExpression shortDate(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2})$"));
    QString plain = text;
    // "1_.2_.24" loses its underscores, becomes "1.2.24" and is completed to "01.02.24". A
    // four-digit year does not match the pattern and is returned unchanged.
    plain.remove(QLatin1Char('_'));
    plain = plain.trimmed();
    const QRegularExpressionMatch match = shortDate.match(plain);
    if (match.hasMatch()) {
        return match.captured(1).rightJustified(2, QLatin1Char('0')) + QLatin1Char('.') +
               match.captured(2).rightJustified(2, QLatin1Char('0')) + QLatin1Char('.') + match.captured(3);
    }
    // The date mask left as it opened on a blank cell and emptied: no date was typed.
    static const QRegularExpression emptyMask(QStringLiteral("^[._ ]+$"));
    // Requires an underscore, so a text of only dots or spaces is kept.
    if (text.contains(QLatin1Char('_')) && emptyMask.match(text).hasMatch())
        return QString();
    return text;
}

bool IsImpossibleDate(const QString& text) {
    static const QRegularExpression dateShape(
        QStringLiteral("^\\s*[\\d_]{1,2}\\.[\\d_]{1,2}\\.[\\d_]{2,4}\\s*$"));
    // A text without any digit is not flagged, which leaves an empty mask to CompleteDateText.
    // Otherwise the result is simply whether ReadCertificateDate fails.
    if (!dateShape.match(text).hasMatch() || !text.contains(QRegularExpression(QStringLiteral("\\d"))))
        return false;
    return !CertificateBinding::ReadCertificateDate(text).has_value();
}

int ScrollGridPageStep(int gridHeight, int captionHeight, int rowHeight, int topRow, int rowCount) {
    // Guards against division by zero and a zero row height.
    if (captionHeight <= 0 || rowHeight <= 0)
        return 0;
    const int p = gridHeight / captionHeight;
    if (p > rowCount)
        return 0;
    for (int d = p; d > 0; --d) {
        const bool exists = topRow + d <= rowCount - 1;
        // For grid 400, caption 20, row 20, top 1 and 501 rows: p is 20; d = 20 and 19 give
        // bottoms of 420 and 400, which are not below 400; d = 18 gives 380, so the step is 18.
        if (exists && captionHeight + d * rowHeight < gridHeight)
            return d;
    }
    return 0;
}

int ScrollGridPageTop(int topRow, int step, bool awayFromUser) {
    if (awayFromUser)
        return qMax(1, topRow - step);
    // The top row stays between row 1 and the last data row.
    return qMin(kLastRow, topRow + step);
}

} // namespace GridRules
