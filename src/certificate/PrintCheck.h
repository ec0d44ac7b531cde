#pragma once

#include <QString>
#include <QStringList>

// What the checks before printing found: a refusal (nothing may be printed; the grid cell behind
// it, if any, is shown pink) and warnings that are told before printing goes on.
struct PrintCheck {
    QString refusal;
    int row = 0; // 0: the refusal has no cell
    int column = 0;
    QStringList warnings;

    bool Refused() const { return !refusal.isEmpty(); }
    // The warnings as one question text, ending with "Chcete přesto pokračovat ?"; empty without any.
    QString WarningQuestion() const {
        if (warnings.isEmpty())
            return QString();
        return warnings.join(QStringLiteral("\n\n")) + QStringLiteral("\n\nChcete přesto pokračovat ?");
    }
};
