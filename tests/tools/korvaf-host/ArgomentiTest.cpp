// The host stand-in's command line: what it refuses, and a call that runs
// to its end by itself.
#include "EsecuzioneHost.h"

#include "support/TempDir.h"

using namespace korvaf::test;

namespace {

struct Rifiuto
{
    QStringList argomenti;
    QString motivo;
};

class RigaRifiutata : public ::testing::TestWithParam<Rifiuto>
{
};

} // namespace

TEST_P(RigaRifiutata, EndsWithTheReasonAndCodeTwo)
{
    const EsitoHost esito = eseguiHost(GetParam().argomenti);
    EXPECT_EQ(esito.codice, 2);
    EXPECT_TRUE(esito.uscita.isEmpty());
    EXPECT_TRUE(esito.errori.contains(GetParam().motivo)) << esito.errori.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Righe, RigaRifiutata,
    ::testing::Values(
        Rifiuto{{}, QStringLiteral("manca la funzione da chiamare")},
        Rifiuto{{QStringLiteral("ShowQualcosaX"), QStringLiteral("1"), QStringLiteral("2")},
                QStringLiteral("funzione sconosciuta: ShowQualcosaX")},
        Rifiuto{{QStringLiteral("ShowOpzChEstFormX"), QStringLiteral("1")},
                QStringLiteral("ShowOpzChEstFormX vuole 2 argomenti")},
        Rifiuto{{QStringLiteral("ShowOpzChEstFormX"), QStringLiteral("uno"), QStringLiteral("2")},
                QStringLiteral("non è un numero: uno")},
        Rifiuto{{QStringLiteral("--auto-close"), QStringLiteral("presto"),
                 QStringLiteral("CopiaE")},
                QStringLiteral("--auto-close vuole un numero di millisecondi")},
        Rifiuto{{QStringLiteral("--colore"), QStringLiteral("rosso"), QStringLiteral("CopiaE")},
                QStringLiteral("opzione sconosciuta: --colore")}));
