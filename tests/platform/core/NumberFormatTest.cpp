#include "platform/core/FormatSettings.h"
#include "platform/core/NumberFormat.h"

#include "support/CaseName.h"

#include <QList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korvaf;

namespace {

// A value as the callers give it.
struct Valore
{
    enum class Tipo { Nullo, Intero, Decimale, Double } tipo;
    qint64 intero = 0;
    const char *decimale = nullptr;
    double reale = 0;

    std::optional<ExactDecimal> esatto() const
    {
        switch (tipo) {
        case Tipo::Intero:
            return ExactDecimal::fromInteger(intero);
        case Tipo::Decimale:
            return ExactDecimal::parse(QString::fromLatin1(decimale));
        case Tipo::Double:
            return ExactDecimal::fromDouble(reale);
        case Tipo::Nullo:
            break;
        }
        return std::nullopt;
    }
};

Valore nullo() { return {Valore::Tipo::Nullo}; }
Valore intero(qint64 v) { return {Valore::Tipo::Intero, v}; }
Valore decimale(const char *t) { return {Valore::Tipo::Decimale, 0, t}; }
Valore reale(double v) { return {Valore::Tipo::Double, 0, nullptr, v}; }

constexpr int kTutti = NumberFormat::kAllDecimals;

struct CasoFormato
{
    const char *name;
    Valore valore;
    NumberFormat formato;
    const char *italiano;  // decimal ",", thousands "."
    const char *inglese;   // decimal ".", thousands ","
};

class Formattatore : public ::testing::TestWithParam<CasoFormato>
{
protected:
    void TearDown() override { forceLibraryFormats(); }
};

TEST_P(Formattatore, ScriveIlNumeroConISeparatoriImpostati)
{
    const CasoFormato &c = GetParam();
    const std::optional<ExactDecimal> valore = c.valore.esatto();
    if (c.valore.tipo != Valore::Tipo::Nullo && !std::isnan(c.valore.reale)) {
        ASSERT_TRUE(valore.has_value());
    }

    forceLibraryFormats();
    EXPECT_EQ(formatDecimal(valore, c.formato), QString::fromLatin1(c.italiano));

    formatSettings().decimalSeparator = QLatin1Char('.');
    formatSettings().thousandSeparator = QLatin1Char(',');
    EXPECT_EQ(formatDecimal(valore, c.formato), QString::fromLatin1(c.inglese));

    // The buffer form writes the same characters within its bound.
    if (valore) {
        QList<char16_t> buffer(maxDecimalLength(*valore, c.formato));
        const int n = formatDecimal(*valore, c.formato, buffer.data());
        ASSERT_LE(n, buffer.size());
        EXPECT_EQ(QString(reinterpret_cast<const QChar *>(buffer.data()), n), QString::fromLatin1(c.inglese));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, Formattatore,
    ::testing::Values(
        // Integers.
        CasoFormato{"InteroZero", intero(0), {0, false, false}, "0", "0"},
        CasoFormato{"InteroZeroVuoto", intero(0), {0, true, true}, "", ""},
        CasoFormato{"InteroSenzaGruppi", intero(1234567), {kTutti, false, false}, "1234567", "1234567"},
        CasoFormato{"InteroRaggruppato", intero(1234567), {0, true, false}, "1.234.567", "1,234,567"},
        CasoFormato{"InteroNegativoDueDecimali", intero(-1234567), {2, true, false}, "-1.234.567,00",
                    "-1,234,567.00"},
        CasoFormato{"InteroMassimo", intero(std::numeric_limits<qint64>::max()), {0, true, false},
                    "9.223.372.036.854.775.807", "9,223,372,036,854,775,807"},
        CasoFormato{"InteroMinimo", intero(std::numeric_limits<qint64>::min()), {0, false, false},
                    "-9223372036854775808", "-9223372036854775808"},
        CasoFormato{"TreCifreSenzaSeparatore", intero(-999), {0, true, false}, "-999", "-999"},
        // Exact decimals: their own scale, or a fixed count rounded half away from zero.
        CasoFormato{"ScalaDelValore", decimale("12108.50"), {kTutti, false, false}, "12108,50", "12108.50"},
        CasoFormato{"ScalaDelValoreRaggruppata", decimale("12108,50"), {kTutti, true, false}, "12.108,50",
                    "12,108.50"},
        CasoFormato{"DecimaliAggiunti", decimale("360.5"), {2, false, false}, "360,50", "360.50"},
        CasoFormato{"DiciottoCifre", decimale("1234567890123456.78"), {kTutti, true, false},
                    "1.234.567.890.123.456,78", "1,234,567,890,123,456.78"},
        CasoFormato{"DiciottoCifreSenzaDecimali", decimale("1234567890123456.78"), {0, true, false},
                    "1.234.567.890.123.457", "1,234,567,890,123,457"},
        CasoFormato{"DiciottoCifreDiScalaQuattro", decimale("99999999999999.9999"), {2, true, false},
                    "100.000.000.000.000,00", "100,000,000,000,000.00"},
        CasoFormato{"DiciottoDecimali", decimale("-0.123456789012345678"), {kTutti, true, false},
                    "-0,123456789012345678", "-0.123456789012345678"},
        CasoFormato{"MetaLontanoDaZero", decimale("-2.675"), {2, true, false}, "-2,68", "-2.68"},
        // A double would hold 2.66499...: the exact value rounds up.
        CasoFormato{"MetaEsatta", decimale("2.665"), {2, true, false}, "2,67", "2.67"},
        CasoFormato{"RiportoNelleMigliaia", decimale("999.995"), {2, true, false}, "1.000,00", "1,000.00"},
        CasoFormato{"NegativoArrotondatoAZero", decimale("-0.004"), {2, true, false}, "0,00", "0.00"},
        CasoFormato{"NegativoArrotondatoAZeroNonVuoto", decimale("-0.004"), {2, true, true}, "0,00", "0.00"},
        CasoFormato{"PiccoloConZeriDavanti", decimale("0.0005"), {kTutti, false, false}, "0,0005", "0.0005"},
        CasoFormato{"CentesimiDaTre", decimale(",05"), {2, false, false}, "0,05", "0.05"},
        CasoFormato{"ZeroConScala", decimale("0.00"), {kTutti, true, false}, "0,00", "0.00"},
        CasoFormato{"ZeroConScalaVuoto", decimale("-0.00"), {2, true, true}, "", ""},
        CasoFormato{"TrentottoCifre", decimale("12345678901234567890123456789012345678"), {0, true, false},
                    "12.345.678.901.234.567.890.123.456.789.012.345.678",
                    "12,345,678,901,234,567,890,123,456,789,012,345,678"},
        // Doubles: their first fifteen significant digits.
        CasoFormato{"DoubleDueDecimali", reale(1234.5), {2, true, false}, "1.234,50", "1,234.50"},
        CasoFormato{"DoubleQuindiciCifre", reale(0.1 + 0.2), {kTutti, false, false}, "0,3", "0.3"},
        CasoFormato{"DoubleNegativo", reale(-1234567.891), {0, true, false}, "-1.234.568", "-1,234,568"},
        CasoFormato{"DoubleGrande", reale(1e20), {0, true, false}, "100.000.000.000.000.000.000",
                    "100,000,000,000,000,000,000"},
        CasoFormato{"DoublePiccolo", reale(-1e-7), {2, false, false}, "0,00", "0.00"},
        CasoFormato{"DoubleZeroNegativo", reale(-0.0), {2, true, true}, "", ""},
        CasoFormato{"DoubleNonNumero", reale(std::nan("")), {2, true, false}, "", ""},
        // NULL.
        CasoFormato{"Nullo", nullo(), {2, true, false}, "", ""},
        CasoFormato{"NulloSenzaVuoto", nullo(), {kTutti, false, false}, "", ""}),
    korvaf::test::caseName<CasoFormato>);

TEST(LetturaDecimale, LeggeSoloNumeriScrittiPerEsteso)
{
    for (const char *t : {"", "-", "+", ",", "1,2,3", "1.234,5", "1e5", " 1", "1 ", "0x10", "١٢",
                          "123456789012345678901234567890123456789"})
        EXPECT_FALSE(ExactDecimal::parse(QString::fromUtf8(t)).has_value()) << t;
    const struct
    {
        const char *testo;
        qint64 unita;
        int scala;
    } letti[] = {{"+7", 7, 0}, {"7.", 7, 0}, {",5", 5, 1}, {"-12.50", -1250, 2}, {"007", 7, 0}};
    for (const auto &l : letti) {
        const std::optional<ExactDecimal> d = ExactDecimal::parse(QString::fromLatin1(l.testo));
        ASSERT_TRUE(d.has_value()) << l.testo;
        EXPECT_TRUE(d->units == l.unita && d->scale == l.scala) << l.testo;
    }
}

} // namespace
