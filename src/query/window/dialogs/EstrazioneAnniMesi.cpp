/*
 * Proposes a name for an extracted year or month, checks the user's choices and writes the SQL
 * expression; the functions keep no state, and Testo counts on Verifica having accepted the same
 * arguments.
 */
#include "query/window/dialogs/EstrazioneAnniMesi.h"

#include "query/window/dialogs/NomeCampoRisposta.h"

namespace korvaf {

QString EstrazioneAnniMesi::NomeProposto(int Dato, const QString &NomeAttuale)
{
    // A name proposed earlier counts as any other: after "Anno" was filled in, switching to Mese
    // keeps "Anno".
    if (!NomeAttuale.isEmpty())
        return NomeAttuale;
    if (Dato == Anno)
        return QStringLiteral("Anno");
    if (Dato == Mese)
        return QStringLiteral("Mese");
    return NomeAttuale;
}

QString EstrazioneAnniMesi::Verifica(const QString &Campo, int Dato, const QString &Nome)
{
    if (Campo.isEmpty())
        return QStringLiteral("Selezionare un campo data!");
    if (Dato != Anno && Dato != Mese)
        return QStringLiteral("Selezionare il dato da estrarre!");
    if (Nome.trimmed().isEmpty())
        return QStringLiteral("Impostare il nome del campo di risposta!");
    // An EXTRACT is computed by the SQL engine, so the ordinary name rules apply: inner blanks are
    // not removed first.
    return NomeCampoRisposta::Verifica(Nome, false);
}

QString EstrazioneAnniMesi::Testo(const QString &Campo, int Dato, const QString &Nome)
{
    // Every value other than Mese gives YEAR, Nessuno included.
    const QString parte = Dato == Mese ? QStringLiteral("MONTH") : QStringLiteral("YEAR");
    return QStringLiteral("(EXTRACT (") + parte + QStringLiteral(" from ") + Campo
           + QStringLiteral(")) AS ") + Nome.trimmed();
}

} // namespace korvaf
