// The host stand-in's command line: what it refuses (without a display:
// nothing it refuses needs one), and its usage.
#include "EsecuzioneHost.h"

#include "support/TempDir.h"

using namespace korvaf::test;

namespace {

// One command line to refuse, with a fragment of the reason expected on standard error. The suite
// below fills the fields by position, so their order matters.
struct Rifiuto
{
    QStringList argomenti;
    QString motivo;
};

class RigaRifiutata : public ::testing::TestWithParam<Rifiuto>
{
};

OpzioniHost senzaSchermo()
{
    // Qt picks its platform plugin from QT_QPA_PLATFORM and finds an X11 or Wayland server through
    // the other two. All three are listed because a run that kept a usable platform would not show
    // that the refusal comes before any need of a display.
    OpzioniHost opzioni;
    opzioni.senzaAmbiente = {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
                             QStringLiteral("WAYLAND_DISPLAY")};
    return opzioni;
}

} // namespace

TEST_P(RigaRifiutata, EndsWithTheReasonAndCodeTwo)
{
    const EsitoHost esito = eseguiHost(GetParam().argomenti, senzaSchermo());
    // Code 2 means the command line or script was refused before anything ran; CopioneHostTest
    // expects 3 when a step fails during play. Standard output carries the results of calls, so it
    // must stay empty here.
    EXPECT_EQ(esito.codice, 2);
    EXPECT_TRUE(esito.uscita.isEmpty());
    // Only a fragment is looked for, because some reasons go on after it: the list of functions in
    // the unknown function case stops at a comma.
    EXPECT_TRUE(esito.errori.contains(GetParam().motivo)) << esito.errori.toStdString();
}

// No name generator is given, so the cases are numbered by position and one inserted in the middle
// renumbers those after it. The two character cases differ in kind: 客 is a single UTF-16 unit,
// while 🙂 is the surrogate pair D83D DE42, which the message must report as the one code point
// U+1F642.
INSTANTIATE_TEST_SUITE_P(
    Righe, RigaRifiutata,
    ::testing::Values(
        Rifiuto{{}, QStringLiteral("manca la funzione da chiamare")},
        Rifiuto{{QStringLiteral("ShowQualcosaX"), QStringLiteral("1"), QStringLiteral("2")},
                QStringLiteral("funzione sconosciuta: ShowQualcosaX; le funzioni sono: CopiaE, "
                               "CopiaE2, IncollaE, IncollaE2, IncollaFtE, IncollaOrdCSuFtE, "
                               "ShowDEZFormStatic, ShowDEZFormY, ShowDEZRicercheFormY, ")},
        Rifiuto{{QStringLiteral("ShowOpzChEstFormX"), QStringLiteral("1")},
                QStringLiteral("ShowOpzChEstFormX vuole 2 argomenti")},
        Rifiuto{{QStringLiteral("ShowOpzChEstFormX"), QStringLiteral("uno"), QStringLiteral("2")},
                QStringLiteral("non è un numero: uno")},
        Rifiuto{{QStringLiteral("--auto-close"), QStringLiteral("presto"),
                 QStringLiteral("CopiaE")},
                QStringLiteral("--auto-close vuole un numero di millisecondi")},
        Rifiuto{{QStringLiteral("--colore"), QStringLiteral("rosso"), QStringLiteral("CopiaE")},
                QStringLiteral("opzione sconosciuta: --colore")},
        Rifiuto{{QStringLiteral("ShowDEZFormY"), QStringLiteral("1"), QStringLiteral("2"),
                 QStringLiteral("<DEZForm Tabella=\"客户\"/>")},
                QStringLiteral("ha il carattere 客 (U+5BA2), che non si può passare alla "
                               "libreria in Windows-1252")},
        Rifiuto{{QStringLiteral("CopiaE"), QStringLiteral("1"), QStringLiteral("<Copia>🙂</Copia>")},
                QStringLiteral("ha il carattere 🙂 (U+1F642)")},
        Rifiuto{{QStringLiteral("--program-dir"), QStringLiteral("/tmp/程序"),
                 QStringLiteral("ShowOpzChEstFormX"), QStringLiteral("1"), QStringLiteral("2")},
                QStringLiteral("la cartella del programma: il testo \"/tmp/程序\" ha il carattere 程")},
        Rifiuto{{QStringLiteral("--script")}, QStringLiteral("manca il valore di --script")},
        Rifiuto{{QStringLiteral("--auto-close"), QStringLiteral("100"), QStringLiteral("--script"),
                 QStringLiteral("copione.txt")},
                QStringLiteral("--auto-close e --script non vanno insieme")},
        Rifiuto{{QStringLiteral("--script"), QStringLiteral("copione.txt"),
                 QStringLiteral("ShowOpzChEstFormX"), QStringLiteral("1"), QStringLiteral("2")},
                QStringLiteral("con --script si può dare solo \"demo [CARTELLA]\"")},
        Rifiuto{{QStringLiteral("--script"), QStringLiteral("/non/esiste/copione.txt")},
                QStringLiteral("impossibile leggere il copione /non/esiste/copione.txt")}));

TEST(ArgomentiHostTest, HelpPrintsTheUsageWithoutADisplay)
{
    const EsitoHost esito = eseguiHost({QStringLiteral("--help")}, senzaSchermo());
    // Help that was asked for is a success, so the streams are the reverse of a refusal: text on
    // standard output, nothing on standard error.
    EXPECT_EQ(esito.codice, 0);
    EXPECT_TRUE(esito.uscita.startsWith("uso: korvaf-host [--program-dir CARTELLA]"));
    EXPECT_TRUE(esito.uscita.contains("wait-window DIDASCALIA [SEC]"));
    EXPECT_TRUE(esito.errori.isEmpty());
}
