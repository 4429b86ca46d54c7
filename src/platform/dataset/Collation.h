#pragma once

#include <QByteArrayView>

// The library's fixed Italian ordering of Windows-1252 texts, the same on
// every machine whatever its locale: letters by their base letter (accents
// and case do not separate "a", "à", "A" at first), then accents, then
// case (lower before upper), then the bytes themselves. Blanks and
// punctuation come before digits, digits before letters.
namespace korvaf::collation {

// Negative, zero or positive as `a` sorts before, with or after `b`. Case
// sensitive: zero only for identical texts. Ignoring case: zero exactly
// when the texts are equal letter by letter up to case (sameIgnoringCase).
int compare(QByteArrayView a, QByteArrayView b, bool ignoreCase);

// The same on zero-terminated texts (of at most `maxLength` bytes).
int compareZ(const char *a, const char *b, int maxLength, bool ignoreCase);

// Equality ignoring case (a faster answer than compare(...) == 0).
bool sameIgnoringCase(QByteArrayView a, QByteArrayView b);

// The first-level weight of a byte: letters by their base letter, 0 only
// for the terminating zero; comparing texts by these weights first is what
// compare() does first.
unsigned short primaryWeight(unsigned char byte);
// The same weights numbered densely from 0 (the terminating zero) up, so
// that one fits a byte.
unsigned char primaryRank(unsigned char byte);

// The lower-case form of one byte (the byte itself when it has none).
unsigned char foldCase(unsigned char byte);

} // namespace korvaf::collation
