/*
 * Copies an answer into a new table of the database its query is attached to. The typed name is
 * checked and upper-cased, then looked up in a short transaction; a table that already has it
 * stops the work unless the user lets it be dropped. Next the answer's columns are described, and
 * last the table is created and filled from that description, so each step relies on the one
 * before. Failures caught on the way are shown in a dialog and become a false result.
 */
#include "query/export/CopiaTabellaArchivio.h"

#include "context/firebird/ExistenceTests.h"
#include "context/utilities/SqlFallito.h"
#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/RispostaQuery.h"
#include "query/TabellaRisposta.h"


namespace korvaf {

namespace {

constexpr int kLunghezzaNome = 31;

void avviso(const QString &testo)
{
    ui::messageDlg(testo, ui::MessageKind::Warning, ui::Buttons::Ok);
}

} // namespace

QString NomeTabellaExport(const QString &Digitato, QString *Errore)
{
    // Blanks around the name go before its length is measured, so " tmp_a " becomes "TMP_A" and
    // counts as 5 characters. The empty string returned below is what signals a refusal; Errore
    // may be null when the caller does not want the text.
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

    // The lookup has a transaction of its own, committed on both branches, so it is not left open
    // while the user answers the question or while tables are dropped and created.
    TIBTransaction lettura;
    lettura.SetDefaultDatabase(database);
    if (EsisteTabella(nome, database, &lettura)) {
        lettura.Commit();
        // The name is already in upper case here, so "tmp_x" typed in small letters passes this
        // test too.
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
        // The old table must be gone before the name can be used again, so a failed DROP ends the
        // copy here, before the columns are looked at.
        try {
            EseguiInTransazione(*database, QStringLiteral("DROP TABLE ") + tabella);
        } catch (const std::exception &e) {
            ui::messageDlg(QStringLiteral("Fallita eliminazione tabella:\r") + ui::TestoErrore(e),
                           ui::MessageKind::Error, ui::Buttons::Ok);
            return false;
        }
    } else if (lettura.InTransaction()) {
        lettura.Commit();
    }

    // The columns, as the server gives them (or as the table in memory
    // holds them).
    const QStringList select = Risposta.InMemoria() ? QStringList() : query.SQL();
    QList<ColonnaTabellaRisposta> colonne;
    try {
        colonne = DescriviColonneRisposta(Risposta, *database, select);
    } catch (const ECampoNonCopiabile &e) {
        avviso((e.InMemoria ? QStringLiteral("Il campo \"%1\" non può essere copiato in una tabella dell'archivio")
                            : QStringLiteral("La colonna \"%1\" non può essere copiata in una tabella dell'archivio"))
                   .arg(e.Campo));
        return false;
    } catch (const std::exception &e) {
        ui::messageDlg(QStringLiteral("E' avvenuto un errore durante l'esportazione\r") + ui::TestoErrore(e),
                       ui::MessageKind::Error, ui::Buttons::Ok);
        return false;
    }

    try {
        CreaTabellaDaRisposta(Risposta, *database, nome, colonne, select, false);
    } catch (const ERiempimentoTabella &e) {
        // This exception is handled apart because it carries the statement to log and the outcome
        // of the clean-up. A non-empty ErroreEliminazione means the new table is still in the
        // archive, and the user is told its name.
        ScriviSqlFallito(QStringLiteral("queryib.sql"), e.Istruzione);
        QString causa = e.Causa;
        if (!e.ErroreEliminazione.isEmpty())
            causa += QStringLiteral("\rLa tabella %1 creata per l'esportazione non è stata eliminata: %2")
                         .arg(nome, e.ErroreEliminazione);
        ui::messageDlg(QStringLiteral("E' avvenuto un errore durante l'esportazione\r") + causa,
                       ui::MessageKind::Error, ui::Buttons::OkCancel);
        return false;
    } catch (const std::exception &e) {
        ui::messageDlg(QStringLiteral("E' avvenuto un errore durante l'esportazione\r") + ui::TestoErrore(e),
                       ui::MessageKind::Error, ui::Buttons::Ok);
        return false;
    }
    return true;
}

} // namespace korvaf
