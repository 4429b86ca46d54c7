#include "query/export/CopiaTabellaArchivio.h"

#include "query/MessaggioErrore.h"

#include "context/firebird/ExistenceTests.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/SqlColumn.h"
#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/ui/UiService.h"
#include "query/RispostaQuery.h"

#include <QFile>

namespace korvaf {

namespace {

constexpr int kLunghezzaNome = 31;

void avviso(const QString &testo)
{
    ui::messageDlg(testo, ui::MessageKind::Warning, ui::Buttons::Ok);
}

// Runs one statement in its own committed transaction.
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

} // namespace

QString NomeTabellaExport(const QString &Digitato, QString *Errore)
{
    const QString nome = Digitato.trimmed().toUpper();
    if (nome.isEmpty() || nome.size() > kLunghezzaNome || !isPlainIdentifier(nome)) {
        if (Errore)
            *Errore = QStringLiteral("Nome tabella \"%1\" non valido: usare al massimo %2 lettere, cifre o \"_\", "
                                     "iniziando con una lettera")
                          .arg(Digitato)
                          .arg(kLunghezzaNome);
        return {};
    }
    return nome;
}

bool CreaCopiaTabellaExportFDB(RispostaQuery &Risposta, const QString &NomeTabella)
{
    QString errore;
    const QString nome = NomeTabellaExport(NomeTabella, &errore);
    if (nome.isEmpty()) {
        avviso(errore);
        return false;
    }
    TIBQuery &query = Risposta.Query();
    TIBDatabase *database = query.Database();
    if (!database) {
        avviso(QStringLiteral("Nessun archivio collegato alla risposta"));
        return false;
    }
    const QString tabella = quoteIdentifier(nome);

    TIBTransaction lettura;
    lettura.SetDefaultDatabase(database);
    if (EsisteTabella(nome, database, &lettura)) {
        lettura.Commit();
        if (!nome.startsWith(QLatin1String("TMP"))) {
            avviso(QStringLiteral("La tabella esiste già: impossibile procedere.\r\rAssegnare un altro nome "
                                  "(si consigliano nomi che iniziano con \"TMP\""));
            return false;
        }
        if (ui::messageDlg(QStringLiteral("La tabella esiste già.\rEssendo che il nome inizia con \"TMP\", può "
                                          "essere sovrascritta: procedo con sovrascrittura?"),
                           ui::MessageKind::Warning, ui::Buttons::YesNo)
            != ui::Answer::Yes)
            return false;
        try {
            eseguiCommit(*database, QStringLiteral("DROP TABLE ") + tabella);
        } catch (const std::exception &e) {
            ui::messageDlg(QStringLiteral("Fallita eliminazione tabella:\r") + MessaggioErrore(e),
                           ui::MessageKind::Error, ui::Buttons::Ok);
            return false;
        }
    } else if (lettura.InTransaction()) {
        lettura.Commit();
    }

    // The columns, as the server gives them (or as the table in memory
    // holds them).
    QStringList colonne;
    QStringList nomi;
    const bool inMemoria = Risposta.InMemoria();
    QList<TField *> campi;
    if (inMemoria) {
        campi = Risposta.Tabella().FieldList();
        for (TField *campo : campi) {
            const QString tipo = TipoColonnaSql(*campo);
            if (tipo.isEmpty()) {
                avviso(QStringLiteral("Il campo \"%1\" non può essere copiato in una tabella dell'archivio")
                           .arg(campo->FieldName()));
                return false;
            }
            nomi << quoteIdentifier(campo->FieldName());
            colonne << nomi.last() + QLatin1Char(' ') + tipo;
        }
    } else {
        TIBTransaction descrizione;
        descrizione.SetDefaultDatabase(database);
        descrizione.StartTransaction();
        TIBSQL sql;
        sql.SetDatabase(database);
        sql.SetTransaction(&descrizione);
        sql.SetParamCheck(false);
        sql.SQL() = query.SQL();
        try {
            sql.Prepare();
        } catch (const std::exception &e) {
            descrizione.Rollback();
            ui::messageDlg(QStringLiteral("E' avvenuto un errore durante l'esportazione\r") + MessaggioErrore(e),
                           ui::MessageKind::Error, ui::Buttons::Ok);
            return false;
        }
        for (const SqlColumn &colonna : sql.Columns()) {
            const QString tipo = TipoColonnaSql(colonna);
            if (tipo.isEmpty()) {
                descrizione.Rollback();
                avviso(QStringLiteral("La colonna \"%1\" non può essere copiata in una tabella dell'archivio")
                           .arg(colonna.name));
                return false;
            }
            colonne << quoteIdentifier(colonna.name) + QLatin1Char(' ') + tipo;
        }
        sql.Unprepare();
        descrizione.Rollback();
    }

    const QString creazione = QStringLiteral("CREATE TABLE %1 (%2)").arg(tabella, colonne.join(QStringLiteral(", ")));
    try {
        eseguiCommit(*database, creazione);
    } catch (const std::exception &e) {
        ui::messageDlg(QStringLiteral("E' avvenuto un errore durante l'esportazione\r") + MessaggioErrore(e),
                       ui::MessageKind::Error, ui::Buttons::Ok);
        return false;
    }

    QString inserimento;
    TIBTransaction scrittura;
    scrittura.SetDefaultDatabase(database);
    try {
        scrittura.StartTransaction();
        TIBSQL sql;
        sql.SetDatabase(database);
        sql.SetTransaction(&scrittura);
        if (!inMemoria) {
            sql.SetParamCheck(false);
            inserimento = QStringLiteral("INSERT INTO ") + tabella + QLatin1Char(' ')
                + query.SQL().join(QLatin1Char('\n'));
            sql.SQL() << inserimento;
            sql.ExecQuery();
        } else {
            QStringList parametri;
            for (int i = 0; i < nomi.size(); ++i)
                parametri << QStringLiteral(":P%1").arg(i);
            inserimento = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(tabella, nomi.join(QStringLiteral(", ")), parametri.join(QStringLiteral(", ")));
            sql.SQL() << inserimento;
            sql.Prepare();
            TDataSet &dati = Risposta.Tabella();
            const TBookmark segno = dati.GetBookmark();
            dati.DisableControls();
            try {
                for (dati.First(); !dati.Eof(); dati.Next()) {
                    for (int i = 0; i < campi.size(); ++i) {
                        TIBSQLParam &parametro = sql.Params(i);
                        if (campi[i]->IsNull())
                            parametro.SetValue(QVariant());
                        else
                            parametro.SetValue(campi[i]->AsVariant());
                    }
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
        QFile file(QStringLiteral("queryib.sql"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(inserimento.toUtf8());
        QString causa = MessaggioErrore(e);
        try {
            eseguiCommit(*database, QStringLiteral("DROP TABLE ") + tabella);
        } catch (const std::exception &drop) {
            causa += QStringLiteral("\rLa tabella %1 creata per l'esportazione non è stata eliminata: %2")
                         .arg(nome, MessaggioErrore(drop));
        }
        ui::messageDlg(QStringLiteral("E' avvenuto un errore durante l'esportazione\r") + causa,
                       ui::MessageKind::Error, ui::Buttons::OkCancel);
        return false;
    }
    return true;
}

} // namespace korvaf
