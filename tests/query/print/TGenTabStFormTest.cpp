/*
 * Runs the generator of text print tables and reads its two tables back from disk, one record per
 * page and one per line, to pin how heading, details, filler and footer fall on pages of a given
 * length. The parameterized cases give a page length, a footer switch and a number of details, and
 * compare whole pages. Two further tests cover a line that is too long and a page table already
 * open elsewhere. Lines are added first and the last page is ended after them, since that call
 * pads it.
 */
#include "query/print/TGenTabStForm.h"

#include "platform/localtables/TTable.h"

#include "support/CaseName.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// Five heading lines, the last of which is also the dashed rule above the page number; the
// expected line counts below depend on this length.
const QStringList kIntestazione{"TITOLO", "NOTE", "", "|AB|", "----"};
const QString kCornice = QStringLiteral("|  |");

// The lines of each page as the tables hold them, pages and lines in order.
QList<QStringList> pagine(const QString &Testate, const QString &Righe)
{
    TTable t;
    t.SetDatabaseName(QFileInfo(Testate).absolutePath());
    t.SetTableName(QFileInfo(Testate).fileName());
    t.Open();
    QList<QStringList> p;
    for (int i = 0; i < t.RecordCount(); ++i) {
        EXPECT_EQ(t.ReadRecord(i).at(0).toInt(), i + 1);
        p << QStringList();
    }
    TTable r;
    r.SetDatabaseName(QFileInfo(Righe).absolutePath());
    r.SetTableName(QFileInfo(Righe).fileName());
    r.Open();
    for (int i = 0; i < r.RecordCount(); ++i) {
        const TLocalRecord riga = r.ReadRecord(i);
        const int pagina = riga.at(0).toInt();
        EXPECT_GE(pagina, 1);
        EXPECT_LE(pagina, p.size());
        // The checks above only record a failure, so an unknown page is skipped here to keep the
        // index into p within range.
        if (pagina < 1 || pagina > p.size())
            continue;
        // Lines come in order, numbered from 1 on each page.
        EXPECT_EQ(riga.at(1).toDouble(), double(p[pagina - 1].size() + 1));
        EXPECT_TRUE(riga.at(2).isNull());
        p[pagina - 1] << riga.at(3).toString();
    }
    return p;
}

QStringList ripeti(const QString &Testo, int Volte)
{
    QStringList l;
    for (int i = 0; i < Volte; ++i)
        l << Testo;
    return l;
}

QStringList dettagli(int Da, int A)
{
    QStringList l;
    for (int i = Da; i <= A; ++i)
        l << QStringLiteral("|%1|").arg(i, 2, 10, QLatin1Char('0'));
    return l;
}

struct CasoPagine
{
    const char *name;
    int righePerPagina;
    bool numera;
    int dettagli;
    QList<QStringList> attese;
};

class PagineStampa : public ::testing::TestWithParam<CasoPagine>
{
protected:
    test::TempDir lavoro;
};

TEST_P(PagineStampa, LeRigheVannoSullePagine)
{
    const CasoPagine &c = GetParam();
    {
        // The inner scope destroys the form before its tables are read; the test that reads them
        // with the form alive calls Scrivi first.
        TGenTabStForm t(lavoro.path(), QStringLiteral("DITTA"), c.numera, kIntestazione, c.righePerPagina);
        for (const QString &d : dettagli(1, c.dettagli))
            t.AggiungiRiga(d);
        t.TerminaUltimaPagina();
        EXPECT_EQ(t.Caption, QStringLiteral("Query Clienti - Ditta: DITTA"));
    }
    const QList<QStringList> lette =
        pagine(lavoro.file("STAMPE/TEXT/TESTATT/TESTATT.DB"), lavoro.file("STAMPE/TEXT/RIGHET/RIGHET.DB"));
    ASSERT_EQ(lette.size(), c.attese.size());
    for (qsizetype i = 0; i < lette.size(); ++i)
        EXPECT_EQ(lette.at(i), c.attese.at(i)) << "pagina " << i + 1;
}

std::vector<CasoPagine> casiPagine()
{
    const QString trattini = kIntestazione.at(4);
    // With 50 lines and a footer, 5 heading lines and 2 footer lines leave room for 43 details;
    // the second page holds 2 details and 41 frames, again 50 in all. Without a footer the room is
    // 45. With 10 lines, 3 details fill the page exactly and no empty second page follows.
    return {
        {"NumerateUltimaPaginaRiempita", 50, true, 45,
         {kIntestazione + dettagli(1, 43) + QStringList{trattini, "Pagina N° 1"},
          kIntestazione + dettagli(44, 45) + ripeti(kCornice, 41) + QStringList{trattini, "Pagina N° 2"}}},
        {"NonNumerate", 50, false, 46,
         {kIntestazione + dettagli(1, 45), kIntestazione + dettagli(46, 46) + ripeti(kCornice, 44)}},
        {"PaginaEsattamentePiena", 10, true, 3,
         {kIntestazione + dettagli(1, 3) + QStringList{trattini, "Pagina N° 1"}}},
        // Heading and footer leave no room for a detail line: the footer
        // goes only on the first page, which filled to it exactly.
        {"NessunPostoPerIDettagli", 6, true, 2,
         {kIntestazione.mid(0, 4) + QStringList{trattini, "Pagina N° 1"}, kIntestazione + QStringList{trattini},
          kIntestazione + dettagli(1, 1), kIntestazione + dettagli(2, 2)}},
    };
}

INSTANTIATE_TEST_SUITE_P(Casi, PagineStampa, ::testing::ValuesIn(casiPagine()),
                         korvaf::test::caseName<CasoPagine>);

TEST(TGenTabStForm, UnaRigaLungaPerdeIlCentotrentasettesimoCarattere)
{
    test::TempDir lavoro;
    {
        TGenTabStForm t(lavoro.path(), QStringLiteral("D"), false, kIntestazione, 50);
        // 136 characters plus the bar make 137, one more than the stored text keeps, so the
        // closing bar is what gets lost.
        t.AggiungiRiga(QString(136, 'x') + QLatin1Char('|'));
    }
    const QList<QStringList> p =
        pagine(lavoro.file("STAMPE/TEXT/TESTATT/TESTATT.DB"), lavoro.file("STAMPE/TEXT/RIGHET/RIGHET.DB"));
    ASSERT_EQ(p.size(), 1);
    // Five heading lines and the detail, with no frames, because TerminaUltimaPagina was not
    // called.
    ASSERT_EQ(p.first().size(), 6);
    EXPECT_EQ(p.first().at(5), QString(136, 'x'));
}

TEST(TGenTabStForm, TabellaOccupataPrendeIlNomeSuccessivoSenzaCambiareCartella)
{
    test::TempDir lavoro;
    const QString corrente = QDir::currentPath();
    { TGenTabStForm prima(lavoro.path(), QStringLiteral("D"), true, kIntestazione, 50); }
    // Holding the first print's page table open is what makes the next form choose TESTA01.DB; the
    // line table is free, so it keeps its name.
    TTable altro;
    altro.SetDatabaseName(lavoro.file("STAMPE/TEXT/TESTATT"));
    altro.SetTableName(QStringLiteral("TESTATT.DB"));
    altro.Open();
    TGenTabStForm t(lavoro.path(), QStringLiteral("D"), true, kIntestazione, 50);
    t.AggiungiRiga(QStringLiteral("|uno|"));
    t.TerminaUltimaPagina();
    t.Scrivi();
    EXPECT_EQ(QFileInfo(t.PercorsoTestatT()).fileName(), QStringLiteral("TESTA01.DB"));
    EXPECT_EQ(QFileInfo(t.PercorsoRigheT()).fileName(), QStringLiteral("RIGHET.DB"));
    EXPECT_EQ(QDir::currentPath(), corrente);
    // Written out while the tables are still open: another reader sees them.
    const QList<QStringList> p = pagine(t.PercorsoTestatT(), t.PercorsoRigheT());
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p.first().at(5), QStringLiteral("|uno|"));
    EXPECT_EQ(p.first().size(), 50);
    // The busy table is left as it was: one page of the first print.
    EXPECT_EQ(altro.RecordCount(), 1);
}

} // namespace
