/*
 * Tests the rules for choosing which fields of a query's tables belong to it. TabelleQuery lists
 * the tables, CampiTabelle gives each field of the picked ones a state, and once fields have been
 * marked RigheRicostruite builds the query rows anew from tables, fields and old rows. Many tests
 * call these static functions on plain lists. Others take the same path through the memory tables
 * of a CampiVisibili object, where RiempiTabCVTmp1 comes first, then RiempiTabCVTmp2, then
 * Aggiorna.
 */
#include "query/window/dialogs/CampiVisibili.h"

#include "platform/dataset/ApplicationException.h"
#include "platform/dataset/Field.h"

#include "RigaQueryStampa.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

using Tabella = CampiVisibili::Tabella;
using Campo = CampiVisibili::Campo;

// Makes a row with number 0. Rows are written down in order, and numerate() puts in the numbers
// where a test compares them.
RigaQuery r(const QString &nome, int mostra, const QString &condizione = {})
{
    return {0, nome, mostra, condizione};
}

// M is a shown field, N a hidden one and L a link between tables.
constexpr int M = tiporiga::CampoMostrato;
constexpr int N = tiporiga::CampoNascosto;
constexpr int L = tiporiga::Collegamento;

// Numbered 1, 2, 3...
QList<RigaQuery> numerate(QList<RigaQuery> righe)
{
    // The list was taken by value, so the caller's rows keep their own numbers.
    for (qsizetype i = 0; i < righe.size(); ++i)
        righe[i].Numero = int(i) + 1;
    return righe;
}

// The columns of the archive's tables.
QStringList colonne(const QString &tabella)
{
    // The order of the columns matters, because field lists and rebuilt rows follow it. AGENTI has
    // NOME before CODICE, and the expected lists below rely on that.
    if (tabella == QLatin1String("ORDINI"))
        return {QStringLiteral("NUMERO"), QStringLiteral("CLIENTE"), QStringLiteral("DATA"), QStringLiteral("TOTALE"),
                QStringLiteral("NOTE")};
    if (tabella == QLatin1String("CLIENTI"))
        return {QStringLiteral("CODICE"), QStringLiteral("RAGIONESOCIALE"), QStringLiteral("CITTA"),
                QStringLiteral("PROVINCIA")};
    if (tabella == QLatin1String("ZONE"))
        return {QStringLiteral("CITTA"), QStringLiteral("ZONA")};
    if (tabella == QLatin1String("AGENTI"))
        return {QStringLiteral("NOME"), QStringLiteral("CODICE"), QStringLiteral("ZONA")};
    // A table not known here has no columns.
    return {};
}

// Orders; customers joined "Left" under A; zones joined "Right (con
// buchi)" under B; agents joined "Left" under C.
QList<RigaQuery> query()
{
    // The rows differ in what decides a field's state: DATA is hidden with a condition, TOTALE is
    // hidden without one, and A.CODICE and C.CODICE are there as links only. AGENTI has "P" as its
    // condition.
    return numerate({r(QStringLiteral("NUMERO"), M), r(QStringLiteral("CLIENTE"), M),
                     r(QStringLiteral("DATA"), N, QStringLiteral("(DATA>'01/01/2024')")), r(QStringLiteral("TOTALE"), N),
                     r(QStringLiteral("CLIENTI = A"), tiporiga::TabellaSinistra),
                     r(QStringLiteral("A.CODICE"), L, QStringLiteral("CLIENTE")), r(QStringLiteral("A.CITTA"), M),
                     r(QStringLiteral("A.PROVINCIA"), N),
                     r(QStringLiteral("ZONE = B"), tiporiga::TabellaDestra),
                     r(QStringLiteral("B.CITTA"), L, QStringLiteral("A.CITTA")), r(QStringLiteral("B.ZONA"), M),
                     r(QStringLiteral("AGENTI = C"), tiporiga::TabellaSinistra, QStringLiteral("P")),
                     r(QStringLiteral("C.CODICE"), L, QStringLiteral("A.CODICE")),
                     r(QStringLiteral("C.NOME"), M, QStringLiteral("ROSSI"))});
}

// ZONE is joined right and is not listed. The FineParte row ends the first part of the query, so
// neither the second ORDINI nor CLIENTI = D after it appears. AGENTI comes out with no path, since
// its "P" is not taken for one.
TEST(CampiVisibili, ListsTheMainTableAndTheTablesJoinedLeft)
{
    QList<RigaQuery> righe = query();
    righe << r(QStringLiteral("QUERY BLOCCATA"), tiporiga::FineParte, QStringLiteral("UNION"))
          << r(QStringLiteral("ORDINI"), tiporiga::TabellaSinistra, QStringLiteral("UNION"))
          << r(QStringLiteral("CLIENTI = D"), tiporiga::TabellaSinistra);
    EXPECT_EQ(CampiVisibili::TabelleQuery(QStringLiteral("ORDINI"), QStringLiteral("BASE\\"), righe),
              (QList<Tabella>{{QStringLiteral("ORDINI"), {}, {}, 0},
                              {QStringLiteral("CLIENTI"), {}, QStringLiteral("A"), 0},
                              {QStringLiteral("AGENTI"), {}, QStringLiteral("C"), 0}}));
}

TEST(CampiVisibili, LongTableNamesAndPathsAreKept)
{
    const QString lungo = QStringLiteral("ANAGRAFICA_FORNITORI_ESTERI");
    const QList<RigaQuery> righe{r(QStringLiteral("NUMERO"), M), r(lungo + QStringLiteral(" = A"), tiporiga::TabellaSinistra),
                                 r(QStringLiteral("ALTRE = B"), tiporiga::TabellaSinistra, QStringLiteral("ARCHIVIO2\\"))};
    const QList<Tabella> tabelle = CampiVisibili::TabelleQuery(QStringLiteral("ORDINI"), QStringLiteral("C:\\DATI\\"), righe);
    ASSERT_EQ(tabelle.size(), 3);
    EXPECT_EQ(tabelle[1].NomeTabella, lungo);
    EXPECT_EQ(tabelle[2].PercorsoTabella, QStringLiteral("C:\\DATI\\ARCHIVIO2\\"));
    // Through the memory table the grid shows, too.
    CampiVisibili regole;
    TMemoryData tab;
    PreparaTabIntTmp(tab);
    for (const RigaQuery &riga : righe)
        AggiungiRigaQuery(tab, riga);
    // The same rows are now read from a memory table and not from a list, so a field too narrow
    // for the name would show here.
    regole.RiempiTabCVTmp1(QStringLiteral("ORDINI"), {}, tab);
    EXPECT_EQ(regole.Tabelle()[1].NomeTabella, lungo);
}

// Tables to pick and the field list that must come out. Places count in the result of
// TabelleQuery, so 0 is ORDINI, 1 is CLIENTI and 2 is AGENTI. ZONE has no place because it is
// joined right.
struct CasoCampi
{
    const char *name;
    QList<int> scelte; // the tables picked, by place
    QList<Campo> attesi;
};

class ElencoCampi : public ::testing::TestWithParam<CasoCampi>
{
};

// Picks tables by setting Selezione to 1, then compares names, states and order. The colonne
// function is handed over as the source of each table's columns.
TEST_P(ElencoCampi, GivesEachFieldItsStateInTheQuery)
{
    QList<Tabella> tabelle = CampiVisibili::TabelleQuery(QStringLiteral("ORDINI"), {}, query());
    for (int i : GetParam().scelte)
        tabelle[i].Selezione = 1;
    EXPECT_EQ(CampiVisibili::CampiTabelle(tabelle, query(), colonne), GetParam().attesi);
}

// Each picked table gives a heading and then its columns in table order, with its letter in front
// if it is joined. A field is Fisso when it is shown or has a condition, Presente when it is
// hidden without one, and Assente when the query holds no field row for it. BothInListOrder picks
// AGENTI before ORDINI and still gets ORDINI first, because the order is that of the table list.
INSTANTIATE_TEST_SUITE_P(
    Casi, ElencoCampi,
    ::testing::Values(
        CasoCampi{"MainTable", {0},
                  {{QStringLiteral("ORDINI"), CampiVisibili::Intestazione},
                   {QStringLiteral("NUMERO"), CampiVisibili::Fisso},
                   {QStringLiteral("CLIENTE"), CampiVisibili::Fisso},
                   {QStringLiteral("DATA"), CampiVisibili::Fisso},      // hidden, with a condition
                   {QStringLiteral("TOTALE"), CampiVisibili::Presente}, // hidden, no condition
                   {QStringLiteral("NOTE"), CampiVisibili::Assente}}},
        // A.CODICE is only a link: the field is not in the query.
        CasoCampi{"JoinedTableLinkIsNoField", {1},
                  {{QStringLiteral("CLIENTI = A"), CampiVisibili::Intestazione},
                   {QStringLiteral("A.CODICE"), CampiVisibili::Assente},
                   {QStringLiteral("A.RAGIONESOCIALE"), CampiVisibili::Assente},
                   {QStringLiteral("A.CITTA"), CampiVisibili::Fisso},
                   {QStringLiteral("A.PROVINCIA"), CampiVisibili::Presente}}},
        CasoCampi{"BothInListOrder", {2, 0},
                  {{QStringLiteral("ORDINI"), CampiVisibili::Intestazione},
                   {QStringLiteral("NUMERO"), CampiVisibili::Fisso},
                   {QStringLiteral("CLIENTE"), CampiVisibili::Fisso},
                   {QStringLiteral("DATA"), CampiVisibili::Fisso},
                   {QStringLiteral("TOTALE"), CampiVisibili::Presente},
                   {QStringLiteral("NOTE"), CampiVisibili::Assente},
                   {QStringLiteral("AGENTI = C"), CampiVisibili::Intestazione},
                   {QStringLiteral("C.NOME"), CampiVisibili::Fisso},
                   {QStringLiteral("C.CODICE"), CampiVisibili::Assente},
                   {QStringLiteral("C.ZONA"), CampiVisibili::Assente}}},
        CasoCampi{"NonePicked", {}, {}}),
    test::caseName<CasoCampi>);

// Rows of kind CampoMostrato5 and CampoUnione count as fixed fields too, so marking cannot take
// them out.
TEST(CampiVisibili, AShownFieldOfKindFiveIsFixed)
{
    const QList<RigaQuery> righe{r(QStringLiteral("NUMERO"), tiporiga::CampoMostrato5),
                                 r(QStringLiteral("CLIENTE"), tiporiga::CampoUnione)};
    QList<Tabella> tabelle = CampiVisibili::TabelleQuery(QStringLiteral("ORDINI"), {}, righe);
    tabelle[0].Selezione = 1;
    const QList<Campo> campi = CampiVisibili::CampiTabelle(tabelle, righe, colonne);
    // Place 0 is the heading, so the two fields are at places 1 and 2.
    ASSERT_GE(campi.size(), 3);
    EXPECT_EQ(campi[1], (Campo{QStringLiteral("NUMERO"), CampiVisibili::Fisso}));
    EXPECT_EQ(campi[2], (Campo{QStringLiteral("CLIENTE"), CampiVisibili::Fisso}));
    // Kept with its kind when the block is rebuilt.
    const QList<RigaQuery> nuove = CampiVisibili::RigheRicostruite(tabelle, campi, righe);
    // ORDINI has five columns, but absent fields give no row, so only the two old rows come back.
    ASSERT_EQ(nuove.size(), 2);
    EXPECT_EQ(nuove[0], (RigaQuery{1, QStringLiteral("NUMERO"), tiporiga::CampoMostrato5, {}}));
}

// The rebuild: the field list as "&Mostra campi" gives it, then marked by
// the user.
struct CasoRicostruzione
{
    const char *name;
    QList<int> scelte;
    // Field name and its new state (present 1 or absent 0) as the user
    // set it.
    QList<QPair<QString, int>> marcature;
    // The numbers in these rows do not matter, because the test numbers the list from 1 before
    // comparing.
    QList<RigaQuery> attese;
};

class Ricostruzione : public ::testing::TestWithParam<CasoRicostruzione>
{
};

// Goes through the steps of the dialog on plain lists: list the tables, pick some, list their
// fields, mark, and rebuild.
TEST_P(Ricostruzione, RebuildsThePickedBlocksOnly)
{
    const CasoRicostruzione &c = GetParam();
    QList<Tabella> tabelle = CampiVisibili::TabelleQuery(QStringLiteral("ORDINI"), {}, query());
    for (int i : c.scelte)
        tabelle[i].Selezione = 1;
    QList<Campo> campi = CampiVisibili::CampiTabelle(tabelle, query(), colonne);
    // As the grid marks: only present and absent fields change.
    for (const auto &[nome, stato] : c.marcature)
        for (Campo &campo : campi)
            if (campo.NomeCampo == nome
                && (campo.Selezione == CampiVisibili::Presente || campo.Selezione == CampiVisibili::Assente))
                campo.Selezione = stato;
    // The old rows are needed again here. A Campo holds just a name and a state, so conditions,
    // row kinds, links and the blocks that were not picked have to come from the rows.
    EXPECT_EQ(CampiVisibili::RigheRicostruite(tabelle, campi, query()), numerate(c.attese));
}

// The blocks of CLIENTI and ZONE as query() has them, for the cases that leave both alone.
const QList<RigaQuery> kClientiEZone{
    r(QStringLiteral("CLIENTI = A"), tiporiga::TabellaSinistra), r(QStringLiteral("A.CODICE"), L, QStringLiteral("CLIENTE")),
    r(QStringLiteral("A.CITTA"), M), r(QStringLiteral("A.PROVINCIA"), N),
    r(QStringLiteral("ZONE = B"), tiporiga::TabellaDestra), r(QStringLiteral("B.CITTA"), L, QStringLiteral("A.CITTA")),
    r(QStringLiteral("B.ZONA"), M)};
// The AGENTI block as query() has it, kept apart from the one above because a case may change one
// and not the other.
const QList<RigaQuery> kAgenti{r(QStringLiteral("AGENTI = C"), tiporiga::TabellaSinistra, QStringLiteral("P")),
                               r(QStringLiteral("C.CODICE"), L, QStringLiteral("A.CODICE")),
                               r(QStringLiteral("C.NOME"), M, QStringLiteral("ROSSI"))};

// A field marked absent loses its row, and one marked present gets a hidden row without a
// condition. A.RAGIONESOCIALE lands before A.CITTA because the columns of CLIENTI have that order,
// and the link row stays ahead of both. In ConditionsFirstBlockAllAdded C.CODICE ends up in two
// rows, one as link and one as field, since a link does not stand for the field. In
// FixedFieldStays the mark on NUMERO is passed over by the loop in the test.
INSTANTIATE_TEST_SUITE_P(
    Casi, Ricostruzione,
    ::testing::Values(
        CasoRicostruzione{"NothingChanged", {0, 1}, {}, query()},
        // TOTALE removed, NOTE added hidden; the fixed ones as they were.
        CasoRicostruzione{"MainTableFieldAddedAndRemoved", {0},
                          {{QStringLiteral("TOTALE"), 0}, {QStringLiteral("NOTE"), 1}},
                          QList<RigaQuery>{r(QStringLiteral("NUMERO"), M), r(QStringLiteral("CLIENTE"), M),
                                           r(QStringLiteral("DATA"), N, QStringLiteral("(DATA>'01/01/2024')")),
                                           r(QStringLiteral("NOTE"), N)}
                              + kClientiEZone + kAgenti},
        // The block of the customers is rebuilt; the zones joined "Right
        // (con buchi)" after it stay, in place.
        CasoRicostruzione{"RightJoinedBlockKeptInPlace", {1},
                          {{QStringLiteral("A.RAGIONESOCIALE"), 1}, {QStringLiteral("A.PROVINCIA"), 0}},
                          QList<RigaQuery>{r(QStringLiteral("NUMERO"), M), r(QStringLiteral("CLIENTE"), M),
                                           r(QStringLiteral("DATA"), N, QStringLiteral("(DATA>'01/01/2024')")),
                                           r(QStringLiteral("TOTALE"), N),
                                           r(QStringLiteral("CLIENTI = A"), tiporiga::TabellaSinistra),
                                           r(QStringLiteral("A.CODICE"), L, QStringLiteral("CLIENTE")),
                                           r(QStringLiteral("A.RAGIONESOCIALE"), N), r(QStringLiteral("A.CITTA"), M),
                                           r(QStringLiteral("ZONE = B"), tiporiga::TabellaDestra),
                                           r(QStringLiteral("B.CITTA"), L, QStringLiteral("A.CITTA")),
                                           r(QStringLiteral("B.ZONA"), M)}
                              + kAgenti},
        // Fields of a table in the table's order, whatever their order in
        // the rows; a condition kept ("P" block).
        CasoRicostruzione{"ConditionsFirstBlockAllAdded", {2}, {{QStringLiteral("C.CODICE"), 1}},
                          QList<RigaQuery>{r(QStringLiteral("NUMERO"), M), r(QStringLiteral("CLIENTE"), M),
                                           r(QStringLiteral("DATA"), N, QStringLiteral("(DATA>'01/01/2024')")),
                                           r(QStringLiteral("TOTALE"), N)}
                              + kClientiEZone
                              + QList<RigaQuery>{r(QStringLiteral("AGENTI = C"), tiporiga::TabellaSinistra, QStringLiteral("P")),
                                                 r(QStringLiteral("C.CODICE"), L, QStringLiteral("A.CODICE")),
                                                 r(QStringLiteral("C.NOME"), M, QStringLiteral("ROSSI")),
                                                 r(QStringLiteral("C.CODICE"), N)}},
        // A fixed field cannot be removed.
        CasoRicostruzione{"FixedFieldStays", {0}, {{QStringLiteral("NUMERO"), 0}}, query()}),
    test::caseName<CasoRicostruzione>);

TEST(CampiVisibili, AMainBlockRowThatIsNoFieldGoesWhenTheBlockIsRebuilt)
{
    // VECCHIO is not among the columns of ORDINI, so the field list has no entry for it and the
    // rebuild drops its row.
    const QList<RigaQuery> righe = numerate({r(QStringLiteral("NUMERO"), M), r(QStringLiteral("VECCHIO"), N)});
    QList<Tabella> tabelle = CampiVisibili::TabelleQuery(QStringLiteral("ORDINI"), {}, righe);
    tabelle[0].Selezione = 1;
    const QList<RigaQuery> nuove =
        CampiVisibili::RigheRicostruite(tabelle, CampiVisibili::CampiTabelle(tabelle, righe, colonne), righe);
    EXPECT_EQ(nuove, numerate({r(QStringLiteral("NUMERO"), M)}));
    // With the table no longer picked, its block is copied as it is, VECCHIO included, and the
    // empty field list does not matter.
    tabelle[0].Selezione = 0;
    EXPECT_EQ(CampiVisibili::RigheRicostruite(tabelle, {}, righe), righe);
}

// The rows from FineParte on belong to a later part of the query. They keep their content and get
// new numbers, even though the picked table ORDINI is named there again.
TEST(CampiVisibili, RowsAfterTheFirstPartStayAsTheyAre)
{
    QList<RigaQuery> righe = query();
    const QList<RigaQuery> coda{r(QStringLiteral("QUERY BLOCCATA"), tiporiga::FineParte, QStringLiteral("UNION")),
                                r(QStringLiteral("ORDINI"), tiporiga::TabellaSinistra, QStringLiteral("UNION")),
                                r(QStringLiteral("NUMERO"), M)};
    righe += coda;
    righe = numerate(righe);
    QList<Tabella> tabelle = CampiVisibili::TabelleQuery(QStringLiteral("ORDINI"), {}, righe);
    tabelle[0].Selezione = 1;
    QList<Campo> campi = CampiVisibili::CampiTabelle(tabelle, righe, colonne);
    // TOTALE is present and not fixed, so it can be taken out. One row less shifts the numbers of
    // the rows after it.
    for (Campo &c : campi)
        if (c.NomeCampo == QLatin1String("TOTALE"))
            c.Selezione = CampiVisibili::Assente;
    const QList<RigaQuery> nuove = CampiVisibili::RigheRicostruite(tabelle, campi, righe);
    ASSERT_EQ(nuove.size(), righe.size() - 1);
    // The 17 rows become 16, so the last three must carry the numbers 14 to 16. The 13 empty rows
    // put before coda serve to make numerate() reach those numbers, and mid() then cuts them off.
    EXPECT_EQ(nuove.mid(nuove.size() - 3), numerate(QList<RigaQuery>(nuove.size() - 3) + coda).mid(nuove.size() - 3));
}

// Through the dialog's tables: names of 40 characters and conditions of
// 1,024 survive the rebuild, and the window's rows are replaced whole.
TEST(CampiVisibili, LongNamesAndConditionsSurviveTheRebuild)
{
    const QString campoLungo = QStringLiteral("DESCRIZIONE_ESTESA_DEL_FORNITOR"); // 31
    // Two brackets and 1,022 letters make 1,024 characters, which fills the Condizione field to
    // its full size.
    const QString condizioneLunga = QStringLiteral("(") + QString(1022, QLatin1Char('X')) + QStringLiteral(")");
    TMemoryData righe;
    PreparaTabIntTmp(righe);
    const QList<RigaQuery> prima = numerate(
        {r(QStringLiteral("NUMERO"), M), r(QStringLiteral("NOTE"), N, condizioneLunga),
         r(QStringLiteral("ANAGRAFICA_FORNITORI_ESTERI = A"), tiporiga::TabellaSinistra),
         r(QStringLiteral("A.") + campoLungo, L, QStringLiteral("CLIENTE")), r(QStringLiteral("A.") + campoLungo, N)});
    for (const RigaQuery &riga : prima)
        AggiungiRigaQuery(righe, riga);
    const auto campiDi = [&](const QString &tabella) {
        if (tabella == QLatin1String("ORDINI"))
            return colonne(tabella);
        // A table name cut on its way through the memory tables would show here. EXPECT_EQ is used
        // because an ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(tabella, QStringLiteral("ANAGRAFICA_FORNITORI_ESTERI"));
        return QStringList{campoLungo, QStringLiteral("CITTA")};
    };

    CampiVisibili regole;
    // After the fill the position is on the first table, so the first SelezionaRiga picks ORDINI
    // and the one after Next() picks the suppliers. Both must be picked before RiempiTabCVTmp2,
    // which lists fields of picked tables only.
    regole.RiempiTabCVTmp1(QStringLiteral("ORDINI"), {}, righe);
    regole.SelezionaRiga(); // ORDINI
    regole.TabCVTmp1.Next();
    regole.SelezionaRiga(); // the suppliers
    ASSERT_TRUE(regole.RiempiTabCVTmp2(righe, campiDi));
    ASSERT_TRUE(regole.TabCVTmp2.Locate(QStringLiteral("NomeCampo"), QStringLiteral("A.CITTA"), {}));
    // A.CITTA is absent at this point, so the flip makes it present.
    regole.SelezionaRiga2();
    // Until this call righe still holds the old rows, and the marks live in the tables of regole.
    regole.Aggiorna(righe);
    const QList<RigaQuery> dopo = LeggiRigheQuery(righe);
    // Five rows become six: A.CITTA is added as a hidden field at the end of the suppliers' block.
    // The long field name stays in two rows, once as link and once as field, and NOTE keeps its
    // whole condition.
    EXPECT_EQ(dopo, numerate({r(QStringLiteral("NUMERO"), M), r(QStringLiteral("NOTE"), N, condizioneLunga),
                              r(QStringLiteral("ANAGRAFICA_FORNITORI_ESTERI = A"), tiporiga::TabellaSinistra),
                              r(QStringLiteral("A.") + campoLungo, L, QStringLiteral("CLIENTE")),
                              r(QStringLiteral("A.") + campoLungo, N), r(QStringLiteral("A.CITTA"), N)}))
        ;
    // TabIntTmp2 holds query rows as well, so its fields must be as wide as the names and
    // conditions tested above.
    EXPECT_EQ(regole.TabIntTmp2.FieldByName(QStringLiteral("Nome"))->Size(), 40);
    EXPECT_EQ(regole.TabIntTmp2.FieldByName(QStringLiteral("Condizione"))->Size(), 1024);
    EXPECT_EQ(regole.TabCVTmp2.FieldByName(QStringLiteral("NomeCampo"))->Size(), 40);
}

// SelezionaRiga2 acts on the current field, while RendiTutto(true) makes all absent fields present
// and RendiTutto(false) does the reverse. The heading and the fixed fields keep their state
// through both.
TEST(CampiVisibili, MarkingChangesOnlyPresentAndAbsentFields)
{
    TMemoryData righe;
    PreparaTabIntTmp(righe);
    for (const RigaQuery &riga : query())
        AggiungiRigaQuery(righe, riga);
    CampiVisibili regole;
    regole.RiempiTabCVTmp1(QStringLiteral("ORDINI"), {}, righe);
    EXPECT_FALSE(regole.RiempiTabCVTmp2(righe, colonne)) << "nothing picked";
    // The position is on the first table, so this picks ORDINI, and the second attempt to list
    // fields succeeds.
    regole.SelezionaRiga();
    ASSERT_TRUE(regole.RiempiTabCVTmp2(righe, colonne));
    const auto stati = [&] {
        QList<int> s;
        for (const Campo &c : regole.Campi())
            s << c.Selezione;
        return s;
    };
    // 9 is the heading, 2 the fixed fields NUMERO, CLIENTE and DATA, 1 the present TOTALE and 0
    // the absent NOTE.
    EXPECT_EQ(stati(), (QList<int>{9, 2, 2, 2, 1, 0}));
    regole.SelezionaRiga2(); // the header stays
    regole.TabCVTmp2.Next();
    regole.SelezionaRiga2(); // a fixed field stays
    EXPECT_EQ(stati(), (QList<int>{9, 2, 2, 2, 1, 0}));
    regole.RendiTutto(true);
    // Only NOTE changes, from 0 to 1, as TOTALE was present already.
    EXPECT_EQ(stati(), (QList<int>{9, 2, 2, 2, 1, 1}));
    EXPECT_EQ(regole.TabCVTmp2.FieldByName(QStringLiteral("NomeCampo"))->AsString(), QStringLiteral("NUMERO"))
        << "the position is kept";
    regole.RendiTutto(false);
    // TOTALE and NOTE both end at 0, although TOTALE was in the query from the start.
    EXPECT_EQ(stati(), (QList<int>{9, 2, 2, 2, 0, 0}));
    // Rows come into these two tables through the fill functions, and an Append from outside is
    // stopped.
    EXPECT_THROW(regole.TabCVTmp2.Append(), EAbort);
    EXPECT_THROW(regole.TabCVTmp1.Append(), EAbort);
}

} // namespace
