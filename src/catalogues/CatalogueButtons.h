#pragma once

#include <QString>

// Enabled states of a catalogue window's command buttons, and the state of its entry.
struct CatalogueButtons {
    bool newEnabled = false;
    bool saveEnabled = false;
    bool changeEnabled = false;
    bool deleteEnabled = false;
    bool closeEnabled = false;

    bool operator==(const CatalogueButtons&) const = default;
};

// Browsing, a new entry pending, or a change pending.
enum class CatalogueMode { Browse, New, Edit };

// One line of a catalogue list and the stored record it stands for.
struct CatalogueLine {
    QString text;
    qint64 rowId = 0;
};

// The message both catalogue windows show when the source types database fails them.
inline const QString kCatalogueDatabaseFailure =
    QStringLiteral("Chyba při práci s databází TYPE_of_SOURCE.MDB.");
