// The connections of a call: one to the user database and one to the
// archive, each the call's own (two calls share neither attachments nor
// transactions, and freeing one leaves the other working), the archive's
// with the larger page cache only when the call writes in bulk.
#include "context/bootstrap/AvvioChiamata.h"

#include "context/callcontext/TTabXForm.h"
#include "platform/firebird/EmbeddedEngineConfig.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/Attacchi.h"
#include "support/CallContextFixture.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

class AvvioChiamataTest : public CallContextTest
{
protected:
    void SetUp() override
    {
        CallContextTest::SetUp();
        runOn(userDatabase(),
              {QStringLiteral("INSERT INTO TABKAVRIUM (UTENTE,INTESTAZIONE,PARAMETRO,VALORE,"
                              "PROGRESSIVO) VALUES (1,'DITTA1','Archivio','%1',1)")
                   .arg(archive())});
    }

    static int pagine(TIBDatabase &database)
    {
        return firstValueIn(database, QStringLiteral("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE"))
            .toInt();
    }
};

} // namespace

TEST_F(AvvioChiamataTest, ACallAttachesTheUserDatabaseAndTheArchiveOnceEach)
{
    const qint64 utenti = prossimoAttacco(userDatabase());
    const qint64 archivio = prossimoAttacco(archive());
    const std::unique_ptr<CelleChiamata> celle = AvviaChiamata(1);
    TTabXForm &tabX = *celle->TabXHolder();
    ASSERT_TRUE(tabX.IBDatabase1->Connected());
    // The next numbers went to the call's connections: nothing was attached
    // and let go on the way.
    EXPECT_EQ(attaccoCorrente(*tabX.IBDatabaseUser), utenti);
    EXPECT_EQ(attaccoCorrente(*tabX.IBDatabase1), archivio);
    EXPECT_EQ(altriAttacchi(userDatabase()), QStringList{QString::number(utenti)});
    EXPECT_EQ(altriAttacchi(archive()), QStringList{QString::number(archivio)});
    for (TIBDatabase *libera : {tabX.IBDatabase2, tabX.IBDatabase3, tabX.IBDatabase4,
                                tabX.IBDatabase5})
        EXPECT_FALSE(libera->Connected());
    celle->Libera();
    EXPECT_TRUE(altriAttacchi(userDatabase()).isEmpty());
    EXPECT_TRUE(altriAttacchi(archive()).isEmpty());
}

TEST_F(AvvioChiamataTest, TwoCallsKeepTheirOwnConnectionsAndTransactions)
{
    const std::unique_ptr<CelleChiamata> prima = AvviaChiamata(1);
    const std::unique_ptr<CelleChiamata> seconda = AvviaChiamata(1);
    TTabXForm &a = *prima->TabXHolder();
    TTabXForm &b = *seconda->TabXHolder();
    EXPECT_NE(attaccoCorrente(*a.IBDatabase1), attaccoCorrente(*b.IBDatabase1));
    EXPECT_NE(attaccoCorrente(*a.IBDatabaseUser), attaccoCorrente(*b.IBDatabaseUser));
    EXPECT_EQ(altriAttacchi(archive()).size(), 2);

    // A row the first call has not committed is its own: the second does
    // not see it.
    {
        if (!a.IBTransaction1->InTransaction())
            a.IBTransaction1->StartTransaction();
        TIBSQL scrivi;
        scrivi.SetDatabase(a.IBDatabase1);
        scrivi.SetTransaction(a.IBTransaction1);
        scrivi.SQL() << QStringLiteral("INSERT INTO TABX (CODICE,NOME,TESTO) "
                                       "VALUES (GEN_ID(CODICETABXCOUNTER,1),'Prova','uno')");
        scrivi.ExecQuery();
    }
    EXPECT_EQ(a.ValoreTabX(QStringLiteral("Prova"), false), "uno");
    EXPECT_TRUE(b.ValoreTabX(QStringLiteral("Prova"), false).isEmpty());
    // Freeing the first call ends its transaction (what it did not commit
    // is dropped) and closes its connections; the second works on.
    prima->Libera();
    EXPECT_EQ(altriAttacchi(archive()).size(), 1);
    EXPECT_TRUE(b.IBDatabase1->TestConnected());
    EXPECT_TRUE(b.SettaValoreTabX(QStringLiteral("Altro"), QStringLiteral("due"), false));
    EXPECT_EQ(archiveRows("SELECT NOME, TESTO FROM TABX ORDER BY NOME"), QStringList{"Altro|due"});
}

TEST_F(AvvioChiamataTest, OnlyACallThatWritesInBulkAsksForTheLargerCache)
{
    if (firebird::prepareSharedEmbeddedEngine().isEmpty())
        GTEST_SKIP() << "the engine runs with a configuration of the environment";
    const std::unique_ptr<CelleChiamata> finestra = AvviaChiamata(1);
    EXPECT_EQ(pagine(*finestra->TabXHolder()->IBDatabase1), TIBDatabase::PagineCacheLettura);
    EXPECT_EQ(pagine(*finestra->TabXHolder()->IBDatabaseUser), TIBDatabase::PagineCacheLettura);

    OpzioniAvvio opzioni;
    opzioni.ScrittureMassive = true;
    const std::unique_ptr<CelleChiamata> incolla = AvviaChiamata(1, opzioni);
    TTabXForm &tabX = *incolla->TabXHolder();
    EXPECT_EQ(pagine(*tabX.IBDatabase1), TIBDatabase::PagineCacheScrittureMassive);
    EXPECT_EQ(pagine(*tabX.IBDatabaseUser), TIBDatabase::PagineCacheLettura);
    // Connected again, the archive keeps the call's cache.
    tabX.IBDatabase1->SetConnected(false);
    ASSERT_TRUE(tabX.ConnettiDatabase1(QStringLiteral("Archivio")));
    EXPECT_EQ(pagine(*tabX.IBDatabase1), TIBDatabase::PagineCacheScrittureMassive);
}
