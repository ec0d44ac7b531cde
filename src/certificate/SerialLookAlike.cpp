#include "certificate/SerialLookAlike.h"

#include <QStringList>

namespace SerialLookAlike {

namespace {

struct LookAlike {
    char16_t character;
    char16_t plain;
};

// Characters a keyboard layout, a word processor or a pasted text slips into a serial number.
constexpr LookAlike kLookAlikes[] = {
    // Hyphens, dashes and minus signs
    {u'\u2010', u'-'},
    {u'\u2011', u'-'},
    {u'\u2012', u'-'},
    {u'\u2013', u'-'},
    {u'\u2014', u'-'},
    {u'\u2015', u'-'},
    {u'\u2043', u'-'},
    {u'\u2212', u'-'},
    {u'\uFE58', u'-'},
    {u'\uFE63', u'-'},
    // Cyrillic capitals
    {u'\u0405', u'S'},
    {u'\u0406', u'I'},
    {u'\u0408', u'J'},
    {u'\u0410', u'A'},
    {u'\u0412', u'B'},
    {u'\u0415', u'E'},
    {u'\u041A', u'K'},
    {u'\u041C', u'M'},
    {u'\u041D', u'H'},
    {u'\u041E', u'O'},
    {u'\u0420', u'P'},
    {u'\u0421', u'C'},
    {u'\u0422', u'T'},
    {u'\u0423', u'Y'},
    {u'\u0425', u'X'},
    // Cyrillic small letters
    {u'\u0430', u'a'},
    {u'\u0435', u'e'},
    {u'\u043E', u'o'},
    {u'\u0440', u'p'},
    {u'\u0441', u'c'},
    {u'\u0443', u'y'},
    {u'\u0445', u'x'},
    {u'\u0455', u's'},
    {u'\u0456', u'i'},
    {u'\u0458', u'j'},
    {u'\u04BB', u'h'},
    {u'\u0501', u'd'},
    // Greek capitals and small letters
    {u'\u0391', u'A'},
    {u'\u0392', u'B'},
    {u'\u0395', u'E'},
    {u'\u0396', u'Z'},
    {u'\u0397', u'H'},
    {u'\u0399', u'I'},
    {u'\u039A', u'K'},
    {u'\u039C', u'M'},
    {u'\u039D', u'N'},
    {u'\u039F', u'O'},
    {u'\u03A1', u'P'},
    {u'\u03A4', u'T'},
    {u'\u03A5', u'Y'},
    {u'\u03A7', u'X'},
    {u'\u03BF', u'o'},
    {u'\u03BD', u'v'},
};

// The plain character a look-alike stands for; the character itself otherwise.
QChar PlainOf(QChar c) {
    // Full-width forms of ASCII ("－", "Ａ", "１")
    if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
        return QChar(c.unicode() - 0xFEE0);
    for (const LookAlike& l : kLookAlikes) {
        if (c.unicode() == l.character)
            return QChar(l.plain);
    }
    return c;
}

} // namespace

QString Plain(const QString& serial) {
    QString plain = serial;
    for (QChar& c : plain)
        c = PlainOf(c);
    return plain;
}

QString Describe(const QString& serial) {
    QStringList found;
    for (const QChar c : serial) {
        if (PlainOf(c) == c)
            continue;
        const QString entry = QString(c) + QStringLiteral(" (U+") +
                              QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0') + u')';
        if (!found.contains(entry))
            found << entry;
    }
    return found.join(QStringLiteral(", "));
}

} // namespace SerialLookAlike
