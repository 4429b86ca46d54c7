/*
 * Turns the ordered parameter rows into one ini text in a single pass, remembering the last
 * heading to know when a new section starts.
 */
#include "context/callcontext/TestoKavrium.h"

namespace korvaf {

QString TestoKavrium(const QList<RigaKavrium> &Righe)
{
    const QChar lf = QLatin1Char('\n');
    QString testo;
    QString precedente;
    for (const RigaKavrium &riga : Righe) {
        QString linea;
        bool aggiungi = true;
        if (riga.Intestazione != precedente) {
            // An empty heading after a named one would land in the wrong section, so that row is
            // left out.
            if (riga.Intestazione.isEmpty()) {
                aggiungi = false;
            } else {
                linea = QLatin1Char('[') + riga.Intestazione + QLatin1Char(']') + lf;
                precedente = riga.Intestazione;
            }
        }
        if (!riga.Parametro.isEmpty())
            linea += riga.Parametro + QLatin1Char('=') + riga.Valore;
        if (aggiungi)
            testo += linea + lf;
    }
    return testo;
}

} // namespace korvaf
