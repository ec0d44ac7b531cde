#pragma once

#include <QString>
#include <memory>
#include <utility>
#include <vector>

// Text comparison as the certificate database has always behaved: letter case is ignored, Czech
// letters included (Č = č), and texts sort in Czech alphabetical order (ch after h, letters with
// a háček after their base letter, other accents only breaking ties).
namespace CzechText {

// Name of the collation registered on every connection.
inline constexpr const char* kCollation = "CZECH";
// Name of the SQL function jetlike(pattern, text) registered on every connection.
inline constexpr const char* kLikeFunction = "jetlike";

// <0, 0, >0 like strcmp; 0 exactly when the texts differ in letter case only.
int Compare(const QString& a, const QString& b);
int CompareUtf8(const char* a, int lengthA, const char* b, int lengthB);

// Like with the old engine's wildcards: * any run, ? one character, # one digit, [abc], [a-z],
// [!abc]; letter case ignored.
bool Like(const QString& text, const QString& pattern);
bool LikeUtf8(const char* text, int textLength, const char* pattern, int patternLength);

// One element of a Like pattern with the old engine's wildcards.
struct LikePart {
    enum Kind { Literal, AnyOne, AnyRun, Digit, Set } kind = Literal;
    char32_t ch = 0;                                   // Literal
    bool negate = false;                               // Set: [!...]
    std::vector<std::pair<char32_t, char32_t>> ranges; // Set: single characters as lo == hi
};
// The elements of a pattern given as code points, already in the letter case the caller compares
// in: runs of * are one AnyRun, an unclosed [ is an ordinary character.
std::vector<LikePart> ParseLike(const std::vector<char32_t>& codePoints);

// A Like pattern compiled once for matching many texts.
struct CompiledLike;
std::shared_ptr<const CompiledLike> CompileLike(const char* pattern, int patternLength);
bool MatchLike(const CompiledLike& pattern, const char* text, int textLength);

// The value with every wildcard character made literal, for a pattern that must match it as is.
QString LikeEscape(const QString& value);

} // namespace CzechText
