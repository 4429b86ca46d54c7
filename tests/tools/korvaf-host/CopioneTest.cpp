// A script's text read into steps: what each step takes, and the mistakes
// told with their line before anything runs.
#include "Copione.h"

#include <gtest/gtest.h>

using namespace korvafhost;

namespace {

// One script that must be refused, with the line and part of the reason the reader must give. The
// reason is looked up with contains, so a case can stop before the list of known steps or
// functions and still hold when that list grows.
struct CopioneErrato
{
    QString testo;
    int riga;
    QString motivo;
};

class CopioneRifiutato : public ::testing::TestWithParam<CopioneErrato>
{
};

} // namespace

TEST(CopioneTest, StepsKeepTheirLinesAndQuotedWords)
{
    ErroreCopione errore;
    const auto passi = leggiCopione(
        QStringLiteral("# apre le opzioni\n"
                       "\n"
                       "call ShowDEZFormY 1 7 \"<DEZForm Tabella=\\\"CLIENTI\\\"/>\"\r\n"
                       "  wait-window \"Opzioni chiamate\" 2,5\n"
                       "set EditDLL1 \"\"\n"
                       "type \"due righe\\nqui\"\n"
                       "WAIT-WINDOW Opzioni\n"
                       "keys F5 Ctrl+End Return\n"
                       "row Codice \"C 001\"\n"
                       "pause 0.2\n"),
        errore);
    // An ASSERT, because every check below dereferences passi.
    ASSERT_TRUE(passi) << errore.riga << ": " << errore.testo.toStdString();
    ASSERT_EQ(passi->size(), 8);
    EXPECT_EQ(passi->at(0).riga, 3);
    EXPECT_EQ(passi->at(0).azione, Azione::Chiama);
    // The function's name is argument 0. The escaped quotes come out bare, and the carriage return
    // before the line's end does not stick to the last argument.
    EXPECT_EQ(passi->at(0).argomenti,
              (QStringList{"ShowDEZFormY", "1", "7", "<DEZForm Tabella=\"CLIENTI\"/>"}));
    EXPECT_EQ(passi->at(1).riga, 4);
    EXPECT_EQ(passi->at(1).argomenti, (QStringList{"Opzioni chiamate", "2,5"}));
    // The argument stays as written while the time is converted beside it: "2,5" gives 2500 ms,
    // and the pause below, written with a point, gives 200.
    EXPECT_EQ(passi->at(1).millisecondi, 2500);
    // An empty pair of quotes is an argument of its own; if it were dropped, set could not empty a
    // field.
    EXPECT_EQ(passi->at(2).argomenti, (QStringList{"EditDLL1", ""}));
    // The script holds a backslash and an n, which the reader turns into a real line break.
    EXPECT_EQ(passi->at(3).argomenti, QStringList{"due righe\nqui"});
    EXPECT_EQ(passi->at(4).azione, Azione::AttendiFinestra);
    EXPECT_EQ(passi->at(4).millisecondi, attesaFinestraPredefinitaMs);
    EXPECT_EQ(passi->at(5).argomenti, (QStringList{"F5", "Ctrl+End", "Return"}));
    EXPECT_EQ(passi->at(6).argomenti, (QStringList{"Codice", "C 001"}));
    EXPECT_EQ(passi->at(7).millisecondi, 200);
}

TEST_P(CopioneRifiutato, TellsTheLineAndTheReason)
{
    ErroreCopione errore;
    // One bad line refuses the whole script, even when a good "close" comes before it.
    EXPECT_FALSE(leggiCopione(GetParam().testo, errore));
    EXPECT_EQ(errore.riga, GetParam().riga);
    EXPECT_TRUE(errore.testo.contains(GetParam().motivo)) << errore.testo.toStdString();
}

// The emoji takes two UTF-16 units in a QString, so its case checks that the whole code point,
// U+1F600, is told and not half of it.
INSTANTIATE_TEST_SUITE_P(
    Errori, CopioneRifiutato,
    ::testing::Values(
        CopioneErrato{"close\nsalta EditDLL1\n", 2, "passo sconosciuto: salta; i passi sono: "},
        CopioneErrato{"\n\ncall ShowQualcosa 1 2\n", 3,
                      "funzione sconosciuta: ShowQualcosa; le funzioni sono: CopiaE, "},
        CopioneErrato{"call ShowOpzChEstFormX 1\n", 1, "ShowOpzChEstFormX vuole 2 argomenti"},
        CopioneErrato{"call ShowOpzChEstFormX uno 2\n", 1, "non è un numero: uno"},
        CopioneErrato{QStringLiteral("call ShowDEZFormY 1 2 \"<DEZForm Tabella=\\\"表\\\"/>\"\n"), 1,
                      "ha il carattere 表 (U+8868), che non si può passare"},
        CopioneErrato{QStringLiteral("set EditDLL1 \"ok 😀\"\n"), 1, "carattere 😀 (U+1F600)"},
        CopioneErrato{"set EditDLL1\n", 1, "set vuole 2 argomenti, non 1"},
        CopioneErrato{"close adesso\n", 1, "close non vuole argomenti"},
        CopioneErrato{"wait-window\n", 1, "wait-window vuole da 1 a 2 argomenti, non 0"},
        CopioneErrato{"wait-window Opzioni presto\n", 1, "il limite di wait-window è in secondi"},
        CopioneErrato{"wait-window Opzioni 0\n", 1, "il limite di wait-window è in secondi"},
        CopioneErrato{"keys F5 Invio\n", 1, "tasto sconosciuto: Invio"},
        CopioneErrato{"keys\n", 1, "keys vuole almeno 1 argomento"},
        CopioneErrato{"row 0\n", 1, "row vuole un numero di riga da 1"},
        CopioneErrato{"pause mezzo\n", 1, "pause vuole i secondi"},
        CopioneErrato{"close\nexpect-message \"aperto\n", 2, "virgolette non chiuse"}));
