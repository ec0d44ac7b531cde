/*
 * Implements the CZECH collation and the jetlike matcher directly over UTF-8 bytes. Comparison
 * reads each text as primary weights taken from a table built once for the Basic Multilingual
 * Plane, with "ch" merged into one letter. When all weights tie, folded code points decide, so two
 * texts compare equal only when their folded code points are the same. Like patterns are folded,
 * parsed into LikePart tokens and matched against the folded text with single-star backtracking.
 * CompileLike lets a caller parse a pattern once and match it against many texts.
 */
#include "store/CzechText.h"

#include <QByteArray>
#include <QChar>
#include <array>
#include <memory>
#include <vector>

namespace {

constexpr char32_t kInvalid = 0x110000; // invalid UTF-8 bytes map above the Unicode range

// Decodes the next code point; invalid bytes are taken one by one.
char32_t NextCodePoint(const unsigned char*& p, const unsigned char* end) {
    // On a malformed lead byte, a sequence cut short by the end, or a bad continuation byte, only
    // the lead byte is consumed and returned as kInvalid + byte, so the following bytes are read
    // again on their own. Example: C3 A1 gives cp = 0x03, then (0x03 << 6) | 0x21 = 0xE1 (á), and
    // p moves two bytes.
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int extra = 0;
    char32_t cp = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        cp = b & 0x07;
    } else {
        return kInvalid + b;
    }
    if (end - p < extra)
        return kInvalid + b;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return kInvalid + b;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return cp;
}

// Case folding that never turns a non-ASCII character into an ASCII one (the Kelvin sign stays
// itself), so an ASCII text only ever equals ASCII texts.
char32_t Fold(char32_t c) {
    // ASCII folds by hand, A–Z only, and invalid-byte markers pass through. Other characters take
    // Qt's one-to-one case fold unless that fold lands in ASCII.
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= kInvalid)
        return c;
    const char32_t f = QChar::toCaseFolded(c);
    return f < 0x80 ? c : f;
}

// Primary weights: controls, then punctuation and symbols, digits, the Czech alphabet, other
// letters by code point.
constexpr quint32 kDigitBase = 0x200000;
constexpr quint32 kLetterBase = 0x300000;
constexpr quint32 kOtherBase = 0x400000;
// Weights are one more than the index in LetterWeight's order: 'c' sits at index 2, so +3. The
// empty slot at index 9 gives ch +10, between h (+9) and i (+11).
constexpr quint32 kWeightC = kLetterBase + 3;
constexpr quint32 kWeightCh = kLetterBase + 10;

// Returns 0 for a letter outside the order, so callers can test the result as a truth value. The
// letter must already be folded: 'C' returns 0. The 0 entry is ch's slot, which only WeightReader
// produces; the letter != 0 test keeps code point 0 out of it.
quint32 LetterWeight(char32_t letter) {
    // a b c č d e f g h ch i j k l m n o p q r ř s š t u v w x y z ž
    static const char32_t order[] = {U'a', U'b', U'c', U'č', U'd', U'e', U'f', U'g', U'h', 0,    U'i',
                                     U'j', U'k', U'l', U'm', U'n', U'o', U'p', U'q', U'r', U'ř', U's',
                                     U'š', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'ž'};
    for (quint32 i = 0; i < sizeof(order) / sizeof(order[0]); ++i) {
        if (order[i] == letter && letter != 0)
            return kLetterBase + i + 1;
    }
    return 0;
}

// Blanks, punctuation and symbols in the order the server's Czech collation (ICU, CLDR root order)
// gives them, so that a file and a server sort and compare texts that start with them alike: blanks,
// punctuation, general symbols, currency. A no-break space weighs as a space. Others follow these.
quint32 SymbolRank(char32_t c) {
    static const char32_t order[] = {
        0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x5F,   0x2D, 0x2013, 0x2014, 0x2C,   0x3B,
        0x3A,   0x21,   0xA1,   0x3F,   0xBF,   0x2E,   0x2026, 0xB7, 0x27,   0x2018, 0x2019, 0x201A,
        0x2039, 0x203A, 0x22,   0x201C, 0x201D, 0x201E, 0xAB,   0xBB, 0x28,   0x29,   0x5B,   0x5D,
        0x7B,   0x7D,   0xA7,   0xB6,   0x40,   0x2A,   0x2F,   0x5C, 0x26,   0x23,   0x25,   0x2030,
        0x2020, 0x2021, 0x2022, 0x60,   0xB4,   0x5E,   0xAF,   0xA8, 0xB8,   0xB0,   0xA9,   0xAE,
        0x2B,   0xB1,   0xF7,   0xD7,   0x3C,   0x3D,   0x2260, 0x3E, 0xAC,   0x7C,   0xA6,   0x7E,
        0x2212, 0x2264, 0x2265, 0xA4,   0xA2,   0x24,   0xA3,   0xA5, 0x20AC};
    // Ranks start at 1, so 0 means the character is unlisted; a no-break space is turned into a
    // space before the search.
    if (c == 0xA0)
        c = 0x20;
    for (quint32 i = 0; i < sizeof(order) / sizeof(order[0]); ++i) {
        if (order[i] == c)
            return i + 1;
    }
    return 0;
}

// Bands from low to high are controls (f + 1), listed symbols (0x100 + rank), other non-letters
// (0x1000 + f), decimal digits (kDigitBase + value, so a 7 from any script weighs as '7'), Czech
// letters, then other letters and markers (kOtherBase + f). The alphabet is tried before
// decomposition, so 'č' keeps its own slot (+4, after c), while 'á' decomposes to 'a' and weighs
// as it does (+1).
quint32 ComputeWeight(char32_t c) {
    const char32_t f = Fold(c);
    if (f >= kInvalid || (f >= 0xD800 && f <= 0xDFFF))
        return kOtherBase + f;
    if (const quint32 w = LetterWeight(f))
        return w;
    const QChar::Category cat = QChar::category(f);
    if (cat == QChar::Number_DecimalDigit)
        return kDigitBase + quint32(QChar::digitValue(f));
    if (QChar::isLetter(f)) {
        // Accented letters weigh as their base letter; the accent only breaks ties.
        char32_t base = f;
        // Follows the first component of up to three canonical decompositions, folding at each
        // step, so a letter with two accents still reaches its base; a non-canonical decomposition
        // stops the walk.
        for (int depth = 0; depth < 3; ++depth) {
            if (QChar::decompositionTag(base) != QChar::Canonical)
                break;
            const QString d = QChar::decomposition(base);
            if (d.isEmpty())
                break;
            base = Fold(d.at(0).unicode());
        }
        // A base letter outside the Czech alphabet gives no grouping: the accented letter keeps
        // kOtherBase + f of its own code point.
        if (base != f) {
            if (const quint32 w = LetterWeight(base))
                return w;
        }
        return kOtherBase + f;
    }
    if (const quint32 rank = SymbolRank(f))
        return 0x100 + rank;
    if (f < 0x20 || cat == QChar::Other_Control)
        return f + 1;
    return 0x1000 + f;
}

// Weights of the Basic Multilingual Plane, computed once.
const std::vector<quint32>& WeightTable() {
    // Built on first use inside a static initializer, which C++ runs once even when callers are
    // concurrent; it holds 65,536 weights.
    static const std::vector<quint32> table = [] {
        std::vector<quint32> t(0x10000);
        for (char32_t c = 0; c < 0x10000; ++c)
            t[c] = ComputeWeight(c);
        return t;
    }();
    return table;
}

quint32 Weight(char32_t c, const std::vector<quint32>& table) {
    return c < 0x10000 ? table[c] : ComputeWeight(c);
}

// Reads the primary weights of a text one by one, "ch" taken as one letter.
class WeightReader {
public:
    WeightReader(const char* text, int length, const std::vector<quint32>& table)
        : m_p(reinterpret_cast<const unsigned char*>(text)), m_end(m_p + (length > 0 ? length : 0)),
          m_table(table) {}
    bool AtEnd() const { return m_p >= m_end; }
    quint32 Next() {
        const quint32 w = Weight(NextCodePoint(m_p, m_end), m_table);
        // After c's weight, the next code point is peeked and consumed only if it folds to 'h', so
        // CH, Ch and cH each read as one letter. Example: "chata" against "hrad" compares
        // kWeightCh (+10) with h (+9), so chata sorts after hrad. A 'c' at the end stays c.
        if (w == kWeightC && m_p < m_end) {
            const unsigned char* peek = m_p;
            if (Fold(NextCodePoint(peek, m_end)) == U'h') {
                m_p = peek;
                return kWeightCh;
            }
        }
        return w;
    }

private:
    const unsigned char* m_p;
    const unsigned char* m_end;
    const std::vector<quint32>& m_table;
};

using CzechText::LikePart;

// Clears the buffer so that a reused one holds only this text. The byte count is an upper bound on
// the number of code points, and a negative length gives an empty result.
void FoldedCodePoints(const char* text, int length, std::vector<char32_t>& out) {
    out.clear();
    out.reserve(size_t(length > 0 ? length : 0));
    auto p = reinterpret_cast<const unsigned char*>(text);
    const auto end = p + (length > 0 ? length : 0);
    while (p < end)
        out.push_back(Fold(NextCodePoint(p, end)));
}

// Folding before parsing also folds set bounds: "[A-Z]" becomes the range a–z, which agrees with
// MatchLike folding the text the same way.
std::vector<LikePart> CompilePattern(const char* pattern, int length) {
    std::vector<char32_t> cps;
    FoldedCodePoints(pattern, length, cps);
    return CzechText::ParseLike(cps);
}

// Digit accepts only ASCII 0–9, unlike the collation's digits. A Set matches when membership
// differs from negate.
bool TokenMatches(const LikePart& t, char32_t c) {
    switch (t.kind) {
    case LikePart::Literal:
        return t.ch == c;
    case LikePart::AnyOne:
        return true;
    case LikePart::Digit:
        return c >= U'0' && c <= U'9';
    case LikePart::Set: {
        bool in = false;
        for (const auto& [lo, hi] : t.ranges) {
            if (c >= lo && c <= hi) {
                in = true;
                break;
            }
        }
        return in != t.negate;
    }
    case LikePart::AnyRun:
        return true;
    }
    return false;
}

// Matching with one backtrack point per '*', linear in practice.
bool Match(const std::vector<LikePart>& tokens, const std::vector<char32_t>& text) {
    // A star records its token and text position. On a mismatch, matching restarts after the star,
    // which then takes one more character; only the latest star is retried. Example: tokens a,*,b
    // against "acb": a matches, the star records starText 1, b fails on c, si becomes 2, and b
    // matches b, so the result is true.
    size_t ti = 0, si = 0;
    size_t starToken = SIZE_MAX, starText = 0;
    while (si < text.size()) {
        if (ti < tokens.size() && tokens[ti].kind == LikePart::AnyRun) {
            starToken = ti++;
            starText = si;
        } else if (ti < tokens.size() && TokenMatches(tokens[ti], text[si])) {
            ++ti;
            ++si;
        } else if (starToken != SIZE_MAX) {
            ti = starToken + 1;
            si = ++starText;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc*" matches "abc"; an empty pattern matches only
    // an empty text.
    while (ti < tokens.size() && tokens[ti].kind == LikePart::AnyRun)
        ++ti;
    return ti == tokens.size();
}

} // namespace

namespace CzechText {

std::vector<LikePart> ParseLike(const std::vector<char32_t>& cps) {
    std::vector<LikePart> tokens;
    for (size_t i = 0; i < cps.size(); ++i) {
        LikePart t;
        const char32_t c = cps[i];
        if (c == U'*') {
            // A run of stars becomes one AnyRun, so each run gives Match a single backtrack point.
            if (!tokens.empty() && tokens.back().kind == LikePart::AnyRun)
                continue;
            t.kind = LikePart::AnyRun;
        } else if (c == U'?') {
            t.kind = LikePart::AnyOne;
        } else if (c == U'#') {
            t.kind = LikePart::Digit;
        } else if (c == U'[') {
            // Finds the closing ']' after an optional '!' and one optional leading ']': "[]a]" is
            // the set of ']' and 'a', and "[!]]" is every character but ']'.
            size_t close = i + 1;
            if (close < cps.size() && cps[close] == U'!')
                ++close;
            if (close < cps.size() && cps[close] == U']')
                ++close; // a leading ] belongs to the set
            while (close < cps.size() && cps[close] != U']')
                ++close;
            if (close >= cps.size()) {
                t.ch = c; // an unclosed bracket is an ordinary character
            } else {
                size_t j = i + 1;
                if (cps[j] == U'!' && j + 1 < close) {
                    t.negate = true;
                    ++j;
                }
                t.kind = LikePart::Set;
                for (; j < close; ++j) {
                    // A range needs both ends inside the brackets, so a '-' first or last is
                    // literal: "[a-]" holds 'a' and '-'.
                    if (j + 2 < close && cps[j + 1] == U'-')
                        t.ranges.emplace_back(cps[j], cps[j + 2]), j += 2;
                    else
                        t.ranges.emplace_back(cps[j], cps[j]);
                }
                i = close;
            }
        } else {
            t.ch = c;
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

// Kept opaque in the header, so callers hold it only through the shared_ptr that CompileLike
// returns.
struct CompiledLike {
    std::vector<LikePart> tokens;
};

std::shared_ptr<const CompiledLike> CompileLike(const char* pattern, int patternLength) {
    auto compiled = std::make_shared<CompiledLike>();
    compiled->tokens = CompilePattern(pattern, patternLength);
    return compiled;
}

bool MatchLike(const CompiledLike& pattern, const char* text, int textLength) {
    // Each thread reuses its own buffer across calls, so matching many rows does not allocate each
    // time.
    thread_local std::vector<char32_t> folded;
    FoldedCodePoints(text, textLength, folded);
    return Match(pattern.tokens, folded);
}

// The first pass compares primary weights, so letters decide before accents do, and a text that
// runs out first sorts first ("ch" before "cha"). Only on a full tie does the second pass compare
// folded code points. Example: "Čáp" against "čap" ties on weights; then č equals č and á (0xE1)
// exceeds a (0x61), giving 1. "ČÁP" against "čáp" gives 0.
int CompareUtf8(const char* a, int lengthA, const char* b, int lengthB) {
    const std::vector<quint32>& table = WeightTable();
    WeightReader ra(a, lengthA, table);
    WeightReader rb(b, lengthB, table);
    while (!ra.AtEnd() && !rb.AtEnd()) {
        const quint32 wa = ra.Next();
        const quint32 wb = rb.Next();
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (!ra.AtEnd() || !rb.AtEnd())
        return ra.AtEnd() ? -1 : 1;
    // Same letters: accents decide, letter case never does.
    auto pa = reinterpret_cast<const unsigned char*>(a);
    auto pb = reinterpret_cast<const unsigned char*>(b);
    const auto ea = pa + (lengthA > 0 ? lengthA : 0);
    const auto eb = pb + (lengthB > 0 ? lengthB : 0);
    while (pa < ea && pb < eb) {
        const char32_t ca = Fold(NextCodePoint(pa, ea));
        const char32_t cb = Fold(NextCodePoint(pb, eb));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (pa < ea || pb < eb)
        return pa < ea ? 1 : -1;
    return 0;
}

// Converts to UTF-8 and uses the same routine as the SQL collation, so sorting in code agrees with
// COLLATE CZECH.
int Compare(const QString& a, const QString& b) {
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return CompareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

// Compiles the pattern on every call; CompileLike with MatchLike parses a pattern once for many
// texts.
bool LikeUtf8(const char* text, int textLength, const char* pattern, int patternLength) {
    return MatchLike(*CompileLike(pattern, patternLength), text, textLength);
}

bool Like(const QString& text, const QString& pattern) {
    const QByteArray t = text.toUtf8();
    const QByteArray p = pattern.toUtf8();
    return LikeUtf8(t.constData(), int(t.size()), p.constData(), int(p.size()));
}

// Wraps each wildcard in a one-character set: "50*" becomes "50[*]". ']' and '!' are left alone,
// since outside a set they are ordinary characters.
QString LikeEscape(const QString& value) {
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('['))
            out += QLatin1Char('[') + c + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

} // namespace CzechText
