/*
 * Exercises three calls of the context that act on something outside it: ScritturaHandleDiApertura
 * updates a row of DRAVOLOGFUNZ, IniScriptForm keeps script rows in TABSCRIPT, and AvviaFunzXDll
 * calls a function of a library by its name. The database tests prepare rows with runOn, make the
 * call and read the table back as text, so stored data is what gets compared. The library tests
 * run on a context without a database and ask the test library itself what it received. Where a
 * call has to fail quietly, scripted.records must stay empty too.
 */
#include "support/CallContextFixture.h"

#include "platform/firebird/EIBError.h"

#include <QLibrary>

using namespace korvaf;
using namespace korvaf::test;

namespace {

class HostTest : public CallContextTest
{
protected:
    QStringList windowLog()
    {
        // A row comes back as one string, its columns joined by '|' and NULL shown as the word
        // null. The ORDER BY gives the comparisons a fixed row order.
        return userRows("SELECT IDFINESTRA, HANDLEFINESTRA FROM DRAVOLOGFUNZ ORDER BY IDFINESTRA");
    }
    QStringList scripts()
    {
        return userRows("SELECT PROGETTO, SCRIPTFORM, CONTESTO, UTENTE, SCRIPT, "
                        "DATAULTIMAMODIFICA, DESCRIZIONESITUAZIONE, MODIFICATODAUTENTE, STATUS "
                        "FROM TABSCRIPT ORDER BY PROGETTO, SCRIPTFORM, CONTESTO, UTENTE");
    }
};

TEST_F(HostTest, TheHandleIsWrittenIntoTheHostsRow)
{
    runOn(userDatabase(), {"INSERT INTO DRAVOLOGFUNZ (IDFINESTRA) VALUES ('77')",
                           "INSERT INTO DRAVOLOGFUNZ (IDFINESTRA, HANDLEFINESTRA) "
                           "VALUES ('78', '1')"});
    auto context = this->context(1);
    // 4294967301 is 2^32 + 5, so a handle cut to 32 bits would be stored as 5 and the comparison
    // would fail. Row 78 shows that only the given window is updated.
    EXPECT_TRUE(context->ScritturaHandleDiApertura(77, WId(4294967301ULL)));
    EXPECT_EQ(windowLog(), QStringList({"77|4294967301", "78|1"}));
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(HostTest, AMissingHostRowIsNotCreated)
{
    auto context = this->context(1);
    // An update that matches no row still counts as success; false is kept for a statement that
    // fails.
    EXPECT_TRUE(context->ScritturaHandleDiApertura(5, WId(99)));
    EXPECT_TRUE(windowLog().isEmpty());
}

TEST_F(HostTest, AFailingWriteBackGivesFalseSilently)
{
    runOn(userDatabase(), {"DROP TABLE DRAVOLOGFUNZ"});
    auto context = this->context(1);
    EXPECT_FALSE(context->ScritturaHandleDiApertura(5, WId(99)));
    context->IBDatabaseUser->Close();
    EXPECT_FALSE(context->ScritturaHandleDiApertura(5, WId(99)));
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(HostTest, AScriptIsAddedOnceAndRewrittenOnlyWhenEmptyOrForced)
{
    auto context = this->context(1);
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    context->IniScriptForm("203", "FORM1", "2", "1", "script l'uno", "0");
    EXPECT_EQ(scripts(), QStringList{"203|FORM1|2|1|script l'uno|" + today + "|null|null|null"});

    // The row already has a script, so an empty flag leaves it alone just as "0" does.
    context->IniScriptForm("203", "FORM1", "2", "1", "script due", "");
    EXPECT_EQ(scripts(), QStringList{"203|FORM1|2|1|script l'uno|" + today + "|null|null|null"});

    context->IniScriptForm("203", "FORM1", "2", "1", "script tre", "1");
    EXPECT_EQ(scripts(), QStringList{"203|FORM1|2|1|script tre|" + today + "|null|null|null"});

    // A row whose script was emptied takes the new one.
    runOn(userDatabase(), {"UPDATE TABSCRIPT SET SCRIPT=NULL, DATAULTIMAMODIFICA='2020-01-01'"});
    // The flag is "0", so the NULL script alone lets the new text in. The date set back to 2020
    // shows that a rewrite renews DATAULTIMAMODIFICA as well.
    context->IniScriptForm("203", "FORM1", "2", "1", "script quattro", "0");
    EXPECT_EQ(scripts(),
              QStringList{"203|FORM1|2|1|script quattro|" + today + "|null|null|null"});

    // Another context is another row.
    context->IniScriptForm("203", "FORM1", "3", "1", "altro", "0");
    EXPECT_EQ(scripts().size(), 2);
}

TEST_F(HostTest, ABadContextNumberRaises)
{
    auto context = this->context(1);
    EXPECT_THROW(context->IniScriptForm("203", "FORM1", "due", "1", "s", "0"), EIBError);
}

// The library of the tests keeps the value its function was called with.
class FunzXDllTest : public CallContextTest
{
protected:
    void SetUp() override
    {
        CallContextTest::SetUp();
        // The outside libraries lie in the program folder.
        setProgramDir(KORVAF_TEST_FUNZX_DIR);
    }

    int lastValue()
    {
        // QLibrary does not unload in its destructor, and a second object on the same path reaches
        // the same loaded library, so the value survives between calls.
        QLibrary library(QString(KORVAF_TEST_FUNZX_DIR) + "/libkorvaf_test_funzx");
        const auto read = reinterpret_cast<qint32 (*)()>(library.resolve("UltimoValore"));
        return read ? read() : -100;
    }
    int calls()
    {
        QLibrary library(QString(KORVAF_TEST_FUNZX_DIR) + "/libkorvaf_test_funzx");
        const auto read = reinterpret_cast<int (*)()>(library.resolve("Chiamate"));
        return read ? read() : -100;
    }
};

TEST_F(FunzXDllTest, TheFunctionIsCalledWithTheValue)
{
    TTabXForm context(nullptr, TTabXForm::ModoSenzaDatabase);
    // The library counts for the whole process, so tests compare against an earlier reading, not
    // against zero.
    const int before = calls();
    context.AvviaFunzXDll("korvaf_test_funzx.dll", "RicordaValore", 123456);
    EXPECT_EQ(lastValue(), 123456);
    context.AvviaFunzXDll("korvaf_test_funzx", "RicordaValore", -7);
    EXPECT_EQ(lastValue(), -7);
    EXPECT_EQ(calls(), before + 2);
}

TEST_F(FunzXDllTest, AMissingLibraryOrFunctionDoesNothing)
{
    TTabXForm context(nullptr, TTabXForm::ModoSenzaDatabase);
    const int before = calls();
    // Three ways to miss, in turn: an unknown library, an unknown function in a library that
    // exists, and an empty library name.
    context.AvviaFunzXDll("NonEsiste.dll", "RicordaValore", 1);
    context.AvviaFunzXDll("korvaf_test_funzx.dll", "NonEsiste", 2);
    context.AvviaFunzXDll("", "RicordaValore", 3);
    EXPECT_EQ(calls(), before);
    EXPECT_TRUE(scripted.records.isEmpty());
}

} // namespace
