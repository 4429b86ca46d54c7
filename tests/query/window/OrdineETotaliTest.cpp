/*
 * Tests the lists behind the choice of sort key and totals, and their storage as one number per
 * column. An OrdineETotali is built from the answer's fields and the current codes, InChiave,
 * FuoriChiave, InTotali and FuoriTotali move names between lists, and Aggiorna writes the result
 * back to the codes. In a code the units hold the grouping digit, the tens the total, the hundreds
 * and thousands the place in the key, and the ten-thousands the descending mark. Thus 10202 is
 * descending, second key, no total, grouping 2.
 */
#include "query/window/dialogs/OrdineETotali.h"

#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

QStringList nomi(std::initializer_list<const char *> testi)
{
    QStringList lista;
    for (const char *t : testi)
        lista << QString::fromLatin1(t);
    return lista;
}

// An answer of every kind of field the lists sort out.
class OrdineETotaliTest : public ::testing::Test
{
protected:
    // The order of these definitions matters: the tests address the codes by these positions.
    void SetUp() override
    {
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("CODICE"), ftString, 10); // 0
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("NOTE"), ftMemo);         // 1
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("QTA"), ftInteger);       // 2
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("IMPORTO"), ftBCD, 2);    // 3
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("N"), ftLargeint);        // 4, a COUNT
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("PREZZO"), ftFloat);      // 5
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("DATA"), ftDate);         // 6
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("FOTO"), ftGraphic);      // 7
        m_tabRispTmp.Open();
    }

    TMemoryData m_tabRispTmp;
    CodiciColonne m_codici;
};

TEST_F(OrdineETotaliTest, ListsWithoutCodes)
{
    const OrdineETotali regole(OrdineETotali::CampiDi(m_tabRispTmp), m_codici);
    // The memo and the graphic field are missing, as they cannot be sorted on. The rest keep the
    // column order.
    EXPECT_EQ(regole.Disponibili(), nomi({"CODICE", "QTA", "IMPORTO", "N", "PREZZO", "DATA"}));
    EXPECT_TRUE(regole.Chiave().isEmpty());
    EXPECT_EQ(regole.Numerici(), nomi({"QTA", "IMPORTO", "N", "PREZZO"}));
    EXPECT_TRUE(regole.ConTotali().isEmpty());
    EXPECT_FALSE(regole.Decrescente());
}

TEST_F(OrdineETotaliTest, ListsFromTheCodes)
{
    m_codici.ImpostaCodice(5, 10100); // PREZZO first key, descending
    m_codici.ImpostaCodice(0, 10202); // CODICE second key, grouping digit 2
    m_codici.ImpostaCodice(2, 10);    // QTA with a total
    // 3200 / 100 gives place 32, so DATA stays among the available fields below.
    m_codici.ImpostaCodice(6, 3200);  // a place beyond 31 is no key
    const OrdineETotali regole(OrdineETotali::CampiDi(m_tabRispTmp), m_codici);
    // The place in the code decides the order, not the column: PREZZO is column 5 but comes first.
    EXPECT_EQ(regole.Chiave(), nomi({"PREZZO", "CODICE"}));
    EXPECT_EQ(regole.Disponibili(), nomi({"QTA", "IMPORTO", "N", "DATA"}));
    EXPECT_EQ(regole.ConTotali(), nomi({"QTA"}));
    // QTA has moved to the totals, while PREZZO is still here: being in the sort key does not take
    // a field out of the numeric list.
    EXPECT_EQ(regole.Numerici(), nomi({"IMPORTO", "N", "PREZZO"}));
    EXPECT_TRUE(regole.Decrescente());
}

TEST_F(OrdineETotaliTest, WritesTheCodesOfTheListsAndKeepsTheGroupingDigit)
{
    m_codici.ImpostaCodice(0, 2); // CODICE: grouping 2, nothing else
    OrdineETotali regole(OrdineETotali::CampiDi(m_tabRispTmp), m_codici);
    // The index is looked up afresh before each move, because taking a field out shifts those
    // after it.
    ASSERT_TRUE(regole.InChiave(int(regole.Disponibili().indexOf(QStringLiteral("DATA")))));
    ASSERT_TRUE(regole.InChiave(int(regole.Disponibili().indexOf(QStringLiteral("CODICE")))));
    regole.InTotali(int(regole.Numerici().indexOf(QStringLiteral("N"))));
    regole.InTotali(int(regole.Numerici().indexOf(QStringLiteral("IMPORTO"))));
    regole.SetDecrescente(true);
    regole.Aggiorna(m_codici);

    // 10000 for descending plus 1 * 100 for the first place.
    EXPECT_EQ(m_codici.Codice(6), 10100); // DATA first key
    // 10000 + 2 * 100 + the 2 that was there before: Aggiorna must carry the grouping digit over.
    EXPECT_EQ(m_codici.Codice(0), 10202); // CODICE second, grouping kept
    EXPECT_EQ(m_codici.Codice(4), 10);    // N total
    EXPECT_EQ(m_codici.Codice(3), 10);    // IMPORTO total
    EXPECT_EQ(m_codici.Codice(2), 0);
    // The answer then sorts on columns 7 and 1, descending.
    EXPECT_EQ(m_codici.ChiaviOrdinamento(), (QList<int>{7, 1}));
    EXPECT_TRUE(m_codici.Discendente());

    // Reopened, the dialog shows the same.
    const OrdineETotali riaperto(OrdineETotali::CampiDi(m_tabRispTmp), m_codici);
    EXPECT_EQ(riaperto.Chiave(), nomi({"DATA", "CODICE"}));
    // N was added first, yet IMPORTO leads: a code stores only that a column has a total, so
    // reopening lists them in column order.
    EXPECT_EQ(riaperto.ConTotali(), nomi({"IMPORTO", "N"}));
    EXPECT_TRUE(riaperto.Decrescente());

    // Taken out again: ascending, nothing sorted, no totals.
    OrdineETotali svuotato = riaperto;
    // Index 0 twice empties the key, since CODICE moves up once DATA has left.
    svuotato.FuoriChiave(0);
    svuotato.FuoriChiave(0);
    svuotato.FuoriTotali(1);
    svuotato.FuoriTotali(0);
    svuotato.SetDecrescente(false);
    svuotato.Aggiorna(m_codici);
    EXPECT_FALSE(m_codici.HaOrdinamento());
    // 10202 falls back to 2: place and descending mark are gone, the grouping digit stays.
    EXPECT_EQ(m_codici.Codice(0), 2);
    EXPECT_EQ(m_codici.Codice(3), 0);
    // Fields taken out of the key are appended in the order they left, not put back in their
    // column position.
    EXPECT_EQ(svuotato.Disponibili(), nomi({"QTA", "IMPORTO", "N", "PREZZO", "DATA", "CODICE"}));
}

TEST_F(OrdineETotaliTest, AscendingKeysWriteNoDescendingDigit)
{
    OrdineETotali regole(OrdineETotali::CampiDi(m_tabRispTmp), m_codici);
    // The available list starts CODICE, QTA, IMPORTO, so index 2 is IMPORTO. Removing it leaves
    // CODICE at 0.
    regole.InChiave(2); // IMPORTO
    regole.InChiave(0); // CODICE
    regole.Aggiorna(m_codici);
    EXPECT_EQ(m_codici.Codice(3), 100);
    EXPECT_EQ(m_codici.Codice(0), 200);
    EXPECT_FALSE(m_codici.Discendente());
}

TEST_F(OrdineETotaliTest, CodesFollowTheDefinitionsWhenAColumnIsMoved)
{
    // Moves the field to the front of the display order; its definition stays number 5.
    m_tabRispTmp.FieldByName(QStringLiteral("PREZZO"))->SetIndex(0);
    m_codici.ImpostaCodice(5, 100); // PREZZO's code, by its definition
    const QList<CampoRisposta> campi = OrdineETotali::CampiDi(m_tabRispTmp);
    ASSERT_EQ(campi.first().Nome, QStringLiteral("PREZZO"));
    // Colonna carries the definition number, so codes reach the right column whatever the display
    // order.
    EXPECT_EQ(campi.first().Colonna, 5);
    EXPECT_EQ(campi[1].Nome, QStringLiteral("CODICE"));
    EXPECT_EQ(campi[1].Colonna, 0);

    OrdineETotali regole(campi, m_codici);
    EXPECT_EQ(regole.Chiave(), nomi({"PREZZO"}));
    regole.InChiave(0); // CODICE, now the first available
    regole.Aggiorna(m_codici);
    EXPECT_EQ(m_codici.Codice(5), 100);
    EXPECT_EQ(m_codici.Codice(0), 200);
}

TEST(OrdineETotali, TheKeyHoldsThirtyOneFieldsAtMost)
{
    TMemoryData risposta;
    for (int i = 0; i < 40; ++i)
        risposta.FieldDefs().Add(QStringLiteral("C%1").arg(i), ftInteger);
    risposta.Open();
    CodiciColonne codici;
    OrdineETotali regole(OrdineETotali::CampiDi(risposta), codici);
    // Taking index 0 each time moves C0 to C30 in order and brings the next field to the front.
    for (int i = 0; i < 31; ++i)
        ASSERT_TRUE(regole.InChiave(0)) << i;
    // The 32nd field is refused and stays available, leaving C31 to C39, which are the nine
    // counted below.
    EXPECT_FALSE(regole.InChiave(0));
    EXPECT_EQ(regole.Chiave().size(), 31);
    EXPECT_EQ(regole.Disponibili().size(), 9);
    EXPECT_EQ(regole.Disponibili().first(), QStringLiteral("C31"));
    regole.Aggiorna(codici);
    // C30 holds place 31, hence 31 * 100. C31 did not get in and keeps 0.
    EXPECT_EQ(codici.Codice(30), 3100);
    EXPECT_EQ(codici.Codice(31), 0);
}

TEST(OrdineETotali, IndexesOutsideTheListsMoveNothing)
{
    CodiciColonne codici;
    OrdineETotali regole({{QStringLiteral("A"), ftInteger, 0}}, codici);
    // An index without a field still returns true; false is what a full key gives in the test
    // above.
    EXPECT_TRUE(regole.InChiave(5));
    regole.FuoriChiave(-1);
    regole.InTotali(3);
    regole.FuoriTotali(0);
    EXPECT_EQ(regole.Disponibili(), nomi({"A"}));
    EXPECT_EQ(regole.Numerici(), nomi({"A"}));
}

TEST(OrdineETotali, SortsAndTotalsTheRightTypes)
{
    for (TFieldType t : {ftBlob, ftMemo, ftGraphic})
        EXPECT_FALSE(OrdineETotali::Ordinabile(t)) << t;
    // Dates can be sorted on but not totalled, as the last loop shows.
    for (TFieldType t : {ftString, ftInteger, ftDate, ftDateTime, ftLargeint, ftBCD})
        EXPECT_TRUE(OrdineETotali::Ordinabile(t)) << t;
    for (TFieldType t : {ftFloat, ftSmallint, ftInteger, ftCurrency, ftBCD, ftLargeint})
        EXPECT_TRUE(OrdineETotali::Numerico(t)) << t;
    for (TFieldType t : {ftString, ftDate, ftMemo, ftBoolean})
        EXPECT_FALSE(OrdineETotali::Numerico(t)) << t;
}

} // namespace
