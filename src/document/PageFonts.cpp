/*
 * Maps the font names that documents ask for onto installed faces and builds the QFonts drawn with
 * them. ResolveFamily sends the three listed families and their CE names to Liberation faces,
 * "Symbol" to the face that holds U+2300, and passes any other name through. That face is looked
 * up once and cached. MakeFont resolves the name and then fixes the rendering settings.
 */
#include "document/PageFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QStringList>

namespace {

bool HasDiameter(const QString& family) {
    // A family counts only when Qt hands back that same family (case-insensitive) and its glyphs
    // include kDiameter. A face substituted under the name would fail the first test.
    QFont font(family);
    if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0)
        return false; // not installed: fontconfig substituted another face
    return QRawFont::fromFont(font).supportsCharacter(char32_t(PageFonts::kDiameter));
}

QString FindDiameterFamily() {
    const QStringList preferred = {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono"),
                                   QStringLiteral("FreeSans"), QStringLiteral("Noto Sans Symbols")};
    for (const QString& family : preferred)
        if (HasDiameter(family))
            return family;
    // This is the fallback scan over every family, in database order. Each one costs a font
    // lookup, which is why DiameterFamily caches the result.
    const QStringList all = QFontDatabase::families();
    for (const QString& family : all)
        if (HasDiameter(family))
            return family;
    return {};
}

} // namespace

QString PageFonts::ResolveFamily(const QString& name) {
    const QString key = name.trimmed().toLower();
    if (key == QLatin1String("arial") || key == QLatin1String("arial ce"))
        return QStringLiteral("Liberation Sans");
    if (key == QLatin1String("courier new") || key == QLatin1String("courier new ce"))
        return QStringLiteral("Liberation Mono");
    if (key == QLatin1String("times new roman") || key == QLatin1String("times new roman ce"))
        return QStringLiteral("Liberation Serif");
    if (IsSymbolFont(name)) {
        const QString family = DiameterFamily();
        return family.isEmpty() ? QStringLiteral("Liberation Sans") : family;
    }
    return name;
}

bool PageFonts::IsSymbolFont(const QString& name) {
    return name.trimmed().compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
}

QString PageFonts::DiameterFamily() {
    // Searched on the first call only. An empty result is cached too, so a face installed later is
    // not found while the process runs.
    static const QString family = FindDiameterFamily();
    return family;
}

QString PageFonts::MapSymbolText(const QString& text) {
    QString shown = text;
    // Only this one code point is translated; the rest of the Symbol text is drawn unchanged with
    // the substitute face.
    shown.replace(QChar(kSymbolDiameter), QChar(kDiameter));
    return shown;
}

QFont PageFonts::MakeFont(const QString& name, bool bold, bool italic) {
    QFont font(ResolveFamily(name));
    font.setBold(bold);
    font.setItalic(italic);
    // Device-independent glyph advances, as the printer measures them; no pair kerning.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}
