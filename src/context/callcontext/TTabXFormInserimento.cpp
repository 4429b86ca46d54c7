// What the call context does for the data-entry windows: saving, dropping
// and refreshing their edits, new keys, deletions and the edit lock.
#include "context/utilities/Istruzione.h"
#include "context/callcontext/PulsanteSalvataggio.h"
#include "context/callcontext/TTabXForm.h"
#include "platform/dataset/ApplicationException.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/Generators.h"
#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/datasets/IBCatalog.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/UiService.h"

namespace korvaf {

namespace {

// Saves, discards and refreshes the edits of a dataset, adds rows with a new numeric key, deletes
// rows and holds a row while it is edited. Most operations end in ChiudiTransEAggiorna, which
// posts and commits, then reopens the dataset on a new view. The caller owns NumeroRecord and
// Riposiziona, which carry the position from the commit to the reopening. The button holds the
// unsaved state: EventoBeforeEditDataSet sets it, a commit clears it, and Annulla, Chiudi and
// AggiornamentoDaPulsante read it before acting.
TIBTransaction &transazioneDi(TIBCustomDataSet &DataSet)
{
    TIBTransaction *transazione = DataSet.EffectiveTransaction();
    if (!transazione) {
        throw EIBError(QStringLiteral("Nessuna transazione assegnata a %1")
                           .arg(DataSet.objectName().isEmpty() ? DataSet.ClassName()
                                                               : DataSet.objectName()));
    }
    return *transazione;
}

TIBDatabase &databaseDi(TIBCustomDataSet &DataSet)
{
    if (!DataSet.Database())
        throw EIBError(QStringLiteral("Nessun database assegnato a %1").arg(DataSet.ClassName()));
    return *DataSet.Database();
}

// Connects the dataset's database and starts its transaction when needed.
void attiva(TIBCustomDataSet &DataSet)
{
    // The database comes first, because a transaction can start only on an open connection.
    if (!databaseDi(DataSet).Connected())
        databaseDi(DataSet).Open();
    attivaTransazione(transazioneDi(DataSet));
}

// A statement of the dataset's transaction.
void prepara(TIBSQL &Sql, TIBCustomDataSet &DataSet, const QStringList &Righe)
{
    attiva(DataSet);
    preparaIstruzione(Sql, databaseDi(DataSet), transazioneDi(DataSet), Righe);
}

bool confermato(const QString &Domanda)
{
    // Any answer other than Yes, closing the box included, counts as a refusal.
    return ui::messageDlg(Domanda, ui::MessageKind::Confirmation, ui::Buttons::YesNo)
           == ui::Answer::Yes;
}

void avvisa(const QString &Testo, ui::MessageKind Tipo = ui::MessageKind::Warning)
{
    ui::messageDlg(Testo, Tipo, ui::Buttons::Ok);
}

bool inModifica(const TDataSet &DataSet)
{
    // Both states mean a row buffer that has not been posted yet.
    return DataSet.State() == dsEdit || DataSet.State() == dsInsert;
}

// The fields that pick a row: a table's primary key, else the first field.
QStringList campiChiave(TIBCustomDataSet &DataSet)
{
    if (auto *tabella = qobject_cast<TIBTable *>(&DataSet)) {
        TIndexDefs &indici = tabella->IndexDefs();
        for (int i = 0; i < indici.Count(); ++i) {
            // A primary index on "ANNO;NUMERO" gives the two names ANNO and NUMERO, in index
            // order.
            if (indici[i].Options().testFlag(ixPrimary))
                return indici[i].Fields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        }
    }
    // Without this check the access to the first field below would have nothing to read.
    if (DataSet.FieldCount() == 0)
        throw EIBError(QStringLiteral("%1 non ha campi").arg(DataSet.ClassName()));
    return {DataSet.Fields()[0]->FieldName()};
}

QVariantList valoriChiave(TIBCustomDataSet &DataSet, const QStringList &Campi)
{
    QVariantList valori;
    // The values follow the order of Campi; trovaRiga relies on that to pair them again.
    for (const QString &campo : Campi)
        valori << DataSet.FieldByName(campo)->Value();
    return valori;
}

bool trovaRiga(TIBCustomDataSet &DataSet, const QStringList &Campi, const QVariantList &Valori)
{
    if (DataSet.IsEmpty())
        return false;
    // Locate takes a bare value for one field and a list for several: ANNO;NUMERO is searched with
    // the list 2020, 7. The empty options ask for a full match, with regard to case.
    const QVariant chiave = Valori.size() == 1 ? Valori.first() : QVariant(Valori);
    return DataSet.Locate(Campi.join(QLatin1Char(';')), chiave, TLocateOptions());
}

// The table as the statement names it: its catalogue name, quoted.
QString tabellaSQL(TIBCustomDataSet &DataSet, const QString &Tabella)
{
    // Callers use this while still building the text they hand to prepara, so the catalogue is
    // read before prepara has activated anything. Hence the activation here.
    attiva(DataSet);
    const QString relazione = ibcatalog::resolveRelation(&databaseDi(DataSet),
                                                         &transazioneDi(DataSet), Tabella);
    if (relazione.isEmpty())
        throw EIBError(QStringLiteral("La tabella %1 non esiste").arg(Tabella));
    return quoteIdentifier(relazione);
}

QString tabellaSQL(TIBTable &DataSet)
{
    return tabellaSQL(DataSet, DataSet.TableName());
}

// A column of the table a caller names: as the catalogue writes it, else
// without regard to case; quoted.
QString colonnaSQL(TIBTable &DataSet, const QString &Campo)
{
    attiva(DataSet);
    const QString relazione = ibcatalog::resolveRelation(
        &databaseDi(DataSet), &transazioneDi(DataSet), DataSet.TableName());
    const QList<ibcatalog::RelationColumn> colonne =
        ibcatalog::relationColumns(&databaseDi(DataSet), &transazioneDi(DataSet), relazione);
    // The exact spelling is tried on all columns before case is ignored. With columns NOME and
    // "Nome", asking for Nome picks the second, though NOME comes first; asking for nome picks
    // NOME.
    for (Qt::CaseSensitivity confronto : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const ibcatalog::RelationColumn &colonna : colonne) {
            if (colonna.name.compare(Campo, confronto) == 0)
                return quoteIdentifier(colonna.name);
        }
    }
    throw EIBError(QStringLiteral("Il campo %1 non esiste nella tabella %2")
                       .arg(Campo, DataSet.TableName()));
}

// Appends a row whose first field is Chiave and posts it.
void aggiungiRiga(TIBCustomDataSet &DataSet, qint64 Chiave)
{
    // Append opens a new row buffer. If setting the key or posting fails, Cancel drops that
    // buffer, so the dataset does not stay in insert state, and the caller still gets the error.
    DataSet.Append();
    try {
        DataSet.Fields()[0]->SetAsLargeInt(Chiave);
        DataSet.Post();
    } catch (...) {
        DataSet.Cancel();
        throw;
    }
}

void riavvia(TIBTransaction &Transazione)
{
    // An idle transaction stays idle: there is nothing in it to end.
    if (Transazione.InTransaction())
        riavviaTransazione(Transazione);
}

} // namespace

// The order matters: the dataset is closed, its transaction ended, and only then is it opened
// again, so the rows are read in a new transaction. NumeroRecord counts only if Riposiziona is
// true.
void TTabXForm::AggiornaTabella(TIBCustomDataSet &DataSet, int NumeroRecord, bool Riposiziona)
{
    DataSet.Close();
    // A fresh view of what was committed, by others too.
    transazioneDi(DataSet).SetActive(false);
    // The index list is read again while the table is closed, and the first index sets the row
    // order. A table without indexes keeps its present setting.
    if (auto *tabella = qobject_cast<TIBTable *>(&DataSet)) {
        tabella->IndexDefs().Update();
        if (tabella->IndexDefs().Count() > 0)
            tabella->SetIndexName(tabella->IndexDefs()[0].Name());
    }
    DataSet.Open();
    if (Riposiziona)
        DataSet.SetRecNo(NumeroRecord);
}

// Saves and commits without reopening. A dataset closed on entry leaves NumeroRecord untouched and
// sets Riposiziona to false, so a later refresh does not move to a stale position.
void TTabXForm::ChiudiTransazione(TIBCustomDataSet &DataSet, int &NumeroRecord,
                                  QAbstractButton &Pulsante, bool &Riposiziona)
{
    TIBTransaction &transazione = transazioneDi(DataSet);
    const bool aperto = DataSet.Active();
    if (aperto) {
        // The open edit must be posted before the commit, or it would not be part of it. The
        // position is read after the post and before the commit, while the dataset is still open.
        if (inModifica(DataSet))
            DataSet.Post();
        NumeroRecord = DataSet.RecNo();
    }
    if (transazione.InTransaction())
        transazione.Commit();
    Riposiziona = aperto;
    // Reached only if the post and the commit succeeded; an exception leaves the button showing
    // unsaved changes.
    SegnaPulsante(Pulsante, 0, PercorsoVerde());
}

void TTabXForm::ChiudiTransEAggiorna(TIBCustomDataSet &DataSet, int &NumeroRecord,
                                     QAbstractButton &Pulsante, bool &Riposiziona)
{
    // This call fills NumeroRecord and Riposiziona by reference, and the next one reads them.
    ChiudiTransazione(DataSet, NumeroRecord, Pulsante, Riposiziona);
    AggiornaTabella(DataSet, NumeroRecord, Riposiziona);
}

// The key is one more than the first field of the last row in the current order: 41 gives 42, an
// empty dataset gives 1. It is the highest key only if the rows are sorted by that field. The
// first refresh brings in rows committed by others; the second commits the new row.
void TTabXForm::NuovoIntSuLast(TIBCustomDataSet &DataSet, int &NumeroRecord,
                               QAbstractButton &Pulsante, bool &Riposiziona)
{
    ChiudiTransEAggiorna(DataSet, NumeroRecord, Pulsante, Riposiziona);
    DataSet.Last();
    const qint64 ultimo = DataSet.IsEmpty() ? 0 : DataSet.Fields()[0]->AsLargeInt();
    aggiungiRiga(DataSet, ultimo + 1);
    ChiudiTransEAggiorna(DataSet, NumeroRecord, Pulsante, Riposiziona);
}

void TTabXForm::NuovoIntSuMax(TIBTable &DataSet, int &NumeroRecord, QAbstractButton &Pulsante,
                              bool &Riposiziona, const QString &Campo)
{
    ChiudiTransEAggiorna(DataSet, NumeroRecord, Pulsante, Riposiziona);
    TIBSQL sql;
    prepara(sql, DataSet,
            {QStringLiteral("SELECT MAX(") + colonnaSQL(DataSet, Campo) + QStringLiteral(") FROM ")
             + tabellaSQL(DataSet)});
    sql.ExecQuery();
    // MAX over an empty table yields one row holding NULL, taken as 0, so the first key is 1.
    const qint64 massimo = sql.Fields(0).IsNull() ? 0 : sql.Fields(0).AsInt64();
    sql.Close();
    DataSet.Last();
    // The new key goes into the first field of the dataset, whatever column Campo names, so Campo
    // should be that field.
    aggiungiRiga(DataSet, massimo + 1);
    ChiudiTransEAggiorna(DataSet, NumeroRecord, Pulsante, Riposiziona);
}

void TTabXForm::NuovoIntSuGeneratore(TIBCustomDataSet &DataSet, int &NumeroRecord,
                                     QAbstractButton &Pulsante, bool &Riposiziona,
                                     const QString &NomeGeneratore)
{
    ChiudiTransEAggiorna(DataSet, NumeroRecord, Pulsante, Riposiziona);
    // GEN_ID advances the generator by 1 and returns the new value: from 41 it gives 42.
    // Generators stand outside transactions, so a number drawn for a row that then fails is not
    // given back, and gaps are normal.
    const qint64 valore = GEN_ID(transazioneDi(DataSet), NomeGeneratore, 1);
    DataSet.Last();
    aggiungiRiga(DataSet, valore);
    ChiudiTransEAggiorna(DataSet, NumeroRecord, Pulsante, Riposiziona);
}

// Inserts by a statement instead of through the dataset, so the table need not be open. Only the
// key column is named; the others get their defaults or whatever a trigger sets, and must allow
// that.
void TTabXForm::NuovoIntSuGenSQL(TIBTable &DataSet, int &NumeroRecord, QAbstractButton &Pulsante,
                                 bool &Riposiziona, const QString &NomeGeneratore)
{
    attiva(DataSet);
    // A table with no field objects still has field definitions once they are loaded, and the
    // first one gives the key's name.
    if (DataSet.FieldCount() == 0)
        DataSet.UpdateFieldDefs();
    const QString chiave = DataSet.FieldCount() > 0 ? DataSet.Fields()[0]->FieldName()
                                                    : DataSet.FieldDefs()[0]->Name();
    const qint64 valore = GEN_ID(transazioneDi(DataSet), NomeGeneratore, 1);
    TIBSQL sql;
    prepara(sql, DataSet,
            {QStringLiteral("INSERT INTO ") + tabellaSQL(DataSet) + QLatin1Char('(')
                 + quoteIdentifier(chiave) + QLatin1Char(')'),
             QStringLiteral("VALUES (:VALORE)")});
    sql.ParamByName(QStringLiteral("VALORE")).SetAsInt64(valore);
    sql.ExecQuery();
    // No refresh comes before the insert here, so this commit covers both the new row and any edit
    // still open in the dataset.
    ChiudiTransEAggiorna(DataSet, NumeroRecord, Pulsante, Riposiziona);
}

// The result is true whenever the method returns; a failure, such as a name already in use, leaves
// as an exception.
bool TTabXForm::CreaGeneratore(TIBCustomDataSet &DataSet, int &NumeroRecord,
                               QAbstractButton &Pulsante, bool &Riposiziona,
                               const QString &NomeGeneratore)
{
    TIBSQL sql;
    prepara(sql, DataSet, {QStringLiteral("CREATE GENERATOR ") + sqlIdentifier(NomeGeneratore)});
    sql.ExecQuery();
    // The new generator becomes visible to other transactions with this commit.
    ChiudiTransEAggiorna(DataSet, NumeroRecord, Pulsante, Riposiziona);
    return true;
}

bool TTabXForm::SetGeneratore(TIBCustomDataSet &DataSet, int &NumeroRecord,
                              QAbstractButton &Pulsante, bool &Riposiziona, int Valore,
                              const QString &NomeGeneratore)
{
    TIBSQL sql;
    // The value is written into the text because this statement takes no parameters. After setting
    // 100, the next GEN_ID with step 1 returns 101.
    prepara(sql, DataSet,
            {QStringLiteral("SET GENERATOR ") + sqlIdentifier(NomeGeneratore)
             + QStringLiteral(" TO ") + QString::number(Valore) + QLatin1Char(';')});
    sql.ExecQuery();
    ChiudiTransEAggiorna(DataSet, NumeroRecord, Pulsante, Riposiziona);
    return true;
}

bool TTabXForm::CheckGeneratore(TIBCustomDataSet &DataSet, const QString &NomeGeneratore)
{
    TIBSQL sql;
    prepara(sql, DataSet,
            {QStringLiteral("SELECT RDB$GENERATOR_NAME"), QStringLiteral("FROM RDB$GENERATORS"),
             QStringLiteral("WHERE RDB$GENERATOR_NAME=:NOME;")});
    // The name is bound as a value and compared as stored, so case counts. Names created without
    // quotes are stored in upper case.
    sql.ParamByName(QStringLiteral("NOME")).SetAsString(NomeGeneratore);
    sql.ExecQuery();
    const bool trovato = !sql.Eof();
    sql.Close();
    return trovato;
}

// Does nothing when the button shows no changes. The position restored is the one the caller last
// kept, as NumeroRecord is not read from the dataset here.
void TTabXForm::Annulla(TIBCustomDataSet &DataSet, int &NumeroRecord, QAbstractButton &Pulsante,
                        bool &Riposiziona)
{
    if (!PulsanteModificato(Pulsante))
        return;
    if (!confermato(QStringLiteral("Conferma l'annullamento delle modifiche apportate?")))
        return;
    SegnaPulsante(Pulsante, 0, PercorsoVerde());
    AggiornaTabella(DataSet, NumeroRecord, Riposiziona);
}

bool TTabXForm::Elimina(TIBCustomDataSet &DataSet, int &NumeroRecord, QAbstractButton &Pulsante,
                        bool &Riposiziona)
{
    // The record the user chose, found again by its key once the rows are
    // shown afresh: the same position may hold another record by then.
    QStringList chiave;
    QVariantList valori;
    // A closed or empty dataset has no chosen record. The key list then stays empty, the search
    // below is skipped, and the row current after the refresh is offered for deletion.
    if (DataSet.Active() && !DataSet.IsEmpty()) {
        chiave = campiChiave(DataSet);
        valori = valoriChiave(DataSet, chiave);
    }
    // Any open edit is saved by this step, before the user is asked about the deletion; refusing
    // the deletion does not undo it.
    ChiudiTransEAggiorna(DataSet, NumeroRecord, Pulsante, Riposiziona);
    if (DataSet.IsEmpty()) {
        avvisa(QStringLiteral("La tabella è vuota"));
        return false;
    }
    const QString giaCancellato = QStringLiteral("Questo record è già stato cancellato da un "
                                                 "altro utente in un'altra sessione di lavoro");
    if (!chiave.isEmpty() && !trovaRiga(DataSet, chiave, valori)) {
        avvisa(giaCancellato);
        return false;
    }
    // The question comes after the search, so it concerns a record that was still there at the
    // refresh.
    if (!confermato(QStringLiteral("Conferma la cacellazione del record?")))
        return false;

    // Read again from the row now current, since the list is empty if the dataset was closed on
    // entry. The error path needs this key to look for the row.
    chiave = campiChiave(DataSet);
    valori = valoriChiave(DataSet, chiave);
    try {
        DataSet.Delete();
    } catch (const EIBError &errore) {
        // Held by another user, or changed or deleted by one since the
        // rows were read: which one, a fresh view tells.
        AggiornaTabella(DataSet, NumeroRecord, Riposiziona);
        // The absence of the row is tested before the kind of error, because a row deleted by
        // another user can also surface as a conflict.
        if (!trovaRiga(DataSet, chiave, valori)) {
            avvisa(giaCancellato);
            return false;
        }
        // The row is still there and no lock explains the failure, for instance when a foreign key
        // refers to it: the original error goes on to the caller.
        if (!errore.IsLockConflict())
            throw;
        avvisa(QStringLiteral("Impossibile cancellare questo record, altri utenti stanno "
                              "lavorando su questo record."));
        return false;
    }
    ChiudiTransEAggiorna(DataSet, NumeroRecord, Pulsante, Riposiziona);
    return true;
}

// Empties the table named by Tabella, with no condition on the rows, in the transaction of
// DataSet. A database error ends in a message box and is not passed on, so the caller cannot tell
// it from success.
void TTabXForm::Azzera(TIBCustomDataSet &DataSet, int &NumeroRecord, QAbstractButton &Pulsante,
                       bool &Riposiziona, const QString &Tabella)
{
    if (!confermato(QStringLiteral("Confermare l'azzeramento della tabella?")))
        return;
    try {
        // The rows go all together: an edit of one of them is moot.
        if (inModifica(DataSet))
            DataSet.Cancel();
        TIBSQL sql;
        prepara(sql, DataSet, {QStringLiteral("DELETE FROM ") + tabellaSQL(DataSet, Tabella)});
        sql.ExecQuery();
        ChiudiTransEAggiorna(DataSet, NumeroRecord, Pulsante, Riposiziona);
    } catch (const std::exception &) {
        avvisa(QStringLiteral("Impossibile azzerare la tabella!"), ui::MessageKind::Error);
    }
}

void TTabXForm::Chiudi(TIBCustomDataSet &DataSet, int &NumeroRecord, QAbstractButton &Pulsante,
                       bool &Riposiziona)
{
    // With no unsaved changes there is no question, and the transaction is left as it stands.
    if (!PulsanteModificato(Pulsante))
        return;
    // Yes saves: the transaction would otherwise end rolled back with the
    // window, losing what the user chose to keep.
    if (confermato(QStringLiteral("Salvare le modifiche apportate?")))
        ChiudiTransazione(DataSet, NumeroRecord, Pulsante, Riposiziona);
    else
        riavvia(transazioneDi(DataSet));
}

void TTabXForm::AggiornamentoDaPulsante(TIBCustomDataSet &DataSet, int &NumeroRecord,
                                        QAbstractButton &Pulsante, bool &Riposiziona)
{
    if (PulsanteModificato(Pulsante)) {
        if (confermato(QStringLiteral(
                "Attenzione: sono state fatte delle modifiche che non sono state ancora salvate. "
                "Prima di aggiornare la griglia si desidera salvare gli aggiornamenti?"))) {
            // Posting only sends the row to the transaction; the commit follows in the closing
            // call that all paths share.
            if (inModifica(DataSet))
                DataSet.Post();
            SegnaPulsante(Pulsante, 0, PercorsoVerde());
        } else {
            riavvia(transazioneDi(DataSet));
        }
    }
    ChiudiTransEAggiorna(DataSet, NumeroRecord, Pulsante, Riposiziona);
}

// Holds the row by rewriting its key with the same value, an update that changes no data but makes
// Firebird refuse writes to the row from other transactions until this one ends. It must therefore
// run in the dataset's own transaction, which also carries the later edit.
void TTabXForm::EventoBeforeEditDataSet(TDataSet &DataSet, QAbstractButton &Pulsante,
                                        const QString &Tabella)
{
    // Why the row could not be held, told as it is: only a lock conflict
    // means that other users are working on it.
    QString motivo;
    try {
        auto *dataSet = qobject_cast<TIBCustomDataSet *>(&DataSet);
        if (!dataSet)
            throw EIBError(QStringLiteral("%1 non è un dataset dell'archivio")
                               .arg(DataSet.ClassName()));
        const QStringList chiave = campiChiave(*dataSet);
        const QVariantList valori = valoriChiave(*dataSet, chiave);
        QStringList condizioni;
        // The parameters are numbered by position. For ANNO and NUMERO the statement sets
        // "ANNO"=:K0 where "ANNO"=:K0 AND "NUMERO"=:K1, so K0 appears twice and is bound once by
        // name.
        for (int i = 0; i < chiave.size(); ++i) {
            condizioni << quoteIdentifier(chiave.at(i)) + QStringLiteral("=:K")
                              + QString::number(i);
        }
        TIBSQL sql;
        prepara(sql, *dataSet,
                {QStringLiteral("UPDATE ") + tabellaSQL(*dataSet, Tabella),
                 QStringLiteral("SET ") + condizioni.first(),
                 QStringLiteral("WHERE ") + condizioni.join(QStringLiteral(" AND "))});
        for (int i = 0; i < valori.size(); ++i)
            sql.ParamByName(QStringLiteral("K") + QString::number(i)).SetValue(valori.at(i));
        sql.ExecQuery();
        // No row rewritten: it is no longer there to edit.
        if (sql.RowsAffected() == 0)
            motivo = QStringLiteral("Questo record è già stato cancellato da un altro utente in "
                                    "un'altra sessione di lavoro. Aggiornare la griglia.");
    } catch (const EIBError &errore) {
        motivo = errore.IsLockConflict()
                     ? QStringLiteral("Attenzione: altri utenti stanno lavorando su questo "
                                      "record. Provare ad aggiornare la griglia. Nel caso in cui "
                                      "questo messaggio riapparisse, provare ad editare il record "
                                      "in un secondo momento.")
                     : QStringLiteral("Impossibile modificare questo record:\r") + errore.Message();
    } catch (const std::exception &errore) {
        motivo = QStringLiteral("Impossibile modificare questo record:\r")
                 + QString::fromUtf8(errore.what());
    }
    // The user has already been told the reason, so a silent abort is thrown: it leaves the event
    // and keeps the dataset from entering edit state.
    if (!motivo.isEmpty()) {
        avvisa(motivo);
        throw EAbort();
    }
    // Marked only once the row is held, so a refused edit does not make the window ask about
    // saving.
    SegnaPulsante(Pulsante, 1, PercorsoRosso());
}

} // namespace korvaf
