/*
 * Tests the rules for joining one more table to a query, where the query is a list of numbered
 * RigaQuery rows. Two sets of cases check static functions: RigheDaRiportare builds the rows to
 * append or gives a refusal text, and TabellaGiaPresente tells whether a table is already joined.
 * The later tests drive an AggiuntaTabella object. RiempiTabQuTmp2 loads the fields of the new
 * table, links are added and fields marked, and Riporta then turns that state into rows at the end
 * of the query.
 */
#include "query/window/dialogs/AggiuntaTabella.h"

#include "platform/dataset/ApplicationException.h"
#include "platform/dataset/Field.h"
#include "query/window/dialogs/TabelleUnite.h"

#include "RigaQueryStampa.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

using Coppie = QList<QPair<QString, QString>>;

// Three field rows and no join, so the next row number is 4 and the first free letter is A. DATA
// is hidden and carries a condition.
QList<RigaQuery> ordini()
{
    return {{1, QStringLiteral("NUMERO"), tiporiga::CampoMostrato, {}},
            {2, QStringLiteral("CLIENTE"), tiporiga::CampoMostrato, {}},
            {3, QStringLiteral("DATA"), tiporiga::CampoNascosto, QStringLiteral("(DATA>'01/01/2024')")}};
}

// The same query with CLIENTI joined under A in rows 4 to 6. A further table must therefore start
// at row 7 and take the letter B.
QList<RigaQuery> ordiniConClienti()
{
    // ordini() builds a new list at each call, so appending here does not alter what other tests
    // get from it.
    return ordini() << RigaQuery{4, QStringLiteral("CLIENTI = A"), tiporiga::TabellaSinistra, {}}
                    << RigaQuery{5, QStringLiteral("A.CODICE"), tiporiga::Collegamento, QStringLiteral("CLIENTE")}
                    << RigaQuery{6, QStringLiteral("A.CITTA"), tiporiga::CampoMostrato, {}};
}

// One join to try: the inputs of RigheDaRiportare and what it must give back. A case expects
// either new rows with an empty refusal, or a refusal text with no rows.
struct CasoJoin
{
    const char *name;
    QList<RigaQuery> query;
    QString tabella;
    // When not empty it goes into the condition of the table row, and takes the place of the "P"
    // that LeftCondizioniPrima would put there.
    QString percorso;
    AggiuntaTabella::Modalita modo;
    // The first name of a pair is the field already in the query, the second the field of the new
    // table. {CLIENTE, CODICE} under the letter A becomes a link row named A.CODICE with the
    // condition CLIENTE.
    Coppie collegamenti;
    QStringList campi;
    QString rifiuto;
    QList<RigaQuery> nuove;
};

class RigheJoin : public ::testing::TestWithParam<CasoJoin>
{
};

// Both halves of the result are compared, so a refusal that still returned rows would fail.
TEST_P(RigheJoin, AreAppendedOrRefused)
{
    const CasoJoin &c = GetParam();
    const AggiuntaTabella::Righe esito =
        AggiuntaTabella::RigheDaRiportare(c.query, c.tabella, c.percorso, c.modo, c.collegamenti, c.campi);
    EXPECT_EQ(esito.Rifiuto, c.rifiuto);
    EXPECT_EQ(esito.Nuove, c.nuove);
}

const Coppie kPerCliente{{QStringLiteral("CLIENTE"), QStringLiteral("CODICE")}};
// "A." and a name of 31 characters: 33, past the 27 a link once held.
const QString kCampoLungo = QStringLiteral("DESCRIZIONE_ESTESA_DEL_FORNITOR");

// A query that has used up the letters from A to Z, so that one more join finds none free.
QList<RigaQuery> tutteLeLettere()
{
    QList<RigaQuery> righe = ordini();
    // The size before the append gives the row number: 3 + 1 = 4 for the join under A, 28 + 1 = 29
    // for the one under Z.
    for (char16_t l = u'A'; l <= u'Z'; ++l)
        righe << RigaQuery{int(righe.size()) + 1, QStringLiteral("T = ") + QChar(l), tiporiga::TabellaSinistra, {}};
    return righe;
}

// New rows come in a set order: the table row, the links, then the marked fields. The join mode
// sets the kind of the table row, and LeftCondizioniPrima keeps the left kind but writes "P" as
// the condition. The refusal cases each lack one thing: a table, a link, a marked field or a free
// letter. The pattern *.db counts as no table chosen.
INSTANTIATE_TEST_SUITE_P(
    Casi, RigheJoin,
    ::testing::Values(
        CasoJoin{"Left", ordini(), QStringLiteral("CLIENTI"), {}, AggiuntaTabella::Left, kPerCliente,
                 {QStringLiteral("RAGIONESOCIALE"), QStringLiteral("CITTA")}, {},
                 {{4, QStringLiteral("CLIENTI = A"), tiporiga::TabellaSinistra, {}},
                  {5, QStringLiteral("A.CODICE"), tiporiga::Collegamento, QStringLiteral("CLIENTE")},
                  {6, QStringLiteral("A.RAGIONESOCIALE"), tiporiga::CampoMostrato, {}},
                  {7, QStringLiteral("A.CITTA"), tiporiga::CampoMostrato, {}}}},
        CasoJoin{"Right", ordini(), QStringLiteral("CLIENTI"), {}, AggiuntaTabella::Right, kPerCliente,
                 {QStringLiteral("CITTA")}, {},
                 {{4, QStringLiteral("CLIENTI = A"), tiporiga::TabellaDestra, {}},
                  {5, QStringLiteral("A.CODICE"), tiporiga::Collegamento, QStringLiteral("CLIENTE")},
                  {6, QStringLiteral("A.CITTA"), tiporiga::CampoMostrato, {}}}},
        CasoJoin{"LeftConditionsFirst", ordini(), QStringLiteral("CLIENTI"), {}, AggiuntaTabella::LeftCondizioniPrima,
                 kPerCliente, {QStringLiteral("CITTA")}, {},
                 {{4, QStringLiteral("CLIENTI = A"), tiporiga::TabellaSinistra, QStringLiteral("P")},
                  {5, QStringLiteral("A.CODICE"), tiporiga::Collegamento, QStringLiteral("CLIENTE")},
                  {6, QStringLiteral("A.CITTA"), tiporiga::CampoMostrato, {}}}},
        CasoJoin{"PathReplacesP", ordini(), QStringLiteral("CLIENTI"), QStringLiteral("ALTRA\\"),
                 AggiuntaTabella::LeftCondizioniPrima, kPerCliente, {QStringLiteral("CITTA")}, {},
                 {{4, QStringLiteral("CLIENTI = A"), tiporiga::TabellaSinistra, QStringLiteral("ALTRA\\")},
                  {5, QStringLiteral("A.CODICE"), tiporiga::Collegamento, QStringLiteral("CLIENTE")},
                  {6, QStringLiteral("A.CITTA"), tiporiga::CampoMostrato, {}}}},
        // A second table links to a field of the first, under the next
        // letter; links in the order they were made.
        CasoJoin{"SecondJoinLinksToTheFirst", ordiniConClienti(), QStringLiteral("ZONE"), {}, AggiuntaTabella::Left,
                 {{QStringLiteral("A.CITTA"), QStringLiteral("CITTA")}, {QStringLiteral("CLIENTE"), QStringLiteral("REFERENTE")}},
                 {QStringLiteral("DESCRIZIONE")}, {},
                 {{7, QStringLiteral("ZONE = B"), tiporiga::TabellaSinistra, {}},
                  {8, QStringLiteral("B.CITTA"), tiporiga::Collegamento, QStringLiteral("A.CITTA")},
                  {9, QStringLiteral("B.REFERENTE"), tiporiga::Collegamento, QStringLiteral("CLIENTE")},
                  {10, QStringLiteral("B.DESCRIZIONE"), tiporiga::CampoMostrato, {}}}},
        CasoJoin{"LongLinkNamesWhole", ordiniConClienti(), QStringLiteral("ANAGRAFICA_FORNITORI_ESTERI"), {},
                 AggiuntaTabella::Left, {{QStringLiteral("A.") + kCampoLungo, kCampoLungo}}, {kCampoLungo}, {},
                 {{7, QStringLiteral("ANAGRAFICA_FORNITORI_ESTERI = B"), tiporiga::TabellaSinistra, {}},
                  {8, QStringLiteral("B.") + kCampoLungo, tiporiga::Collegamento, QStringLiteral("A.") + kCampoLungo},
                  {9, QStringLiteral("B.") + kCampoLungo, tiporiga::CampoMostrato, {}}}},
        CasoJoin{"NoTable", ordini(), QString(), {}, AggiuntaTabella::Left, kPerCliente, {QStringLiteral("CITTA")},
                 AggiuntaTabella::kScegliTabella, {}},
        CasoJoin{"ParadoxPattern", ordini(), QStringLiteral("*.db"), {}, AggiuntaTabella::Left, kPerCliente,
                 {QStringLiteral("CITTA")}, AggiuntaTabella::kScegliTabella, {}},
        CasoJoin{"NoLink", ordini(), QStringLiteral("CLIENTI"), {}, AggiuntaTabella::Left, {}, {QStringLiteral("CITTA")},
                 AggiuntaTabella::kCreaCollegamento, {}},
        CasoJoin{"NoFieldMarked", ordini(), QStringLiteral("CLIENTI"), {}, AggiuntaTabella::Left, kPerCliente, {},
                 AggiuntaTabella::kScegliCampo, {}},
        CasoJoin{"TwentySeventhTable", tutteLeLettere(), QStringLiteral("CLIENTI"), {}, AggiuntaTabella::Left,
                 kPerCliente, {QStringLiteral("CITTA")}, tabelleunite::kTroppeTabelle, {}}),
    test::caseName<CasoJoin>);

// A query, a table name and whether that table counts as already joined. The path is no part of
// the case because the test asks with an empty one.
struct CasoPresente
{
    const char *name;
    QList<RigaQuery> query;
    QString tabella;
    bool presente;
};

class Presente : public ::testing::TestWithParam<CasoPresente>
{
};

// With an empty path asked for, a join matches when its row is of the left kind and its condition
// is empty too.
TEST_P(Presente, OnlyALeftJoinWithTheSamePathCounts)
{
    EXPECT_EQ(AggiuntaTabella::TabellaGiaPresente(GetParam().query, GetParam().tabella, QString()),
              GetParam().presente);
}

// CLIENT must not match the row "CLIENTI = A", so the name has to agree in full. A "P" in the
// condition is enough to make the join a different one. ORDINI is found in no row of the query,
// since the main table is not stored as a join.
INSTANTIATE_TEST_SUITE_P(
    Casi, Presente,
    ::testing::Values(
        CasoPresente{"LeftJoined", ordiniConClienti(), QStringLiteral("CLIENTI"), true},
        CasoPresente{"OtherTable", ordiniConClienti(), QStringLiteral("ZONE"), false},
        CasoPresente{"PrefixOnly", ordiniConClienti(), QStringLiteral("CLIENT"), false},
        CasoPresente{"RightJoined",
                     ordini() << RigaQuery{4, QStringLiteral("CLIENTI = A"), tiporiga::TabellaDestra, {}},
                     QStringLiteral("CLIENTI"), false},
        CasoPresente{"ConditionsFirst",
                     ordini() << RigaQuery{4, QStringLiteral("CLIENTI = A"), tiporiga::TabellaSinistra, QStringLiteral("P")},
                     QStringLiteral("CLIENTI"), false},
        CasoPresente{"MainTableIsNoJoin", ordini(), QStringLiteral("ORDINI"), false}),
    test::caseName<CasoPresente>);

// Fields that a link can start from are the rows of kind CampoMostrato and CampoNascosto, in row
// order. The table row, the link A.CODICE and the CampoMostrato5 row ZONA are left out, so four of
// the seven rows remain.
TEST(AggiuntaTabella, OffersTheQueryFieldsShownOrHidden)
{
    QList<RigaQuery> righe = ordiniConClienti();
    righe << RigaQuery{7, QStringLiteral("ZONA"), tiporiga::CampoMostrato5, {}};
    EXPECT_EQ(AggiuntaTabella::CampiTabellaPrincipale(righe),
              (QStringList{QStringLiteral("NUMERO"), QStringLiteral("CLIENTE"), QStringLiteral("DATA"),
                           QStringLiteral("A.CITTA")}));
}

// AggiungiCollegamento answers whether the pair was added. A repeated pair or an empty name on
// either side is turned down, while one query field may be linked to two different fields of the
// new table.
TEST(AggiuntaTabella, ADuplicateOrHalfLinkIsNotAdded)
{
    AggiuntaTabella regole;
    regole.RiempiTabQuTmp2({QStringLiteral("CODICE"), QStringLiteral("CITTA")});
    EXPECT_TRUE(regole.AggiungiCollegamento(QStringLiteral("CLIENTE"), QStringLiteral("CODICE")));
    EXPECT_FALSE(regole.AggiungiCollegamento(QStringLiteral("CLIENTE"), QStringLiteral("CODICE")));
    EXPECT_FALSE(regole.AggiungiCollegamento(QString(), QStringLiteral("CITTA")));
    EXPECT_FALSE(regole.AggiungiCollegamento(QStringLiteral("CLIENTE"), QString()));
    EXPECT_TRUE(regole.AggiungiCollegamento(QStringLiteral("CLIENTE"), QStringLiteral("CITTA")));
    // Just the two accepted pairs are held, in the order of the calls. The three refused calls
    // left nothing behind.
    EXPECT_EQ(regole.Collegamenti(), (Coppie{{QStringLiteral("CLIENTE"), QStringLiteral("CODICE")},
                                             {QStringLiteral("CLIENTE"), QStringLiteral("CITTA")}}));
    // A link of 33 characters stays whole.
    EXPECT_TRUE(regole.AggiungiCollegamento(QStringLiteral("A.") + kCampoLungo, kCampoLungo));
    EXPECT_EQ(regole.Collegamenti().last().first, QStringLiteral("A.") + kCampoLungo);
    // A width of 40 leaves room for the 33 characters of the link just added.
    EXPECT_EQ(regole.TabQuTmp1.FieldByName(QStringLiteral("NomeCampo1"))->Size(), 40);
}

// SelezionaRigaInt flips the mark of the current row, MarcaTutti(1) marks every row and
// MarcaTutti(0) clears them. Neither may move the table's position, or the next flip would hit
// another field.
TEST(AggiuntaTabella, FieldsAreMarkedOneByOneOrAllAndTheGridsAddNoRow)
{
    AggiuntaTabella regole;
    regole.RiempiTabQuTmp2({QStringLiteral("CODICE"), QStringLiteral("RAGIONESOCIALE"), QStringLiteral("CITTA")});
    EXPECT_TRUE(regole.CampiMarcati().isEmpty());
    // The flips below act on the current row, so the test stops here if CITTA is not found.
    ASSERT_TRUE(regole.TabQuTmp2.Locate(QStringLiteral("NomeCampo"), QStringLiteral("CITTA"), {}));
    regole.SelezionaRigaInt();
    EXPECT_EQ(regole.CampiMarcati(), QStringList{QStringLiteral("CITTA")});
    EXPECT_EQ(regole.TabQuTmp2.FieldByName(QStringLiteral("NomeCampo"))->AsString(), QStringLiteral("CITTA"));
    regole.MarcaTutti(1);
    EXPECT_EQ(regole.CampiMarcati().size(), 3);
    // The position is still on CITTA after MarcaTutti, so this call takes away its mark and leaves
    // the other two.
    regole.SelezionaRigaInt();
    EXPECT_EQ(regole.CampiMarcati(), (QStringList{QStringLiteral("CODICE"), QStringLiteral("RAGIONESOCIALE")}));
    regole.MarcaTutti(0);
    EXPECT_TRUE(regole.CampiMarcati().isEmpty());
    // A user cannot add a row in the grids, nor edit one.
    EXPECT_THROW(regole.TabQuTmp2.Append(), EAbort);
    EXPECT_THROW(regole.TabQuTmp1.Append(), EAbort);
    EXPECT_THROW(regole.TabQuTmp2.Edit(), EAbort);
    EXPECT_EQ(regole.TabQuTmp2.RecordCount(), 3);
}

// Runs the whole path on a query table: a refused attempt, then a link and marked fields, then an
// attempt that succeeds. Riporta returns the refusal text, and an empty string means the rows were
// added.
TEST(AggiuntaTabella, RiportaAppendsTheRowsToTheQueryRows)
{
    TMemoryData righe;
    PreparaTabIntTmp(righe);
    for (const RigaQuery &r : ordini())
        AggiungiRigaQuery(righe, r);
    AggiuntaTabella regole;
    regole.RiempiTabQuTmp2({QStringLiteral("CODICE"), QStringLiteral("RAGIONESOCIALE")});
    // Neither a link nor a marked field exists yet. The answer is about the link, so that is
    // checked before the fields.
    EXPECT_EQ(regole.Riporta(righe, QStringLiteral("CLIENTI"), {}, AggiuntaTabella::Left), AggiuntaTabella::kCreaCollegamento);
    // A refusal leaves the query rows as they were.
    EXPECT_EQ(righe.RecordCount(), 3);
    regole.AggiungiCollegamento(QStringLiteral("CLIENTE"), QStringLiteral("CODICE"));
    regole.MarcaTutti(1);
    EXPECT_EQ(regole.Riporta(righe, QStringLiteral("CLIENTI"), {}, AggiuntaTabella::Left), QString());
    const QList<RigaQuery> dopo = LeggiRigheQuery(righe);
    // Three rows before, plus the table row, one link and two fields, make 7. The assert also
    // guards the indexes used below.
    ASSERT_EQ(dopo.size(), 7);
    EXPECT_EQ(dopo[3], (RigaQuery{4, QStringLiteral("CLIENTI = A"), tiporiga::TabellaSinistra, {}}));
    EXPECT_EQ(dopo[6], (RigaQuery{7, QStringLiteral("A.RAGIONESOCIALE"), tiporiga::CampoMostrato, {}}));
    // The query rows keep their read-only names and kinds.
    EXPECT_TRUE(righe.FieldByName(QStringLiteral("Nome"))->ReadOnly());
    EXPECT_FALSE(righe.FieldByName(QStringLiteral("Condizione"))->ReadOnly());
}

} // namespace
