/*
 * Stores a note and seven fields in one text, as note "||" f1 "|" … "|" f7 "||", and splits it
 * back. Encoding replaces "|" where it would confuse decoding, and it writes the sanitized values
 * back into the caller's struct. Decoding finds the first "||" for the note's end, then reads the
 * fields at single "|" separators.
 */
#include "store/UnsealedNotes.h"

namespace {
const QString kFieldEnd = QStringLiteral("|");
const QString kNoteEnd = QStringLiteral("||");
} // namespace

QString SanitizeUnsealedField(const QString& text) {
    QString result = text;
    result.replace(u'|', u'/');
    return result;
}

QString SanitizeUnsealedNote(const QString& text) {
    // A note ending in "|" would join the following "||" into "|||", and decoding would end the
    // note one character early.
    if (!text.contains(kNoteEnd) && !text.endsWith(u'|'))
        return text;
    QString result = text;
    result.replace(u'|', u'/');
    return result;
}

QString EncodeUnsealedNotes(UnsealedNotes& notes) {
    notes.note = SanitizeUnsealedNote(notes.note);
    QString out = notes.note + kNoteEnd;
    for (int i = 0; i < kUnsealedFieldCount; ++i) {
        QString& field = notes.fields[static_cast<size_t>(i)];
        field = SanitizeUnsealedField(field);
        // Each empty field is stored as one space, and notes receives that space too.
        if (field.isEmpty())
            field = QStringLiteral(" ");
        out += field;
        // The last field is closed with "||" instead of "|".
        out += i + 1 < kUnsealedFieldCount ? kFieldEnd : kNoteEnd;
    }
    return out;
}

UnsealedNotes DecodeUnsealedNotes(const QString& text) {
    UnsealedNotes result;
    const int noteEnd = text.indexOf(kNoteEnd);
    if (noteEnd < 0) {
        result.note = text;
        result.fields.fill(QStringLiteral("?"));
        return result;
    }
    result.note = text.left(noteEnd);
    int start = noteEnd + kNoteEnd.size();
    // Example with "pozn||a|b||": the note is "pozn", the fields are "a", "b" and one empty field
    // between the closing pipes. The fourth field reads the empty rest of the text, and the loop
    // stops there, leaving the remaining fields default-empty.
    for (QString& field : result.fields) {
        if (start > text.size())
            break;
        const int end = text.indexOf(u'|', start);
        if (end < 0) {
            field = text.mid(start);
            // Moving start past the end makes the next field stop the loop.
            start = text.size() + 1;
        } else {
            field = text.mid(start, end - start);
            start = end + 1;
        }
    }
    return result;
}
