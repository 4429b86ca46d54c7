#include "EngineFixture.h"

#include "platform/localtables/TTable.h"
#include "query/ProgramColumns.h"

#include <QFileInfo>

using namespace korvaf;
using korvaf::test::EngineTest;

namespace {

struct ParseCase
{
    const char *condition;
    const char *name;
    const char *field;
    const char *order;
};

class LeggiPseudoColonnaCases : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(LeggiPseudoColonnaCases, NameFieldAndOrderField)
{
    const ParseCase &c = GetParam();
    const PseudoColonna column =
        LeggiPseudoColonna(QString::fromLatin1(c.condition), PseudoColonna::Tipo::SommaProgressiva);
    EXPECT_EQ(column.Nome, QString::fromLatin1(c.name));
    EXPECT_EQ(column.Campo, QString::fromLatin1(c.field));
    EXPECT_EQ(column.CampoOrdine, QString::fromLatin1(c.order));
}

INSTANTIATE_TEST_SUITE_P(Casi, LeggiPseudoColonnaCases,
                         ::testing::Values(ParseCase{"(CALC (SOMMAPROG(IMPORTO)) AS PROG)", "PROG", "IMPORTO", ""},
                                           ParseCase{"(CALC (SOMMAPROG( IMPORTO , DATA )) AS PROG TOT)", "PROGTOT",
                                                     "IMPORTO", "DATA"},
                                           ParseCase{"(calc (sommaprog(IMPORTO)) as P)", "P", "IMPORTO", ""},
                                           ParseCase{"(CALC (SOMMAPROG(IMPORTO)))", "XXXXXX", "IMPORTO", ""}));

TEST(PseudoColonneDellaParte, OnlyTheRowsOfTheFunction)
{
    const QList<PseudoColonna> columns = PseudoColonneDellaParte(
        {{1, "A", 1, "(CALC (SOMMAPROG(A)) AS SA)"},
         {2, "B", 0, "(CALC (INTEROCSD(B)) AS IB)"},
         {3, "C", 0, "sommaprog"},
         {4, "D", 1, "(CALC (SOMMAPROG(D, A)) AS SD)"}},
        PseudoColonna::Tipo::SommaProgressiva);
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[0].Nome, QStringLiteral("SA"));
    EXPECT_EQ(columns[1].CampoOrdine, QStringLiteral("A"));
}

class ProgramColumnsTest : public EngineTest
{
protected:
    QString sumTable() const { return m_work->file(QStringLiteral("QUERY/RISPTMP/SUMPROG/SUMPROG.DB")); }

    QStringList rowsOfFile(const QString &path)
    {
        TTable table;
        table.SetDatabaseName(QFileInfo(path).absolutePath());
        table.SetTableName(QFileInfo(path).fileName());
        table.Open();
        QStringList rows;
        for (int i = 0; i < table.RecordCount(); ++i) {
            QStringList columns;
            for (const QVariant &v : table.ReadRecord(i))
                columns << (v.isNull() ? QStringLiteral("null") : v.toString());
            rows << columns.join(QLatin1Char('|'));
        }
        return rows;
    }
};

TEST_F(ProgramColumnsTest, ARunningSumInAnswerOrder)
{
    righe({{1, "ID", 1, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS PROG)"}});
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    EXPECT_TRUE(m_risposta.InMemoria());
    EXPECT_EQ(risposta(), (QStringList{"1|10|10", "2|20|30", "3|5|35", "4|7,25|42,25"}));
    EXPECT_EQ(m_risposta.FileTabellaLavoro(), sumTable());
    EXPECT_EQ(rowsOfFile(sumTable()), (QStringList{"1|10|10", "2|20|30", "3|5|35", "4|7.25|42.25"}));
    EXPECT_TRUE(m_ui.records.isEmpty());

    // The answer object sorts the in-memory rows by column number.
    m_risposta.OrdinaPerColonne({2}, true, false);
    EXPECT_EQ(risposta(), (QStringList{"2|20|30", "1|10|10", "4|7,25|42,25", "3|5|35"}));
}

TEST_F(ProgramColumnsTest, ARunningSumByAnOrderField)
{
    righe({{1, "ID", 1, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO, DATA)) AS PROG TOT)"}});
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    EXPECT_EQ(risposta(), (QStringList{"1|10|10", "2|20|30", "4|7,25|37,25", "3|5|42,25"}));
    EXPECT_EQ(m_risposta.DataSet().FieldList().last()->FieldName(), QStringLiteral("PROGTOT"));
}

TEST_F(ProgramColumnsTest, AWrongOrderFieldIsToldAndTheAnswerOrderIsKept)
{
    righe({{1, "ID", 1, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO, NONCE)) AS PROG)"}});
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    EXPECT_EQ(m_ui.messages(), QStringList{kMessaggioOrdinamento});
    EXPECT_EQ(risposta(), (QStringList{"1|10|10", "2|20|30", "3|5|35", "4|7,25|42,25"}));
}

TEST_F(ProgramColumnsTest, IntegerPartsAndBothFunctionsInOnePart)
{
    righe({{1, "ID", 1, ""}, {2, "PREZZO", 1, "(CALC (INTEROCSD(PREZZO)) AS INTERO)"}});
    ASSERT_TRUE(esegui(QStringLiteral("PREZZI")));
    EXPECT_EQ(risposta(), (QStringList{"1|12,75|12", "2|-3,5|-3", "3|null|null"}));
    EXPECT_EQ(m_risposta.FileTabellaLavoro(), m_work->file(QStringLiteral("QUERY/RISPTMP/INTERO/INTERO.DB")));

    righe({{1, "ID", 1, "(CALC (SOMMAPROG(ID)) AS S)"}, {2, "PREZZO", 1, "(CALC (INTEROCSD(PREZZO)) AS I)"}});
    ASSERT_TRUE(esegui(QStringLiteral("PREZZI")));
    EXPECT_EQ(risposta(), (QStringList{"1|12,75|1|12", "2|-3,5|3|-3", "3|null|6|null"}));
}

TEST_F(ProgramColumnsTest, TheOnlyExpressionMayBeAPseudoFunction)
{
    righe({{1, "ID", 0, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS P)"}, {3, "ID", 0, "(ID < 3)"}});
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    EXPECT_EQ(risposta(), (QStringList{"10|10", "20|30"}));
}

TEST_F(ProgramColumnsTest, ABusyWorkTableGivesWayToTheNextName)
{
    // A first run makes the table; another holds it.
    righe({{1, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS P)"}});
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    TTable holder;
    holder.SetDatabaseName(QFileInfo(sumTable()).absolutePath());
    holder.SetTableName(QStringLiteral("SUMPROG.DB"));
    holder.SetExclusive(true);
    holder.Open();

    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    const QString next = m_work->file(QStringLiteral("QUERY/RISPTMP/SUMPROG/SUMPR01.DB"));
    EXPECT_EQ(m_risposta.FileTabellaLavoro(), next);
    EXPECT_EQ(rowsOfFile(next).size(), 4);
    EXPECT_EQ(holder.RecordCount(), 4); // the held table is untouched
    holder.Close();

    // Free again: the table of the base name is replaced.
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    EXPECT_EQ(m_risposta.FileTabellaLavoro(), sumTable());
}

TEST_F(ProgramColumnsTest, AFieldTheWorkTableCannotHoldStopsTheStepNamingIt)
{
    righe({{1, "DESCRIZIONE_LUNGA_DEL_PREZZO_X", 1, ""}, {2, "PREZZO", 1, "(CALC (INTEROCSD(PREZZO)) AS I)"}});
    EXPECT_FALSE(esegui(QStringLiteral("PREZZI")));
    ASSERT_EQ(m_ui.messages().size(), 2);
    EXPECT_TRUE(m_ui.messages().at(0).contains(QStringLiteral("DESCRIZIONE_LUNGA_DEL_PREZZO_X")));
    EXPECT_EQ(m_ui.messages().at(1), kMessaggioSintassi);

    m_ui.records.clear();
    righe({{1, "NOTE", 1, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS P)"}});
    EXPECT_FALSE(esegui(QStringLiteral("CLIENTI")));
    ASSERT_FALSE(m_ui.messages().isEmpty());
    EXPECT_TRUE(m_ui.messages().at(0).contains(QStringLiteral("\"NOTE\"")));
}

} // namespace
