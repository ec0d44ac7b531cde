#pragma once

#include <QString>

#include <array>

constexpr int kUnsealedFieldCount = 7;
// The seven descriptive fields of unsealed material, in stored order: inner container, physical
// form, chemical form, mass concentration, radiochemical purity, physical properties, chemical impurities.
using UnsealedFields = std::array<QString, kUnsealedFieldCount>;

// The note and the seven fields kept in P_Notes of an unsealed-material certificate.
struct UnsealedNotes {
    QString note;
    UnsealedFields fields;
    bool operator==(const UnsealedNotes& other) const = default;
};

// A "|" inside a field would end it on reading: typed or imported field text gets "|" replaced by "/".
QString SanitizeUnsealedField(const QString& text);
// A note that holds "||" or ends with "|" would be cut short on reading: then each "|" in it
// becomes "/". Any other note, single "|" included, is kept as it is.
QString SanitizeUnsealedNote(const QString& text);

// note "||" f1 "|" ... "|" f7 "||". The note and fields are sanitized and empty fields become " ";
// notes is updated to exactly what is stored.
QString EncodeUnsealedNotes(UnsealedNotes& notes);

// Splits at the first "||". Without one, the whole text is the note and every field is "?".
// A field without a closing "|" runs to the end of the text; fields missing after it are empty.
UnsealedNotes DecodeUnsealedNotes(const QString& text);
