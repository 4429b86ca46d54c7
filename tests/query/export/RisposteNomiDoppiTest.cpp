// Answers whose columns the server cannot name in a derived table: a join
// and a self-join (two columns of one name), formulas without AS, a UNION
// sorted at its end, and an answer held in memory. Each is counted, summed
// exactly and exported to a text file, its rows read back (the query
// window's tests export the answers it makes to XLSX too).

#include "ExportFixture.h"

#include "platform/dataset/Field.h"
#include "query/ConteggioRisposta.h"
#include "query/export/LettoreRisposta.h"
#include "query/export/ScritturaTesto.h"

#include "support/CaseName.h"

#include <functional>

namespace korvaf::test {

namespace {

// Orders of the customers of the fixture: amounts whose sum a floating
// point number would not keep to the cent.
void preparaOrdini(const std::function<void(const QStringList &)> &esegui)
{
    static bool fatto = false;
    if (fatto)
        return;
    fatto = true;
    esegui({"CREATE TABLE ORDINIDOPPI (NUMERO INTEGER NOT NULL, CODICE INTEGER, IMPORTO NUMERIC(15,2))",
            "INSERT INTO ORDINIDOPPI VALUES (1, 1, 0.15)", "INSERT INTO ORDINIDOPPI VALUES (2, 1, 0.25)",
            "INSERT INTO ORDINIDOPPI VALUES (3, 1, 0.35)",
            "INSERT INTO ORDINIDOPPI VALUES (4, 3, 123456.78)"});
}

struct CasoRisposta
{
    const char *name;
    const char *sql;
    bool inMemoria;
    qint64 righe;
    QStringList somme; // "FIELD=sum", the sum as the server's exact text
    QStringList testo; // the text file's lines
};

// Lines as one text, for a readable difference.
std::string unaRiga(const QStringList &Linee)
{
    return Linee.join(QLatin1Char('\n')).toStdString();
}

const QString kEuro = QString::fromUtf8("\u20AC");

const char *const kJoin = "SELECT O.NUMERO, O.CODICE, O.IMPORTO, C.CODICE, C.NOME FROM ORDINIDOPPI O "
                          "JOIN CLIENTI C ON C.CODICE = O.CODICE ORDER BY O.NUMERO";
const QStringList kTestoJoin{"NUMERO;CODICE;IMPORTO;CODICE_1;NOME", "1;1;0,15;1;\"ROSSI; MARIO\"",
                             "2;1;0,25;1;\"ROSSI; MARIO\"", "3;1;0,35;1;\"ROSSI; MARIO\"",
                             "4;3;123456,78;3;VERDI " + kEuro};

class RisposteNomiDoppi : public ExportTest, public ::testing::WithParamInterface<CasoRisposta>
{
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        preparaOrdini([this](const QStringList &s) { esegui(s); });
        if (GetParam().inMemoria)
            apriRispostaInMemoria(QString::fromUtf8(GetParam().sql));
        else
            apriRisposta(QString::fromUtf8(GetParam().sql));
    }
};

TEST_P(RisposteNomiDoppi, AreCountedAndSummedAsShown)
{
    const CasoRisposta &caso = GetParam();
    LettoreRisposta lettore(m_tabRispTmp);
    EXPECT_EQ(lettore.Totale(), caso.righe);
    if (caso.inMemoria)
        return; // the window adds the rows it holds
    TIBQuery &query = m_tabRispTmp.Query();
    EXPECT_EQ(conteggiorisposta::ContaRighe(query, query.SQL()), caso.righe);
    for (const QString &somma : caso.somme)
        EXPECT_EQ(conteggiorisposta::SommaEsatta(query, query.SQL(), somma.section(QLatin1Char('='), 0, 0)),
                  somma.section(QLatin1Char('='), 1))
            << somma.toStdString();
}

TEST_P(RisposteNomiDoppi, AreExportedToTextWithEveryRow)
{
    OpzioniTesto opzioni;
    opzioni.NomeFile = m_dir->file(QStringLiteral("RISPOSTA.CSV"));
    LettoreRisposta lettore(m_tabRispTmp);
    const qint64 totale = lettore.Totale();
    EXPECT_EQ(ScriviFileTesto(lettore, m_codici, opzioni, totale, {}), GetParam().righe);
    EXPECT_EQ(unaRiga(lineeWin1252(opzioni.NomeFile)), unaRiga(GetParam().testo));
}

INSTANTIATE_TEST_SUITE_P(
    Casi, RisposteNomiDoppi,
    ::testing::Values(
        CasoRisposta{"Join", kJoin, false, 4, {"IMPORTO=123457.53", "CODICE_1=6"}, kTestoJoin},
        CasoRisposta{"SelfJoin",
                     "SELECT A.NUMERO, A.IMPORTO, B.NUMERO, B.IMPORTO FROM ORDINIDOPPI A JOIN ORDINIDOPPI B "
                     "ON B.CODICE = A.CODICE AND B.NUMERO > A.NUMERO ORDER BY 1, 3",
                     false, 3, {"IMPORTO_1=0.95", "IMPORTO=0.55"},
                     {"NUMERO;IMPORTO;NUMERO_1;IMPORTO_1", "1;0,15;2;0,25", "1;0,15;3;0,35", "2;0,25;3;0,35"}},
        CasoRisposta{"FormuleSenzaNome",
                     "SELECT NUMERO, IMPORTO * 3, IMPORTO * -1 FROM ORDINIDOPPI ORDER BY NUMERO", false, 4,
                     {"MULTIPLY=370372.59", "MULTIPLY_1=-123457.53"},
                     {"NUMERO;MULTIPLY;MULTIPLY_1", "1;0,45;-0,15", "2;0,75;-0,25", "3;1,05;-0,35",
                      "4;370370,34;-123456,78"}},
        CasoRisposta{"UnionOrdinataAllaFine",
                     "SELECT CODICE, IMPORTO FROM ORDINIDOPPI WHERE NUMERO <= 2\nUNION\n"
                     "SELECT CODICE, IMPORTO FROM ORDINIDOPPI WHERE NUMERO >= 2\nORDER BY\n2 DESCENDING",
                     false, 4, {"IMPORTO=123457.53"},
                     {"CODICE;IMPORTO", "3;123456,78", "1;0,35", "1;0,25", "1;0,15"}},
        CasoRisposta{"JoinInMemoria", kJoin, true, 4, {}, kTestoJoin}),
    caseName<CasoRisposta>);

// The statements name the derived table's columns; an exact column of
// any scale is summed by the server, a floating-point one is left to the
// caller.
class ConteggioRispostaTest : public ExportTest
{
};

TEST_F(ConteggioRispostaTest, NamesTheColumnsAndSumsOnlyExactOnes)
{
    EXPECT_EQ(conteggiorisposta::SqlConteggio({"SELECT A, A", "FROM T"}, 2),
              (QStringList{"SELECT COUNT(*) FROM (", "SELECT A, A", "FROM T", ") R (C1, C2)"}));
    EXPECT_EQ(conteggiorisposta::SqlSomma({"SELECT A, B, A FROM T"}, 3, 2),
              (QStringList{"SELECT CAST(COALESCE(SUM(R.C3), 0) AS VARCHAR(60)) FROM (", "SELECT A, B, A FROM T",
                           ") R (C1, C2, C3)"}));
    // Six decimals make a floating-point field of the answer, yet the
    // server adds them exactly.
    apriRisposta(QStringLiteral("SELECT CODICE, PESO, CAST(IMPORTO AS NUMERIC(18,6)) / 3 AS TERZO FROM CLIENTI"));
    TIBQuery &query = m_tabRispTmp.Query();
    EXPECT_EQ(query.FieldByName(QStringLiteral("TERZO"))->DataType(), ftFloat);
    EXPECT_EQ(conteggiorisposta::SommaEsatta(query, query.SQL(), QStringLiteral("TERZO")),
              QStringLiteral("404.833334"));
    EXPECT_EQ(conteggiorisposta::SommaEsatta(query, query.SQL(), QStringLiteral("PESO")), std::nullopt);
    EXPECT_EQ(conteggiorisposta::SommaEsatta(query, QStringList{"SELECT CODICE, PESO, CAST(0 AS NUMERIC(18,6)) "
                                                                "FROM CLIENTI WHERE CODICE < 0"},
                                             QStringLiteral("TERZO")),
              QStringLiteral("0.000000"));
}

} // namespace

} // namespace korvaf::test
