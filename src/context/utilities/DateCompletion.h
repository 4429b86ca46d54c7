#pragma once

#include <QString>

namespace korvaf {

// The completion rule of the date field, apart from any widget.

// Windows virtual-key codes of the keys that never re-complete.
constexpr int VK_CANCEL = 3;
constexpr int VK_BACK = 8;
constexpr int VK_LEFT = 37;
constexpr int VK_RIGHT = 39;
constexpr int VK_DELETE = 46;

// Markers CompletaData gives instead of a text.
inline const QString kErroreGiorno = QStringLiteral("errore1");
inline const QString kErroreMese = QStringLiteral("errore2");
inline const QString kErroreAnno = QStringLiteral("errore3");

// The integer made of the decimal digits of S, other characters dropped;
// 0 when S has none.
int SoloCifre(const QString &S);

// The text after the key Key was released over Testo: after two
// characters the day is closed with "/" (zero-padded), after five the
// month, after eight a two-digit year is widened (< 50: 20yy, else 19yy;
// 19 and 20 stay as typed); "errore1" bad day, "errore2" bad month,
// "errore3" year not a number. Deleting and moving keys change nothing.
QString CompletaData(const QString &Testo, int Key);

// The Windows virtual-key code of a Qt key (0 for keys without one that
// matters here).
int VirtualKeyDaTastoQt(int QtKey);

// What the field selects for an error marker: start and length, or the
// whole text (length -1); false for a completed text.
bool SelezionePerErrore(const QString &Risultato, int *Inizio, int *Lunghezza);

} // namespace korvaf
