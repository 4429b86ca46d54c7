/*
 * Builds the context of one host call: six database connections with a transaction each, the
 * current user and the in-memory call values. The constructor opens at most the user database;
 * archives are opened later, by a path or by the name of the call value that holds it. User
 * lookups read the UTENTI table in table mode, a few read ini sections in ini mode, and the rest
 * give neutral results without a query. SetUserPerNum has to run before the stored name, company
 * or security profile mean anything.
 */
#include "context/callcontext/TTabXForm.h"

#include "context/utilities/Istruzione.h"
#include "context/database/ApriCreaDatabase.h"
#include "context/firebird/ExistenceTests.h"
#include "context/utilities/FolderRoutines.h"
#include "context/utilities/ProgramFolders.h"
#include "memdata/MemoryData.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/ini/TIniFile.h"
#include "platform/ui/UiService.h"

#include <QDir>

namespace korvaf {

namespace {

// Links the two both ways: the transaction works on the database, and the database uses it by
// default. The owner becomes the transaction's owner, not the database. Without parametri an empty
// parameter list is set.
TIBTransaction *transazioneDi(TIBDatabase *database, QObject *owner,
                              const QStringList &parametri = {})
{
    auto *transazione = new TIBTransaction(owner);
    transazione->SetDefaultDatabase(database);
    transazione->SetParams(parametri);
    database->SetDefaultTransaction(transazione);
    return transazione;
}

QString cartellaProgramma()
{
    // QDir::absolutePath normally ends without a separator, so one is added here; callers append
    // file and folder names straight to the result.
    return QDir(programDir()).absolutePath() + QLatin1Char('/');
}

// The sections of NOMIDIT/UTENTI.INI, the users of the ini mode.
QStringList sezioniUtentiIni()
{
    QStringList sezioni;
    LeggiSezioniUtentiIni(sezioni);
    return sezioni;
}

// The lines together form one statement. A script is identified by project, form, context and
// user, and Firebird requires the columns of a primary key to be NOT NULL.
const QStringList kTabScript = {
    QStringLiteral("CREATE TABLE TABSCRIPT("),
    QStringLiteral("PROGETTO VARCHAR(15) NOT NULL,"),
    QStringLiteral("SCRIPTFORM VARCHAR(15) NOT NULL,"),
    QStringLiteral("CONTESTO SMALLINT NOT NULL,"),
    QStringLiteral("UTENTE VARCHAR(15) NOT NULL,"),
    QStringLiteral("DESCRIZIONESITUAZIONE BLOB,"),
    QStringLiteral("SCRIPT BLOB,"),
    QStringLiteral("MODIFICATODAUTENTE SMALLINT,"),
    QStringLiteral("DATAULTIMAMODIFICA DATE,"),
    QStringLiteral("STATUS SMALLINT,"),
    QStringLiteral("CONSTRAINT VUQTAB_CHIAVEPRIMARIA PRIMARY KEY "
                   "(PROGETTO,SCRIPTFORM,CONTESTO,UTENTE));"),
};

} // namespace

// Members are initialised in the order the header declares them, not in the order written here.
// Each database is declared just before its transaction, so transazioneDi receives a constructed
// one; keep that pairing when adding a connection.
TTabXForm::TTabXForm(QObject *owner, quint8 Modo)
    : QObject(owner),
      IBDatabase1(new TIBDatabase(this)),
      IBTransaction1(transazioneDi(IBDatabase1, this,
                                   {QStringLiteral("isc_tpb_concurrency"),
                                    QStringLiteral("isc_tpb_nowait")})),
      IBDatabase2(new TIBDatabase(this)),
      IBTransaction2(transazioneDi(IBDatabase2, this)),
      IBDatabase3(new TIBDatabase(this)),
      IBTransaction3(transazioneDi(IBDatabase3, this)),
      IBDatabase4(new TIBDatabase(this)),
      IBTransaction4(transazioneDi(IBDatabase4, this)),
      IBDatabase5(new TIBDatabase(this)),
      IBTransaction5(transazioneDi(IBDatabase5, this)),
      IBDatabaseUser(new TIBDatabase(this)),
      TransazioneUser(transazioneDi(IBDatabaseUser, this)),
      MemTabX(new TMemoryData(this)),
      m_modo(Modo)
{
    // Without a user database the picture paths stay empty and nothing is opened. MemTabX is
    // prepared in every mode, since the call values do not depend on that database.
    if (m_modo != ModoSenzaDatabase) {
        SetVerde(cartellaProgramma() + QStringLiteral("Grafica/Verde.bmp"));
        SetRosso(cartellaProgramma() + QStringLiteral("Grafica/Rosso.bmp"));
        apriDatabaseUtenti();
    }
    preparaMemTabX();
}

TTabXForm::~TTabXForm()
{
    // Deleted by hand because QObject would free its children in the order they were added, which
    // puts a database before its own transaction.
    delete MemTabX;
    // Transactions first, so each ends (rolled back) on its open connection.
    for (TIBTransaction *transazione : {IBTransaction1, IBTransaction2, IBTransaction3,
                                        IBTransaction4, IBTransaction5, TransazioneUser})
        delete transazione;
    for (TIBDatabase *database :
         {IBDatabase1, IBDatabase2, IBDatabase3, IBDatabase4, IBDatabase5, IBDatabaseUser})
        delete database;
}

QString TTabXForm::CartellaDatabaseUtenti()
{
    return cartellaProgramma() + QStringLiteral("user/");
}

QString TTabXForm::PercorsoDatabaseUtenti()
{
    return CartellaDatabaseUtenti() + QStringLiteral("user.fdb");
}

void TTabXForm::apriDatabaseUtenti()
{
    // The result is ignored because mkdir also returns false when the folder exists already; the
    // opening below decides whether things went well.
    QDir(cartellaProgramma()).mkdir(QStringLiteral("user"));
    if (!ApriCreaDatabase(*IBDatabaseUser, CartellaDatabaseUtenti(), QStringLiteral("user.fdb"),
                          QString(), QString(), nullptr)) {
        ui::messageDlg(QStringLiteral("Errore inizializzazione database utenti"),
                       ui::MessageKind::Error, ui::Buttons::Ok);
        // TABSCRIPT is not attempted, as it needs the connection that has just failed to open.
        return;
    }
    creaTabScript();
}

void TTabXForm::creaTabScript()
{
    try {
        // The table is created only on the first run against a user database; later contexts find
        // it and leave here.
        if (EsisteTabella(QStringLiteral("TABSCRIPT"), IBDatabaseUser, TransazioneUser))
            return;
        TIBSQL sql;
        preparaIstruzione(sql, *IBDatabaseUser, *TransazioneUser, kTabScript);
        sql.SetParamCheck(false);
        sql.ExecQuery();
        // Firebird makes a new table usable by other transactions only after the commit.
        TransazioneUser->Commit();
    } catch (const EIBError &) {
        // The failed transaction is ended before the message appears, so it is not held open while
        // the user reads it.
        TransazioneUser->SetActive(false);
        ui::messageDlg(QStringLiteral("Errore interno di CREATE: impossibile creare la tabella "
                                      "TABSCRIPT"),
                       ui::MessageKind::Error, ui::Buttons::Ok);
    }
}

// --- The user

void TTabXForm::SetUserPerNum(int NumUser)
{
    // The order matters: the password is looked up by the name found just before, and the ini
    // file's name is made of the number and the name.
    m_numUser = NumUser;
    m_nomeUser = NomeUserDaCodice(NumUser);
    m_pwdUser = PasswordUser(m_nomeUser);
    if (m_modo == ModoFileIni) {
        m_ditta = TIniFile(FileIniUtente())
                      .ReadString(QStringLiteral("STATUS MACCHINA"), QStringLiteral("UltimaDitta"),
                                  QString());
    } else if (usaTabella()) {
        // DittaUser restarts the user transaction before reading, so the company may be newer than
        // the name and password read above.
        m_ditta = DittaUser(NomeUserDaCodice(NumUser));
        CaricaKavrium();
    }
}

void TTabXForm::SetUserPerNome(const QString &NomeUtente)
{
    // In table mode an unknown name has code 0, so user number 0 is then selected rather than the
    // previous user being kept.
    SetUserPerNum(CodiceUser(NomeUtente));
}

void TTabXForm::CaricaUser(QStringList &Lista) const
{
    // Names are appended in both modes, so whatever Lista held before remains. The ini mode keeps
    // the order in which the sections were read; the table mode sorts by CODICE.
    if (m_modo == ModoFileIni) {
        Lista << sezioniUtentiIni();
        return;
    }
    if (!usaTabella())
        return;
    TIBSQL sql;
    preparaIstruzione(sql, *IBDatabaseUser, *TransazioneUser,
                      {QStringLiteral("SELECT NOMEUTENTE FROM UTENTI"),
                       QStringLiteral("ORDER BY CODICE")});
    for (sql.ExecQuery(); !sql.Eof(); sql.Next())
        Lista << sql.Fields(0).AsString();
}

QString TTabXForm::NomeUserDaCodice(int Codice) const
{
    if (m_modo == ModoFileIni) {
        // A section is the user's number followed by the name from its
        // third character on; the last section holding the number wins.
        QString nome;
        const QString numero = QString::number(Codice);
        for (const QString &sezione : sezioniUtentiIni()) {
            if (sezione.contains(numero))
                nome = sezione.mid(2);
        }
        return nome;
    }
    if (!usaTabella())
        return QString();
    TIBSQL sql;
    preparaIstruzione(sql, *IBDatabaseUser, *TransazioneUser,
                      {QStringLiteral("SELECT NOMEUTENTE FROM UTENTI"),
                       QStringLiteral("WHERE (CODICE=:CODICE)")});
    sql.ParamByName(QStringLiteral("CODICE")).SetAsString(QString::number(Codice));
    sql.ExecQuery();
    return sql.Eof() ? QString() : sql.Fields(0).AsString();
}

// Shared lookup of one UTENTI column by user name. A column name cannot be a statement parameter,
// so it goes into the text itself and must come from the code, as it does in the callers here; the
// user name is bound as a parameter. A missing row gives an empty text.
QString TTabXForm::valoreUtente(const QString &colonna, const QString &NomeUtente) const
{
    TIBSQL sql;
    preparaIstruzione(sql, *IBDatabaseUser, *TransazioneUser,
                      {QStringLiteral("SELECT %1 FROM UTENTI").arg(colonna),
                       QStringLiteral("WHERE (NOMEUTENTE=:NOMEUTENTE)")});
    sql.ParamByName(QStringLiteral("NOMEUTENTE")).SetAsString(NomeUtente);
    sql.ExecQuery();
    return sql.Eof() ? QString() : sql.Fields(0).AsString();
}

QString TTabXForm::PasswordUser(const QString &NomeUtente) const
{
    return usaTabella() ? valoreUtente(QStringLiteral("PWDUTENTE"), NomeUtente) : QString();
}

int TTabXForm::CodiceUser(const QString &NomeUtente) const
{
    if (!usaTabella())
        return 0;
    const QString codice = valoreUtente(QStringLiteral("CODICE"), NomeUtente);
    // Both a missing user and a CODICE that is not a number come out as 0, so callers cannot tell
    // these from a real code 0.
    return codice.isEmpty() ? 0 : codice.toInt();
}

QString TTabXForm::DittaUser(const QString &NomeUtente) const
{
    if (!usaTabella())
        return QString();
    riavviaTransazione(*TransazioneUser);
    return valoreUtente(QStringLiteral("DITTA"), NomeUtente);
}

bool TTabXForm::VerificaPasswordUser(const QString &NomeUtente, const QString &Password) const
{
    if (!usaTabella())
        return true;
    TIBSQL sql;
    preparaIstruzione(sql, *IBDatabaseUser, *TransazioneUser,
                      {QStringLiteral("SELECT PWDUTENTE FROM UTENTI"),
                       QStringLiteral("WHERE (NOMEUTENTE=:NOMEUTENTE)")});
    sql.ParamByName(QStringLiteral("NOMEUTENTE")).SetAsString(NomeUtente);
    sql.ExecQuery();
    // The row is tested here instead of calling PasswordUser, which gives an empty text both for
    // an unknown name and for a user without a password. Here the first is refused and the second
    // accepted.
    if (sql.Eof())
        return false;
    const QString memorizzata = sql.Fields(0).AsString();
    return memorizzata.isEmpty() || memorizzata == Password;
}

int TTabXForm::ProfiloSicurezzaUtente() const
{
    if (!usaTabella())
        return 0;
    // A fresh transaction lets a profile changed meanwhile over another connection be seen.
    riavviaTransazione(*TransazioneUser);
    TIBSQL sql;
    preparaIstruzione(sql, *IBDatabaseUser, *TransazioneUser,
                      {QStringLiteral("SELECT PROFILOSICUREZZA"), QStringLiteral("FROM UTENTI"),
                       QStringLiteral("WHERE CODICE=:CODICE")});
    sql.ParamByName(QStringLiteral("CODICE")).SetAsString(QString::number(m_numUser));
    sql.ExecQuery();
    // A missing user and a NULL profile both count as profile 0.
    return sql.Eof() || sql.Fields(0).IsNull() ? 0 : sql.Fields(0).AsInteger();
}

// Looks up the number it is given, not the current user. Unlike NomeUserDaCodice it does not read
// the ini sections, so in ini mode the result is empty.
QString TTabXForm::DecodificaNomeUser(int Codice) const
{
    if (!usaTabella())
        return QString();
    TIBSQL sql;
    preparaIstruzione(sql, *IBDatabaseUser, *TransazioneUser,
                      {QStringLiteral("SELECT NOMEUTENTE"), QStringLiteral("FROM UTENTI"),
                       QStringLiteral("WHERE CODICE=:CODICE")});
    sql.ParamByName(QStringLiteral("CODICE")).SetAsInteger(Codice);
    sql.ExecQuery();
    return sql.Eof() ? QString() : sql.Fields(0).AsString();
}

// --- The archive connections

bool TTabXForm::ConnettiDatabase0(const QString &Percorso)
{
    // Takes the path itself, while the numbered variants below take the name of a call value. With
    // "Archivio" registered as a path, ConnettiDatabase1("Archivio") opens that path; an
    // unregistered name gives connetti an empty one.
    return connetti(*IBDatabase1, Percorso);
}

bool TTabXForm::ConnettiDatabase1(const QString &NomeParametro)
{
    return connetti(*IBDatabase1, GetV(NomeParametro));
}

bool TTabXForm::ConnettiDatabase2(const QString &NomeParametro)
{
    return connetti(*IBDatabase2, GetV(NomeParametro));
}

bool TTabXForm::ConnettiDatabase3(const QString &NomeParametro)
{
    return connetti(*IBDatabase3, GetV(NomeParametro));
}

bool TTabXForm::ConnettiDatabase4(const QString &NomeParametro)
{
    return connetti(*IBDatabase4, GetV(NomeParametro));
}

bool TTabXForm::ConnettiDatabase5(const QString &NomeParametro)
{
    return connetti(*IBDatabase5, GetV(NomeParametro));
}

bool TTabXForm::connetti(TIBDatabase &Database, const QString &Percorso)
{
    // The folder with its closing separator and the file name; either
    // separator counts, as settings written by Windows peers use "\".
    const qsizetype fine = std::max(Percorso.lastIndexOf(QLatin1Char('/')),
                                    Percorso.lastIndexOf(QLatin1Char('\\')));
    // For "C:\Dati\ditta.fdb" the last separator is at 7, so the folder is the first 8 characters,
    // "C:\Dati\", and the file is "ditta.fdb". Without a separator fine is -1: the folder is empty
    // and the whole text is the file name.
    const QString cartella = Percorso.left(fine + 1);
    const QString file = Percorso.mid(fine + 1);
    // Why it failed goes in the same box, not in one of its own before it.
    QString causa;
    if (ApriCreaDatabase(Database, cartella, file, QString(), QString(), nullptr, &causa))
        return true;
    ui::messageDlg(causa.isEmpty() ? QStringLiteral("Errore apertura archivio")
                                   : QStringLiteral("Errore apertura archivio\n") + causa,
                   ui::MessageKind::Error, ui::Buttons::Ok);
    // The box has been shown by now, so callers need not tell the failure again.
    return false;
}

} // namespace korvaf
