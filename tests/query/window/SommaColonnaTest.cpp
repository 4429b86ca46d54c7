#include "query/window/dialogs/SommaColonna.h"

#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"

#include "support/CaseName.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

struct CasoFormato
{
    const char *name;
    QString somma;
    QString mostrata;
};

class SommaMostrata : public ::testing::TestWithParam<CasoFormato>
{
};

TEST_P(SommaMostrata, HasTwoDecimalsAndThousandsSeparators)
{
    EXPECT_EQ(SommaColonna::Formatta(GetParam().somma), GetParam().mostrata);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, SommaMostrata,
    ::testing::Values(CasoFormato{"Zero", QStringLiteral("0"), QStringLiteral("0,00")},
                      CasoFormato{"ZeroWithDecimals", QStringLiteral("0.000000"), QStringLiteral("0,00")},
                      CasoFormato{"NegativeRoundedToZero", QStringLiteral("-0.004"), QStringLiteral("0,00")},
                      CasoFormato{"Cents", QStringLiteral("0.05"), QStringLiteral("0,05")},
                      CasoFormato{"HalfUp", QStringLiteral("0.005"), QStringLiteral("0,01")},
                      CasoFormato{"HalfAwayFromZero", QStringLiteral("-2.675"), QStringLiteral("-2,68")},
                      CasoFormato{"CarryIntoThousands", QStringLiteral("999.995"), QStringLiteral("1.000,00")},
                      CasoFormato{"Millions", QStringLiteral("1234567.891"), QStringLiteral("1.234.567,89")},
                      CasoFormato{"Negative", QStringLiteral("-1234.5"), QStringLiteral("-1.234,50")},
                      CasoFormato{"CommaRead", QStringLiteral("12,5"), QStringLiteral("12,50")},
                      CasoFormato{"BeyondSixtyFourBits", QStringLiteral("18446744073709551616"),
                                  QStringLiteral("18.446.744.073.709.551.616,00")}),
    test::caseName<CasoFormato>);

TEST(SommaColonnaAccumulatore, AddsDecimalsExactly)
{
    SommaColonna::Accumulatore somma;
    EXPECT_EQ(somma.Testo(), QStringLiteral("0"));
    for (int i = 0; i < 10; ++i)
        somma.AggiungiDecimale(QStringLiteral("0,10"));
    EXPECT_EQ(somma.Testo(), QStringLiteral("1"));
    somma.AggiungiDecimale(QStringLiteral("1234.5678"));
    somma.AggiungiDecimale(QStringLiteral("-0.0078"));
    somma.AggiungiIntero(-35);
    EXPECT_EQ(somma.Testo(), QStringLiteral("1200.56"));
}

TEST(SommaColonnaAccumulatore, AddsSixtyFourBitIntegersPastTheirRange)
{
    SommaColonna::Accumulatore somma;
    somma.AggiungiIntero(std::numeric_limits<qint64>::max());
    somma.AggiungiIntero(1);
    EXPECT_EQ(somma.Testo(), QStringLiteral("9223372036854775808"));
    somma.AggiungiIntero(std::numeric_limits<qint64>::min());
    EXPECT_EQ(somma.Testo(), QStringLiteral("0"));
}

TEST(SommaColonnaAccumulatore, AFloatMakesTheSumFloatingPoint)
{
    SommaColonna::Accumulatore somma;
    somma.AggiungiDecimale(QStringLiteral("0.1"));
    somma.AggiungiFloat(0.2);
    EXPECT_EQ(SommaColonna::Formatta(somma.Testo()), QStringLiteral("0,30"));
}

// An in-memory answer of every field kind the sum meets.
class SommaRisposta : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("CODICE"), ftString, 10);
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("IMPORTO"), ftBCD, 2)->SetPrecision(18);
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("CONTA"), ftLargeint);
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("PREZZO"), ftFloat);
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("ZERO"), ftInteger);
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("DATA"), ftDate);
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("NOTE"), ftMemo);
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("QTA"), ftSmallint);
        m_tabRispTmp.Open();
        for (int i = 0; i < 1000; ++i) {
            m_tabRispTmp.Append();
            m_tabRispTmp.FieldByName(QStringLiteral("CODICE"))->SetAsString(QString::number(i));
            m_tabRispTmp.FieldByName(QStringLiteral("IMPORTO"))->SetAsString(QStringLiteral("0,10"));
            m_tabRispTmp.FieldByName(QStringLiteral("CONTA"))->SetAsLargeInt(Q_INT64_C(4611686018427387904));
            m_tabRispTmp.FieldByName(QStringLiteral("PREZZO"))->SetAsFloat(0.1);
            m_tabRispTmp.FieldByName(QStringLiteral("ZERO"))->SetAsInteger(i % 2 ? 5 : -5);
            if (i % 3)
                m_tabRispTmp.FieldByName(QStringLiteral("QTA"))->SetAsInteger(3);
            m_tabRispTmp.Post();
        }
    }

    TMemoryData m_tabRispTmp;
};

TEST_F(SommaRisposta, OffersTheNumericFieldsInAnswerOrder)
{
    EXPECT_EQ(SommaColonna::CampiSommabili(m_tabRispTmp),
              (QStringList{QStringLiteral("IMPORTO"), QStringLiteral("CONTA"), QStringLiteral("PREZZO"),
                           QStringLiteral("ZERO"), QStringLiteral("QTA")}));
}

TEST_F(SommaRisposta, SumsEveryRowExactlyAndKeepsTheCurrentRow)
{
    m_tabRispTmp.First();
    for (int i = 0; i < 17; ++i)
        m_tabRispTmp.Next();
    EXPECT_EQ(SommaColonna::Calcola(m_tabRispTmp, QStringLiteral("IMPORTO")), QStringLiteral("100"));
    EXPECT_EQ(SommaColonna::Formatta(SommaColonna::Calcola(m_tabRispTmp, QStringLiteral("IMPORTO"))),
              QStringLiteral("100,00"));
    // 1000 times 2^62 overflows 64 bits.
    EXPECT_EQ(SommaColonna::Calcola(m_tabRispTmp, QStringLiteral("CONTA")),
              QStringLiteral("4611686018427387904000"));
    EXPECT_EQ(SommaColonna::Formatta(SommaColonna::Calcola(m_tabRispTmp, QStringLiteral("PREZZO"))),
              QStringLiteral("100,00"));
    EXPECT_EQ(SommaColonna::Formatta(SommaColonna::Calcola(m_tabRispTmp, QStringLiteral("ZERO"))),
              QStringLiteral("0,00"));
    // Null values add nothing.
    EXPECT_EQ(SommaColonna::Calcola(m_tabRispTmp, QStringLiteral("QTA")), QStringLiteral("1998"));
    EXPECT_EQ(m_tabRispTmp.FieldByName(QStringLiteral("CODICE"))->AsString(), QStringLiteral("17"));
}

// The types the server gives: NUMERIC, BIGINT, COUNT and SUM of integers.
TEST(SommaColonnaFirebird, SumsTheServersExactTypes)
{
    test::TempDir dir;
    TIBDatabase db;
    test::createScratchDatabase(db, dir.file("somma.fdb"));
    test::runStatements(db, {QStringLiteral("CREATE TABLE MOV(CLIENTE INTEGER, IMPORTO NUMERIC(18,2), "
                                            "PEZZI BIGINT)"),
                             QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                                            "WHILE (I < 3000) DO BEGIN "
                                            "INSERT INTO MOV VALUES (MOD(:I, 3), 0.10, 3000000000); "
                                            "I = I + 1; END END"),
                             QStringLiteral("INSERT INTO MOV VALUES (9, -0.05, NULL)")});
    TIBTransaction tr;
    tr.SetDefaultDatabase(&db);
    tr.StartTransaction();
    TIBQuery risposta;
    risposta.SetDatabase(&db);
    risposta.SetTransaction(&tr);
    risposta.SQL() << QStringLiteral("SELECT CLIENTE, SUM(IMPORTO) AS TOTALE, COUNT(*) AS RIGHE, "
                                     "SUM(CLIENTE) AS SOMMACLIENTI, SUM(PEZZI) AS PEZZI "
                                     "FROM MOV GROUP BY CLIENTE");
    risposta.Open();
    EXPECT_EQ(risposta.FieldByName(QStringLiteral("TOTALE"))->DataType(), ftBCD);
    EXPECT_EQ(risposta.FieldByName(QStringLiteral("RIGHE"))->DataType(), ftLargeint);
    EXPECT_EQ(risposta.FieldByName(QStringLiteral("SOMMACLIENTI"))->DataType(), ftLargeint);
    EXPECT_EQ(SommaColonna::CampiSommabili(risposta),
              (QStringList{QStringLiteral("CLIENTE"), QStringLiteral("TOTALE"), QStringLiteral("RIGHE"),
                           QStringLiteral("SOMMACLIENTI"), QStringLiteral("PEZZI")}));
    EXPECT_EQ(SommaColonna::Formatta(SommaColonna::Calcola(risposta, QStringLiteral("TOTALE"))),
              QStringLiteral("299,95"));
    EXPECT_EQ(SommaColonna::Calcola(risposta, QStringLiteral("RIGHE")), QStringLiteral("3001"));
    EXPECT_EQ(SommaColonna::Calcola(risposta, QStringLiteral("SOMMACLIENTI")), QStringLiteral("3009"));
    EXPECT_EQ(SommaColonna::Formatta(SommaColonna::Calcola(risposta, QStringLiteral("PEZZI"))),
              QStringLiteral("9.000.000.000.000,00"));
    risposta.Close();
    tr.Commit();
}

} // namespace
