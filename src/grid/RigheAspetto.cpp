/*
 * Turns the grid's columns and sort into rows for the layout table, tells whether stored rows are
 * out of date, and builds the ORDER BY lines of a query. RigheDaSalvare makes the current rows,
 * and AspettoCambiato compares such rows with the stored ones index by index. The two ORDER BY
 * builders return a list of lines, where an empty list means no ordering. The functions work from
 * their arguments and keep no state between calls.
 */
#include "grid/RigheAspetto.h"

#include "platform/firebird/SqlIdentifier.h"

#include <QSet>

namespace korvaf {

namespace {

// A catalogue name as the statement writes it: bare when the server reads
// the bare name back as the same name, quoted otherwise (mixed case,
// blanks, other characters).
QString nomeNelTesto(const QString &nomeCatalogo)
{
    return isPlainIdentifier(nomeCatalogo) && identifierName(nomeCatalogo) == nomeCatalogo
               ? nomeCatalogo
               : quoteIdentifier(nomeCatalogo);
}

} // namespace

QString NomeCampoTagliato(const QString &nome, int dimensione)
{
    return nome.left(dimensione).toUpper();
}

QList<RigaAspetto> RigheDaSalvare(const QList<ColonnaDaSalvare> &colonne,
                                  const StatoOrdinamento &ordinamento,
                                  const DimensioniAspetto &dimensioni)
{
    QList<RigaAspetto> righe;
    QSet<QString> nomi;
    for (int i = 0; i < colonne.size(); ++i) {
        const ColonnaDaSalvare &colonna = colonne[i];
        RigaAspetto riga;
        riga.NomeCampo = NomeCampoTagliato(colonna.NomeCampo, dimensioni.NomeCampo);
        if (nomi.contains(riga.NomeCampo))
            continue;
        nomi.insert(riga.NomeCampo);
        riga.Origine = colonna.Origine.left(dimensioni.Origine).toUpper();
        // The position is the column's index, not the number of rows so far: when column 1 is left
        // out as a duplicate, the rows carry positions 0 and 2.
        riga.Posizione = i;
        riga.Larghezza = colonna.Larghezza;
        riga.NomeColonna = colonna.Titolo.left(dimensioni.NomeColonna);
        riga.Colore = colonna.Colore;
        riga.Visibile = colonna.Visibile;
        // Looked up by the uncut name, because CodiceOrdinamento compares whole names and a cut
        // one could miss its key.
        riga.Ordinamento = ordinamento.CodiceOrdinamento(colonna.NomeCampo);
        righe.append(riga);
    }
    return righe;
}

bool AspettoCambiato(const QList<RigaAspetto> &memorizzate, const QList<RigaAspetto> &attuali)
{
    if (memorizzate.size() != attuali.size())
        return true;
    for (int i = 0; i < memorizzate.size(); ++i) {
        const RigaAspetto &m = memorizzate[i];
        const RigaAspetto &a = attuali[i];
        if (m.NomeCampo != a.NomeCampo || m.Posizione != a.Posizione
            || m.Larghezza != a.Larghezza)
            return true;
    }
    // The sort: each row against the code its field has now (a key
    // dropped since still has its code in the table).
    for (int i = 0; i < memorizzate.size(); ++i) {
        const std::optional<int> memorizzato = memorizzate[i].Ordinamento;
        const std::optional<int> codice = attuali[i].Ordinamento;
        const bool nessunoMemorizzato = !memorizzato || *memorizzato == 0;
        // A stored NULL and a stored 0 both count as no sort. Stored 20 against -20 now is a
        // change, and so is stored 10 against no code; stored 0 against no code is not.
        if (codice ? memorizzato != codice : !nessunoMemorizzato)
            return true;
    }
    return false;
}

namespace {

bool utilizzabile(const ChiaveOrdinamento &chiave, const QStringList &origini,
                  const QStringList &campiPersonalizzati)
{
    if (chiave.Espressione.isEmpty())
        return false;
    // A custom field is matched by its field name, any other key by its expression.
    if (campiPersonalizzati.contains(chiave.Campo, Qt::CaseInsensitive))
        return true;
    return origini.contains(chiave.Espressione, Qt::CaseInsensitive);
}

} // namespace

QStringList RigheOrderBy(const StatoOrdinamento &ordinamento, const QStringList &origini,
                         const QStringList &campiPersonalizzati)
{
    std::vector<ChiaveOrdinamento> chiavi;
    if (ordinamento.ModoOrdinamento == 1) {
        if (!ordinamento.Singola.Campo.isEmpty())
            chiavi.push_back(ordinamento.Singola);
    } else {
        chiavi = ordinamento.ChiaviOrdinamento;
    }
    QStringList righe;
    for (const ChiaveOrdinamento &chiave : chiavi) {
        if (!utilizzabile(chiave, origini, campiPersonalizzati))
            continue;
        // The prefix depends on the lines already accepted, not on the key's index. If the first
        // key is skipped, a descending T.B and then T.C still give "ORDER BY T.B DESC" and ",T.C".
        QString riga = (righe.isEmpty() ? QStringLiteral("ORDER BY ") : QStringLiteral(","))
            + chiave.Espressione;
        if (chiave.Direzione == 2)
            riga += QStringLiteral(" DESC");
        righe << riga;
    }
    return righe;
}

QStringList RigheOrderByChiavePrimaria(const QString &tabella, const QStringList &campi)
{
    QStringList parti;
    for (QString campo : campi) {
        campo.remove(QLatin1Char(' '));
        if (!campo.isEmpty())
            parti << nomeNelTesto(tabella) + QLatin1Char('.') + nomeNelTesto(campo);
    }
    if (parti.isEmpty())
        return {};
    return {QStringLiteral("ORDER BY ") + parti.join(QLatin1Char(','))};
}

QString TabellaDaSQL(const QStringList &sqlIniziale)
{
    // Joined into one text so that the table name may stand on a later line than FROM.
    const QString testo = sqlIniziale.join(QStringLiteral("\r\n"));
    const int from = testo.indexOf(QStringLiteral("FROM"));
    if (from < 0)
        return {};
    const int primo = testo.indexOf(QLatin1Char('"'), from + 1);
    if (primo < 0)
        return {};
    const int secondo = testo.indexOf(QLatin1Char('"'), primo + 1);
    if (secondo < 0)
        return {};
    // For the lines SELECT * and FROM "CLIENTI", the quotes are at 15 and 23, so 7 characters are
    // taken from 16.
    return testo.mid(primo + 1, secondo - primo - 1);
}

} // namespace korvaf
