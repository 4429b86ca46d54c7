/*
 * Copies a query answer into a real table of the database. The columns are described first, from
 * the memory table's fields or by preparing the answer's statement, and given unique names; then
 * an old table of that name is dropped, the new one created and its rows inserted. Creation and
 * filling run in separate transactions, because Firebird lets rows be written to a new table only
 * after its creation is committed. A failed filling therefore cannot be undone by rollback alone,
 * and the table is dropped again.
 */
#include "query/TabellaRisposta.h"

#include "context/firebird/ExistenceTests.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/SqlColumn.h"
#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/ui/ErrorPolicy.h"
#include "query/RispostaQuery.h"
#include "query/TipoColonnaSql.h"

#include <QSet>

namespace korvaf {

namespace {

// The answer's statement without its ORDER BY lines.
QStringList selectSenzaOrdine(const QStringList &linee)
{
    QStringList risultato;
    for (const QString &linea : linee) {
        // Row order means nothing in a stored table, so the copy stops at the first line with
        // ORDER BY and leaves out that line and all after it.
        if (linea.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
            break;
        risultato << linea;
    }
    return risultato;
}

} // namespace

QStringList NomiColonneTabellaRisposta(const QStringList &NomiCampi)
{
    QStringList nomi;
    QSet<QString> usati;
    for (const QString &campo : NomiCampi) {
        const QString base = identifierName(campo.trimmed());
        QString nome = base;
        // A repeated name gets a counter from 2 up, with the base cut so that the result stays
        // within 31 characters: "_2" leaves 29 for the base, "_10" leaves 28. A second TOTAL
        // becomes TOTAL_2.
        for (int n = 2; usati.contains(nome); ++n)
            nome = base.left(31 - 1 - int(QString::number(n).size())) + QLatin1Char('_') + QString::number(n);
        usati.insert(nome);
        nomi << nome;
    }
    return nomi;
}

void EliminaTabellaSeEsiste(TIBDatabase &Database, const QString &Nome)
{
    // The check ends its own transaction before the drop, which runs in another one.
    TIBTransaction lettura;
    lettura.SetDefaultDatabase(&Database);
    const bool esiste = EsisteTabella(Nome, &Database, &lettura);
    lettura.Commit();
    if (esiste)
        EseguiInTransazione(Database, QStringLiteral("DROP TABLE ") + quoteIdentifier(Nome));
}

// InMemoria tells the catcher where Campo comes from: a field of the memory table, or a column of
// the prepared statement.
ECampoNonCopiabile::ECampoNonCopiabile(const QString &Campo, bool InMemoria)
    : EDatabaseError(QStringLiteral("Attenzione: il campo \"%1\" della risposta non può essere copiato in una "
                                    "tabella dell'archivio")
                         .arg(Campo)),
      Campo(Campo),
      InMemoria(InMemoria)
{
}

namespace {

QString testoRiempimento(const QString &tabella, const QString &causa, const QString &erroreEliminazione)
{
    QString testo = QStringLiteral("Errore nella copia della risposta nella tabella %1:\r%2").arg(tabella, causa);
    // The second sentence appears when the clean-up failed too, so the user knows that a table was
    // left behind.
    if (!erroreEliminazione.isEmpty())
        testo += QStringLiteral("\rLa tabella %1 non è stata eliminata: %2").arg(tabella, erroreEliminazione);
    return testo;
}

} // namespace

// The parts are also kept apart from the message, so that a catcher can show or log the cause and
// the statement by themselves.
ERiempimentoTabella::ERiempimentoTabella(const QString &Tabella, const QString &Causa,
                                         const QString &ErroreEliminazione, const QString &Istruzione)
    : EDatabaseError(testoRiempimento(Tabella, Causa, ErroreEliminazione)),
      Causa(Causa),
      ErroreEliminazione(ErroreEliminazione),
      Istruzione(Istruzione)
{
}

void EseguiInTransazione(TIBDatabase &Database, const QString &Testo)
{
    // The statement gets a transaction of its own, so its effect is committed on return and does
    // not depend on the caller's transactions.
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&Database);
    transazione.StartTransaction();
    try {
        TIBSQL sql;
        sql.SetDatabase(&Database);
        sql.SetTransaction(&transazione);
        // The text is sent as written: with parameter checking on, a colon inside it could be
        // taken for the start of a parameter.
        sql.SetParamCheck(false);
        sql.SQL() << Testo;
        sql.ExecQuery();
        transazione.Commit();
    } catch (...) {
        // The failure may come before or after the transaction has ended, hence the test. The
        // exception goes on to the caller.
        if (transazione.InTransaction())
            transazione.Rollback();
        throw;
    }
}

QList<ColonnaTabellaRisposta> DescriviColonneRisposta(RispostaQuery &Risposta, TIBDatabase &Database,
                                                      const QStringList &Select)
{
    QList<ColonnaTabellaRisposta> colonne;
    if (Risposta.InMemoria()) {
        for (TField *campo : Risposta.Tabella().FieldList()) {
            // An empty type means the field has no column type to be stored in; one such field
            // refuses the whole copy.
            const QString tipo = TipoColonnaSql(*campo);
            if (tipo.isEmpty())
                throw ECampoNonCopiabile(campo->FieldName(), true);
            colonne << ColonnaTabellaRisposta{campo->FieldName(), tipo};
        }
        return colonne;
    }
    TIBTransaction descrizione;
    descrizione.SetDefaultDatabase(&Database);
    descrizione.StartTransaction();
    try {
        TIBSQL sql;
        sql.SetDatabase(&Database);
        sql.SetTransaction(&descrizione);
        sql.SetParamCheck(false);
        sql.SetSQL(Select);
        // Preparing is enough to learn the columns and their types; the query is not executed
        // here.
        sql.Prepare();
        for (const SqlColumn &colonna : sql.Columns()) {
            const QString tipo = TipoColonnaSql(colonna);
            if (tipo.isEmpty())
                throw ECampoNonCopiabile(colonna.name, false);
            colonne << ColonnaTabellaRisposta{colonna.name, tipo};
        }
        sql.Unprepare();
    } catch (...) {
        if (descrizione.InTransaction())
            descrizione.Rollback();
        throw;
    }
    // Nothing was changed, so there is nothing to commit.
    descrizione.Rollback();
    return colonne;
}

void CreaTabellaDaRisposta(RispostaQuery &Risposta, TIBDatabase &Database, const QString &Nome,
                           const QList<ColonnaTabellaRisposta> &Colonne, const QStringList &Select,
                           bool ElencaColonne)
{
    QStringList definizioni;
    QStringList quotati;
    for (const ColonnaTabellaRisposta &colonna : Colonne) {
        quotati << quoteIdentifier(colonna.Nome);
        definizioni << quotati.last() + QLatin1Char(' ') + colonna.Tipo;
    }
    const QString tabella = quoteIdentifier(Nome);
    // Committed before the filling starts, since the INSERT below could not use the table
    // otherwise.
    EseguiInTransazione(Database,
                        QStringLiteral("CREATE TABLE %1 (%2)").arg(tabella, definizioni.join(QStringLiteral(", "))));

    const bool inMemoria = Risposta.InMemoria();
    QString inserimento;
    if (!inMemoria) {
        inserimento = QStringLiteral("INSERT INTO ") + tabella;
        // Without the list the values go to the columns by position, in the order of the SELECT.
        if (ElencaColonne)
            inserimento += QStringLiteral(" (%1)").arg(quotati.join(QStringLiteral(", ")));
        inserimento += QLatin1Char(' ') + Select.join(QLatin1Char('\n'));
    } else {
        // Parameters are named by position, :P0, :P1 and so on, so they do not depend on the
        // characters in the column names.
        QStringList parametri;
        for (int i = 0; i < quotati.size(); ++i)
            parametri << QStringLiteral(":P%1").arg(i);
        inserimento = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(tabella, quotati.join(QStringLiteral(", ")), parametri.join(QStringLiteral(", ")));
    }

    TIBTransaction scrittura;
    scrittura.SetDefaultDatabase(&Database);
    try {
        scrittura.StartTransaction();
        TIBSQL sql;
        sql.SetDatabase(&Database);
        sql.SetTransaction(&scrittura);
        // Checking stays on for the memory case, which needs its :P parameters recognised; the
        // SELECT text goes through untouched.
        if (!inMemoria)
            sql.SetParamCheck(false);
        sql.SQL() << inserimento;
        if (!inMemoria) {
            sql.ExecQuery();
        } else {
            sql.Prepare();
            TMemoryData &dati = Risposta.Tabella();
            const QList<TField *> campi = dati.FieldList();
            // The loop moves the cursor through the whole table, so the current row is remembered
            // and restored afterwards.
            const TBookmark segno = dati.GetBookmark();
            dati.DisableControls();
            try {
                for (dati.First(); !dati.Eof(); dati.Next()) {
                    // Parameter i, column i and field i match because the columns were described
                    // from this same field list. A null field is passed as an empty QVariant.
                    for (int i = 0; i < campi.size(); ++i)
                        sql.Params(i).SetValue(campi[i]->IsNull() ? QVariant() : campi[i]->AsVariant());
                    sql.ExecQuery();
                }
            } catch (...) {
                dati.EnableControls();
                throw;
            }
            if (!segno.isEmpty() && dati.BookmarkValid(segno))
                dati.GotoBookmark(segno);
            dati.EnableControls();
        }
        scrittura.Commit();
    } catch (const std::exception &e) {
        // The rows must be rolled back before the drop, which would otherwise meet a transaction
        // still using the table.
        if (scrittura.InTransaction())
            scrittura.Rollback();
        QString erroreEliminazione;
        // A failing drop is noted rather than thrown, so that it does not hide the error that
        // stopped the filling.
        try {
            EseguiInTransazione(Database, QStringLiteral("DROP TABLE ") + tabella);
        } catch (const std::exception &drop) {
            erroreEliminazione = ui::TestoErrore(drop);
        }
        throw ERiempimentoTabella(Nome, ui::TestoErrore(e), erroreEliminazione, inserimento);
    }
}

void CopiaRispostaInTabella(RispostaQuery &Risposta, TIBDatabase &Database, const QString &Nome)
{
    const QStringList select = Risposta.InMemoria() ? QStringList() : selectSenzaOrdine(Risposta.Query().SQL());
    // Described before the old table is dropped: a column that cannot be copied raises here, while
    // the old table still stands.
    QList<ColonnaTabellaRisposta> colonne = DescriviColonneRisposta(Risposta, Database, select);
    QStringList campi;
    for (const ColonnaTabellaRisposta &colonna : colonne)
        campi << colonna.Nome;
    // The new names replace the old ones position by position. The SELECT keeps its own names,
    // which is harmless because the INSERT pairs columns by order.
    const QStringList nomi = NomiColonneTabellaRisposta(campi);
    for (int i = 0; i < colonne.size(); ++i)
        colonne[i].Nome = nomi[i];
    EliminaTabellaSeEsiste(Database, Nome);
    CreaTabellaDaRisposta(Risposta, Database, Nome, colonne, select, true);
}

} // namespace korvaf
