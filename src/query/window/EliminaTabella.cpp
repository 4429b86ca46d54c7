/*
 * Takes a joined table out of a query that is held as rows. One shared test decides which rows
 * belong to the table, its own row and those with its alias prefix, so the check, the list of
 * remaining rows and the real deletion agree. The deletion does not run the check itself: Verifica
 * has to be asked first, and Elimina called only on an empty answer.
 */
#include "query/window/EliminaTabella.h"

#include "memdata/MemoryData.h"
#include "query/QueryRows.h"
#include "query/window/ModificaRighe.h"

#include <QSet>

namespace korvaf {

const QString EliminaTabella::kCollegata = QStringLiteral(
    "Cancellazione Impossibile: la tabella da eliminare\rha un collegamento con una tabella presente nella query!");
const QString EliminaTabella::kDomanda = QStringLiteral("Elimino la tabella e gli elementi ad essa collegata?");

namespace {

// The first row of a UNION part has the same kind as a left table; only its Condizione tells the
// two apart.
bool primaRigaParte(const RigaQuery &riga)
{
    return riga.Mostra == tiporiga::TabellaSinistra && riga.Condizione == QLatin1String("UNION");
}

// A table row has to match by its whole name, another row by its prefix plus at least one more
// character: with alias B, "B.COD" belongs and "B." does not. A null alias matches only the
// table's own row.
bool rigaDellaTabella(const RigaQuery &riga, const QString &tabella, QChar alias)
{
    if (EUnaTabella(riga.Mostra))
        return riga.Nome == tabella && !primaRigaParte(riga);
    return !alias.isNull() && riga.Nome.size() > 2 && riga.Nome[0] == alias && riga.Nome[1] == QLatin1Char('.');
}

bool caratterediNome(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('.')
           || c == QLatin1Char('"');
}

} // namespace

QStringList EliminaTabella::TabelleCollegate(const QList<RigaQuery> &Righe)
{
    QStringList nomi;
    QSet<QString> visti;
    for (const RigaQuery &riga : Righe)
        if (EUnaTabella(riga.Mostra) && !primaRigaParte(riga) && !visti.contains(riga.Nome)) {
            visti.insert(riga.Nome);
            nomi << riga.Nome;
        }
    return nomi;
}

QChar EliminaTabella::Alias(const QString &NomeTabella)
{
    // The last " = " counts, and what follows must be one character after trimming: "ZONE = BC"
    // gives a null alias.
    const qsizetype uguale = NomeTabella.lastIndexOf(QStringLiteral(" = "));
    if (uguale < 0)
        return {};
    const QString lettera = NomeTabella.mid(uguale + 3).trimmed();
    return lettera.size() == 1 ? lettera[0] : QChar();
}

bool EliminaTabella::NominaAlias(const QString &Condizione, QChar Alias)
{
    if (Alias.isNull())
        return false;
    // Letter case is ignored. With alias B, "b.COD = 1" matches at once, while in "AB.COD" the B
    // follows a letter and the search goes on.
    for (qsizetype i = 0; i + 1 < Condizione.size(); ++i) {
        if (Condizione[i].toUpper() != Alias.toUpper() || Condizione[i + 1] != QLatin1Char('.'))
            continue;
        if (i == 0 || !caratterediNome(Condizione[i - 1]))
            return true;
    }
    return false;
}

QString EliminaTabella::Verifica(const QList<RigaQuery> &Righe, const QString &NomeTabella)
{
    const QChar alias = Alias(NomeTabella);
    for (const RigaQuery &riga : Righe) {
        // Rows that go with the table may name its alias; the first row that stays and names it
        // decides the message.
        if (rigaDellaTabella(riga, NomeTabella, alias) || !NominaAlias(riga.Condizione, alias))
            continue;
        if (riga.Mostra == tiporiga::Collegamento)
            return kCollegata;
        return QStringLiteral("Cancellazione Impossibile: la tabella da eliminare\rè usata nella condizione "
                              "della riga \"%1\"!")
            .arg(riga.Nome);
    }
    return {};
}

QList<RigaQuery> EliminaTabella::RigheRestanti(const QList<RigaQuery> &Righe, const QString &NomeTabella)
{
    const QChar alias = Alias(NomeTabella);
    QList<RigaQuery> restanti;
    for (const RigaQuery &riga : Righe)
        if (!rigaDellaTabella(riga, NomeTabella, alias))
            restanti << riga;
    return restanti;
}

void EliminaTabella::Elimina(TMemoryData &Righe, const QString &NomeTabella)
{
    const QChar alias = Alias(NomeTabella);
    const QList<RigaQuery> righe = LeggiRigheQuery(Righe);
    Righe.DisableControls();
    try {
        // Runs from the last row up, because a deletion shifts the rows after it: with rows 3 and
        // 5 to remove, taking 5 first leaves 3 at the number it has in the list read above.
        for (int n = int(righe.size()); n >= 1; --n)
            if (rigaDellaTabella(righe[n - 1], NomeTabella, alias)) {
                Righe.SetRecNo(n);
                modificarighe::EliminaRigaCorrente(Righe);
            }
        if (!Righe.IsEmpty())
            Righe.First();
    } catch (...) {
        Righe.EnableControls();
        throw;
    }
    Righe.EnableControls();
}

} // namespace korvaf
