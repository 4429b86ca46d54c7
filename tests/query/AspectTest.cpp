/*
 * Checks how a column layout stored in STOASP is put on a query's answer: field order, widths,
 * labels, visibility, and the codes for sorting and totals. Rows are keyed by CODICE1 and CODICE2.
 * A test first writes them with store(), then usually runs the query through runFromHistory() and
 * looks at the SQL text, the answer's fields and the codes the engine holds. A layout takes effect
 * only if its field names are those of the answer.
 */
#include "EngineFixture.h"

using namespace korvaf;
using korvaf::test::EngineTest;

namespace {

class AspectTest : public EngineTest
{
protected:
    // The base class goes first because the lines after it need its database. STOASP is emptied so
    // that no layout from another test can match. The three fields defined here have places 0, 1
    // and 2, by which the engine's codes are indexed.
    void SetUp() override
    {
        EngineTest::SetUp();
        test::runStatements(database(), {"DELETE FROM STOASP"});
        righe({{1, "CODICE", 1, ""}, {2, "NOME", 1, ""}, {3, "IMPORTO", 1, ""}});
        m_main.SetDatabase(&database());
        m_main.SetTableName(QStringLiteral("CLIENTI"));
    }

    // Each string in rows holds six SQL values in column order, NCAMPO to RAGGRUPPA: "0,
    // 'IMPORTO', 4, 0, 1, 10211" means width 4, hidden, shown at position 1, code 10211.
    void store(int codice1, double codice2, const QStringList &rows)
    {
        QStringList statements;
        for (const QString &row : rows)
            statements << QStringLiteral("INSERT INTO STOASP (CODICE1, CODICE2, NCAMPO, NOMECAMPO, DIM, VIS, POS, "
                                         "RAGGRUPPA) VALUES (%1, %2, %3)")
                              .arg(codice1)
                              .arg(codice2)
                              .arg(row);
        test::runStatements(database(), statements);
        // A fresh view of the archive for the engine.
        if (database().DefaultTransaction()->InTransaction())
            database().DefaultTransaction()->Commit();
    }

    // The defaults ask for key 0 and 5, under which most tests store their rows. A chained query
    // passes its number and a nonzero collegata.
    bool runFromHistory(int numeroQuery = 0, int codice1 = 0, double codice2 = 5, double collegata = 0)
    {
        m_engine->SetNumeroQuery(numeroQuery);
        return m_engine->EseguiInterrogazione(numeroQuery, m_tabIntTmp, false, QString(), m_tabRispTmp, true, codice1,
                                              codice2, m_stoInt, m_stoAsp, collegata, QString(), QString(),
                                              QString(), QStringLiteral("CLIENTI"));
    }

    // Lists the fields in their present order in the answer, which an applied layout changes.
    QStringList names()
    {
        QStringList list;
        for (TField *field : m_tabRispTmp.DataSet().FieldList())
            list << field->FieldName();
        return list;
    }
};

TEST_F(AspectTest, TheStoredAspectIsAppliedByFieldName)
{
    // Stored in another column order than the answer's.
    store(0, 5, {"0, 'IMPORTO', 4, 0, 1, 10211", "1, 'NOME', 20, 1, 0, 10100", "2, 'CODICE', 3, 1, 2, 0"});
    ASSERT_TRUE(runFromHistory());
    // Sorted on NOME, then IMPORTO, both descending.
    EXPECT_TRUE(sql().endsWith(QStringLiteral("ORDER BY\n2 DESCENDING, \n3 DESCENDING")));
    // Values follow the new field order NOME, IMPORTO, CODICE, and the hidden IMPORTO is still
    // among them.
    EXPECT_EQ(risposta(), (QStringList{"ROSSINI|5|3", "ROSSI|100,5|1", QString("D\u00B4ANGELO|20|2"), "BIANCHI|0|4"}));
    EXPECT_EQ(names(), (QStringList{"NOME", "IMPORTO", "CODICE"}));
    TDataSet &answer = m_tabRispTmp.DataSet();
    // Labels are cut to the stored width: 3 leaves COD and 4 leaves IMPO, while NOME is shorter
    // than its 20 and stays whole.
    EXPECT_EQ(answer.FieldByName(QStringLiteral("CODICE"))->DisplayLabel(), QStringLiteral("COD"));
    EXPECT_EQ(answer.FieldByName(QStringLiteral("NOME"))->DisplayLabel(), QStringLiteral("NOME"));
    EXPECT_EQ(answer.FieldByName(QStringLiteral("IMPORTO"))->DisplayLabel(), QStringLiteral("IMPO"));
    EXPECT_FALSE(answer.FieldByName(QStringLiteral("IMPORTO"))->Visible());
    EXPECT_TRUE(answer.FieldByName(QStringLiteral("CODICE"))->Visible());
    EXPECT_EQ(answer.FieldByName(QStringLiteral("NOME"))->DisplayWidth(), 20);
    // Codes follow the fields' places among the answer's definitions.
    EXPECT_EQ(m_engine->Raggruppa().Codice(0), 0);
    EXPECT_EQ(m_engine->Raggruppa().Codice(1), 10100);
    EXPECT_EQ(m_engine->Raggruppa().Codice(2), 10211);
    EXPECT_TRUE(m_engine->ControlloSuTotali(2));
    EXPECT_EQ(m_engine->TipoRaggruppamento(2), 1);
    EXPECT_TRUE(m_engine->OrdineAggiunto());

    // Applying it again replaces the ORDER BY instead of adding one more.
    m_engine->RecuperaAspettodaStorico(0, m_stoAsp, 5, m_tabRispTmp);
    EXPECT_EQ(sql().count(QStringLiteral("ORDER BY")), 1);
}

TEST_F(AspectTest, AnAspectOfOtherFieldsIsNotApplied)
{
    // The number of rows is right, but ALTRO stands where IMPORTO should. If the layout were
    // applied, code 100 would add an ORDER BY and width 2 would cut NOME to NO, so the checks
    // below would notice.
    store(0, 5, {"0, 'CODICE', 3, 1, 0, 100", "1, 'NOME', 2, 1, 1, 0", "2, 'ALTRO', 3, 1, 2, 0"});
    ASSERT_TRUE(runFromHistory());
    EXPECT_FALSE(sql().contains(QStringLiteral("ORDER BY")));
    EXPECT_EQ(m_tabRispTmp.DataSet().FieldByName(QStringLiteral("NOME"))->DisplayLabel(), QStringLiteral("NOME"));
    EXPECT_FALSE(m_engine->EsisteAspettoCompatibile(0, m_stoAsp, 5, m_tabRispTmp));

    // One field missing from the stored rows: not applied either.
    m_tabRispTmp.Chiudi();
    database().DefaultTransaction()->Commit();
    // Two rows remain, both naming real fields of the answer, so the missing third is the sole
    // reason for refusal.
    test::runStatements(database(), {"DELETE FROM STOASP WHERE NOMECAMPO = 'ALTRO'"});
    ASSERT_TRUE(runFromHistory()); // the answer again, in a fresh view
    EXPECT_FALSE(m_engine->EsisteAspettoCompatibile(0, m_stoAsp, 5, m_tabRispTmp));
    // No rows: not applied.
    EXPECT_FALSE(m_engine->EsisteAspettoCompatibile(0, m_stoAsp, 99, m_tabRispTmp));
}

TEST_F(AspectTest, CodesOfZeroAddNoOrder)
{
    // Codes 3 and 10 are not zero, but their hundreds part is, and that part gives the place in
    // the sort: 10100 has place 1, these have none. The column order is still the stored one.
    store(0, 5, {"0, 'CODICE', 10, 1, 0, 0", "1, 'NOME', 10, 1, 1, 3", "2, 'IMPORTO', 10, 1, 2, 10"});
    ASSERT_TRUE(runFromHistory());
    EXPECT_FALSE(sql().contains(QStringLiteral("ORDER BY")));
    EXPECT_FALSE(m_engine->OrdineAggiunto());
    EXPECT_EQ(names(), (QStringList{"CODICE", "NOME", "IMPORTO"}));
}

TEST_F(AspectTest, AChainedQueryTakesTheAspectOfItsKey)
{
    righe({{1, "NOME", 1, ""}, {2, "IMPORTO", 1, ""}});
    // Query number 1 finds its rows under 2000 and the collegata value 8, not under codice2, which
    // stays 5. IMPORTO is hidden and still sorts the answer as column 2.
    store(2000, 8, {"0, 'NOME', 10, 1, 0, 0", "1, 'IMPORTO', 10, 0, 1, 100"});
    ASSERT_TRUE(runFromHistory(1, 0, 5, 8));
    EXPECT_FALSE(m_tabRispTmp.DataSet().FieldByName(QStringLiteral("IMPORTO"))->Visible());
    EXPECT_TRUE(sql().contains(QStringLiteral("ORDER BY\n2")));
}

TEST_F(AspectTest, InizializzaRaggruppaReadsEveryStoredCode)
{
    // No query is run and A and B are no answer fields: codes are read by NCAMPO alone, without
    // matching names, up to place 300.
    store(0, 6, {"0, 'A', 1, 1, 0, 10100", "300, 'B', 1, 1, 300, 12"});
    // A leftover code at a place with no stored row; reading the stored codes must reset it to 0.
    m_engine->Raggruppa().ImpostaCodice(5, 99);
    m_engine->InizializzaRaggruppa(m_stoAsp, 0, 6);
    EXPECT_EQ(m_engine->Raggruppa().Codice(0), 10100);
    EXPECT_EQ(m_engine->Raggruppa().Codice(5), 0);
    EXPECT_EQ(m_engine->Raggruppa().Codice(300), 12);
    EXPECT_EQ(m_engine->EstraiPosizioneOrdinamento(10100), 1);
    // Changes just the type part of code 12, so the totals check on place 300 must still hold
    // afterwards.
    m_engine->AggTipoRaggruppamento(300, QStringLiteral("7"));
    EXPECT_EQ(m_engine->TipoRaggruppamento(300), 7);
    EXPECT_TRUE(m_engine->ControlloSuTotali(300));
}

} // namespace
