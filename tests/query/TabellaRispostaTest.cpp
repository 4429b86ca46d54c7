/*
 * Checks how a query's answer becomes a table of the database, first through the column names
 * alone and then through whole copies on a live server. apri puts a statement into the shared
 * m_tabRispTmp, CopiaRispostaInTabella copies from it, and righeDi reads the result back with a
 * query of its own. The answer is either a statement or rows held in memory. A copy that succeeds
 * leaves its table behind, so those tests drop it at the end.
 */
#include "EngineFixture.h"

#include "platform/firebird/datasets/TIBQuery.h"
#include "query/TabellaRisposta.h"

#include "support/CaseName.h"
#include "support/SqlRows.h"

using namespace korvaf;
using korvaf::test::EngineTest;

namespace {

struct CasoNomi
{
    const char *name;
    QStringList campi;
    QStringList attesi;
};

class NomiColonne : public ::testing::TestWithParam<CasoNomi>
{
};

TEST_P(NomiColonne, GiveEveryColumnAName)
{
    EXPECT_EQ(NomiColonneTabellaRisposta(GetParam().campi), GetParam().attesi);
}

// Thirty-one characters, the full length the cases below allow. A repeat must give up two of them
// for its suffix: 29 characters plus "_2" make 31 again.
const QString kTrentuno = QStringLiteral("A234567890123456789012345678901");

// In the third case the second A becomes A_2, so the real A_2 after it is now a repeat and becomes
// A_2_2. A name has to be compared with the names already given, not just with the source names.
INSTANTIATE_TEST_SUITE_P(
    Casi, NomiColonne,
    ::testing::Values(CasoNomi{"Distinct", {"CODICE", "nome"}, {"CODICE", "NOME"}},
                      CasoNomi{"Repeated", {"CODICE", "CODICE", "codice"}, {"CODICE", "CODICE_2", "CODICE_3"}},
                      CasoNomi{"RenamedClashesWithALaterOne", {"A", "A", "A_2"}, {"A", "A_2", "A_2_2"}},
                      CasoNomi{"LongNameIsCutToFit", {kTrentuno, kTrentuno}, {kTrentuno, kTrentuno.left(29) + "_2"}}),
    test::caseName<CasoNomi>);

class TabellaRispostaTest : public EngineTest
{
protected:
    // Aperta false: the statement only, as the copy reads it again itself.
    void apri(const QString &sql, bool aperta = true)
    {
        m_tabRispTmp.UsaQuery();
        TIBQuery &query = m_tabRispTmp.Query();
        query.Close();
        query.SetDatabase(&database());
        query.SetTransaction(database().DefaultTransaction());
        if (!database().DefaultTransaction()->InTransaction())
            database().DefaultTransaction()->StartTransaction();
        // Without parameter checking, a colon in the statement stays plain text instead of
        // starting a parameter.
        query.SetParamCheck(false);
        query.SetSQL(sql.split(QLatin1Char('\n')));
        if (aperta)
            query.Open();
    }

    QStringList righeDi(const QString &sql)
    {
        return test::rowsIn(database(), sql, test::ColumnTexts::Trimmed);
    }

    bool esiste(const QString &tabella)
    {
        return righeDi(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(tabella))
            == QStringList{"1"};
    }
};

TEST_F(TabellaRispostaTest, ClashingColumnsAreRenamedAndTheOldTableReplaced)
{
    // The old table has no CODICE, so the select further down works only if the copy replaced the
    // structure as well as the rows.
    test::runStatements(database(), {"CREATE TABLE TMPDOPPI (VECCHIA INTEGER)"});
    apri(QStringLiteral("SELECT A.CODICE, B.CODICE, A.NOME FROM CLIENTI A JOIN CLIENTI B ON B.CODICE = A.CODICE\n"
                        "WHERE A.CODICE < 3\nORDER BY A.CODICE"));
    CopiaRispostaInTabella(m_tabRispTmp, database(), QStringLiteral("TMPDOPPI"));
    const QStringList copiate = righeDi(QStringLiteral("SELECT CODICE, CODICE_2, NOME FROM TMPDOPPI ORDER BY CODICE"));
    EXPECT_EQ(copiate.size(), 2);
    EXPECT_EQ(copiate, righeDi(QStringLiteral("SELECT CODICE, CODICE, NOME FROM CLIENTI WHERE CODICE < 3 ORDER BY 1")));
    test::runStatements(database(), {"DROP TABLE TMPDOPPI"});
}

TEST_F(TabellaRispostaTest, AFailedFillDropsTheTableAndRaises)
{
    // The division fails on the second customer, while the rows are copied.
    apri(QStringLiteral("SELECT CODICE, 10 / (CODICE - 2) AS QUOTA FROM CLIENTI"), false);
    try {
        CopiaRispostaInTabella(m_tabRispTmp, database(), QStringLiteral("TMPFALLITA"));
        FAIL() << "the division by zero must stop the copy";
    } catch (const ERiempimentoTabella &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Errore nella copia della risposta nella tabella TMPFALLITA:\r")))
            << e.Message().toStdString();
        EXPECT_TRUE(e.ErroreEliminazione.isEmpty());
        EXPECT_TRUE(e.Istruzione.startsWith(QStringLiteral("INSERT INTO \"TMPFALLITA\" (\"CODICE\", \"QUOTA\") SELECT")))
            << e.Istruzione.toStdString();
    }
    EXPECT_FALSE(esiste(QStringLiteral("TMPFALLITA")));
}

TEST_F(TabellaRispostaTest, AnAnswerInMemoryIsCopiedRowByRowAndKeepsItsRow)
{
    apri(QStringLiteral("SELECT CODICE, NOME FROM CLIENTI WHERE CODICE < 4 ORDER BY CODICE"));
    auto tabella = std::make_unique<TMemoryData>();
    tabella->LoadFromDataSet(&m_tabRispTmp.Query(), 0, 0);
    // Taken before the move, which hands the table to m_tabRispTmp; the pointer is good only while
    // the answer keeps that table.
    TMemoryData *dati = tabella.get();
    m_tabRispTmp.UsaTabella(std::move(tabella), m_work->file(QStringLiteral("RISPTAB.DB")));
    // The cursor is left on the second of three rows, so a copy that walks the rows and does not
    // come back fails the check on CODICE.
    dati->First();
    dati->Next();
    CopiaRispostaInTabella(m_tabRispTmp, database(), QStringLiteral("TMPMEMORIA"));
    EXPECT_EQ(dati->FieldByName(QStringLiteral("CODICE"))->AsInteger(), 2);
    EXPECT_EQ(righeDi(QStringLiteral("SELECT CODICE, NOME FROM TMPMEMORIA ORDER BY CODICE")),
              righeDi(QStringLiteral("SELECT CODICE, NOME FROM CLIENTI WHERE CODICE < 4 ORDER BY 1")));
    test::runStatements(database(), {"DROP TABLE TMPMEMORIA"});
}

} // namespace
