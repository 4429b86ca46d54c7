/*
 * Looks up each grid settings table in the system catalogue and creates the ones not found,
 * reusing one TIBSQL on the caller's transaction. settingsTables supplies the names and definition
 * lines; CheckDEZTables runs the lookup, then the creation when no row came back. The single
 * commit follows the last table, so a statement that raises leaves before it.
 */
#include "context/gridtables/CheckDEZTables.h"

#include "platform/firebird/TIBSQL.h"

namespace korvaf {

namespace {

struct SettingsTable
{
    // Compared as text with RDB$RELATION_NAME, where Firebird keeps unquoted names in upper case.
    // It must be upper case and equal the name in creation, or an existing table would look
    // missing and its CREATE would fail.
    const char *name;
    QStringList creation;
};

const QList<SettingsTable> &settingsTables()
{
    // Built on the first call, then shared. The primary keys decide what a row stands for: STOASP1
    // has one per project, situation, user and field, STOPOS1 one per project, situation and user,
    // SETGRID one per project and user.
    static const QList<SettingsTable> tables = {
        {"STOASP1",
         {QStringLiteral("CREATE TABLE STOASP1("),
          QStringLiteral("CODICEPROGETTO Smallint NOT NULL,"),
          QStringLiteral("CODICESITUAZIONE Smallint NOT NULL,"),
          QStringLiteral("CODICEUTENTE Smallint NOT NULL,"),
          QStringLiteral("NOMECAMPO Varchar(25) NOT NULL,"), QStringLiteral("LARGHEZZA Float,"),
          QStringLiteral("POSIZIONE Smallint,"), QStringLiteral("NOMECOLONNA Varchar(25),"),
          QStringLiteral("ORDINAMENTO Smallint,"), QStringLiteral("VISIBILE Smallint,"),
          QStringLiteral("COLORECOLONNA Integer,"), QStringLiteral("ORIGINE Varchar(50),"),
          QStringLiteral("CONSTRAINT STOASP1_CHIAVEPRIMARIA PRIMARY KEY "
                         "(CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE,NOMECAMPO));")}},
        {"STOPOS1",
         {QStringLiteral("CREATE TABLE STOPOS1("),
          QStringLiteral("CODICEPROGETTO Smallint NOT NULL,"),
          QStringLiteral("CODICESITUAZIONE Smallint NOT NULL,"),
          QStringLiteral("CODICEUTENTE Smallint NOT NULL,"), QStringLiteral("POSX Smallint,"),
          QStringLiteral("POSY Smallint,"), QStringLiteral("DIMX Smallint,"),
          QStringLiteral("DIMY Smallint,"), QStringLiteral("INFO1 Float,"),
          QStringLiteral("INFO2 Float,"), QStringLiteral("INFO3 Smallint,"),
          QStringLiteral("INFO4 Smallint,"), QStringLiteral("INFO5 Varchar(10),"),
          QStringLiteral("INFO6 Varchar(10),"),
          QStringLiteral("CONSTRAINT STOPOS1_CHIAVEPRIMARIA PRIMARY KEY "
                         "(CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE));")}},
        {"SETGRID",
         {QStringLiteral("CREATE TABLE SETGRID("),
          QStringLiteral("CODICEPROGETTO Smallint NOT NULL,"),
          QStringLiteral("CODICEUTENTE Smallint NOT NULL,"),
          QStringLiteral("COLORERECORDSELEZ Integer,"), QStringLiteral("COLORECAMPIINDIC Integer,"),
          QStringLiteral("ABILITATIMERRIC Smallint,"),
          QStringLiteral("ABILITARICF5SEMPRE Smallint,"),
          QStringLiteral("COLORECAMPOORD Integer,"),
          QStringLiteral("CONSTRAINT SETGRID_CHIAVEPRIMARIA PRIMARY KEY "
                         "(CODICEPROGETTO,CODICEUTENTE));")}},
    };
    return tables;
}

} // namespace

void CheckDEZTables(TIBDatabase &Database, TIBTransaction &Transazione)
{
    Transazione.SetActive(true);
    TIBSQL query;
    query.SetDatabase(&Database);
    query.SetTransaction(&Transazione);
    // The statements hold no parameters (nor anything that could look like one).
    query.SetParamCheck(false);
    for (const SettingsTable &table : settingsTables()) {
        query.SQL() = {QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS"),
                       QStringLiteral("WHERE RDB$RELATION_NAME ='%1'")
                           .arg(QLatin1String(table.name))};
        query.ExecQuery();
        // No row means the table is absent. The answer is kept before Close because the same query
        // object then takes the creation text.
        const bool missing = query.Eof();
        query.Close();
        if (missing) {
            query.SQL() = table.creation;
            query.ExecQuery();
        }
        query.Close();
        query.SQL().clear();
    }
    // Reached even when nothing was created, since the lookups alone need the transaction;
    // Firebird completes the table creations at this commit.
    if (Transazione.InTransaction())
        Transazione.Commit();
}

} // namespace korvaf
