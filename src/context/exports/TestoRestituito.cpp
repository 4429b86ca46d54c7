/*
 * Copies a text into the host's structure, telling its full length even when the copy is cut.
 */
#include "context/exports/TestoRestituito.h"

#include <algorithm>

namespace korvaf {

void ScriviTestoRestituito(KorvaFTesto *Destinazione, const QString &Testo)
{
    if (!Destinazione)
        return;
    Destinazione->Lunghezza = int32_t(std::min<qsizetype>(Testo.size(), INT32_MAX));
    if (!Destinazione->Testo || Destinazione->Capacita <= 0)
        return;
    qsizetype n = std::min<qsizetype>(Testo.size(), Destinazione->Capacita - 1);
    // With capacity 3 and "A" plus a surrogate pair, n drops from 2 to 1.
    if (n > 0 && n < Testo.size() && Testo.at(n - 1).isHighSurrogate())
        --n;
    for (qsizetype i = 0; i < n; ++i)
        Destinazione->Testo[i] = Testo.at(i).unicode();
    Destinazione->Testo[n] = 0;
}

} // namespace korvaf
