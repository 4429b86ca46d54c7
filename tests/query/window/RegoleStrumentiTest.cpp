#include "query/QueryRows.h"
#include "query/window/ColonneConteggio.h"
#include "query/window/ElaborazioniAvanzate.h"
#include "query/window/EliminaTabella.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

using EA = ElaborazioniAvanzate;

struct CasoParola
{
    const char *name;
    QString parola;
    EA::Stato stato;
    QString rifiuto;
};

class RifiutoParolaTest : public ::testing::TestWithParam<CasoParola>
{
};

TEST_P(RifiutoParolaTest, Messaggio)
{
    EXPECT_EQ(EA::Rifiuto(GetParam().parola, GetParam().stato), GetParam().rifiuto);
}

const QString kNP = QStringLiteral("Attenzione: operazione non possibile, ");

INSTANTIATE_TEST_SUITE_P(
    Parole, RifiutoParolaTest,
    ::testing::Values(
        CasoParola{"CampiLibera", EA::kCampiVisibili, {}, QString()},
        CasoParola{"CampiBloccata", EA::kCampiVisibili, {true, false, true, 1}, kNP + QStringLiteral("la Query è bloccata!")},
        CasoParola{"CampiSuccessiva", EA::kCampiVisibili, {false, false, true, 1}, kNP + QStringLiteral("la Query è successiva!")},
        CasoParola{"BloccaAffiancata", EA::kBloccaQuery, {true, true, false, 0}, kNP + QStringLiteral("la Query è affiancata!")},
        CasoParola{"BloccaLibera", EA::kBloccaQuery, {true, false, false, 0}, QString()},
        CasoParola{"AffiancaNonBloccata", EA::kQueryAffiancata, {}, kNP + QStringLiteral("la Query deve essere bloccata!")},
        CasoParola{"AffiancaBloccata", EA::kQueryAffiancata, {true, false, false, 0}, QString()},
        CasoParola{"TogliSenzaParti", EA::kTogliQueryAffiancata, {true, false, false, 0}, kNP + QStringLiteral("la Query deve avere almeno un affiancamento!")},
        CasoParola{"TogliConParti", EA::kTogliQueryAffiancata, {true, true, false, 0}, QString()},
        CasoParola{"PrecedenteSenzaCatena", EA::kPassaPrecedente, {}, kNP + QStringLiteral("la Query non è successiva!")},
        CasoParola{"PrecedenteLivello0", EA::kPassaPrecedente, {false, false, true, 0}, kNP + QStringLiteral("nessuna query precedente!")},
        CasoParola{"PrecedenteLivello1", EA::kPassaPrecedente, {false, false, true, 1}, QString()},
        CasoParola{"SuccessivaMai", EA::kPassaSuccessiva, {true, true, false, 0}, QString()},
        CasoParola{"EliminaSenzaCatena", EA::kEliminaSuccessiva, {}, kNP + QStringLiteral("nessuna query successiva presente!")},
        CasoParola{"EliminaIniziale", EA::kEliminaSuccessiva, {true, false, true, 0}, kNP + QStringLiteral("query iniziale!")},
        CasoParola{"EliminaBloccata", EA::kEliminaSuccessiva, {true, false, true, 2}, kNP + QStringLiteral("query bloccata!")},
        CasoParola{"EliminaLibera", EA::kEliminaSuccessiva, {false, false, true, 2}, QString()}),
    caseName<CasoParola>);

TEST(ColonneConteggio, Testi)
{
    EXPECT_EQ(ColonneConteggio::Conteggio(QStringLiteral("CODICE"), QStringLiteral("TOT")),
              QStringLiteral("(CALC (COUNT(CODICE)) AS TOT)"));
    EXPECT_EQ(ColonneConteggio::Somma(QStringLiteral("IMPORTO"), QStringLiteral("VALORE")),
              QStringLiteral("(CALC (SUM(IMPORTO)) AS VALORE)"));
    EXPECT_EQ(ColonneConteggio::SommaRaggruppata(QStringLiteral("TOTALE"), QStringLiteral("Tot")),
              QStringLiteral("(Calc (Sum(TOTALE)) as Tot)"));
    EXPECT_EQ(ColonneConteggio::Conteggio(QStringLiteral("B.CITTA"), QStringLiteral(" N ")),
              QStringLiteral("(CALC (COUNT(B.CITTA)) AS N)"));
    EXPECT_TRUE(ColonneConteggio::VerificaNome(QStringLiteral("TOT_1")).isEmpty());
    for (const char *cattivo : {"TOT X", "1TOT", "TOT)", "", "Più"})
        EXPECT_TRUE(ColonneConteggio::VerificaNome(QString::fromUtf8(cattivo)).contains(QStringLiteral("non è valido")))
            << cattivo;
}

// ORDINI joined to CLIENTI (A) by CLIENTE, and ZONE (B) to CLIENTI's ZONA.
QList<RigaQuery> conDueTabelle()
{
    return {
        {1, QStringLiteral("NUMERO"), 1, QString()},
        {2, QStringLiteral("CLIENTE"), 1, QString()},
        {3, QStringLiteral("CLIENTI = A"), 9, QString()},
        {4, QStringLiteral("A.NOME"), 8, QStringLiteral("CLIENTE")},
        {5, QStringLiteral("A.CITTA"), 1, QString()},
        {6, QStringLiteral("ZONE = B"), 3, QString()},
        {7, QStringLiteral("B.CODICE"), 8, QStringLiteral("A.ZONA")},
        {8, QStringLiteral("B.DESCR"), 1, QStringLiteral("(B.DESCR LIKE 'N%')")},
    };
}

TEST(EliminaTabella, ElencoConTabelleDestreUnaVoltaSenzaRigheUnion)
{
    QList<RigaQuery> righe = conDueTabelle();
    righe << RigaQuery{9, QStringLiteral("QUERY BLOCCATA"), 7, QString()}
          << RigaQuery{10, QStringLiteral("ORDINI"), 9, QStringLiteral("UNION")}
          << RigaQuery{11, QStringLiteral("CLIENTI = A"), 9, QString()};
    EXPECT_EQ(EliminaTabella::TabelleCollegate(righe),
              (QStringList{QStringLiteral("CLIENTI = A"), QStringLiteral("ZONE = B")}));
    EXPECT_EQ(EliminaTabella::Alias(QStringLiteral("ZONE = B")), QLatin1Char('B'));
    EXPECT_TRUE(EliminaTabella::Alias(QStringLiteral("ZONE")).isNull());
}

TEST(EliminaTabella, NominaAliasComeParolaIntera)
{
    EXPECT_TRUE(EliminaTabella::NominaAlias(QStringLiteral("B.X"), QLatin1Char('B')));
    EXPECT_TRUE(EliminaTabella::NominaAlias(QStringLiteral("(XX.A = b.X)"), QLatin1Char('B')));
    EXPECT_FALSE(EliminaTabella::NominaAlias(QStringLiteral("(AB.X = 1)"), QLatin1Char('B')));
    EXPECT_FALSE(EliminaTabella::NominaAlias(QStringLiteral("(XX.B = 1)"), QLatin1Char('B')));
    EXPECT_FALSE(EliminaTabella::NominaAlias(QStringLiteral("(\"B\".X = 1) B"), QLatin1Char('B')));
}

struct CasoVerificaTabella
{
    const char *name;
    QList<RigaQuery> righe;
    QString tabella;
    QString rifiuto; // the start of the message, empty: may go
};

class VerificaTabellaTest : public ::testing::TestWithParam<CasoVerificaTabella>
{
};

TEST_P(VerificaTabellaTest, Rifiuto)
{
    const QString rifiuto = EliminaTabella::Verifica(GetParam().righe, GetParam().tabella);
    if (GetParam().rifiuto.isEmpty())
        EXPECT_EQ(rifiuto, QString());
    else
        EXPECT_TRUE(rifiuto.startsWith(GetParam().rifiuto)) << rifiuto.toStdString();
}

QList<RigaQuery> conFiltroSu(const QString &condizione)
{
    QList<RigaQuery> righe = conDueTabelle();
    righe[1].Condizione = condizione;
    return righe;
}

INSTANTIATE_TEST_SUITE_P(
    Casi, VerificaTabellaTest,
    ::testing::Values(
        // ZONE links to CLIENTI: CLIENTI cannot go, ZONE can (its own filter goes with it).
        CasoVerificaTabella{"CollegataDaAltra", conDueTabelle(), QStringLiteral("CLIENTI = A"), EliminaTabella::kCollegata},
        CasoVerificaTabella{"UltimaLibera", conDueTabelle(), QStringLiteral("ZONE = B"), QString()},
        CasoVerificaTabella{"FiltroDiUnAltraRiga", conFiltroSu(QStringLiteral("(B.DESCR <> 'X')")), QStringLiteral("ZONE = B"),
                            QStringLiteral("Cancellazione Impossibile: la tabella da eliminare\rè usata nella condizione della riga \"CLIENTE\"")},
        CasoVerificaTabella{"EspressioneMinuscola", conFiltroSu(QStringLiteral("(CALC (COUNT(b.DESCR)) AS N)")), QStringLiteral("ZONE = B"),
                            QStringLiteral("Cancellazione Impossibile")},
        CasoVerificaTabella{"NomeSimileNonConta", conFiltroSu(QStringLiteral("(XB.DESCR = 1)")), QStringLiteral("ZONE = B"), QString()}),
    caseName<CasoVerificaTabella>);

TEST(EliminaTabella, RigheRestantiTolgonoBloccoDellaTabella)
{
    const QList<RigaQuery> restanti = EliminaTabella::RigheRestanti(conDueTabelle(), QStringLiteral("ZONE = B"));
    ASSERT_EQ(restanti.size(), 5);
    EXPECT_EQ(restanti.last().Nome, QStringLiteral("A.CITTA"));
}

} // namespace
} // namespace korvaf::test
