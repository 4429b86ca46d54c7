/*
 * Checks how a UNION part is added to and removed from the rows of a query, working directly on an
 * in-memory table without a window. Each case loads a list of rows, makes one call and compares
 * every row left, with number, name, kind and condition. Adding reports a refusal as text, with an
 * empty string for success; removing also updates a flag telling whether parts remain, which must
 * agree with what HaParti finds in the rows.
 */
#include "memdata/MemoryData.h"
#include "query/QueryRows.h"
#include "query/window/UnioneQuery.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

using Righe = QList<RigaQuery>;

// Prepares the table's structure before adding rows, and ends on the first row so that each call
// under test starts from the same cursor position.
void carica(TMemoryData &tabella, const Righe &righe)
{
    PreparaTabIntTmp(tabella);
    for (const RigaQuery &r : righe)
        AggiungiRigaQuery(tabella, r);
    tabella.First();
}

// The kinds are written as bare numbers to keep the tables short: 0 hidden, 1 shown, 3 right join,
// 4 following query, 6 shown in a UNION, 7 end of a part, 8 link, 9 left join or UNION header.
RigaQuery R(int n, const char *nome, int mostra, const char *condizione = "")
{
    return {n, QString::fromUtf8(nome), mostra, QString::fromUtf8(condizione)};
}

struct CasoAggiunta
{
    const char *name;
    Righe prima;
    Righe dopo;
};

class AggiuntaTest : public ::testing::TestWithParam<CasoAggiunta>
{
};

TEST_P(AggiuntaTest, Righe)
{
    TMemoryData tabella;
    carica(tabella, GetParam().prima);
    EXPECT_EQ(UnioneQuery::AggiungiUnioneQuery(tabella, QStringLiteral("ORDINI")), QString());
    EXPECT_EQ(LeggiRigheQuery(tabella), GetParam().dopo);
}

// In the first case three rows become seven: the old three, a header and three copies. NUMERO
// turns from 1 to 6 in the old part and is 1 in the new one. The key numbers stay only in the
// first end row, while the copied one holds "UNION". Without an end row, two rows become five and
// none is invented.
INSTANTIATE_TEST_SUITE_P(
    Casi, AggiuntaTest,
    ::testing::Values(
        CasoAggiunta{"Bloccata",
                     {R(1, "NUMERO", 1), R(2, "CLIENTE", 0, "ROSSI"), R(3, "QUERY BLOCCATA", 7, "1 2 3 4 5 6")},
                     {R(1, "NUMERO", 6), R(2, "CLIENTE", 0, "ROSSI"), R(3, "QUERY BLOCCATA", 7, "1 2 3 4 5 6"),
                      R(4, "ORDINI", 9, "UNION"), R(5, "NUMERO", 1), R(6, "CLIENTE", 0, "ROSSI"),
                      R(7, "QUERY BLOCCATA", 7, "UNION")}},
        // Left, right and "P" joins keep their rows in the new part.
        CasoAggiunta{"ConTabelle",
                     {R(1, "CLIENTE", 1), R(2, "ANAGRAFE = A", 9, "P"), R(3, "A.NOME", 8, "CLIENTE"),
                      R(4, "A.CITTA", 1, "RO"), R(5, "ZONE = B", 3), R(6, "B.ID", 8, "A.ZONA"), R(7, "QUERY BLOCCATA", 7)},
                     {R(1, "CLIENTE", 6), R(2, "ANAGRAFE = A", 9, "P"), R(3, "A.NOME", 8, "CLIENTE"),
                      R(4, "A.CITTA", 6, "RO"), R(5, "ZONE = B", 3), R(6, "B.ID", 8, "A.ZONA"), R(7, "QUERY BLOCCATA", 7),
                      R(8, "ORDINI", 9, "UNION"), R(9, "CLIENTE", 1), R(10, "ANAGRAFE = A", 9, "P"),
                      R(11, "A.NOME", 8, "CLIENTE"), R(12, "A.CITTA", 1, "RO"), R(13, "ZONE = B", 3),
                      R(14, "B.ID", 8, "A.ZONA"), R(15, "QUERY BLOCCATA", 7, "UNION")}},
        // Without an end row every row is copied.
        CasoAggiunta{"SenzaFine",
                     {R(1, "NUMERO", 1), R(2, "DATA", 0)},
                     {R(1, "NUMERO", 6), R(2, "DATA", 0), R(3, "ORDINI", 9, "UNION"), R(4, "NUMERO", 1),
                      R(5, "DATA", 0)}}),
    caseName<CasoAggiunta>);

TEST(Unione, SenzaCampoMostratoRifiutata)
{
    TMemoryData tabella;
    const Righe righe{R(1, "NUMERO", 0), R(2, "QUERY BLOCCATA", 7)};
    carica(tabella, righe);
    EXPECT_EQ(UnioneQuery::AggiungiUnioneQuery(tabella, QStringLiteral("ORDINI")),
              QStringLiteral("Selezionare almeno un campo da visualizzare!"));
    // The refusal must come before any change, so the rows are compared with those loaded.
    EXPECT_EQ(LeggiRigheQuery(tabella), righe);
}

struct CasoRimozione
{
    const char *name;
    Righe prima;
    Righe dopo;
    bool conParti; // the flag after
};

class RimozioneTest : public ::testing::TestWithParam<CasoRimozione>
{
};

TEST_P(RimozioneTest, RigheEFlag)
{
    TMemoryData tabella;
    carica(tabella, GetParam().prima);
    // Starts as true, so a false after the call can only have been written by it.
    bool conParti = true;
    UnioneQuery::EliminaUltimaQueryAffiancata(tabella, conParti);
    EXPECT_EQ(LeggiRigheQuery(tabella), GetParam().dopo);
    EXPECT_EQ(conParti, GetParam().conParti);
    EXPECT_EQ(UnioneQuery::HaParti(tabella), GetParam().conParti);
}

const Righe kPrimaParte{R(1, "NUMERO", 6), R(2, "QUERY BLOCCATA", 7)};

// Takes the first list by value, so kPrimaParte can be extended in several cases without being
// changed.
Righe piu(Righe a, const Righe &b)
{
    a << b;
    return a;
}

// With two parts, rows 3 to 5 go and NUMERO returns from 6 to 1. With three, rows 6 to 8 go and
// the first part keeps kind 6. The row of a following query survives with its number 6, so numbers
// are not closed up. With no part to remove, kind 6 still becomes 1 and the flag is cleared.
INSTANTIATE_TEST_SUITE_P(
    Casi, RimozioneTest,
    ::testing::Values(
        CasoRimozione{"DueParti",
                      piu(kPrimaParte, {R(3, "ORDINI", 9, "UNION"), R(4, "NUMERO", 1), R(5, "QUERY BLOCCATA", 7, "UNION")}),
                      {R(1, "NUMERO", 1), R(2, "QUERY BLOCCATA", 7)}, false},
        // A "UNION" separator reached: a part is left, the flag and kind 6 stay.
        CasoRimozione{"TreParti",
                      piu(kPrimaParte, {R(3, "ORDINI", 9, "UNION"), R(4, "NUMERO", 1), R(5, "QUERY BLOCCATA", 7, "UNION"),
                                        R(6, "ORDINI", 9, "UNION"), R(7, "NUMERO", 6), R(8, "QUERY BLOCCATA", 7, "UNION")}),
                      piu(kPrimaParte, {R(3, "ORDINI", 9, "UNION"), R(4, "NUMERO", 1), R(5, "QUERY BLOCCATA", 7, "UNION")}),
                      true},
        CasoRimozione{"MarcatoreSuccessivaTenuto",
                      piu(kPrimaParte, {R(3, "ORDINI", 9, "UNION"), R(4, "NUMERO", 1), R(5, "QUERY BLOCCATA", 7, "UNION"),
                                        R(6, "QUERY SUCCESSIVA", 4, "12")}),
                      {R(1, "NUMERO", 1), R(2, "QUERY BLOCCATA", 7), R(6, "QUERY SUCCESSIVA", 4, "12")}, false},
        // No part to remove: nothing is deleted.
        CasoRimozione{"NessunaParte", {R(1, "NUMERO", 6), R(2, "DATA", 1)}, {R(1, "NUMERO", 1), R(2, "DATA", 1)}, false}),
    caseName<CasoRimozione>);

} // namespace
} // namespace korvaf::test
