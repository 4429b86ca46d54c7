/*
 * Opens the query window modally over a connection separate from the caller's, copying its
 * settings rather than sharing its transaction. History options arrive as text, taken from the
 * environment when the caller passes none, and are parsed into a value that either carries a key
 * or is marked not valid. The launcher first tells the user of options it can't honour, then
 * builds connection, transaction and table, runs the window, and closes them in reverse order with
 * a commit. A static initializer also registers the launcher among the window openers, so it can
 * be reached through that table.
 */
#include "query/window/AvviaIBLQueryForm.h"

#include "context/exports/ApritoriFinestre.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/UiService.h"
#include "query/window/CartelleQuery.h"
#include "query/window/TIBLQueryForm.h"

#include <QRegularExpression>

#include <memory>

namespace korvaf {

OpzioniStoricoQuery OpzioniStoricoQuery::Da(const QString &Testo)
{
    // The result starts as not valid with the text kept, so each early return below already
    // carries what Messaggio shows. "0 1" passes every test and gives Codice1 0 and Codice2 1.0.
    OpzioniStoricoQuery opzioni;
    opzioni.Testo = Testo;
    opzioni.NonValido = true;
    // Ten digits at most keep the 64-bit conversion from overflowing, but not the 32-bit one:
    // "3000000000" matches here and is refused because toInt fails.
    static const QRegularExpression intero(QStringLiteral("^[+-]?\\d{1,10}$"));
    // simplified turns tabs, line breaks and runs of blanks into one blank, so the two numbers may
    // be separated by any white space.
    const QStringList parti = Testo.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parti.size() != 2 || !intero.match(parti[0]).hasMatch() || !intero.match(parti[1]).hasMatch())
        return opzioni;
    bool ok1 = false, ok2 = false;
    const int codice1 = parti[0].toInt(&ok1);
    const qint64 codice2 = parti[1].toLongLong(&ok2);
    // "0 16777216" is accepted and "0 16777217" refused, because a 32-bit float would round the
    // latter to 16777216.
    if (!ok1 || !ok2 || codice2 > kCodice2Massimo || codice2 < -kCodice2Massimo)
        return opzioni;
    opzioni.NonValido = false;
    opzioni.ModalitaStorico = true;
    opzioni.Codice1 = codice1;
    opzioni.Codice2 = double(codice2);
    return opzioni;
}

OpzioniStoricoQuery OpzioniStoricoQuery::DaAmbiente()
{
    // A variable that is set but empty still goes to Da and is reported as not valid; only an
    // unset one means history off without a message.
    if (!qEnvironmentVariableIsSet("KORVAF_QUERY_STORICO"))
        return {};
    return Da(qEnvironmentVariable("KORVAF_QUERY_STORICO"));
}

QString OpzioniStoricoQuery::Messaggio() const
{
    return QStringLiteral("Attenzione: il valore di KORVAF_QUERY_STORICO («%1») non è valido: servono due numeri "
                          "interi separati da uno spazio, come «0 1» (il secondo fra -%2 e %2). La finestra si "
                          "apre senza storico e le query non saranno memorizzate.")
        .arg(Testo)
        .arg(kCodice2Massimo);
}

void AvviaIBLQueryForm(TIBTable *Tabella, TIBDatabase *Database, const QString &BinDir,
                       const QString &DirLavoro, const QString &SezioneIni, bool Opzione,
                       const QString &PercorsoIni, int NumUtente, const QString &Testo)
{
    // The environment is read again at each call, not cached.
    AvviaIBLQueryForm(Tabella, Database, BinDir, DirLavoro, SezioneIni, Opzione, PercorsoIni, NumUtente, Testo,
                      OpzioniStoricoQuery::DaAmbiente());
}

void AvviaIBLQueryForm(TIBTable *Tabella, TIBDatabase *Database, const QString &BinDir,
                       const QString &DirLavoro, const QString &SezioneIni, bool Opzione,
                       const QString &PercorsoIni, int NumUtente, const QString &Testo,
                       const OpzioniStoricoQuery &Storico)
{
    // A key with user 0 leaves this false, so setStorico is skipped below. Da never sets both
    // NonValido and ModalitaStorico, so its options lead to one message at most.
    const bool storico = Storico.ModalitaStorico && NumUtente != 0;
    if (Storico.NonValido)
        ui::messageDlg(Storico.Messaggio(), ui::MessageKind::Warning, ui::Buttons::Ok);
    else if (Storico.ModalitaStorico && NumUtente == 0)
        ui::messageDlg(QStringLiteral("Attenzione: la query dell'utente 0 non usa lo storico interrogazioni "
                                      "(le query successive sarebbero comuni a tutti gli utenti); la finestra si "
                                      "apre senza storico."),
                       ui::MessageKind::Information, ui::Buttons::Ok);
    // Made in this order and freed in the reverse one on every way out:
    // table, transaction (rolled back unless stopped below), connection.
    auto databaseQuery = std::make_unique<TIBDatabase>();
    databaseQuery->SetParams(Database->Params());
    databaseQuery->SetDatabaseName(Database->DatabaseName());
    databaseQuery->SetSQLDialect(Database->SQLDialect());
    // The parameters copied above must be enough to log in, since no prompt asks for what they
    // lack.
    databaseQuery->SetLoginPrompt(false);
    auto transazioneQuery = std::make_unique<TIBTransaction>();
    // When the caller's table has no effective transaction, the new one keeps its own default
    // parameters.
    if (TIBTransaction *chiamante = Tabella->EffectiveTransaction())
        transazioneQuery->SetParams(chiamante->Params());
    // Connection and transaction are linked both ways before either is used, and the transaction
    // is started before the table opens so that the table reads inside it.
    transazioneQuery->SetDefaultDatabase(databaseQuery.get());
    databaseQuery->SetDefaultTransaction(transazioneQuery.get());
    databaseQuery->Open();
    transazioneQuery->StartTransaction();
    auto tabellaQuery = std::make_unique<TIBTable>();
    tabellaQuery->SetDatabase(databaseQuery.get());
    tabellaQuery->SetTransaction(transazioneQuery.get());
    // Only the table's name is taken over, not its position or other state. Being in a separate
    // transaction, this table does not see changes the caller has not yet committed.
    tabellaQuery->SetTableName(Tabella->TableName());
    tabellaQuery->Open();

    const CartelleQuery cartelle = CartelleDiAvvio(BinDir, DirLavoro, SezioneIni, PercorsoIni);
    {
        // The inner block destroys the window before the table and the connection it was given are
        // closed. All setters, history included, run before runModal.
        TIBLQueryForm finestra(nullptr, *tabellaQuery, cartelle.BinDir, cartelle.DirLavoro, SezioneIni,
                               *databaseQuery, NumUtente);
        finestra.setOpzione(Opzione);
        finestra.setPercorsoIni(cartelle.PercorsoIni);
        finestra.setTesto(Testo);
        if (storico)
            finestra.setStorico(Storico.Codice1, Storico.Codice2);
        ui::current().runModal(finestra);
    }

    // Reached only when nothing threw. The table is closed before the commit, and InTransaction is
    // tested because the transaction may already have been ended while the window was open.
    tabellaQuery->Close();
    tabellaQuery.reset();
    if (transazioneQuery->InTransaction())
        transazioneQuery->Commit();
    transazioneQuery.reset();
    databaseQuery->Close();
}

namespace {

// The assignment runs during static initialization; the comma expression then yields true, which
// gives the constant its value. Windows opened this way start with an empty text and take their
// history options from the environment.
const bool registrato = (apritoriFinestre().ShowIBLQueryFormUtente =
                             [](TIBTable *Tabella, TIBDatabase *Database, const QString &BinDir,
                                const QString &DirLavoro, const QString &SezioneIni, bool Opzione,
                                const QString &PercorsoIni, int NumUtente) {
                                 AvviaIBLQueryForm(Tabella, Database, BinDir, DirLavoro, SezioneIni, Opzione,
                                                   PercorsoIni, NumUtente, QString());
                             },
                         true);

} // namespace

} // namespace korvaf
