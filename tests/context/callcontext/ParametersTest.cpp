/*
 * Follows a user's parameters into the two places that hold them: rows of TABKAVRIUM, one per
 * heading and name, and a text copy in INI form in UTENTI.KAVRIUM. ScriviParametroKavrium inserts
 * or updates the row and then rebuilds the copy from the user's rows, while ScriviKavrium does the
 * rebuild alone. The tests compare both places, also when one of the two writes fails. The
 * parameterized cases at the end check the text built by TestoKavrium from plain row lists,
 * without a database.
 */
#include "support/CallContextFixture.h"

#include "context/callcontext/TestoKavrium.h"
#include "support/CaseName.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

class ParametersTest : public CallContextTest
{
protected:
    // The user's parameter rows: heading|name|value|progressive.
    QStringList parameterRows(int user)
    {
        // The progressive is given at the first write of a parameter, so this order is the order
        // of insertion.
        return userRows(QStringLiteral("SELECT INTESTAZIONE, PARAMETRO, VALORE, PROGRESSIVO "
                                       "FROM TABKAVRIUM WHERE UTENTE=%1 ORDER BY PROGRESSIVO")
                            .arg(user));
    }
    QStringList kavrium(int user)
    {
        return userRows(QStringLiteral("SELECT KAVRIUM FROM UTENTI WHERE CODICE=%1").arg(user));
    }
};

TEST_F(ParametersTest, WritingParametersRewritesTheIniCopy)
{
    auto context = this->context(1);
    context->ScriviParametroKavrium("DITTA1", "Archivio", "/dati/ditta1/archivio.fdb");
    context->ScriviParametroKavrium("DITTA1", "Directory listino", "");
    context->ScriviParametroKavrium("ALTRA", "Archivio", "/dati/altra.fdb");
    context->ScriviParametroKavrium("DITTA1", "BinDir", "/opt/bin");

    EXPECT_TRUE(scripted.records.isEmpty());
    // The progressive runs on across headings: BinDir gets 4 although it is only the third row of
    // DITTA1, because ALTRA took 3.
    EXPECT_EQ(parameterRows(1), QStringList({"DITTA1|Archivio|/dati/ditta1/archivio.fdb|1",
                                             "DITTA1|Directory listino|null|2",
                                             "ALTRA|Archivio|/dati/altra.fdb|3",
                                             "DITTA1|BinDir|/opt/bin|4"}));
    // Sections are sorted by heading, ALTRA before DITTA1, but inside a section the progressive
    // decides: Directory listino (2) stays ahead of BinDir (4), which the alphabet would put
    // first. A NULL value leaves nothing after the equals sign.
    EXPECT_EQ(kavrium(1), QStringList{"[ALTRA]\nArchivio=/dati/altra.fdb\n"
                                      "[DITTA1]\nArchivio=/dati/ditta1/archivio.fdb\n"
                                      "Directory listino=\nBinDir=/opt/bin\n"});

    // Both headings have an Archivio; the one under the context's own company, DITTA1, is read.
    EXPECT_EQ(context->CaricaParametro("Archivio"), "/dati/ditta1/archivio.fdb");
    EXPECT_EQ(context->CaricaParametro("Directory listino"), "") << "NULL reads as empty";
    // A name without a row reads as empty too, so a caller cannot tell it from a stored NULL.
    EXPECT_EQ(context->CaricaParametro("Mancante"), "");
}

TEST_F(ParametersTest, AnUpdateKeepsTheOrderAndAnEmptyValueBecomesNull)
{
    auto context = this->context(1);
    context->ScriviParametroKavrium("DITTA1", "A", "1");
    context->ScriviParametroKavrium("DITTA1", "B", "2");
    // Heading and name already exist, so this write updates the row and A keeps progressive 1.
    context->ScriviParametroKavrium("DITTA1", "A", "uno");
    context->ScriviParametroKavrium("DITTA1", "B", "");
    EXPECT_EQ(parameterRows(1), QStringList({"DITTA1|A|uno|1", "DITTA1|B|null|2"}));
    EXPECT_EQ(kavrium(1), QStringList{"[DITTA1]\nA=uno\nB=\n"});
    EXPECT_EQ(context->CaricaParametro("A"), "uno");
}

TEST_F(ParametersTest, TheProgressiveCountsPerUserWhateverTheCompany)
{
    auto rossi = context(1);
    // 40000 lies above 32767, so a user code squeezed into a signed 16-bit integer would not get
    // through this test.
    auto grande = context(40000);
    rossi->ScriviParametroKavrium("DITTA1", "A", "1");
    grande->ScriviParametroKavrium("DITTA1", "A", "g");
    rossi->ScriviParametroKavrium("ALTRA", "A", "2");
    grande->ScriviParametroKavrium("ALTRA", "B", "h");
    EXPECT_EQ(parameterRows(1), QStringList({"DITTA1|A|1|1", "ALTRA|A|2|2"}));
    EXPECT_EQ(parameterRows(40000), QStringList({"DITTA1|A|g|1", "ALTRA|B|h|2"}));
    // Each copy holds its own user's rows only.
    EXPECT_EQ(kavrium(1), QStringList{"[ALTRA]\nA=2\n[DITTA1]\nA=1\n"});
    EXPECT_EQ(kavrium(40000), QStringList{"[ALTRA]\nB=h\n[DITTA1]\nA=g\n"});
    // User 1 has the same heading and name with value 1; getting g shows that the lookup also goes
    // by user.
    EXPECT_EQ(grande->CaricaParametro("A"), "g");
}

TEST_F(ParametersTest, ValuesAndNamesWithApostrophesAreStoredAsGiven)
{
    auto context = this->context(2); // company L'AZIENDA
    const QString path = "/dati/L'Azienda di Sant'Anna/archivio.fdb";
    // No heading is passed here: the context supplies its company, as the [L'AZIENDA] section of
    // the copy shows. Heading, names and values thus all carry apostrophes into the statements.
    context->SettaParametro("Archivio", path);
    context->SettaParametro("Nome con l'apostrofo", "it's");
    EXPECT_TRUE(scripted.records.isEmpty());
    EXPECT_EQ(context->CaricaParametro("Archivio"), path);
    EXPECT_EQ(context->CaricaParametro("Nome con l'apostrofo"), "it's");
    EXPECT_EQ(kavrium(2), QStringList{"[L'AZIENDA]\nArchivio=" + path
                                      + "\nNome con l'apostrofo=it's\n"});
}

TEST_F(ParametersTest, RowsWithAnEmptyHeadingComeFirstAsBareLines)
{
    auto context = this->context(1);
    context->ScriviParametroKavrium("DITTA1", "A", "1");
    context->ScriviParametroKavrium("", "Globale", "g");
    // Inserted behind the context's back, so the copy has to be rebuilt by hand afterwards. A row
    // whose heading is NULL stays out of the copy, unlike Globale, whose heading is an empty
    // string.
    runOn(userDatabase(), {"INSERT INTO TABKAVRIUM (UTENTE,INTESTAZIONE,PARAMETRO,VALORE,"
                           "PROGRESSIVO) VALUES (1,NULL,'Ignorato','x',9)"});
    context->ScriviKavrium(1);
    EXPECT_EQ(kavrium(1), QStringList{"Globale=g\n[DITTA1]\nA=1\n"});
}

TEST_F(ParametersTest, AUserWithoutParametersGetsNoCopy)
{
    // The old text makes the result visible: with no rows to write, the rebuild sets the column to
    // NULL and does not leave it as it was.
    runOn(userDatabase(), {"UPDATE UTENTI SET KAVRIUM='vecchio' WHERE CODICE=2"});
    auto context = this->context(2);
    context->ScriviKavrium(2);
    EXPECT_EQ(kavrium(2), QStringList{"null"});
}

TEST_F(ParametersTest, AFailedWriteIsToldAndTheCopyIsRebuiltAnyway)
{
    auto context = this->context(1);
    context->ScriviParametroKavrium("DITTA1", "A", "1");
    // With the copy spoiled beforehand, only a real rebuild can bring [DITTA1] and A=1 back after
    // the failed insert.
    runOn(userDatabase(), {"UPDATE UTENTI SET KAVRIUM='guasto' WHERE CODICE=1"});
    // A value longer than its column cannot be stored.
    context->ScriviParametroKavrium("DITTA1", "B", QString(5000, 'x'));
    EXPECT_EQ(scripted.messages("error"),
              QStringList{"Errore interno di INSERT: impossibile aggiornare la tabella dei "
                          "parametri"});
    EXPECT_EQ(kavrium(1), QStringList{"[DITTA1]\nA=1\n"});

    scripted.records.clear();
    // A has a row already, so this time the UPDATE fails and the message names that statement.
    context->ScriviParametroKavrium("DITTA1", "A", QString(5000, 'x'));
    EXPECT_EQ(scripted.messages("error"),
              QStringList{"Errore interno di UPDATE: impossibile aggiornare la tabella dei "
                          "parametri"});
    EXPECT_EQ(context->CaricaParametro("A"), "1") << "the old value stays";
}

TEST_F(ParametersTest, AFailingCopyIsTold)
{
    // The host refuses any change of the users' copy.
    runOn(userDatabase(),
          {"CREATE EXCEPTION NO_KAVRIUM 'copia bloccata'",
           "CREATE TRIGGER UTENTI_BU FOR UTENTI BEFORE UPDATE AS BEGIN "
           "IF (NEW.KAVRIUM IS DISTINCT FROM OLD.KAVRIUM) THEN EXCEPTION NO_KAVRIUM; END"});
    // IS DISTINCT FROM treats a step from NULL to text as a change, which a plain <> would not, so
    // the trigger also stops the first copy of a user who had none.
    auto context = this->context(1);
    context->ScriviParametroKavrium("DITTA1", "A", "1");
    EXPECT_EQ(scripted.messages("error"),
              QStringList{"Errore interno di UPDATE: impossibile aggiornare i parametri "
                          "kavrium dell'utente"});
    // Row and copy are separate writes: a refused copy does not take the stored row back.
    EXPECT_EQ(context->CaricaParametro("A"), "1") << "the parameter itself is stored";
}

struct TextCase
{
    // Becomes part of the test's name through caseName, and googletest accepts only unique names
    // made of letters, digits and underscores there.
    const char *name;
    // Each row is heading, name, value. The order matters, since TestoKavrium follows the list as
    // given and does not sort it: an empty heading after [D] is dropped, not moved to the top.
    QList<RigaKavrium> rows;
    QString text;
};

class KavriumTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(KavriumTextTest, TestoKavrium)
{
    EXPECT_EQ(TestoKavrium(GetParam().rows), GetParam().text);
}

// A section line appears only when the heading changes. In HeadingWithoutName the first row opens
// [D] and leaves a blank line, its value x being dropped; the second row has the same heading, so
// A=1 follows without another [D].
INSTANTIATE_TEST_SUITE_P(
    Cases, KavriumTextTest,
    ::testing::Values(
        TextCase{"NoRows", {}, ""},
        TextCase{"OneSection", {{"D", "A", "1"}, {"D", "B", ""}}, "[D]\nA=1\nB=\n"},
        TextCase{"TwoSections", {{"D", "A", "1"}, {"E", "A", "2"}}, "[D]\nA=1\n[E]\nA=2\n"},
        TextCase{"BareLinesFirst", {{"", "G", "g"}, {"D", "A", "1"}}, "G=g\n[D]\nA=1\n"},
        // A heading row without a name still opens its section.
        TextCase{"HeadingWithoutName", {{"D", "", "x"}, {"D", "A", "1"}}, "[D]\n\nA=1\n"},
        // An empty heading after a section is left out.
        TextCase{"EmptyHeadingAfterASection", {{"D", "A", "1"}, {"", "G", "g"}}, "[D]\nA=1\n"},
        TextCase{"ValuesKeepEquals", {{"D", "A", "x=y"}}, "[D]\nA=x=y\n"}),
    test::caseName<TextCase>);

} // namespace
