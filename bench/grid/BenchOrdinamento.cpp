// Title sorting: a double click on a title of an in-memory table (one and
// two keys) against SortOnFields called directly on a table of the same
// rows, the two in turn, each first on every other run; and a title sort of
// a large query on an indexed column to the first screen painted.

#include "grid/TCSDGrid.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "support/SqlStatements.h"

#include "ApiBaseline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMouseEvent>

#include <cstdio>
#include <functional>

using namespace korvaf;

namespace {

// Sends the double click straight to the header's viewport, where QHeaderView handles its mouse
// input. sendEvent returns after the event has been handled, so a caller can time the sort that
// the click runs by timing this call.
void doppioClic(TCSDGrid &g, int colonna, bool ctrl)
{
    QHeaderView *h = g.horizontalHeader();
    // The middle of the section keeps clear of the resize handles at its edges, where QHeaderView
    // reports a double click on the handle and not on the section. A section that starts at 100
    // and is 80 wide is clicked at x = 140.
    const QPoint p(h->sectionViewportPosition(colonna) + h->sectionSize(colonna) / 2, 5);
    QMouseEvent e(QEvent::MouseButtonDblClick, p, h->viewport()->mapToGlobal(p), Qt::LeftButton,
                  Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &e);
}

// Goes through nanoseconds to keep the fraction that elapsed() would drop: 2500000 ns give 2.5.
double ms(QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// Fills a table that has no fields yet. The seed is fixed, so calls with the same count give
// identical rows, which the comparison in memoria() relies on. ID rises in insertion order, so a
// sort on ID brings that order back.
void riempi(TMemoryData &md, int righe)
{
    md.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    md.FieldDefs().Add(QStringLiteral("NOME"), ftString, 40);
    md.FieldDefs().Add(QStringLiteral("CITTA"), ftString, 20);
    md.Open();
    quint32 seme = 12345;
    for (int i = 0; i < righe; ++i) {
        // Unsigned arithmetic wraps modulo 2^32. The first step gives 3554416254, so row 0 gets
        // "Nome 405592" and "Citta 52".
        seme = seme * 1103515245u + 12345u;
        md.Append();
        md.Fields()[0]->SetAsInteger(i);
        md.Fields()[1]->SetAsString(QStringLiteral("Nome %1").arg(seme % 1000003u));
        // The shift drops the low bits, which repeat with a short period in such a generator. With
        // 97 cities at most, large tables hold many equal values, which leaves the second key real
        // work to do.
        md.Fields()[2]->SetAsString(QStringLiteral("Citta %1").arg((seme >> 8) % 97u));
        md.Post();
    }
}

void memoria(int righe)
{
    // The same rows twice: one table under the grid, one sorted directly
    // (no grid follows it), so that the two can take turns.
    TMemoryData md, diretta;
    riempi(md, righe);
    riempi(diretta, righe);
    TCSDGrid griglia;
    griglia.resize(1000, 700);
    griglia.Loaded();
    griglia.SetSorgenteDati(&md);
    griglia.show();
    griglia.grab();
    constexpr int kProve = 5;
    const QString caricoIniziale = bench::caricoMacchina();
    // Each run from the original order.
    bench::Serie direttoUno, direttoDue, grigliaUno, grigliaDue;
    for (int prova = 0; prova < kProve; ++prova) {
        // The sort on ID stays outside the timed part on both sides. The timed click is not
        // followed by a grab, unlike in query(), so the grid's figure is for the sort and not for
        // a full paint.
        bench::aTurno(prova, {[&] {
                                  diretta.SortOnFields(QStringLiteral("ID"));
                                  direttoUno.misura([&] { diretta.SortOnFields(QStringLiteral("NOME"), true, false); });
                              },
                              [&] {
                                  md.SortOnFields(QStringLiteral("ID"));
                                  griglia.Ordinamento.Azzera();
                                  griglia.Ordinamento.ModoOrdinamento = 1;
                                  grigliaUno.misura([&] { doppioClic(griglia, 1, false); });
                              }});
        bench::aTurno(prova, {[&] {
                                  diretta.SortOnFields(QStringLiteral("ID"));
                                  direttoDue.misura(
                                      [&] { diretta.SortOnFields(QStringLiteral("CITTA;NOME;"), true, false); });
                              },
                              [&] {
                                  // Two keys from the same starting order: CITTA is key 0 already.
                                  md.SortOnFields(QStringLiteral("ID"));
                                  griglia.Ordinamento.Azzera();
                                  griglia.Ordinamento.ModoOrdinamento = 2;
                                  // Puts the first key in place by hand, so that the timed Ctrl
                                  // click on column 1 (NOME) has to add just the second. The check
                                  // after it prints a message if there are not two keys, but the
                                  // sample still counts.
                                  griglia.Ordinamento.ChiaviOrdinamento = {{QStringLiteral("CITTA"), QString(), 2, 1}};
                                  grigliaDue.misura([&] { doppioClic(griglia, 1, true); });
                                  if (griglia.Ordinamento.NumeroChiavi() != 2)
                                      std::printf("  the two-key sort did not take place\n");
                              }});
    }
    std::printf("%9d in-memory rows (%s at the start, %s at the end; min/median/max of %d runs, the title and "
                "SortOnFields in turn):\n"
                "  one key:  title %s, SortOnFields %s: %s\n"
                "  two keys: title %s, SortOnFields %s: %s\n",
                righe, qPrintable(caricoIniziale), qPrintable(bench::caricoMacchina()), kProve,
                qPrintable(grigliaUno.testo()), qPrintable(direttoUno.testo()),
                qPrintable(bench::rapporto(grigliaUno, direttoUno)), qPrintable(grigliaDue.testo()),
                qPrintable(direttoDue.testo()), qPrintable(bench::rapporto(grigliaDue, direttoDue)));
    std::fflush(stdout);
}

// Needs the table T<righe> already filled by the caller, and adds the index on NOME itself; a
// second call on the same table would fail because the index exists.
void query(TIBDatabase &db, int righe)
{
    const QString tabella = QStringLiteral("T%1").arg(righe);
    test::runStatements(db, {QStringLiteral("CREATE INDEX %1_NOME ON %1 (NOME)").arg(tabella)});
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&db);
    TIBQuery q;
    q.SetDatabase(&db);
    q.SetTransaction(&transazione);
    // Declared after the transaction and the query, so it is destroyed before them.
    TCSDGrid griglia;
    griglia.resize(1000, 700);
    griglia.Utente = 2;
    griglia.CodiceProgetto = 1;
    griglia.SetSituazione(1);
    griglia.NomeTabella = tabella;
    // The quoted name is case-sensitive in Firebird, while the unquoted one in CREATE INDEX is
    // folded to upper case: they match because the prefix is a capital T.
    griglia.SQLIniziale = {QStringLiteral("SELECT * FROM \"%1\"").arg(tabella)};
    griglia.CampiIndicizzati = QStringLiteral("ID;NOME");
    q.SQL() = griglia.SQLIniziale;
    griglia.Loaded();
    griglia.SetSorgenteDati(&q);
    griglia.show();
    q.Open();
    // Paints once before the timing, so that the first pass does not also pay for the window's
    // first paint.
    griglia.grab();
    // The flag just picks the printed label: both passes send the same click on the same title.
    // The SQL's second line, printed beside the time, shows the order in use; the starting SQL has
    // one line.
    for (bool discendente : {false, true}) {
        QElapsedTimer t;
        t.start();
        doppioClic(griglia, 1, false);
        griglia.grab();
        std::printf("%9d query rows: title sort on the indexed NOME%s to the first screen "
                    "%8.1f ms (%s)\n",
                    righe, discendente ? " (descending)" : "", ms(t),
                    qPrintable(q.SQL().value(1)));
    }
    std::fflush(stdout);
    q.Close();
}

} // namespace

// The in-memory tables are local to memoria(), so they are freed before the query part starts.
void MisuraOrdinamentoTitoli(TIBDatabase &db, int righe)
{
    memoria(righe);
    query(db, righe);
}
