#pragma once

#include <QLocale>
#include <QString>

// What the activity check of a save found for one source.
struct ToleranceFinding {
    bool exceeds = false;
    // The difference in per cent, "#0.00"; with more decimals where two would not show that it
    // exceeds the tolerance (10,001 against 10).
    QString differenceText;
};

// Whether a measured activity differs from the nominal one by more than the tolerance (per cent;
// 0 or less, or no number, is 10). Decided on the numbers as written, without rounding, so a
// difference of exactly the tolerance (1 against 1,1) passes. Texts are read by ParseDecimal's
// rules; a number that a single cannot hold counts as 0. The nominal activity must be above 0.
ToleranceFinding CompareWithTolerance(const QString& measured, const QString& nominal,
                                      const QString& tolerance, const QLocale& locale = QLocale());
