#include "query/TabellaRisposta.h"

#include "query/MessaggioErrore.h"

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
#include "query/RispostaQuery.h"
#include "query/TipoColonnaSql.h"

#include <QSet>

namespace korvaf {

namespace {

void eseguiCommit(TIBDatabase &database, const QString &testo)
{
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&database);
    transazione.StartTransaction();
    try {
        TIBSQL sql;
        sql.SetDatabase(&database);
        sql.SetTransaction(&transazione);
        sql.SetParamCheck(false);
        sql.SQL() << testo;
        sql.ExecQuery();
        transazione.Commit();
    } catch (...) {
        if (transazione.InTransaction())
            transazione.Rollback();
        throw;
    }
}

// The answer's statement without its ORDER BY lines.
QStringList selectSenzaOrdine(const QStringList &linee)
{
    QStringList risultato;
    for (const QString &linea : linee) {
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
        for (int n = 2; usati.contains(nome); ++n)
            nome = base.left(31 - 1 - int(QString::number(n).size())) + QLatin1Char('_') + QString::number(n);
        usati.insert(nome);
        nomi << nome;
    }
    return nomi;
}

void EliminaTabellaSeEsiste(TIBDatabase &Database, const QString &Nome)
{
    TIBTransaction lettura;
    lettura.SetDefaultDatabase(&Database);
    const bool esiste = EsisteTabella(Nome, &Database, &lettura);
    lettura.Commit();
    if (esiste)
        eseguiCommit(Database, QStringLiteral("DROP TABLE ") + quoteIdentifier(Nome));
}

void CopiaRispostaInTabella(RispostaQuery &Risposta, TIBDatabase &Database, const QString &Nome)
{
    const bool inMemoria = Risposta.InMemoria();
    QStringList campi;
    QStringList tipi;
    QList<TField *> campiMemoria;
    QStringList select;
    if (inMemoria) {
        campiMemoria = Risposta.Tabella().FieldList();
        for (TField *campo : campiMemoria) {
            const QString tipo = TipoColonnaSql(*campo);
            if (tipo.isEmpty())
                throw EDatabaseError(QStringLiteral("Attenzione: il campo \"%1\" della risposta non può essere "
                                                    "copiato in una tabella dell'archivio")
                                         .arg(campo->FieldName()));
            campi << campo->FieldName();
            tipi << tipo;
        }
    } else {
        select = selectSenzaOrdine(Risposta.Query().SQL());
        TIBTransaction descrizione;
        descrizione.SetDefaultDatabase(&Database);
        descrizione.StartTransaction();
        TIBSQL sql;
        sql.SetDatabase(&Database);
        sql.SetTransaction(&descrizione);
        sql.SetParamCheck(false);
        sql.SetSQL(select);
        sql.Prepare();
        for (const SqlColumn &colonna : sql.Columns()) {
            const QString tipo = TipoColonnaSql(colonna);
            if (tipo.isEmpty())
                throw EDatabaseError(QStringLiteral("Attenzione: il campo \"%1\" della risposta non può essere "
                                                    "copiato in una tabella dell'archivio")
                                         .arg(colonna.name));
            campi << colonna.name;
            tipi << tipo;
        }
        sql.Unprepare();
        descrizione.Rollback();
    }
    const QStringList nomi = NomiColonneTabellaRisposta(campi);
    QStringList colonne;
    QStringList quotati;
    for (int i = 0; i < nomi.size(); ++i) {
        quotati << quoteIdentifier(nomi[i]);
        colonne << quotati.last() + QLatin1Char(' ') + tipi[i];
    }
    const QString tabella = quoteIdentifier(Nome);
    EliminaTabellaSeEsiste(Database, Nome);
    eseguiCommit(Database, QStringLiteral("CREATE TABLE %1 (%2)").arg(tabella, colonne.join(QStringLiteral(", "))));

    TIBTransaction scrittura;
    scrittura.SetDefaultDatabase(&Database);
    try {
        scrittura.StartTransaction();
        TIBSQL sql;
        sql.SetDatabase(&Database);
        sql.SetTransaction(&scrittura);
        if (!inMemoria) {
            sql.SetParamCheck(false);
            sql.SQL() << QStringLiteral("INSERT INTO %1 (%2)").arg(tabella, quotati.join(QStringLiteral(", ")));
            sql.SQL() << select;
            sql.ExecQuery();
        } else {
            QStringList parametri;
            for (int i = 0; i < nomi.size(); ++i)
                parametri << QStringLiteral(":P%1").arg(i);
            sql.SQL() << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(tabella, quotati.join(QStringLiteral(", ")), parametri.join(QStringLiteral(", ")));
            sql.Prepare();
            TMemoryData &dati = Risposta.Tabella();
            const TBookmark segno = dati.GetBookmark();
            dati.DisableControls();
            try {
                for (dati.First(); !dati.Eof(); dati.Next()) {
                    for (int i = 0; i < campiMemoria.size(); ++i)
                        sql.Params(i).SetValue(campiMemoria[i]->IsNull() ? QVariant() : campiMemoria[i]->AsVariant());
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
        if (scrittura.InTransaction())
            scrittura.Rollback();
        QString causa = MessaggioErrore(e);
        try {
            eseguiCommit(Database, QStringLiteral("DROP TABLE ") + tabella);
        } catch (const std::exception &drop) {
            causa += QStringLiteral("\rLa tabella %1 non è stata eliminata: %2").arg(Nome, MessaggioErrore(drop));
        }
        throw EDatabaseError(QStringLiteral("Errore nella copia della risposta nella tabella %1:\r%2").arg(Nome, causa));
    }
}

} // namespace korvaf
