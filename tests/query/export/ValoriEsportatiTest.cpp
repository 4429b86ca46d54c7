// The text export writes the archive's dates, times, timestamps and exact
// decimals as the screen shows them: the digits of each NUMERIC's scale,
// negative values, NULLs as empty cells, a number kind as the print has it.
#include "ExportFixture.h"

#include "platform/dataset/Field.h"
#include "query/TestoValore.h"
#include "query/export/LettoreRisposta.h"
#include "query/export/ScritturaTesto.h"

namespace korvaf::test {

namespace {

const char *const kValori =
    "SELECT CAST('POS' AS VARCHAR(3)) AS RIGA, CAST('2023-01-09' AS DATE) AS DATA, CAST('10:15:30' AS TIME) AS ORA, "
    "CAST('2023-01-09 10:15:30' AS TIMESTAMP) AS MOMENTO, CAST(12108 AS NUMERIC(15,0)) AS N0, "
    "CAST(332.2 AS NUMERIC(15,2)) AS N2, CAST(1.5 AS NUMERIC(15,4)) AS N4, CAST(12108.5 AS NUMERIC(15,2)) AS IMPORTO "
    "FROM RDB$DATABASE UNION ALL "
    "SELECT 'NEG', CAST('1999-12-31' AS DATE), CAST('23:59:59' AS TIME), CAST('2023-01-10 00:00:00' AS TIMESTAMP), "
    "CAST(-7 AS NUMERIC(15,0)), CAST(-12108.5 AS NUMERIC(15,2)), CAST(-0.005 AS NUMERIC(15,4)), "
    "CAST(-0.5 AS NUMERIC(15,2)) FROM RDB$DATABASE UNION ALL "
    "SELECT 'NUL', CAST(NULL AS DATE), CAST(NULL AS TIME), CAST(NULL AS TIMESTAMP), CAST(NULL AS NUMERIC(15,0)), "
    "CAST(NULL AS NUMERIC(15,2)), CAST(NULL AS NUMERIC(15,4)), CAST(NULL AS NUMERIC(15,2)) FROM RDB$DATABASE "
    "ORDER BY 1 DESC";

// The rows as the screen shows them (IMPORTO has number kind 1).
const QList<QStringList> kSchermo{
    {"POS", "09/01/2023", "10:15:30", "09/01/2023 10:15:30", "12108", "332,20", "1,5000", "12.108,50"},
    {"NUL", "", "", "", "", "", "", ""},
    {"NEG", "31/12/1999", "23:59:59", "10/01/2023", "-7", "-12108,50", "-0,0050", "-0,50"},
};

class ValoriEsportati : public ExportTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ValoriEsportati, ComeLoSchermoLiMostra)
{
    if (GetParam())
        apriRispostaInMemoria(QString::fromLatin1(kValori));
    else
        apriRisposta(QString::fromLatin1(kValori));
    TDataSet &dati = m_tabRispTmp.DataSet();
    dati.FieldByName(QStringLiteral("IMPORTO"))->SetDisplayWidth(10);
    m_codici.Azzera(8);
    m_codici.AggTipoRaggruppamento(7, QStringLiteral("1"));
    int n = 0;
    for (dati.First(); !dati.Eof(); dati.Next(), ++n) {
        ASSERT_LT(n, kSchermo.size());
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(TestoValore(*dati.FieldList().at(i), m_codici.TipoRaggruppamento(i)), kSchermo.at(n).at(i))
                << dati.FieldList().at(i)->FieldName().toStdString();
    }
    OpzioniTesto opzioni;
    opzioni.NomeFile = m_dir->file(QStringLiteral("VALORI.CSV"));
    {
        LettoreRisposta lettore(m_tabRispTmp);
        ScriviFileTesto(lettore, m_codici, opzioni, 3, {});
    }
    // The number kind right-aligns in the column's width, as the print does.
    EXPECT_EQ(lineeWin1252(opzioni.NomeFile),
              (QStringList{"RIGA;DATA;ORA;MOMENTO;N0;N2;N4;IMPORTO",
                           "POS;09/01/2023;10:15:30;09/01/2023 10:15:30;12108;332,20;1,5000; 12.108,50",
                           "NUL;;;;;;;",
                           "NEG;31/12/1999;23:59:59;10/01/2023;-7;-12108,50;-0,0050;     -0,50"}));
}

INSTANTIATE_TEST_SUITE_P(Risposte, ValoriEsportati, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return std::string(i.param ? "InMemoria" : "DalServer");
                         });

} // namespace

} // namespace korvaf::test
