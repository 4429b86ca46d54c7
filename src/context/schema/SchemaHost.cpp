/*
 * Holds the definitions of the host's tables and generators as two lists, one for each database,
 * and creates those a database lacks. CreaSchemaHost walks the list it is given in order, looks
 * each name up and runs the definition when nothing is found. Existing objects are left as they
 * are, so a column added to a list reaches new databases but not a table that is already there.
 */
#include "context/schema/SchemaHost.h"

#include "context/firebird/ExistenceTests.h"
#include "platform/firebird/TIBSQL.h"

namespace korvaf {

namespace {

using Tipo = OggettoSchemaHost::Tipo;

} // namespace

// Built at the first call and kept until the program ends, so the reference may be held.
const QList<OggettoSchemaHost> &SchemaHostDatabaseUtenti()
{
    // nome and the name inside the definition must agree: CreaSchemaHost looks for the first and
    // creates the second. With a mismatch the object would not be found, and the next run would
    // fail on creating it again.
    static const QList<OggettoSchemaHost> oggetti = {
        {Tipo::Tabella,
         QStringLiteral("UTENTI"),
         {QStringLiteral("CREATE TABLE UTENTI("), QStringLiteral("CODICE Integer NOT NULL,"),
          QStringLiteral("NOMEUTENTE Varchar(64),"), QStringLiteral("PWDUTENTE Varchar(64),"),
          QStringLiteral("DITTA Varchar(100),"), QStringLiteral("KAVRIUM Blob sub_type text,"),
          QStringLiteral("PROFILOSICUREZZA Integer,"),
          QStringLiteral("CONSTRAINT UTENTI_CHIAVEPRIMARIA PRIMARY KEY (CODICE));")}},
        {Tipo::Tabella,
         QStringLiteral("TABKAVRIUM"),
         {QStringLiteral("CREATE TABLE TABKAVRIUM("), QStringLiteral("UTENTE Integer NOT NULL,"),
          QStringLiteral("INTESTAZIONE Varchar(100),"),
          QStringLiteral("PARAMETRO Varchar(100),"),
          QStringLiteral("VALORE Varchar(4000),"), QStringLiteral("PROGRESSIVO Integer);")}},
        {Tipo::Tabella,
         QStringLiteral("DRAVOLOGFUNZ"),
         {QStringLiteral("CREATE TABLE DRAVOLOGFUNZ("),
          QStringLiteral("IDFINESTRA Varchar(20) NOT NULL,"),
          QStringLiteral("HANDLEFINESTRA Varchar(30));")}},
    };
    return oggetti;
}

// No table here refers to another by a foreign key, so the definitions force no order on the list.
// Inserting a value into TABX draws its CODICE from CODICETABXCOUNTER, so table and generator are
// needed together.
const QList<OggettoSchemaHost> &SchemaHostArchivio()
{
    // TABX is keyed by CODICE alone, so a NOME can occur in several rows, for instance a shared
    // one and one per user. Its UTENTE is text: 11 characters hold even the longest 32-bit number,
    // -2147483648. PERCORSIBASESITUAZIONI is keyed by the pair, so a path can have several
    // situations, but the same one only once.
    static const QList<OggettoSchemaHost> oggetti = {
        {Tipo::Tabella,
         QStringLiteral("TABX"),
         {QStringLiteral("CREATE TABLE TABX("), QStringLiteral("CODICE Integer NOT NULL,"),
          QStringLiteral("CODPROGETTO Varchar(15),"), QStringLiteral("CODSITUAZIONE Varchar(15),"),
          QStringLiteral("TIPO Varchar(10),"), QStringLiteral("NOME Varchar(64),"),
          QStringLiteral("NUMERO Double precision,"), QStringLiteral("TESTO Varchar(4000),"),
          QStringLiteral("DATA Date,"), QStringLiteral("MEMO Blob sub_type text,"),
          QStringLiteral("LIVELLO1 Smallint,"), QStringLiteral("LIVELLO2 Smallint,"),
          QStringLiteral("UTENTE Varchar(11),"),
          QStringLiteral("CONSTRAINT TABX_CHIAVEPRIMARIA PRIMARY KEY (CODICE));")}},
        {Tipo::Generatore,
         QStringLiteral("CODICETABXCOUNTER"),
         {QStringLiteral("CREATE GENERATOR CODICETABXCOUNTER;")}},
        {Tipo::Tabella,
         QStringLiteral("CHIAMATEESTERNE"),
         {QStringLiteral("CREATE TABLE CHIAMATEESTERNE("),
          QStringLiteral("ID Varchar(10) NOT NULL,"), QStringLiteral("NOMEOPZIONE Varchar(100),"),
          QStringLiteral("STATUS Char(1),"), QStringLiteral("NOMEDLL Varchar(255),"),
          QStringLiteral("NOMEFUNZIONE Varchar(100),"),
          QStringLiteral("CONSTRAINT CHIAMATEESTERNE_CHIAVEPRIMARIA PRIMARY KEY (ID));")}},
        {Tipo::Tabella,
         QStringLiteral("PERCORSIBASE"),
         {QStringLiteral("CREATE TABLE PERCORSIBASE("), QStringLiteral("ID Integer NOT NULL,"),
          QStringLiteral("DESCRIZIONE Varchar(64),"), QStringLiteral("PERCORSO Varchar(200),"),
          QStringLiteral("SCANNER Smallint,"), QStringLiteral("STORICOIMMDOC Smallint,"),
          QStringLiteral("CONSTRAINT PERCORSIBASE_CHIAVEPRIMARIA PRIMARY KEY (ID));")}},
        {Tipo::Generatore,
         QStringLiteral("IDPERCORSIBASECOUNTER"),
         {QStringLiteral("CREATE GENERATOR IDPERCORSIBASECOUNTER;")}},
        {Tipo::Tabella,
         QStringLiteral("PERCORSIBASESITUAZIONI"),
         {QStringLiteral("CREATE TABLE PERCORSIBASESITUAZIONI("),
          QStringLiteral("IDPERCORSO Integer NOT NULL,"),
          QStringLiteral("NOMESITUAZIONE Varchar(20) NOT NULL,"),
          QStringLiteral("CONSTRAINT PERCORSIBASESITUAZIONI_CHIAVE "
                         "PRIMARY KEY (IDPERCORSO,NOMESITUAZIONE));")}},
        {Tipo::Tabella,
         QStringLiteral("PERCORSIPROGRAMMI"),
         {QStringLiteral("CREATE TABLE PERCORSIPROGRAMMI("),
          QStringLiteral("IDUTENTE Integer NOT NULL,"),
          QStringLiteral("PROGRAMMA Varchar(20) NOT NULL,"),
          QStringLiteral("NOMECONTENUTO Varchar(100) NOT NULL,"),
          QStringLiteral("PERCORSOPROGRAMMA Varchar(255),"),
          QStringLiteral("PERCORSOCONTENUTO Varchar(255),"),
          QStringLiteral("CONSTRAINT PERCORSIPROGRAMMI_CHIAVE "
                         "PRIMARY KEY (IDUTENTE,PROGRAMMA,NOMECONTENUTO));")}},
        {Tipo::Tabella,
         QStringLiteral("NATGIU"),
         {QStringLiteral("CREATE TABLE NATGIU("), QStringLiteral("CODICE Varchar(10) NOT NULL,"),
          QStringLiteral("DESCRIZIONE Varchar(100),"),
          QStringLiteral("CONSTRAINT NATGIU_CHIAVEPRIMARIA PRIMARY KEY (CODICE));")}},
    };
    return oggetti;
}

// A failure part way leaves the objects created so far in place, since they are committed one by
// one; the next run finds them and goes on with the missing ones. On a complete database the
// result is an empty list.
QStringList CreaSchemaHost(TIBDatabase &Database, const QList<OggettoSchemaHost> &Oggetti)
{
    QStringList creati;
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&Database);
    transazione.StartTransaction();
    for (const OggettoSchemaHost &oggetto : Oggetti) {
        // Whatever is not a Tabella is tested as a generator, so a third Tipo would need a case of
        // its own here.
        const bool esiste = oggetto.tipo == Tipo::Tabella
                                ? EsisteTabella(oggetto.nome, &Database, &transazione)
                                : EsisteGeneratore(oggetto.nome, &Database, &transazione);
        if (esiste)
            continue;
        TIBSQL sql;
        sql.SetDatabase(&Database);
        sql.SetTransaction(&transazione);
        // Keeps the text from being searched for parameters: a definition has none, and a colon in
        // it would otherwise be taken for one.
        sql.SetParamCheck(false);
        sql.SQL() = oggetto.definizione;
        sql.ExecQuery();
        // Later definitions may depend on this one.
        transazione.CommitRetaining();
        creati << oggetto.nome;
    }
    // CommitRetaining keeps the transaction open, so it is ended here, also when nothing was
    // created.
    transazione.Commit();
    return creati;
}

} // namespace korvaf
