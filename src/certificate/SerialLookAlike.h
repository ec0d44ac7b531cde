#pragma once

#include <QString>

// Serial numbers that differ only by characters that look alike: hyphens and dashes, Cyrillic
// and Greek letters drawn like Latin ones, full-width forms. "SER‐ABC" (U+2010) and "SER-АBC"
// (Cyrillic А) look like "SER-ABC" but are other texts to every search.
namespace SerialLookAlike {

// The serial with each look-alike character replaced by the plain character it looks like.
QString Plain(const QString& serial);

// The look-alike characters of a serial, each once, with their code points:
// "‐ (U+2010), А (U+0410)". Empty when it has none.
QString Describe(const QString& serial);

} // namespace SerialLookAlike
