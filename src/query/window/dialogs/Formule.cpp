/*
 * Supplies the field names a formula can use, checks the formula with its optional answer name,
 * and wraps both into the condition text. Verifica builds that same text through TestoCondizione
 * to measure it, so the check and the stored form cannot drift apart. The name rules themselves
 * come from NomeCampoRisposta.
 */
#include "query/window/dialogs/Formule.h"

#include "memdata/MemoryData.h"
#include "query/window/dialogs/NomeCampoRisposta.h"

namespace korvaf {

const QString Formule::kFormulaNonImpostata = QStringLiteral("Formula non impostata!");

const QString Formule::kAiuto = QStringLiteral(
    "Funzioni:\n"
    "  SUM, COUNT, MIN, MAX, AVG, SUMNOGROUP, UPPER()\n"
    "\n"
    "Operatori:\n"
    "  tra numeri: x+y, x-y, x/y, x*y\n"
    "  tra date: x+n, x-n\n"
    "  tra stringhe: x+y\n"
    "\n"
    "Funzioni procedurali:\n"
    "  INTEROCSD(Campo)\n"
    "  SOMMAPROG(CampoDaSommare,CampoOrdinamento1,..CampoOrdinamentoN)\n"
    "  Non sono eseguite dal solo motore SQL: non si possono combinare con altre "
    "funzioni in un'espressione e il campo a cui si applicano deve essere selezionato. "
    "Conviene usarle da sole in una query, con le altre funzioni nelle query successive.");

QStringList Formule::NomiCampi(TMemoryData &TabIntTmp)
{
    // A dataset that is not open gives an empty list instead of being read.
    QStringList nomi;
    if (!TabIntTmp.Active())
        return nomi;
    for (const RigaQuery &riga : LeggiRigheQuery(TabIntTmp))
        if (riga.Mostra == tiporiga::CampoNascosto || riga.Mostra == tiporiga::CampoMostrato)
            nomi << riga.Nome;
    return nomi;
}

QString Formule::Verifica(const QString &Formula, const QString &Nome)
{
    if (Formula.trimmed().isEmpty())
        return kFormulaNonImpostata;
    // The name is optional: a blank one skips the name rules, just as TestoCondizione then leaves
    // out the AS part.
    if (!Nome.trimmed().isEmpty()) {
        // The formula decides which name rules hold: with SOMMAPROG in it, "Tot Anno" is judged as
        // "TotAnno"; with a plain SUM the blank stays in.
        const QString rifiuto =
            NomeCampoRisposta::Verifica(Nome, NomeCampoRisposta::ColonnaProgramma(Formula));
        if (!rifiuto.isEmpty())
            return rifiuto;
    }
    // The limit applies to the wrapped text, not to the formula alone. "A+B" with the name "Tot"
    // becomes "(CALC (A+B) AS Tot)", 19 characters for a formula of 3.
    if (TestoCondizione(Formula, Nome).size() > kMassimoCondizione) {
        return QStringLiteral("Attenzione: la formula è troppo lunga: la condizione non può "
                              "superare %1 caratteri.")
            .arg(kMassimoCondizione);
    }
    return {};
}

QString Formule::TestoCondizione(const QString &Formula, const QString &Nome)
{
    // The formula goes in exactly as typed, outer blanks included; only the name is trimmed.
    QString testo = QStringLiteral("(CALC (") + Formula + QLatin1Char(')');
    if (!Nome.trimmed().isEmpty())
        testo += QStringLiteral(" AS ") + Nome.trimmed();
    return testo + QLatin1Char(')');
}

} // namespace korvaf
