#pragma once

#include <QString>
#include <QStringList>

namespace korvaf {

// Fixed-pitch text of answer values. A text ends at its end or at its
// first zero character, whichever comes first.

// Copies into Destinazione one line of at most Larghezza characters that
// starts at Inizio (0-based) and returns how many positions of Sorgente it
// used: a line breaks at a blank before a word that would not fit (the
// blank is used), at CR (CR and the LF after it are used) or at the width;
// 0 at the end of the text.
int SpezzaRiga(const QString &Sorgente, QString &Destinazione, int Inizio, int Larghezza);

// Length of the word at Posizione, counting up to Limite.
int LunghezzaParola(const QString &Sorgente, int Posizione, int Limite);

// Every wrapped line of a text, SpezzaRiga after SpezzaRiga; stops at the
// end of the text and whenever a call makes no progress.
QStringList SpezzaTesto(const QString &Sorgente, int Larghezza);

QString AllineaADestra(const QString &Testo, int Larghezza);

// Thousands separated, rounded half away from zero from the value's first
// fifteen digits, the separators of the format settings ("1.234,50");
// empty text for zero.
QString FormattaSenzaDecimali(double Valore);
QString FormattaDueDecimali(double Valore);

} // namespace korvaf
