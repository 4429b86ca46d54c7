/*
 * Orders and matches Windows-1252 texts through tables that give each byte its weights, built once
 * on first use. compare goes over the texts level by level: base characters first, then accents,
 * then case, and a later level counts only when the earlier ones tie. The single-byte functions
 * and the caseless equality test read the same tables, so they agree with that order.
 */
#include "platform/dataset/Collation.h"

#include <cstring>

namespace korvaf::collation {

namespace {

struct Weights
{
    // The null byte weighs 0; symbols, digits and letters follow in that order. All forms of a
    // letter share one weight.
    unsigned short primary[256];
    // The order of the primary weights squeezed into one byte; equal primaries have equal ranks.
    unsigned char rank[256];
    unsigned char secondary[256];
    unsigned char tertiary[256];
    // The lower-case form of the byte, or the byte itself.
    unsigned char fold[256];
};

// The order of the names is the order of the accents on otherwise equal texts: plain e is 0, é is
// 1, è is 2 and ê is 3.
enum Accent : unsigned char {
    None, Acute, Grave, Circumflex, Diaeresis, Tilde, Ring, Cedilla, Stroke, Caron, Ligature,
    Eth, Sharp, Super
};

struct Letter
{
    unsigned char byte;
    char base;       // 'a'..'z'
    Accent accent;
    bool upper;
};

// The accented and special letters of the code page.
constexpr Letter kLetters[] = {
    {0x83, 'f', Stroke, false},    // ƒ
    {0x8A, 's', Caron, true},      // Š
    {0x8C, 'o', Ligature, true},   // Œ
    {0x8E, 'z', Caron, true},      // Ž
    {0x9A, 's', Caron, false},     // š
    {0x9C, 'o', Ligature, false},  // œ
    {0x9E, 'z', Caron, false},     // ž
    {0x9F, 'y', Diaeresis, true},  // Ÿ
    {0xAA, 'a', Super, false},     // ª
    {0xBA, 'o', Super, false},     // º
    {0xC0, 'a', Grave, true}, {0xC1, 'a', Acute, true}, {0xC2, 'a', Circumflex, true},
    {0xC3, 'a', Tilde, true}, {0xC4, 'a', Diaeresis, true}, {0xC5, 'a', Ring, true},
    {0xC6, 'a', Ligature, true}, {0xC7, 'c', Cedilla, true}, {0xC8, 'e', Grave, true},
    {0xC9, 'e', Acute, true}, {0xCA, 'e', Circumflex, true}, {0xCB, 'e', Diaeresis, true},
    {0xCC, 'i', Grave, true}, {0xCD, 'i', Acute, true}, {0xCE, 'i', Circumflex, true},
    {0xCF, 'i', Diaeresis, true}, {0xD0, 'd', Eth, true}, {0xD1, 'n', Tilde, true},
    {0xD2, 'o', Grave, true}, {0xD3, 'o', Acute, true}, {0xD4, 'o', Circumflex, true},
    {0xD5, 'o', Tilde, true}, {0xD6, 'o', Diaeresis, true}, {0xD8, 'o', Stroke, true},
    {0xD9, 'u', Grave, true}, {0xDA, 'u', Acute, true}, {0xDB, 'u', Circumflex, true},
    {0xDC, 'u', Diaeresis, true}, {0xDD, 'y', Acute, true},
    {0xDF, 's', Sharp, false},
    {0xE0, 'a', Grave, false}, {0xE1, 'a', Acute, false}, {0xE2, 'a', Circumflex, false},
    {0xE3, 'a', Tilde, false}, {0xE4, 'a', Diaeresis, false}, {0xE5, 'a', Ring, false},
    {0xE6, 'a', Ligature, false}, {0xE7, 'c', Cedilla, false}, {0xE8, 'e', Grave, false},
    {0xE9, 'e', Acute, false}, {0xEA, 'e', Circumflex, false}, {0xEB, 'e', Diaeresis, false},
    {0xEC, 'i', Grave, false}, {0xED, 'i', Acute, false}, {0xEE, 'i', Circumflex, false},
    {0xEF, 'i', Diaeresis, false}, {0xF0, 'd', Eth, false}, {0xF1, 'n', Tilde, false},
    {0xF2, 'o', Grave, false}, {0xF3, 'o', Acute, false}, {0xF4, 'o', Circumflex, false},
    {0xF5, 'o', Tilde, false}, {0xF6, 'o', Diaeresis, false}, {0xF8, 'o', Stroke, false},
    {0xF9, 'u', Grave, false}, {0xFA, 'u', Acute, false}, {0xFB, 'u', Circumflex, false},
    {0xFC, 'u', Diaeresis, false}, {0xFD, 'y', Acute, false}, {0xFF, 'y', Diaeresis, false},
};

// Upper and lower forms of the same letter, beside A-Z and 0xC0-0xDE.
constexpr unsigned char kCasePairs[][2] = {
    {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF},
};

Weights buildWeights()
{
    Weights w{};
    // Letters take primaries after everything else; 'þ' after 'z'.
    constexpr unsigned short kLetterBase = 1000;
    // Steps of two leave a free weight after each letter: a is 1000, b is 1002, z is 1050, and þ
    // takes 1051.
    auto letterPrimary = [](char base) { return kLetterBase + (base - 'a') * 2; };
    unsigned short next = 1;
    for (int b = 0; b < 256; ++b)
        w.fold[b] = static_cast<unsigned char>(b);
    // Controls first, then blanks, punctuation and symbols in byte order,
    // then the digits.
    w.primary[0] = 0;
    // Accented letters and superscript digits get a number here as well and are given their final
    // weight below. The gaps this leaves do no harm, since only the order matters. The 193 bytes
    // counted here take 1 to 193, so the digits start at 194, well below the letters.
    for (int b = 1; b < 256; ++b) {
        const bool letter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
        const bool digit = b >= '0' && b <= '9';
        if (!letter && !digit)
            w.primary[b] = next++;
    }
    const unsigned short digitBase = next;
    for (int b = '0'; b <= '9'; ++b)
        w.primary[b] = static_cast<unsigned short>(digitBase + (b - '0'));
    // Superscript digits sort with their digits.
    w.primary[0xB9] = digitBase + 1;
    w.primary[0xB2] = digitBase + 2;
    w.primary[0xB3] = digitBase + 3;
    // The primary weight makes ² equal to 2; this second level then puts it after the plain digit.
    w.secondary[0xB9] = w.secondary[0xB2] = w.secondary[0xB3] = Super;
    for (int b = 'a'; b <= 'z'; ++b) {
        w.primary[b] = letterPrimary(char(b));
        w.primary[b - 32] = letterPrimary(char(b));
        // Capitals lie 32 below their small letters in the code page. The 1 sorts them after the
        // small letter when all else ties.
        w.tertiary[b - 32] = 1;
        w.fold[b - 32] = static_cast<unsigned char>(b);
    }
    // Overwrites the symbol weights given above: É gets the primary of e (1008), the accent Acute
    // and the upper-case mark.
    for (const Letter &l : kLetters) {
        w.primary[l.byte] = letterPrimary(l.base);
        w.secondary[l.byte] = l.accent;
        w.tertiary[l.byte] = l.upper ? 1 : 0;
    }
    w.primary[0xFE] = w.primary[0xDE] = letterPrimary('z') + 1; // þ Þ
    w.tertiary[0xDE] = 1;
    for (int b = 0xC0; b <= 0xDE; ++b) {
        // 0xD7 is the multiplication sign, and 0x20 above it stands the division sign, which is
        // not its lower case.
        if (b != 0xD7)
            w.fold[b] = static_cast<unsigned char>(b + 0x20);
    }
    for (const auto &pair : kCasePairs)
        w.fold[pair[0]] = pair[1];
    // Dense ranks of the primary weights (at most 256 distinct ones).
    bool used[4096] = {};
    for (int b = 0; b < 256; ++b)
        used[w.primary[b]] = true;
    unsigned char ranks[4096] = {};
    int rank = 0;
    // Walking the weights upwards numbers those in use without gaps. The tables cover 4096
    // weights, more than the highest one, 1051, and at most 256 ranks fit an unsigned char.
    for (int p = 0; p < 4096; ++p) {
        if (used[p])
            ranks[p] = static_cast<unsigned char>(rank++);
    }
    for (int b = 0; b < 256; ++b)
        w.rank[b] = ranks[w.primary[b]];
    return w;
}

const Weights &weights()
{
    // The language guarantees a single initialization even when several threads arrive together.
    static const Weights w = buildWeights();
    return w;
}

template<typename Table>
int compareLevel(const unsigned char *a, qsizetype na, const unsigned char *b, qsizetype nb,
                 const Table &table)
{
    // The first differing weight decides. If there is none, the shorter text comes first, so texts
    // of unequal length never get past the primary pass as a tie.
    const qsizetype n = na < nb ? na : nb;
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(table[a[i]]) - int(table[b[i]]);
        if (d != 0)
            return d;
    }
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

} // namespace

// The result is negative, zero or positive. "cote" comes before "côte", as only the accent
// differs, and both come before "coter", because the letters and length are settled before accents
// are looked at.
int compare(QByteArrayView av, QByteArrayView bv, bool ignoreCase)
{
    const Weights &w = weights();
    const auto *a = reinterpret_cast<const unsigned char *>(av.data());
    const auto *b = reinterpret_cast<const unsigned char *>(bv.data());
    const qsizetype na = av.size();
    const qsizetype nb = bv.size();
    if (na == nb && std::memcmp(a, b, size_t(na)) == 0)
        return 0;
    // Most texts differ in their letters: the first pass decides them.
    if (int d = compareLevel(a, na, b, nb, w.primary))
        return d;
    if (int d = compareLevel(a, na, b, nb, w.secondary))
        return d;
    // Folding both sides makes "Été" and "été" equal here, while the tertiary level below would
    // put the small letter first.
    if (ignoreCase)
        return compareLevel(a, na, b, nb, w.fold);
    if (int d = compareLevel(a, na, b, nb, w.tertiary))
        return d;
    // The raw bytes have the last word, so without ignoreCase only identical texts compare as 0.
    const qsizetype n = na < nb ? na : nb;
    if (const int d = std::memcmp(a, b, size_t(n)))
        return d;
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

// Each text ends at its null byte or at maxLength, whichever comes first, so a completely filled
// fixed-width buffer needs no terminator. maxLength must not be negative: as a size_t it would
// become a huge limit.
int compareZ(const char *a, const char *b, int maxLength, bool ignoreCase)
{
    return compare(QByteArrayView(a, qsizetype(::strnlen(a, size_t(maxLength)))),
                   QByteArrayView(b, qsizetype(::strnlen(b, size_t(maxLength)))), ignoreCase);
}

// Accents still count: é matches É but not e. Case never changes the length, since each character
// is one byte in either form, so different sizes settle the answer at once.
bool sameIgnoringCase(QByteArrayView av, QByteArrayView bv)
{
    if (av.size() != bv.size())
        return false;
    const unsigned char *fold = weights().fold;
    const auto *a = reinterpret_cast<const unsigned char *>(av.data());
    const auto *b = reinterpret_cast<const unsigned char *>(bv.data());
    for (qsizetype i = 0; i < av.size(); ++i) {
        if (a[i] != b[i] && fold[a[i]] != fold[b[i]])
            return false;
    }
    return true;
}

// For a single byte this is what the first pass of compare sees: e and É both give 1008.
unsigned short primaryWeight(unsigned char byte)
{
    return weights().primary[byte];
}

// Orders bytes exactly as primaryWeight does, but the values run from 0 without gaps.
unsigned char primaryRank(unsigned char byte)
{
    return weights().rank[byte];
}

// Bytes without a lower-case form, such as digits and ß, come back unchanged.
unsigned char foldCase(unsigned char byte)
{
    return weights().fold[byte];
}

} // namespace korvaf::collation
