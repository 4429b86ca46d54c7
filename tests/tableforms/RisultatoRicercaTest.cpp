/*
 * Checks the text made from a query's current row and the columns that identify a table's rows.
 * The fixture supplies the database and the transaction, and one helper runs each SELECT and joins
 * the chosen values with semicolons. The key test feeds the columns found in the catalogue back
 * into that helper.
 */
#include "RicercaFixture.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "tableforms/RisultatoRicerca.h"

using namespace korvaf;
using namespace korvaf::test;

class RisultatoRicercaTest : public RicercaFixture
{
protected:
    // Forces the library's date and number formats before the query opens, so that 15/03/2024 and
    // 12,3 do not depend on the system locale. The text is read while the query is still open.
    QString testo(const QString &select, const QStringList &campi)
    {
        forceLibraryFormats();
        TIBQuery q;
        q.SetDatabase(&db);
        q.SetTransaction(&transazione);
        q.SQL() << select;
        q.Open();
        return TestoRigaCorrente(q, campi);
    }
};

TEST_F(RisultatoRicercaTest, TestoDellaRigaScelta)
{
    struct Caso
    {
        const char *select;
        QStringList campi;
        const char *atteso;
    };
    // A field without a value keeps its place: two of them before code 2 give ";;2". COD=0 finds
    // no row, yet two fields still give one separator.
    const Caso casi[] = {
        {"SELECT * FROM ANAGRAFICA WHERE COD=1", {"COD", "COGNOME"}, "1;D´ANGELO"},
        {"SELECT * FROM ANAGRAFICA WHERE COD=1", {"COGNOME"}, "D´ANGELO"},
        {"SELECT * FROM ANAGRAFICA WHERE COD=1", {"NATO", "IMPORTO", "PREZZO"},
         "15/03/2024;12,3;1,5"},
        {"SELECT * FROM ANAGRAFICA WHERE COD=2", {"IMPORTO", "NOTE", "COD"}, ";;2"},
        {"SELECT * FROM ANAGRAFICA WHERE COD=3", {"NATO"}, ""},
        {"SELECT * FROM ANAGRAFICA WHERE COD=0", {"COD", "NOTE"}, ";"},
        {"SELECT * FROM ANAGRAFICA WHERE COD=1", {}, ""},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(testo(c.select, c.campi), QString::fromUtf8(c.atteso)) << c.select;
}

TEST_F(RisultatoRicercaTest, CampoAssenteSollevaLErrore)
{
    EXPECT_THROW(testo("SELECT COD FROM ANAGRAFICA", {"COD", "NONCE"}), EDatabaseError);
}

TEST_F(RisultatoRicercaTest, CampiChiave)
{
    // An unnamed key (its index RDB$PRIMARYn), a named key in key order past
    // a foreign key's index, and no key at all.
    EXPECT_EQ(CampiChiavePrimaria(db, transazione, "ANAGRAFICA"), QStringList{"COD"});
    EXPECT_EQ(CampiChiavePrimaria(db, transazione, "DUECHIAVI"), QStringList({"Y", "X"}));
    EXPECT_EQ(CampiChiavePrimaria(db, transazione, "SENZACHIAVE"), QStringList({"A", "B", "C"}));
    EXPECT_TRUE(CampiChiavePrimaria(db, transazione, "NONCE").isEmpty());
    EXPECT_EQ(testo("SELECT * FROM DUECHIAVI", CampiChiavePrimaria(db, transazione, "DUECHIAVI")),
              "20;10");
    // Without a primary key the three columns stand in for it. B is empty, hence the two
    // separators together.
    EXPECT_EQ(testo("SELECT * FROM SENZACHIAVE",
                    CampiChiavePrimaria(db, transazione, "SENZACHIAVE")),
              "x;;31/12/2020");
}
