/*
 * Checks how a context finds its user and what it then knows: name, password, company and security
 * profile. Most tests use the rows of UTENTI in the user database, with users 1, 2 and 40000
 * supplied by the fixture; the last one uses ini files through the same methods. Selecting a user
 * by number or name comes first, and the getters without arguments then answer for that user.
 * Other methods take a name or number themselves and need no selection. Some tests change a row
 * behind a living context to show that company and profile are not kept from the selection.
 */
#include "support/CallContextFixture.h"

#include "platform/ini/TIniFile.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

using UsersTest = CallContextTest;

TEST_F(UsersTest, SelectingAUserLoadsNamePasswordAndCompany)
{
    auto context = this->context(1);
    EXPECT_EQ(context->GetNumUser(), 1);
    EXPECT_EQ(context->GetNomeUser(), "ROSSI");
    EXPECT_EQ(context->PwdUser(), "Segreta");
    EXPECT_EQ(context->Ditta(), "DITTA1");
    EXPECT_EQ(context->ProfiloSicurezzaUtente(), 3);
}

TEST_F(UsersTest, AUserWithoutRowHasEmptyNamePasswordAndCompany)
{
    // No row has this number. The selection still succeeds and keeps 99; what would come from the
    // row is empty or 0.
    auto context = this->context(99);
    EXPECT_EQ(context->GetNumUser(), 99);
    EXPECT_EQ(context->GetNomeUser(), "");
    EXPECT_EQ(context->PwdUser(), "");
    EXPECT_EQ(context->Ditta(), "");
    EXPECT_EQ(context->ProfiloSicurezzaUtente(), 0);
}

TEST_F(UsersTest, AUserNumberBeyondSixteenBitsWorks)
{
    // A signed 16-bit number ends at 32767, and 40000 forced into it would become -25536, for
    // which no row exists. Both directions are checked, number to name and name to number.
    auto context = this->context(40000);
    EXPECT_EQ(context->GetNomeUser(), "GRANDE");
    EXPECT_EQ(context->Ditta(), "DITTA1");
    EXPECT_EQ(context->CodiceUser("GRANDE"), 40000);
    EXPECT_EQ(context->DecodificaNomeUser(40000), "GRANDE");
}

TEST_F(UsersTest, NamesAndCompaniesWithAnApostropheAreFound)
{
    auto context = this->context(2);
    EXPECT_EQ(context->GetNomeUser(), "O'BRIEN");
    EXPECT_EQ(context->Ditta(), "L'AZIENDA");

    // Here the name itself goes into the search, where an unescaped apostrophe would end the SQL
    // text after the O.
    TTabXForm byName;
    byName.SetUserPerNome("O'BRIEN");
    EXPECT_EQ(byName.GetNumUser(), 2);
    EXPECT_TRUE(scripted.messages("error").isEmpty());
}

// One login attempt and its expected answer; the password is the one typed, not the one stored.
struct PasswordCase
{
    const char *user;
    const char *password;
    bool accepted;
};

class PasswordTest : public CallContextTest, public ::testing::WithParamInterface<PasswordCase>
{
};

TEST_P(PasswordTest, VerificaPasswordUser)
{
    // No user is selected, because the check works on the name it is given.
    TTabXForm context;
    EXPECT_EQ(context.VerificaPasswordUser(GetParam().user, GetParam().password),
              GetParam().accepted);
}

// A user without a stored password and an unknown user are different cases: O'BRIEN passes with
// whatever is typed, NESSUNO fails even with an empty password. For ROSSI the comparison is exact,
// down to a trailing blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordTest,
    ::testing::Values(PasswordCase{"ROSSI", "Segreta", true},
                      PasswordCase{"ROSSI", "segreta", false}, // letter case counts
                      PasswordCase{"ROSSI", "", false},
                      PasswordCase{"ROSSI", "Segreta ", false},
                      PasswordCase{"O'BRIEN", "qualsiasi", true}, // no password stored
                      PasswordCase{"O'BRIEN", "", true},
                      PasswordCase{"NESSUNO", "", false}, // no such user
                      PasswordCase{"NESSUNO", "Segreta", false}));

TEST_F(UsersTest, TheUsersAreListedByNumber)
{
    // ALFA is first by alphabet and last by insertion, but third by number, so the expected list
    // can come from no other of these orders.
    runOn(userDatabase(), {"INSERT INTO UTENTI (CODICE,NOMEUTENTE) VALUES (3,'ALFA')"});
    TTabXForm context;
    QStringList users{"prima"};
    // The names are appended, so the entry already in the list stays in front.
    context.CaricaUser(users);
    EXPECT_EQ(users, QStringList({"prima", "ROSSI", "O'BRIEN", "ALFA", "GRANDE"}));
    EXPECT_EQ(context.NomeUserDaCodice(3), "ALFA");
    EXPECT_EQ(context.PasswordUser("ALFA"), "");
    // 0 is the answer for a name that is not found.
    EXPECT_EQ(context.CodiceUser("NESSUNO"), 0);
}

TEST_F(UsersTest, TheCompanyIsReadAfreshEachTime)
{
    auto context = this->context(1);
    // The host changes the user's company while the context lives.
    runOn(userDatabase(), {"UPDATE UTENTI SET DITTA='DITTA2' WHERE CODICE=1"});
    EXPECT_EQ(context->DittaUser("ROSSI"), "DITTA2");
    runOn(userDatabase(), {"UPDATE UTENTI SET PROFILOSICUREZZA=9 WHERE CODICE=1"});
    EXPECT_EQ(context->ProfiloSicurezzaUtente(), 9);
}

// The ini mode: users in NOMIDIT/UTENTI.INI, the company and the
// parameters in the user's own ini file.
TEST_F(UsersTest, TheIniModeReadsUsersAndParametersFromIniFiles)
{
    ASSERT_TRUE(QDir().mkpath(programFolder() + "/NOMIDIT/USERCFG"));
    TIniFile users(programFolder() + "/NOMIDIT/UTENTI.INI");
    // The section name carries the user, as number, blank and name. Selecting number 2 gives the
    // name BIANCHI, while the list further down keeps the whole section names.
    users.WriteString("1 ROSSI", "x", "1");
    users.WriteString("2 BIANCHI", "x", "1");
    TIniFile own(programFolder() + "/NOMIDIT/USERCFG/2 BIANCHI.INI");
    // The lookup takes two steps: UltimaDitta names the company DITTA9, and the section of that
    // name holds its parameters, such as Archivio.
    own.WriteString("STATUS MACCHINA", "UltimaDitta", "DITTA9");
    own.WriteString("DITTA9", "Archivio", "/dati/nove.fdb");

    TTabXForm context(nullptr, TTabXForm::ModoFileIni);
    context.SetUserPerNum(2);
    EXPECT_EQ(context.GetNomeUser(), "BIANCHI");
    EXPECT_EQ(context.Ditta(), "DITTA9");
    EXPECT_EQ(context.CaricaParametro("Archivio"), "/dati/nove.fdb");
    EXPECT_EQ(context.CaricaParametro("Manca"), "");

    // SettaParametro writes into the section of the current company, SettaFileIni into the section
    // it is given. Both end up in the file of the selected user, which is read here through a
    // separate object.
    context.SettaParametro("Directory listino", "/dati/listino.fdb");
    EXPECT_EQ(own.ReadString("DITTA9", "Directory listino", ""), "/dati/listino.fdb");
    context.SettaFileIni("ALTRO", "Chiave", "v");
    EXPECT_EQ(own.ReadString("ALTRO", "Chiave", ""), "v");

    QStringList list;
    context.CaricaUser(list);
    EXPECT_EQ(list, QStringList({"1 ROSSI", "2 BIANCHI"}));
}

} // namespace
