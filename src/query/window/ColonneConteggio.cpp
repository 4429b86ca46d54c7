/*
 * Composes the count and sum columns as plain text, trimming the name but inserting the field as
 * given. The builders do not check the name themselves; callers pass it to VerificaNome for that.
 */
#include "query/window/ColonneConteggio.h"

#include "query/window/dialogs/NomeCampoRisposta.h"

namespace korvaf {

const QString ColonneConteggio::kNomeConteggio = QStringLiteral("TOT");
const QString ColonneConteggio::kNomeSomma = QStringLiteral("VALORE");
const QString ColonneConteggio::kTitoloSomma = QStringLiteral("Tot");

QString ColonneConteggio::Conteggio(const QString &Campo, const QString &Nome)
{
    // Field CODICE with name "TOT " gives "(CALC (COUNT(CODICE)) AS TOT)": the double parenthesis
    // closes COUNT and the expression, the last one the whole column.
    return QStringLiteral("(CALC (COUNT(") + Campo + QStringLiteral("))") + QStringLiteral(" AS ") + Nome.trimmed()
           + QStringLiteral(")");
}

QString ColonneConteggio::Somma(const QString &Campo, const QString &Nome)
{
    return QStringLiteral("(CALC (SUM(") + Campo + QStringLiteral("))") + QStringLiteral(" AS ") + Nome.trimmed()
           + QStringLiteral(")");
}

QString ColonneConteggio::SommaRaggruppata(const QString &Campo, const QString &Titolo)
{
    return QStringLiteral("(Calc (Sum(") + Campo + QStringLiteral(")) as ") + Titolo.trimmed()
           + QStringLiteral(")");
}

QString ColonneConteggio::VerificaNome(const QString &Nome)
{
    return NomeCampoRisposta::Verifica(Nome, false);
}

} // namespace korvaf
