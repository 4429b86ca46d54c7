/*
 * Decides whether a name can serve for a computed answer column. ColonnaProgramma classifies the
 * expression, and its result is passed by the caller to NomeUsato and Verifica, where it selects
 * how blanks are treated and which length limit holds.
 */
#include "query/window/dialogs/NomeCampoRisposta.h"

#include "platform/firebird/SqlIdentifier.h"

namespace korvaf {

// A substring test in any letter case, so "interocsd(IMPORTO)" counts, wherever the word stands in
// the expression.
bool NomeCampoRisposta::ColonnaProgramma(const QString &Espressione)
{
    return Espressione.contains(QLatin1String("SOMMAPROG"), Qt::CaseInsensitive)
           || Espressione.contains(QLatin1String("INTEROCSD"), Qt::CaseInsensitive);
}

QString NomeCampoRisposta::NomeUsato(const QString &Nome, bool ColonnaProgramma)
{
    if (!ColonnaProgramma)
        return Nome.trimmed();
    QString senzaSpazi = Nome;
    senzaSpazi.remove(QLatin1Char(' '));
    return senzaSpazi;
}

QString NomeCampoRisposta::Verifica(const QString &Nome, bool ColonnaProgramma)
{
    const QString usato = NomeUsato(Nome, ColonnaProgramma);
    // The check is made on the name as it will be used, but the message quotes it as typed, so the
    // user recognises it.
    if (!isPlainIdentifier(usato)) {
        return QStringLiteral("Attenzione: il nome del campo di risposta \"%1\" non è valido. "
                              "Deve iniziare con una lettera e contenere solo lettere (senza "
                              "accenti), cifre e i caratteri \"_\" e \"$\", senza spazi.")
            .arg(Nome.trimmed());
    }
    // Length is counted after the blanks are gone: a program column typed with 25 letters and two
    // blanks still fits.
    const int massimo = ColonnaProgramma ? kMassimoColonnaProgramma : kMassimo;
    if (usato.size() > massimo) {
        return QStringLiteral("Attenzione: il nome del campo di risposta \"%1\" è troppo lungo: "
                              "al massimo %2 caratteri.")
            .arg(usato)
            .arg(massimo);
    }
    return {};
}

} // namespace korvaf
