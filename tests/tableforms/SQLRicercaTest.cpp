/*
 * Checks the SQL built for a search, first as text and then by running it. Typed filters and the
 * optional fixed filter each become a condition line appended to a SELECT that ends in WHERE 1=1,
 * so that every condition can begin with AND. The plain tests compare the lines exactly. The
 * fixture tests run the same lines on Firebird and compare the codes of the rows found, which
 * shows that the text is also valid SQL with the intended meaning.
 */
#include "RicercaFixture.h"
#include "tableforms/SQLRicerca.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

const QStringList Colonne = {"COD", "COGNOME", "CITTA", "NATO", "PREZZO", "IMPORTO", "NOTE"};
// The trailing WHERE 1=1 and its space let condition lines follow without asking which one is
// first.
const QString Select =
    QStringLiteral("SELECT COD,COGNOME,CITTA,NATO,PREZZO,IMPORTO,NOTE FROM ANAGRAFICA WHERE 1=1 ");

FiltroDEZ nessunFiltro()
{
    return {};
}

} // namespace

TEST(SQLRicerca, RigheDeiFiltriDigitati)
{
    struct Caso
    {
        const char *valore;
        const char *tipo;
        const char *campo;
        const char *riga;
    };
    // An empty value gives the word NULL, not an empty line, while a date that does not exist
    // gives an empty line. Dates are read day first, so 5/3/24 becomes 03-05-2024. Text is
    // upper-cased and its apostrophe turned into ´. ß stays ß, where full Unicode upper-casing
    // would make it SS. A value such as 1'5 in a numeric column becomes AND 1=0, which matches no
    // row.
    const Caso casi[] = {
        {"", "VARCHAR", "COGNOME", "NULL"},
        {"D'ANGELO", "VARCHAR", "COGNOME", " AND UPPER(COGNOME) LIKE '%D´ANGELO%' "},
        {"d'angelo", " VARCHAR\r\n", "COGNOME", " AND UPPER(COGNOME) LIKE '%D´ANGELO%' "},
        {"àbc", "VARCHAR", "COGNOME", " AND UPPER(COGNOME) LIKE '%ÀBC%' "},
        {"šœÿßµ", "CHAR", "CITTA", " AND UPPER(CITTA) LIKE '%ŠŒŸßµ%' "},
        {"15/03/2024", "DATE", "NATO", " AND NATO = '03-15-2024' "},
        {"5/3/24", "DATE", "NATO", " AND NATO = '03-05-2024' "},
        {"31/02/2024", "DATE", "NATO", ""},
        {"ieri", "DATE", "NATO", ""},
        {"1,5", "DOUBLE", "PREZZO", " AND UPPER(PREZZO) LIKE '%1.5%' "},
        {"1'5", "INTEGER", "COD", " AND 1=0 "},
        {"-1.5e", "FLOAT", "PREZZO", " AND UPPER(PREZZO) LIKE '%-1.5E%' "},
        {"x", "", "NONCE", " AND UPPER(NONCE) LIKE '%X%' "},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(PrepareFilterString(QString::fromUtf8(c.valore), QString::fromUtf8(c.tipo),
                                      QString::fromUtf8(c.campo)),
                  QString::fromUtf8(c.riga))
            << c.valore;
    }
}

TEST(SQLRicerca, CondizioniDelFiltroFisso)
{
    struct Caso
    {
        bool presente;
        const char *raw, *query, *campo, *contenuto;
        const char *riga;
    };
    // The order of choice shows here: an absent filter gives nothing even with raw text set, raw
    // text wins over the query, and the query wins over the contained text. In the query ´ becomes
    // a real quote; in the contained text an apostrophe is doubled, so D'A is written 'D''A'.
    const Caso casi[] = {
        {false, "X=1", "", "", "", ""},
        {true, "COD > 1", "SELECT 1 FROM RDB$DATABASE", "COD", "", " AND (COD > 1)"},
        {true, "", "SELECT COD FROM ANAGRAFICA WHERE NOTE=´ok´", "COD", "",
         " AND COD IN (SELECT COD FROM ANAGRAFICA WHERE NOTE='ok') "},
        {true, "", "", "COGNOME", "", " AND COGNOME CONTAINING ''"},
        {true, "", "", "COGNOME", "D'A", " AND COGNOME CONTAINING 'D''A'"},
    };
    for (const Caso &c : casi) {
        FiltroDEZ f{c.presente, QString::fromUtf8(c.raw), QString::fromUtf8(c.query),
                    QString::fromUtf8(c.campo), QString::fromUtf8(c.contenuto)};
        EXPECT_EQ(CondizioneFiltro(f), QString::fromUtf8(c.riga)) << c.riga;
    }
}

TEST(SQLRicerca, DateEMaiuscole)
{
    EXPECT_EQ(ReturnDateSQL(" 1/12/1999 "), "12-01-1999");
    // 2023 is not a leap year, so the day does not exist and the result is empty. The ISO order
    // below is refused in the same way.
    EXPECT_EQ(ReturnDateSQL("29/02/2023"), "");
    EXPECT_EQ(ReturnDateSQL("2024-03-15"), "");
    EXPECT_EQ(ReturnDateSQL(""), "");
    EXPECT_EQ(MaiuscoloFirebird(QStringLiteral("àèìòùç abc ÿ ž")), QStringLiteral("ÀÈÌÒÙÇ ABC Ÿ Ž"));
    EXPECT_EQ(PrepareSQLString(QStringLiteral("a´b´")), "a'b'");
}

TEST(SQLRicerca, SoloLaSelectSenzaFiltri)
{
    QStringList col = Colonne;
    // A column name that arrives in double quotes must come out without them, giving the same
    // SELECT as the plain names.
    col[1] = "\"COGNOME\"";
    EXPECT_EQ(SQLRicerca("ANAGRAFICA", col, {}, nessunFiltro()), QStringList{Select});
}

TEST(SQLRicerca, QueryCampiConTipi)
{
    EXPECT_EQ(QueryCampiTabella("ANAGRAFICA").size(), 22);
    EXPECT_EQ(QueryCampiTabella("ANAGRAFICA").at(20),
              "WHERE r.RDB$RELATION_NAME='ANAGRAFICA'  ");
    EXPECT_EQ(QueryCampiTabella("ANAGRAFICA", "NATO").at(21), " AND TRIM(r.RDB$FIELD_NAME)='NATO'");
}

TEST_F(RicercaFixture, LaQueryDeiCampiDaINomiEITipi)
{
    EXPECT_EQ(righe(QueryCampiTabella("ANAGRAFICA")),
              QStringList({"COD|INTEGER", "COGNOME|VARCHAR", "CITTA|CHAR", "NATO|DATE",
                           "PREZZO|DOUBLE", "IMPORTO|INT64", "NOTE|VARCHAR"}));
    EXPECT_EQ(righe(QueryCampiTabella("ANAGRAFICA", "NATO")), QStringList({"NATO|DATE"}));
    EXPECT_TRUE(righe(QueryCampiTabella("ANAGRAFICA", "NONCE")).isEmpty());
}

TEST_F(RicercaFixture, OgniFiltroTrovaLeSueRighe)
{
    struct Caso
    {
        QList<FiltroDigitato> filtri;
        FiltroDEZ fisso;
        QStringList codici; // COD of the rows found
        QStringList dateNonValide;
    };
    const FiltroDEZ niente;
    // An invalid date drops its own filter and is reported, while the others still apply:
    // 15/13/2024 is left out, and "r" in CITTA finds rows 1 and 3. Values with an apostrophe must
    // find nothing without breaking the statement. CONTAINING '' is true for any value that is not
    // null, so row 2, which has no NOTE, is missing from that case.
    const QList<Caso> casi = {
        {{}, niente, {"1", "2", "3"}, {}},
        {{{"COGNOME", "VARCHAR", "d'angelo"}}, niente, {"1"}, {}},
        {{{"COGNOME", "VARCHAR", QStringLiteral("àbc")}}, niente, {"2"}, {}},
        {{{"COGNOME", "VARCHAR", "ross"}}, niente, {"3"}, {}},
        {{{"NATO", "DATE", "15/03/2024"}}, niente, {"1"}, {}},
        {{{"NATO", "DATE", "15/13/2024"}, {"CITTA", "CHAR", "r"}}, niente, {"1", "3"}, {"NATO"}},
        {{{"PREZZO", "DOUBLE", "1,5"}}, niente, {"1"}, {}},
        {{{"IMPORTO", "INT64", "12,3"}}, niente, {"1"}, {}},
        {{{"COD", "INTEGER", "2'"}}, niente, {}, {}},
        {{{"NOTE", "VARCHAR", "o'"}}, niente, {}, {}},
        {{{"NOTE", "VARCHAR", QStringLiteral("à")}}, niente, {}, {}},
        {{}, {true, "COD <> 2", "SELECT 1 FROM RDB$DATABASE", "COD", ""}, {"1", "3"}, {}},
        {{}, {true, "", "SELECT COD FROM ANAGRAFICA WHERE NOTE=´ok´", "COD", ""}, {"3"}, {}},
        {{}, {true, "", "", "NOTE", ""}, {"1", "3"}, {}},
        {{}, {true, "", "", "COGNOME", "D´A"}, {"1"}, {}},
    };
    for (const Caso &c : casi) {
        QStringList dateNonValide;
        const QStringList sql = SQLRicerca("ANAGRAFICA", Colonne, c.filtri, c.fisso, &dateNonValide);
        QStringList codici;
        QStringList trovate;
        // A statement the server refuses is reported with its SQL and the loop goes on to the next
        // case, with no rows found.
        try {
            trovate = righe(sql);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what() << "\n" << sql.join(QLatin1Char('\n')).toStdString();
        }
        // COD is the first of the selected columns, so the part before the first bar is the row's
        // code.
        for (const QString &riga : trovate)
            codici.append(riga.section(QLatin1Char('|'), 0, 0));
        // The SELECT has no ORDER BY, so the server may return the rows in any order.
        codici.sort();
        EXPECT_EQ(codici, c.codici) << sql.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(dateNonValide, c.dateNonValide) << sql.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(SQLRicerca, CondizioneDellaSelezione)
{
    EXPECT_EQ(CondizioneSelezione({}, {}), "");
    // A filter left empty must not leave a lone (1=1) behind: with no real condition the whole
    // text is empty.
    EXPECT_EQ(CondizioneSelezione({{"COGNOME", "VARCHAR", ""}}, {}), "");
    EXPECT_EQ(CondizioneSelezione({{"COGNOME", "VARCHAR", "a"}}, {}),
              " (1=1)  AND UPPER(COGNOME) LIKE '%A%' ");
    EXPECT_EQ(CondizioneSelezione({}, {true, "", "SELECT ´x´ FROM T", "COD", ""}),
              " (1=1)  AND COD IN (SELECT 'x' FROM T) ");
}
