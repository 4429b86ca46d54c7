/*
 * Writes and reads values of the table TABX through a call context, then checks both the value
 * returned and the row left in the archive. A test takes a context for a user number, with true to
 * have the archive open, calls it, and looks at the table through archiveRows rather than the
 * context's own readers. A row with a null UTENTE is shared, one with a number belongs to that
 * user, and many cases settle which of them a call picks. The second fixture covers values keyed
 * by project, situation, name and user. The records in scripted show whether a failure was told or
 * just returned.
 */
#include "support/CallContextFixture.h"
#include "support/OtherUser.h"

#include "platform/firebird/EIBError.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Takes the place of the apostrophe in stored texts and memos. Names of values keep their
// apostrophes.
const QString kAcute = QString(QChar(0x00B4));

class TabXTest : public CallContextTest
{
protected:
    // NOME|TESTO|MEMO|UTENTE of the rows of a name, in key order.
    QStringList tabx(const QString &name)
    {
        // The name goes between the quotes as it is, so it must hold no apostrophe. In the result
        // a NULL column reads "null" and an empty text reads as nothing between two bars, which
        // lets the tests tell them apart.
        return archiveRows("SELECT NOME, TESTO, MEMO, UTENTE FROM TABX WHERE NOME='" + name
                           + "' ORDER BY CODICE");
    }
};

TEST_F(TabXTest, AnApostropheIsStoredAsTheAcuteAccentAndReadBack)
{
    auto context = this->context(1, true);
    // The last argument picks the owner: false aims at the shared row, true at the row of the
    // context's user. No row exists yet, so this one is inserted with UTENTE null.
    EXPECT_TRUE(context->SettaValoreTabX("Ditta_Nome", "L'Aquila dell'Adriatico", false));
    EXPECT_EQ(tabx("Ditta_Nome"),
              QStringList{"Ditta_Nome|L" + kAcute + "Aquila dell" + kAcute
                          + "Adriatico|null|null"});
    EXPECT_EQ(context->ValoreTabX("Ditta_Nome", false),
              "L" + kAcute + "Aquila dell" + kAcute + "Adriatico");

    // An update follows the same rule.
    EXPECT_TRUE(context->SettaValoreTabX("Ditta_Nome", "D'Annunzio", false));
    EXPECT_EQ(context->ValoreTabX("Ditta_Nome", false), "D" + kAcute + "Annunzio");
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(TabXTest, MemoValuesFollowTheSameRules)
{
    auto context = this->context(1, true);
    // 22 characters with two line breaks and one apostrophe, then 5000 letters. The replacement is
    // one character for one, so all 5022 must come back.
    const QString memo = "riga uno\nl'altra riga\n" + QString(5000, 'm');
    EXPECT_TRUE(context->SettaValoreMTabX("Nota", memo, true));
    // replace() changes the string it is called on, hence the copy of the constant memo.
    EXPECT_EQ(context->ValoreMTabX("Nota", true), QString(memo).replace('\'', kAcute));
    // Text and memo are two columns of one row. Each reader looks at its own column, and a NULL
    // there is returned as an empty string.
    EXPECT_EQ(context->ValoreTabX("Nota", true), "") << "the text column stays empty";
    EXPECT_EQ(archiveRows("SELECT UTENTE FROM TABX WHERE NOME='Nota'"), QStringList{"1"});
}

TEST_F(TabXTest, SharedAndOwnValuesAreReadDeterministically)
{
    auto rossi = context(1, true);
    // The user's own row is written first, so it has the lower key.
    EXPECT_TRUE(rossi->SettaValoreTabX("Opzione", "mia", true));
    // No shared row exists, so this write falls on the user's own row: its text changes, UTENTE
    // stays 1 and no second row appears.
    EXPECT_TRUE(rossi->SettaValoreTabX("Opzione", "di tutti", false));
    EXPECT_EQ(tabx("Opzione"),
              QStringList({"Opzione|di tutti|null|1"}))
        << "without a row of all users, every row of the name is updated";

    // Now a row of all users, written by the host; a new call sees it.
    runOn(archive(), {"INSERT INTO TABX (CODICE,NOME,TESTO) VALUES (100,'Opzione','comune')"});
    rossi = context(1, true);
    EXPECT_TRUE(rossi->SettaValoreTabX("Opzione", "mia", true));
    // With a shared row present, the own write touches just the user's row. That row's key is
    // below 100, so it is listed first.
    EXPECT_EQ(tabx("Opzione"), QStringList({"Opzione|mia|null|1", "Opzione|comune|null|null"}));
    // The two reads alternate for three rounds, so an answer that depended on the read before it
    // would show.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rossi->ValoreTabX("Opzione", false), "comune");
        EXPECT_EQ(rossi->ValoreTabX("Opzione", true), "mia");
    }
}

TEST_F(TabXTest, ASharedReadWithoutSharedRowPrefersTheUsersOwn)
{
    // The other user's row gets the lower key on purpose: a read that simply took the first row
    // would give user 1 "di 5".
    runOn(archive(), {"INSERT INTO TABX (CODICE,NOME,TESTO,UTENTE) VALUES (1,'X','di 5','5')",
                      "INSERT INTO TABX (CODICE,NOME,TESTO,UTENTE) VALUES (2,'X','di 1','1')"});
    auto rossi = context(1, true);
    EXPECT_EQ(rossi->ValoreTabX("X", false), "di 1");
    // User 7 owns no row of this name. The shared read then falls back to the lowest key, CODICE
    // 1, while the own read has no fallback and gives an empty string.
    auto other = context(7, true);
    EXPECT_EQ(other->ValoreTabX("X", false), "di 5") << "else the first one written";
    EXPECT_EQ(other->ValoreTabX("X", true), "");
}

TEST_F(TabXTest, FirstWriteSharedThenPerUserMakesTwoRows)
{
    runOn(userDatabase(), {"INSERT INTO UTENTI (CODICE,NOMEUTENTE) VALUES (5,'CINQUE')"});
    auto context = this->context(5, true);
    EXPECT_TRUE(context->SettaValoreTabX("Y", "tutti", false));
    // The shared row is already there, so the own write inserts a row beside it. In the opposite
    // order, own first and shared second, a single row would result.
    EXPECT_TRUE(context->SettaValoreTabX("Y", "cinque", true));
    EXPECT_EQ(tabx("Y"), QStringList({"Y|tutti|null|null", "Y|cinque|null|5"}));
    EXPECT_EQ(context->ValoreTabX("Y", false), "tutti");
    EXPECT_EQ(context->ValoreTabX("Y", true), "cinque");
    // The keys come from the generator.
    EXPECT_EQ(archiveRows("SELECT CODICE FROM TABX WHERE NOME='Y' ORDER BY CODICE"),
              QStringList({"1", "2"}));
}

TEST_F(TabXTest, AnInsertedEmptyValueIsNullAnUpdatedOneIsEmpty)
{
    auto context = this->context(1, true);
    // The same empty argument is stored in two ways: the insert leaves TESTO NULL, the later
    // update writes a text of length zero, seen as "Vuoto||".
    EXPECT_TRUE(context->SettaValoreTabX("Vuoto", "", false));
    EXPECT_EQ(tabx("Vuoto"), QStringList{"Vuoto|null|null|null"});
    EXPECT_TRUE(context->SettaValoreTabX("Vuoto", "x", false));
    EXPECT_TRUE(context->SettaValoreTabX("Vuoto", "", false));
    EXPECT_EQ(tabx("Vuoto"), QStringList{"Vuoto||null|null"});
    // A name without a row reads like a row with a NULL text, so the result alone does not say
    // whether the value exists.
    EXPECT_EQ(context->ValoreTabX("Mancante", false), "");
    EXPECT_EQ(context->ValoreTabX("Mancante", true), "");
}

TEST_F(TabXTest, NamesWithApostrophesAreKeptAsGiven)
{
    auto context = this->context(1, true);
    EXPECT_TRUE(context->SettaValoreTabX("Nome d'opzione", "v", true));
    EXPECT_EQ(context->ValoreTabX("Nome d'opzione", true), "v");
    // Reads the whole table, because tabx() cannot take a name with an apostrophe.
    EXPECT_EQ(archiveRows("SELECT NOME FROM TABX"), QStringList{"Nome d'opzione"});
}

TEST_F(TabXTest, AWriteMeetingARowHeldByAnotherUserFails)
{
    auto context = this->context(1, true);
    // Without this row the other user would have nothing to hold, so the test stops here on
    // failure.
    ASSERT_TRUE(context->SettaValoreTabX("Conteso", "a", false));

    // The uncommitted UPDATE keeps the row locked until rollback(). The context's write meanwhile
    // comes back with false instead of waiting for the lock.
    OtherUser holder(archive());
    holder.execute("UPDATE TABX SET TESTO='altro' WHERE NOME='Conteso'");

    EXPECT_FALSE(context->SettaValoreTabX("Conteso", "b", false));
    EXPECT_TRUE(scripted.records.isEmpty()) << "nothing is told";
    holder.rollback();
    // Neither "altro", which was rolled back, nor the refused "b" has reached the row.
    EXPECT_EQ(tabx("Conteso"), QStringList{"Conteso|a|null|null"});
}

TEST_F(TabXTest, ReadsOnAClosedArchiveRaiseWritesFail)
{
    // Without the second argument the archive stays closed. A caller must then expect an exception
    // from a read, but a plain false from a write.
    auto context = this->context(1);
    EXPECT_THROW(context->ValoreTabX("X", false), EIBError);
    EXPECT_FALSE(context->SettaValoreTabX("X", "v", false));
}

TEST_F(TabXTest, EachGeneratorValueIsConsumed)
{
    auto context = this->context(1, true);
    // The generator steps before it answers, so from 41 the first value handed out is 42.
    runOn(archive(), {"CREATE GENERATOR PROVACOUNTER", "SET GENERATOR PROVACOUNTER TO 41"});
    EXPECT_EQ(context->ValoreGeneratore("PROVACOUNTER"), "42");
    EXPECT_EQ(context->ValoreGeneratore("PROVACOUNTER"), "43");
    EXPECT_THROW(context->ValoreGeneratore("MANCANTECOUNTER"), EIBError);
}

// The values of a window: project, situation, name and user.
class WindowValuesTest : public TabXTest
{
protected:
    // Lists the whole table without a filter, so the expected lists hold as long as a test writes
    // nothing but window values. TIPO is included because the context fills it in itself, with
    // TBX.
    QStringList windowRows()
    {
        return archiveRows("SELECT CODPROGETTO, CODSITUAZIONE, TIPO, NOME, NUMERO, TESTO, DATA, "
                           "MEMO, LIVELLO1, LIVELLO2, UTENTE FROM TABX ORDER BY CODICE");
    }
};

TEST_F(WindowValuesTest, AValueIsAddedOnceAndRewritten)
{
    auto context = this->context(1, true);
    EXPECT_FALSE(context->VerificaEsistenzaInTabX("203", "4", "Filtro"));
    // After the three key parts come number, text, date, memo and the two levels. The user is
    // taken from the context, and the empty second level is stored as NULL.
    context->AggiungiParametroInTabX("203", "4", "Filtro", "12,5", "l'uno", "25/03/2024", "memo",
                                     "1", "");
    EXPECT_TRUE(context->VerificaEsistenzaInTabX("203", "4", "Filtro"));
    EXPECT_EQ(windowRows(),
              QStringList{"203|4|TBX|Filtro|12,5|l" + kAcute + "uno|25/03/2024|memo|1|null|1"});

    // A second addition changes nothing.
    context->AggiungiParametroInTabX("203", "4", "Filtro", "1", "altro", "", "", "", "");
    EXPECT_EQ(windowRows().size(), 1);

    // The levels are not among the arguments, so LIVELLO1 keeps its 1. The empty number and memo
    // replace the earlier 12,5 and "memo" with NULL.
    EXPECT_TRUE(context->ScriviParametroInTabX("203", "4", "Filtro", "", "nuovo", "01/12/2023",
                                               ""));
    EXPECT_EQ(windowRows(), QStringList{"203|4|TBX|Filtro|null|nuovo|01/12/2023|null|1|null|1"});
    // A rewrite does not insert: with no row for situation 5 it returns false, and no message is
    // told.
    EXPECT_FALSE(context->ScriviParametroInTabX("203", "5", "Filtro", "1", "", "", ""));
    EXPECT_TRUE(scripted.records.isEmpty());

    // Another user's window values are apart.
    auto other = this->context(40000, true);
    EXPECT_FALSE(other->VerificaEsistenzaInTabX("203", "4", "Filtro"));
}

TEST_F(WindowValuesTest, AnEmptyKeyPartNeverExists)
{
    auto context = this->context(1, true);
    // The check below answers false even after this addition with the same empty situation, so it
    // cannot confirm such an addition.
    context->AggiungiParametroInTabX("203", "", "Filtro", "", "a", "", "", "", "");
    EXPECT_FALSE(context->VerificaEsistenzaInTabX("203", "", "Filtro"));
    EXPECT_FALSE(context->VerificaEsistenzaInTabX("", "4", "Filtro"));
    EXPECT_FALSE(context->VerificaEsistenzaInTabX("203", "4", ""));
}

TEST_F(WindowValuesTest, FailedWritesAreToldWithTheName)
{
    auto context = this->context(1, true);
    // The text cannot be converted for NUMERO, so the INSERT fails. The call's result is not
    // looked at here; the message is what reports the failure.
    context->AggiungiParametroInTabX("203", "4", "Filtro", "non un numero", "", "", "", "", "");
    EXPECT_EQ(scripted.messages("error"),
              QStringList{"Errore interno di INSERT: impossibile aggiungere il parametro Filtro"});
    EXPECT_TRUE(windowRows().isEmpty());

    scripted.records.clear();
    context->AggiungiParametroInTabX("203", "4", "Filtro", "", "", "", "", "", "");
    // True here means that the row was found, not that it was written: the failed UPDATE shows up
    // in the message alone.
    EXPECT_TRUE(context->ScriviParametroInTabX("203", "4", "Filtro", "x", "", "", ""));
    EXPECT_EQ(scripted.messages("error"),
              QStringList{"Errore interno di UPDATE: impossibile settare il parametro Filtro"});
}

TEST_F(WindowValuesTest, TheSharedValueBecomesTheUsersOwn)
{
    runOn(archive(), {"INSERT INTO TABX (CODICE,NOME,TESTO) VALUES (50,'Scelta','comune')"});
    auto context = this->context(1, true);
    // This read also writes: finding no row of the user, it copies the shared text into a new one.
    // The copy's generated key is below 50, so it is listed before the shared row.
    EXPECT_EQ(context->ValoreTabXUserCheckGen("Scelta"), "comune");
    EXPECT_EQ(tabx("Scelta"), QStringList({"Scelta|comune|null|1", "Scelta|comune|null|null"}))
        << "the new row's key comes from the generator";
    // Now the user's own row answers (in a later call), and no other row
    // is added.
    runOn(archive(), {"UPDATE TABX SET TESTO='mia' WHERE NOME='Scelta' AND UTENTE='1'"});
    context = this->context(1, true);
    EXPECT_EQ(context->ValoreTabXUserCheckGen("Scelta"), "mia");
    EXPECT_EQ(tabx("Scelta").size(), 2);

    // Without a shared value the user's row holds NULL.
    EXPECT_EQ(context->ValoreTabXUserCheckGen("Nuova"), "");
    EXPECT_EQ(tabx("Nuova"), QStringList{"Nuova|null|null|1"});
}

} // namespace
