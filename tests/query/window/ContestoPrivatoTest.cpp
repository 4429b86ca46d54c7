// With a user, the query window keeps a call context of its own for that
// user, made at creation and freed when the window closes.
#include "query/window/TIBLQueryForm.h"

#include "support/CallContextFixture.h"

namespace korvaf::test {
namespace {

class ContestoPrivatoTest : public CallContextTest
{
};

TEST_F(ContestoPrivatoTest, UtenteConContestoProprioLiberatoAllaChiusura)
{
    runOn(archive(), {"CREATE TABLE PROVA (A INTEGER, B VARCHAR(10))"});
    TIBDatabase db;
    connectAsAdmin(db, archive());
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&db);
    db.SetDefaultTransaction(&transazione);
    transazione.StartTransaction();
    TIBTable tabella;
    tabella.SetDatabase(&db);
    tabella.SetTableName(QStringLiteral("PROVA"));
    tabella.Open();
    const QString attesoArchivio = context(1)->CaricaParametro(QStringLiteral("Archivio"));
    {
        TIBLQueryForm f(nullptr, tabella, dir.path(), dir.path(), QStringLiteral("DITTA1"), db, 1);
        ASSERT_TRUE(f.tabXPrivato());
        EXPECT_EQ(f.tabXPrivato()->GetNumUser(), 1);
        EXPECT_EQ(f.tabXPrivato()->GetV(QStringLiteral("Archivio")), attesoArchivio);
        f.ButtonChiudiClick();
        EXPECT_FALSE(f.tabXPrivato());
        EXPECT_EQ(f.Motore(), nullptr);
    }
    tabella.Close();
    transazione.Commit();
    db.Close();
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('\n').toStdString();
}

} // namespace
} // namespace korvaf::test
