// The causes of failed statements in plain Italian, from the codes of the
// server's status vector.
#include "platform/firebird/CausaErrore.h"

#include "platform/firebird/EIBError.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvaf::test {
namespace {

// One failure as the server reports it, and the sentence the user should read.
struct CasoCausa
{
    const char *name;
    // Firebird status codes in the order of the status vector. One code may not be enough:
    // TextTooLong and CharacterTheArchiveCannotHold both start with 335544321, and a later code
    // decides.
    QList<qint64> codici;
    QString testo;
    QString causa;
};

class CausaErroreTest : public ::testing::TestWithParam<CasoCausa>
{
};

TEST_P(CausaErroreTest, TheCauseIsToldInPlainWords)
{
    const CasoCausa &c = GetParam();
    // The -1, the 0 and the empty last argument are the same for all cases, so a difference in the
    // result can come only from the codes and the text.
    const EIBError errore(c.testo, c.codici, -1, 0, {});
    EXPECT_EQ(CausaErrore(errore), c.causa);
}

// Some causes take words from the server's text. RequiredColumn gets NOME out of "CLIENTI"."NOME";
// TriggersException keeps only the exception's own message and drops its number, its name and the
// trigger line; Other joins the lines with "; " and removes their leading dashes. CheckRule shares
// code 335544842 with TriggersException, so that code alone must not select the exception's text.
INSTANTIATE_TEST_SUITE_P(
    Casi, CausaErroreTest,
    ::testing::Values(
        CasoCausa{"DuplicateKey", {335544665, 335545072},
                  "violation of PRIMARY or UNIQUE KEY constraint \"PK\" on table \"CLIENTI\"",
                  "esiste già un record con lo stesso valore della chiave."},
        CasoCausa{"RequiredColumn", {335544347},
                  "validation error for column \"CLIENTI\".\"NOME\", value \"*** null ***\"",
                  "il campo NOME è obbligatorio e non è stato compilato."},
        CasoCausa{"TextTooLong", {335544321, 335544914, 335545033},
                  "arithmetic exception, numeric overflow, or string truncation\n-string right "
                  "truncation",
                  "un testo è più lungo di quanto il suo campo ammetta."},
        CasoCausa{"TextInANumber", {335544334}, "conversion error from string \"abc\"",
                  "un valore non è del tipo del suo campo (un testo in un campo numerico o una "
                  "data non valida)."},
        CasoCausa{"AnotherUsersSave", {335544336, 335545096, 335544878},
                  "deadlock\n-update conflicts with concurrent update",
                  "il record è stato modificato da un altro utente nel frattempo."},
        CasoCausa{"TriggersException", {335544517, 335544382, 335544382, 335544842},
                  "exception 1\n-E_ARTICOLO_BLOCCATO\n-L'articolo è bloccato: chiedere al "
                  "magazzino.\n-At trigger 'T_BLOCCO' line: 1, col: 112",
                  "L'articolo è bloccato: chiedere al magazzino."},
        CasoCausa{"CheckRule", {335544558, 335544842},
                  "Operation violates CHECK constraint NOME_X on view or table CLIENTI\n-At trigger "
                  "'CHECK_1'",
                  "un valore non rispetta le regole della tabella."},
        CasoCausa{"CharacterTheArchiveCannotHold", {335544321, 335544565},
                  "arithmetic exception, numeric overflow, or string truncation\n-Cannot "
                  "transliterate character between character sets",
                  "il testo contiene caratteri che l'archivio non può memorizzare."},
        CasoCausa{"Other", {335544569}, "Dynamic SQL Error\n-SQL error code = -607\n-Invalid command",
                  "errore dell'archivio: Dynamic SQL Error; SQL error code = -607; Invalid command"}),
    caseName<CasoCausa>);

TEST(CausaErrore, ACharacterRefusedByTheLayerIsNamedWithItsField)
{
    // The layer gives the character and the parameter that carried it; a
    // parameter known only by its position names no field.
    const QList<qint64> codici{335544321, 335544565};
    // The last argument carries the refused character and its parameter. The codes are the same in
    // both calls, so only "NOME" against "2" changes the wording.
    EXPECT_EQ(CausaErrore(EIBError("x", codici, -802, 0, {"☕", "NOME"})),
              "il campo NOME contiene «☕», che non è fra i caratteri che l'archivio può memorizzare.");
    EXPECT_EQ(CausaErrore(EIBError("x", codici, -802, 0, {"東", "2"})),
              "il testo contiene «東», che non è fra i caratteri che l'archivio può memorizzare.");
}

TEST(CausaErrore, AnErrorOfOursKeepsItsWords)
{
    // An exception that is not an EIBError has no codes to look up, so its what() text comes back
    // unchanged.
    EXPECT_EQ(CausaErrore(std::runtime_error("la riga principale non è stata inserita")),
              "la riga principale non è stata inserita");
    // Code 335544336 is enough by itself to mean that another user changed the record; a duplicate
    // key, 335544665, is not such a conflict.
    EXPECT_TRUE(ModificatoDaAltri(EIBError("x", {335544336}, -913, 0, {})));
    EXPECT_FALSE(ModificatoDaAltri(EIBError("x", {335544665}, -803, 0, {})));
}

} // namespace
} // namespace korvaf::test
