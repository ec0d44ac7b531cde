#pragma once

#include <QFont>
#include <QString>

// Maps the font names the documents ask for onto the faces installed here.
class PageFonts {
public:
    // The diameter sign of the "Symbol" font (character code 198) and its Unicode form.
    static constexpr char16_t kSymbolDiameter = 198;
    static constexpr char16_t kDiameter = 0x2300;

    // "Arial"/"Arial CE" -> Liberation Sans, "Courier New" -> Liberation Mono,
    // "Times New Roman" -> Liberation Serif, "Symbol" -> a face holding the diameter sign.
    static QString ResolveFamily(const QString& name);
    static bool IsSymbolFont(const QString& name);
    // The first installed face that has U+2300; empty when none has it.
    static QString DiameterFamily();
    // Text of the "Symbol" font as it is drawn with the substitute face.
    static QString MapSymbolText(const QString& text);
    // Font of the given name and style; the size is set by the caller for its device.
    static QFont MakeFont(const QString& name, bool bold, bool italic);
};
