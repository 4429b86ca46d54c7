#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <qwindowdefs.h>

class QAbstractButton;

namespace korvaf {

class TDataSet;
class TIBCustomDataSet;
class TIBDatabase;
class TIBTable;
class TIBTransaction;
class TMemoryData;

// The context of one call of the host: who the user is (number, name,
// stored password, company), the user database "user/user.fdb" of the
// program folder with the user's parameters, the company archive
// IBDatabase1 (with its concurrency, nowait transaction IBTransaction1),
// the price-list archive IBDatabase2 and three spare connections, the named
// values of the archive (TABX) and the write-back of a window's handle to
// the host. Each call builds its own; the window that owns the call frees
// it, and its connections with it.
//
// Values go to the databases as statement parameters, so a name or value
// holding an apostrophe is stored and found as it is.
class TTabXForm : public QObject
{
public:
    // How the user's parameters are kept: in the user database, in a
    // per-user ini file, or nowhere (no user database at all).
    enum : quint8 { ModoTabella = 0, ModoFileIni = 1, ModoSenzaDatabase = 3 };

    // Opens (creating it with its folder when missing) the user database
    // and makes its TABSCRIPT table when missing, unless Modo is 3. A user
    // database that cannot be opened is told ("Errore inizializzazione
    // database utenti") and leaves a context whose user-database
    // operations then fail.
    explicit TTabXForm(QObject *owner = nullptr, quint8 Modo = ModoTabella);
    ~TTabXForm() override;

    // The connections and their transactions, owned by the context.
    TIBDatabase *const IBDatabase1;
    TIBTransaction *const IBTransaction1; // concurrency, nowait
    TIBDatabase *const IBDatabase2;
    TIBTransaction *const IBTransaction2;
    TIBDatabase *const IBDatabase3;
    TIBTransaction *const IBTransaction3;
    TIBDatabase *const IBDatabase4;
    TIBTransaction *const IBTransaction4;
    TIBDatabase *const IBDatabase5;
    TIBTransaction *const IBTransaction5;
    TIBDatabase *const IBDatabaseUser;
    TIBTransaction *const TransazioneUser;
    // The call values (rows of Tipo "SFT": "Archivio", "Directory
    // listino", "BinDir", "TempDir", ...) and copies of the user's window
    // values of TABX (Tipo "TBX"): Codice, Tipo, Nome, Numero, Testo, Data,
    // Memo, Livello1, Livello2, Utente. Open from construction on.
    TMemoryData *const MemTabX;
    // The longest Testo a call value may have (a path, a title).
    static constexpr int LunghezzaTesto = 4096;

    // "user/user.fdb" of the program folder, and its folder (with "/").
    static QString CartellaDatabaseUtenti();
    static QString PercorsoDatabaseUtenti();

    quint8 Modo() const { return m_modo; }

    // --- The user (lookups by the UTENTI table of the user database; in a
    // mode without it they give 0 or an empty text). Database errors raise
    // EIBError.

    // Selects the user: number, then name, stored password and company
    // (every one empty when the number has no row).
    void SetUserPerNum(int NumUser);
    void SetUserPerNome(const QString &NomeUtente);
    int GetNumUser() const { return m_numUser; }
    QString GetNomeUser() const { return m_nomeUser; }
    QString PwdUser() const { return m_pwdUser; }
    // The user's current company: the heading of the user's parameters.
    QString Ditta() const { return m_ditta; }

    // Appends the user names, by number.
    void CaricaUser(QStringList &Lista) const;
    QString NomeUserDaCodice(int Codice) const;
    QString PasswordUser(const QString &NomeUtente) const;
    int CodiceUser(const QString &NomeUtente) const;
    // Reads in a fresh transaction, so a company changed meanwhile by the
    // host is seen.
    QString DittaUser(const QString &NomeUtente) const;
    // False for a name without a row; true for a user without a password;
    // otherwise whether Password is the stored one, letter case counting.
    // Modes without the user database accept every password.
    bool VerificaPasswordUser(const QString &NomeUtente, const QString &Password) const;
    int ProfiloSicurezzaUtente() const;
    QString DecodificaNomeUser(int Codice) const;

    // The pictures of the save button of the data-entry windows.
    void SetVerde(const QString &Percorso) { m_percorsoVerde = Percorso; }
    void SetRosso(const QString &Percorso) { m_percorsoRosso = Percorso; }
    QString PercorsoVerde() const { return m_percorsoVerde; }
    QString PercorsoRosso() const { return m_percorsoRosso; }

    // --- The user's parameters: rows of TABKAVRIUM per user, company
    // (heading) and name, copied as ini text into UTENTI.KAVRIUM after
    // every write; in the ini mode, keys of the per-user ini file.

    // The value of the parameter under the current company; empty when
    // absent. Database errors raise EIBError.
    QString CaricaParametro(const QString &Nome);
    // Stores the parameter (an empty value as NULL; a new one gets the
    // user's next PROGRESSIVO), then rewrites the ini copy. A failed write
    // is told and the ini copy is rewritten all the same; nothing raises.
    void ScriviParametroKavrium(const QString &Intestazione, const QString &Parametro,
                                const QString &Valore);
    // Rewrites UTENTI.KAVRIUM of the user from the user's rows (NULL when
    // there are none). A failure is told; nothing raises.
    void ScriviKavrium(int NumUtente);
    // Stores the parameter under the current company.
    void SettaParametro(const QString &Nome, const QString &Valore);
    // Writes a key of the per-user ini file.
    void SettaFileIni(const QString &Sezione, const QString &Chiave, const QString &Valore);
    // The per-user ini file: "NOMIDIT/USERCFG/<number> <name>.INI" of the
    // program folder.
    QString FileIniUtente() const;
    // Called before the parameters are read back; nothing to do here.
    void CaricaKavrium() {}

    // --- The call values (MemTabX).

    // Updates the row of the same Tipo, Nome and Utente, or appends one;
    // every value is a text the field converts (an empty one clears it).
    // A value the field cannot take (too long, not a number, not a date)
    // raises EDatabaseError, and nothing of it is kept.
    void Inserisci(const QString &Tipo, const QString &Nome, const QString &Numero,
                   const QString &Testo, const QString &Data, const QString &Memo,
                   const QString &Livello1, const QString &Livello2, const QString &Utente);
    // Testo (Memo) of the first row of that name, whatever its Tipo and
    // user; empty when there is none.
    QString GetV(const QString &Nome);
    QString GetM(const QString &Nome);
    // Sets Testo (Memo) of that row; false when there is none.
    bool SetV(const QString &Nome, const QString &Valore);
    bool SetM(const QString &Nome, const QString &Valore);
    // Copies the user's window values of TABX (TIPO "TBX") into the rows
    // of Tipo "TBX" by name, adding the missing ones; NULL columns leave
    // the row's value as it was. Database errors raise EIBError.
    void AggiornaParametriTabX(int NumUtente);
    // Copies TESTO and MEMO of the user's window value into the row of the
    // same name (when both exist).
    void CaricaParametroDaTabX(const QString &CodProgetto, const QString &CodSituazione,
                               const QString &Nome);

    // --- The archive connections.

    // Opens (or creates) the database file Percorso into IBDatabase1
    // through the database opening (dati.ini, server); a failure is told
    // ("Errore apertura archivio", with its cause under it in the same box)
    // and leaves IBDatabase1 closed.
    bool ConnettiDatabase0(const QString &Percorso);
    // The same for the path held by the call value NomeParametro (GetV),
    // into IBDatabase1 .. IBDatabase5.
    bool ConnettiDatabase1(const QString &NomeParametro);
    bool ConnettiDatabase2(const QString &NomeParametro);
    bool ConnettiDatabase3(const QString &NomeParametro);
    bool ConnettiDatabase4(const QString &NomeParametro);
    bool ConnettiDatabase5(const QString &NomeParametro);

    // --- Named values of the archive (TABX on IBDatabase1, in
    // IBTransaction1). Every apostrophe of a value written becomes the
    // acute accent "´"; values are read back as stored.

    // The value of Nome: with PerUtente the user's own, otherwise the one
    // of all users (or, when there is none, the user's own, or the first
    // one written). Empty when there is none. Database errors raise.
    QString ValoreTabX(const QString &Nome, bool PerUtente);
    QString ValoreMTabX(const QString &Nome, bool PerUtente);
    // Updates the value (without PerUtente every row of the name) or
    // inserts it (an empty value as NULL, UTENTE NULL without PerUtente),
    // committing and keeping the transaction. False, with nothing told,
    // when a statement fails (another user writing the same row).
    bool SettaValoreTabX(const QString &Nome, const QString &Valore, bool PerUtente);
    bool SettaValoreMTabX(const QString &Nome, const QString &Valore, bool PerUtente);

    // Values of a window (project, situation, name) of the user.
    bool VerificaEsistenzaInTabX(const QString &CodProgetto, const QString &CodSituazione,
                                 const QString &Nome);
    // Inserts the row when missing. Numero with "," or "." as decimal
    // point, Data in the short date format; an empty text gives NULL. A
    // failure is told and nothing raises.
    void AggiungiParametroInTabX(const QString &CodProgetto, const QString &CodSituazione,
                                 const QString &Nome, const QString &Numero,
                                 const QString &Testo, const QString &Data, const QString &Memo,
                                 const QString &Livello1, const QString &Livello2);
    // Rewrites number, text, date and memo of an existing row; whether it
    // existed. A failure is told and nothing raises.
    bool ScriviParametroInTabX(const QString &CodProgetto, const QString &CodSituazione,
                               const QString &Nome, const QString &Numero, const QString &Testo,
                               const QString &Data, const QString &Memo);
    // The user's own value of Nome; a user without one gets the value of
    // all users as own row (when there is such a value).
    QString ValoreTabXUserCheckGen(const QString &Nome);

    // The next value of the archive's generator, as text; each call
    // consumes one. A missing generator raises EIBError.
    QString ValoreGeneratore(const QString &NomeGeneratore);

    // --- The data-entry windows. A window edits a dataset of the archive
    // in the dataset's transaction: what it posts is written at once but
    // stays uncommitted, marked on its save button (PulsanteSalvataggio.h),
    // until it is saved (committed) or dropped (rolled back). The helpers
    // take the window's dataset, the record number it remembers, its save
    // button and whether it goes back to that record. Questions and
    // messages go through the UI service. A row's key is the primary key of
    // a table dataset that has one, otherwise the dataset's first field.
    // Tables, fields and generators the caller names are looked up in the
    // archive's catalogue or quoted; values go as statement parameters.
    // Database errors raise EIBError unless told otherwise.

    // Closes the dataset, ends its transaction (what was not committed is
    // rolled back) and starts it again, and reopens the dataset; a table
    // is ordered by its first index again. Moves to record NumeroRecord
    // when Riposiziona.
    void AggiornaTabella(TIBCustomDataSet &DataSet, int NumeroRecord, bool Riposiziona);
    // Saves: posts a pending edit, commits the transaction and marks the
    // button saved (green, 0). Of an open dataset the current record
    // number is remembered and Riposiziona set; of a closed one it is
    // cleared.
    void ChiudiTransazione(TIBCustomDataSet &DataSet, int &NumeroRecord, QAbstractButton &Pulsante,
                           bool &Riposiziona);
    // Saves, then shows the rows afresh on the remembered record.
    void ChiudiTransEAggiorna(TIBCustomDataSet &DataSet, int &NumeroRecord,
                              QAbstractButton &Pulsante, bool &Riposiziona);
    // A new row whose first field is one more than that of the last row
    // (1 in an empty dataset), saved and shown.
    void NuovoIntSuLast(TIBCustomDataSet &DataSet, int &NumeroRecord, QAbstractButton &Pulsante,
                        bool &Riposiziona);
    // The same with one more than the table's greatest Campo (1 when the
    // table is empty).
    void NuovoIntSuMax(TIBTable &DataSet, int &NumeroRecord, QAbstractButton &Pulsante,
                       bool &Riposiziona, const QString &Campo);
    // The same with the generator's next value.
    void NuovoIntSuGeneratore(TIBCustomDataSet &DataSet, int &NumeroRecord,
                              QAbstractButton &Pulsante, bool &Riposiziona,
                              const QString &NomeGeneratore);
    // Inserts into the table a row of only its first field, the
    // generator's next value, by a statement of its own; then saves and
    // shows the rows afresh.
    void NuovoIntSuGenSQL(TIBTable &DataSet, int &NumeroRecord, QAbstractButton &Pulsante,
                          bool &Riposiziona, const QString &NomeGeneratore);
    // Creates the generator, or sets its value, in the dataset's
    // transaction; then saves and shows the rows afresh. True; a statement
    // that fails (a generator that exists, or is missing) raises.
    bool CreaGeneratore(TIBCustomDataSet &DataSet, int &NumeroRecord, QAbstractButton &Pulsante,
                        bool &Riposiziona, const QString &NomeGeneratore);
    bool SetGeneratore(TIBCustomDataSet &DataSet, int &NumeroRecord, QAbstractButton &Pulsante,
                       bool &Riposiziona, int Valore, const QString &NomeGeneratore);
    // Whether the archive has a generator of exactly that name.
    bool CheckGeneratore(TIBCustomDataSet &DataSet, const QString &NomeGeneratore);
    // With unsaved changes, asks whether to drop them; yes drops them
    // (button green, 0) and shows the rows afresh.
    void Annulla(TIBCustomDataSet &DataSet, int &NumeroRecord, QAbstractButton &Pulsante,
                 bool &Riposiziona);
    // Saves what is pending and shows the rows afresh; then, asked and
    // confirmed, deletes the current record and saves. A record deleted by
    // another user meanwhile, or held by another user, is told and nothing
    // is deleted. True when the record was deleted.
    bool Elimina(TIBCustomDataSet &DataSet, int &NumeroRecord, QAbstractButton &Pulsante,
                 bool &Riposiziona);
    // Asked and confirmed, deletes every row of Tabella, saves and shows
    // the rows afresh; a failure is told ("Impossibile azzerare la
    // tabella!") and nothing raises.
    void Azzera(TIBCustomDataSet &DataSet, int &NumeroRecord, QAbstractButton &Pulsante,
                bool &Riposiziona, const QString &Tabella);
    // As the window closes with unsaved changes, asks whether to save
    // them: yes saves, no drops them.
    void Chiudi(TIBCustomDataSet &DataSet, int &NumeroRecord, QAbstractButton &Pulsante,
                bool &Riposiziona);
    // The refresh command: with unsaved changes, asks whether to save them
    // first (no drops them); then saves and shows the rows afresh.
    void AggiornamentoDaPulsante(TIBCustomDataSet &DataSet, int &NumeroRecord,
                                 QAbstractButton &Pulsante, bool &Riposiziona);
    // The dataset's BeforeEdit handler: locks the current row of Tabella
    // for the dataset's transaction by rewriting its key with itself, and
    // marks the button changed (red, 1). A row held by another user, or
    // gone, is told and the edit is abandoned silently (EAbort).
    void EventoBeforeEditDataSet(TDataSet &DataSet, QAbstractButton &Pulsante,
                                 const QString &Tabella);

    // Hands a print to the print library "Nirp": the call values
    // "TitoloStampa" and "NomeReport" are set, then a query's SQL text goes
    // to its export ShowNirp11FormD and the rows of any other dataset, as
    // a CSV file, to ShowNirp11MemFormD (context/nirp/Nirp.h). The library
    // is loaded for the print and freed after it. Any failure is told
    // ("Errore nell'accesso alla DLL Nirp delle stampe"); nothing raises.
    void LanciaStampaConDll(const QString &Titolo, const QString &NomeReport, TDataSet &DataSet);

    // --- The host.

    // Writes the window's handle into the host's log row of IdFinestra
    // (DRAVOLOGFUNZ of the user database); a missing row is not created.
    // False on any failure, silently.
    bool ScritturaHandleDiApertura(int IdFinestra, WId Handle);
    // Loads the library NomeDll, finds NomeFunzione and calls it with
    // Valore; nothing when either is not found. The library stays loaded.
    void AvviaFunzXDll(const QString &NomeDll, const QString &NomeFunzione, int Valore);
    // Puts the script of a window in TABSCRIPT of the user database: a new
    // row, or the script of a row whose script is empty (any row when
    // Forza is "1"), dated today. Database errors raise EIBError.
    void IniScriptForm(const QString &Progetto, const QString &ScriptForm,
                       const QString &Contesto, const QString &Utente, const QString &Script,
                       const QString &Forza);

private:
    void apriDatabaseUtenti();
    void preparaMemTabX();
    bool connetti(TIBDatabase &Database, const QString &Percorso);
    // Moves MemTabX to the first row of that name.
    bool trovaNome(const QString &Nome);
    void creaTabScript();
    bool usaTabella() const { return m_modo == ModoTabella; }
    QString valoreUtente(const QString &colonna, const QString &NomeUtente) const;

    quint8 m_modo;
    int m_numUser = 0;
    QString m_nomeUser;
    QString m_pwdUser;
    QString m_ditta;
    QString m_percorsoVerde;
    QString m_percorsoRosso;
};

} // namespace korvaf
