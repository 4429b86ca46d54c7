/*
 * Checks that DecimaleEsatto reads decimal texts, adds them without loss and formats the sum. Each
 * case parses its addends with DaTesto, gathers them in one sum through Aggiungi, and formats that
 * sum with two decimals and with none. A separate test lists texts that DaTesto must refuse.
 */
#include "query/print/DecimaleEsatto.h"

#include "support/CaseName.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

struct CasoDecimale
{
    const char *name;
    QStringList addendi;
    const char *dueDecimali;
    const char *senzaDecimali;
};

class DecimaleEsattoCasi : public ::testing::TestWithParam<CasoDecimale>
{
};

TEST_P(DecimaleEsattoCasi, SommaEFormatta)
{
    const CasoDecimale &c = GetParam();
    DecimaleEsatto somma;
    for (const QString &a : c.addendi) {
        const std::optional<DecimaleEsatto> d = DecimaleEsatto::DaTesto(a);
        // Stops the case at a refused text, since the optional is dereferenced next.
        ASSERT_TRUE(d.has_value()) << a.toStdString();
        somma.Aggiungi(*d);
    }
    EXPECT_EQ(somma.Formatta(2), QString::fromUtf8(c.dueDecimali));
    EXPECT_EQ(somma.Formatta(0), QString::fromUtf8(c.senzaDecimali));
}

// 0,1 + 0,2 + 0,005 is 0,305: with two decimals the half rounds up to "0,31", with none it gives
// "0". A sum of zero is an empty text, whether from zeros or from opposites.
INSTANTIATE_TEST_SUITE_P(
    Casi, DecimaleEsattoCasi,
    ::testing::Values(CasoDecimale{"Zero", {"0", "0,00"}, "", ""},
                      CasoDecimale{"Migliaia", {"1234,56"}, "1.234,56", "1.235"},
                      CasoDecimale{"ArrotondaLontanoDaZero", {"-0,5"}, "-0,50", "-1"},
                      CasoDecimale{"ScaleDiverse", {"0,1", "0,2", "0,005"}, "0,31", "0"},
                      CasoDecimale{"SommaAZeroNonStampa", {"10,25", "-10,25"}, "", ""},
                      // A double would lose the last cent of these.
                      CasoDecimale{"OltreIlDouble",
                                   {"99999999999999,99", "99999999999999,99", "0,01"},
                                   "199.999.999.999.999,99",
                                   "200.000.000.000.000"},
                      CasoDecimale{"PuntoDecimale", {"7.3", "+2"}, "9,30", "9"}),
    korvaf::test::caseName<CasoDecimale>);

TEST(DecimaleEsatto, RifiutaTestiNonNumerici)
{
    // "1.234,5" is refused although Formatta itself writes thousands with a point, so a formatted
    // text cannot always be read back.
    for (const char *t : {"", "abc", "1,2,3", "-", "1.234,5", "1e5"})
        EXPECT_FALSE(DecimaleEsatto::DaTesto(QString::fromLatin1(t)).has_value()) << t;
}

} // namespace
