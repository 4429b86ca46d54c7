// A copied value's text turned into the parameter of its target column.

#include "copypaste/copia/ValoriCopia.h"
#include "platform/firebird/SqlColumn.h"

#include "support/CaseName.h"

#include <QDate>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace korvaf;

namespace {

SqlColumn colonna(SqlType tipo, int scala = 0)
{
    SqlColumn c;
    c.name = QStringLiteral("CAMPO");
    c.type = tipo;
    c.scale = scala;
    return c;
}

struct Caso
{
    const char *name;
    SqlType tipo;
    int scala;
    const char *testo;
    QVariant atteso; // invalid: the text is refused
};

class ParametroDaTestoTest : public ::testing::TestWithParam<Caso>
{
};

TEST_P(ParametroDaTestoTest, GivesTheValueOrRefusesTheText)
{
    const Caso &c = GetParam();
    const SqlColumn col = colonna(c.tipo, c.scala);
    const QString testo = QString::fromUtf8(c.testo);
    if (!c.atteso.isValid()) {
        EXPECT_THROW(ParametroDaTesto(col, testo), std::invalid_argument) << c.testo;
        return;
    }
    const QVariant v = ParametroDaTesto(col, testo);
    EXPECT_EQ(v.metaType(), c.atteso.metaType()) << c.testo;
    EXPECT_EQ(v, c.atteso) << c.testo << " gave " << v.toString().toStdString();
}

const QVariant rifiutato;

INSTANTIATE_TEST_SUITE_P(
    Casi, ParametroDaTestoTest,
    ::testing::Values(
        Caso{"DecimaleConVirgola", SqlType::BigInt, -2, "1234,5", QStringLiteral("1234.5")},
        Caso{"DecimaleConMigliaia", SqlType::BigInt, -2, " 1.234,50 ", QStringLiteral("1234.50")},
        Caso{"DecimaleMigliaiaConVirgole", SqlType::BigInt, -2, "1,234.5", QStringLiteral("1234.5")},
        Caso{"DecimaleConSegnoEsponente", SqlType::BigInt, -4, "-1.5E+3", QStringLiteral("-1.5E+3")},
        Caso{"DecimaleSoloFrazione", SqlType::BigInt, -4, ".5", QStringLiteral(".5")},
        Caso{"DecimalePuntoFinale", SqlType::BigInt, -4, "+5.", QStringLiteral("+5.")},
        Caso{"DecimaleSoloPunto", SqlType::BigInt, -2, ".", rifiutato},
        Caso{"DecimaleDuePunti", SqlType::BigInt, -2, "1.2.3", rifiutato},
        Caso{"DecimaleEsponenteVuoto", SqlType::BigInt, -2, "5e", rifiutato},
        Caso{"DecimaleLettere", SqlType::BigInt, -2, "12a", rifiutato},
        Caso{"DecimaleSoloSegno", SqlType::BigInt, -2, "-", rifiutato},
        Caso{"Intero", SqlType::Integer, 0, " -42 ", QVariant(qlonglong(-42))},
        Caso{"InteroNonValido", SqlType::Integer, 0, "4,2", rifiutato},
        Caso{"Doppio", SqlType::Double, 0, "-1,25", QVariant(-1.25)},
        Caso{"DoppioNonValido", SqlType::Double, 0, "uno", rifiutato},
        Caso{"DoppioConMigliaia", SqlType::Double, 0, "1.234,5", QVariant(1234.5)},
        Caso{"DoppioConSegnoPiu", SqlType::Double, 0, "+.5", QVariant(0.5)},
        Caso{"DoppioPuntoFinale", SqlType::Double, 0, "5.", QVariant(5.0)},
        Caso{"DoppioEsponente", SqlType::Double, 0, "-2,5E-3", QVariant(-0.0025)},
        Caso{"DoppioArrotondatoComeIlTesto", SqlType::Double, 0, "0.1", QVariant(0.1)},
        Caso{"DoppioDiciassetteCifre", SqlType::Double, 0, "0.30000000000000004",
             QVariant(0.30000000000000004)},
        Caso{"DataItaliana", SqlType::Date, 0, "5/3/2024", QVariant(QDate(2024, 3, 5))},
        Caso{"DataConPuntiETrattini", SqlType::Date, 0, "05.03-2024", QVariant(QDate(2024, 3, 5))},
        Caso{"DataIso", SqlType::Date, 0, "2024-3-5", QVariant(QDate(2024, 3, 5))},
        Caso{"DataAnnoCorto", SqlType::Date, 0, "05/03/24", rifiutato},
        Caso{"DataGiornoLungo", SqlType::Date, 0, "005/03/2024", rifiutato},
        Caso{"DataInesistente", SqlType::Date, 0, "31/02/2024", rifiutato},
        Caso{"DataIsoConBarre", SqlType::Date, 0, "2024/03/05", rifiutato},
        Caso{"DataConCodaDiTesto", SqlType::Date, 0, "05/03/2024x", rifiutato},
        Caso{"OraCorta", SqlType::Time, 0, "8:5", QStringLiteral("08:05:00.0000")},
        Caso{"OraConFrazione", SqlType::Time, 0, "23:59:59,5", QStringLiteral("23:59:59.5000")},
        Caso{"OraConQuattroDecimali", SqlType::Time, 0, "10:20:30.1234", QStringLiteral("10:20:30.1234")},
        Caso{"OraCinqueDecimali", SqlType::Time, 0, "10:20:30.12345", rifiutato},
        Caso{"OraFuoriGiorno", SqlType::Time, 0, "24:00", rifiutato},
        Caso{"OraFrazioneSenzaSecondi", SqlType::Time, 0, "10:20.5", rifiutato},
        Caso{"IstanteSoloData", SqlType::Timestamp, 0, "05/03/2024", QStringLiteral("2024-03-05 00:00:00.0000")},
        Caso{"IstanteConOra", SqlType::Timestamp, 0, "05/03/2024 14:30:00",
             QStringLiteral("2024-03-05 14:30:00.0000")},
        Caso{"IstanteAnnoPiccolo", SqlType::Timestamp, 0, "0012-1-2 1:2:3.4", QStringLiteral("0012-01-02 01:02:03.4000")},
        Caso{"IstanteOraNonValida", SqlType::Timestamp, 0, "05/03/2024 14", rifiutato}),
    test::caseName<Caso>);

} // namespace
