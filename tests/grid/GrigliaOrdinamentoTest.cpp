// Title sorting driven by double clicks on the titles, with and without
// Ctrl, on query, table and in-memory sources.

#include "GrigliaFixture.h"

#include "grid/OrdinamentoTitoli.h"
#include "memdata/MemoryData.h"
#include "platform/firebird/datasets/TIBTable.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Sends synthetic double clicks to the grid's titles and compares what each leaves behind: the
// ORDER BY lines or index fields, the sort codes stored in STOASP1, the title colours and the
// order of the rows. The sort state moves between one key (Singola) and a list of keys
// (ChiaviOrdinamento): a plain click asks for the first, Ctrl for the second. Two tests call the
// sorting functions directly, without a grid or an archive. The others build a grid on a query, a
// table or an in-memory dataset, and the clicks are delivered synchronously, so results can be
// read on the next line.
constexpr quint32 kRosso = 0x000000FF;     // the first key (SETGRID default)
constexpr quint32 kGiallo = 0x0000FFFF;    // indexed fields (SETGRID default)
// The colours hold red in the lowest byte: here red is F3, and green and blue are both B4.
constexpr quint32 kRossoChiaro = 0x00B4B4F3;
constexpr quint32 kArancio = 0x0077A4FF;

// Looks the column up by its field, since its place can differ from the field's place in the
// dataset. The comparison is case-sensitive, and -1 means no such column.
int colonnaDi(TCSDGrid &g, const QString &campo)
{
    for (int i = 0; i < g.ColumnCount(); ++i)
        if (g.NomeCampoColonna(i) == campo)
            return i;
    return -1;
}

// A double click on the title of the field's column, as the mouse gives it.
void doppioClicTitolo(TCSDGrid &g, const QString &campo, bool ctrl)
{
    QHeaderView *h = g.horizontalHeader();
    const int c = colonnaDi(g, campo);
    // A failed ASSERT leaves only this helper; the calling test goes on without the click.
    ASSERT_GE(c, 0) << campo.toStdString();
    const QPoint p(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, 5);
    QMouseEvent e(QEvent::MouseButtonDblClick, p, h->viewport()->mapToGlobal(p), Qt::LeftButton,
                  Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &e);
}

// A double click on a data cell: press, release, double click.
void doppioClicCella(TCSDGrid &g, int riga, int colonna, bool ctrl)
{
    const QPoint p = g.visualRect(g.model()->index(riga, colonna)).center();
    const Qt::KeyboardModifiers m = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    const QPoint gp = g.viewport()->mapToGlobal(p);
    // QAbstractItemView emits doubleClicked only when the double click falls on the cell pressed
    // before it, so the press and release have to come first.
    QMouseEvent premuto(QEvent::MouseButtonPress, p, gp, Qt::LeftButton, Qt::LeftButton, m);
    QApplication::sendEvent(g.viewport(), &premuto);
    QMouseEvent lasciato(QEvent::MouseButtonRelease, p, gp, Qt::LeftButton, Qt::NoButton, m);
    QApplication::sendEvent(g.viewport(), &lasciato);
    QMouseEvent doppio(QEvent::MouseButtonDblClick, p, gp, Qt::LeftButton, Qt::LeftButton, m);
    QApplication::sendEvent(g.viewport(), &doppio);
}

// "FIELD:colour" of every column, colours named I (indexed), O (first key),
// L (second key), A (further keys), - (default).
QString colori(TCSDGrid &g)
{
    QStringList t;
    for (int i = 0; i < g.ColumnCount(); ++i) {
        const quint32 c = g.ColoreTitolo(i);
        // A colour outside the four gives "?", which no expected string contains, so the
        // comparison fails and shows the column at fault.
        const char *n = c == 0 ? "-" : c == kRosso ? "O" : c == kGiallo ? "I"
            : c == kRossoChiaro ? "L" : c == kArancio ? "A" : "?";
        t << g.NomeCampoColonna(i) + ":" + n;
    }
    return t.join(' ');
}

// The values of a field over the first rows of the dataset, from its first.
QString primi(TDataSet &ds, const QString &campo, int quanti = 3)
{
    QStringList v;
    // Reading starts from the first row wherever the dataset stood, and stops early at Eof when
    // there are fewer rows than asked. The dataset is left on its first row, so a position the
    // caller had is lost.
    ds.First();
    for (int i = 0; i < quanti && !ds.Eof(); ++i, ds.Next())
        v << ds.FieldByName(campo)->AsString();
    ds.First();
    return v.join(',');
}

// One double click on a title: the field clicked and whether Ctrl is held.
struct Clic
{
    const char *campo;
    bool ctrl;
};

// Four customers with ties in both text fields: 3 and 4 are both Anna, 1 and 3 live in Roma, 2 and
// 4 in Asti. A second sort key therefore changes the order visibly.
class GrigliaOrdinamentoTest : public GrigliaFixture
{
protected:
    void SetUp() override
    {
        GrigliaFixture::SetUp();
        // NOME goes down as CODICE goes up; CITTA repeats.
        run({"INSERT INTO CLIENTI VALUES (1, 'Carlo', 'Roma')",
             "INSERT INTO CLIENTI VALUES (2, 'Bruno', 'Asti')",
             "INSERT INTO CLIENTI VALUES (3, 'Anna', 'Roma')",
             "INSERT INTO CLIENTI VALUES (4, 'Anna', 'Asti')"});
    }

    // Reads back the sort code of each column as "FIELD|code", in column order, for the same
    // project, situation and user that finestra() gives the grid. A single key is stored as 1
    // ascending or 2 descending. With several keys the code is ten times the place of the key,
    // negative when descending, so -10 is a first key going down and 20 a second going up. Columns
    // outside the sort hold null.
    QStringList codiciMemorizzati()
    {
        return committedRows("SELECT NOMECAMPO, ORDINAMENTO FROM STOASP1 WHERE "
                             "CODICEPROGETTO=3 AND CODICESITUAZIONE=5 AND CODICEUTENTE=7 "
                             "ORDER BY POSIZIONE");
    }
};

} // namespace

TEST(OrdinamentoTitoli, ModeChangesKeepTheMainKey)
{
    StatoOrdinamento s;
    s.ModoOrdinamento = 1;
    s.Singola = {"NOME", "CLIENTI.NOME", 1, 2};
    // Going to several keys puts the single key, with its direction, first in the list.
    CambiaModoOrdinamento(s, true);
    ASSERT_EQ(s.ModoOrdinamento, 2);
    ASSERT_EQ(s.NumeroChiavi(), 1);
    EXPECT_EQ(s.ChiaviOrdinamento[0].Campo, "NOME");
    EXPECT_EQ(s.ChiaviOrdinamento[0].Direzione, 2);
    s.ChiaviOrdinamento.push_back({"CITTA", "CLIENTI.CITTA", 2, 1});
    // The mode is already 2, so the list must not be started again from Singola: both keys stay.
    CambiaModoOrdinamento(s, true);
    EXPECT_EQ(s.NumeroChiavi(), 2);
    // Back to one key: the list is emptied, CITTA is dropped and NOME remains, still descending.
    CambiaModoOrdinamento(s, false);
    EXPECT_EQ(s.ModoOrdinamento, 1);
    EXPECT_EQ(s.NumeroChiavi(), 0);
    EXPECT_EQ(s.Singola.Campo, "NOME");
    EXPECT_EQ(s.Singola.Direzione, 2);
    // Undecided stays undecided.
    StatoOrdinamento z;
    CambiaModoOrdinamento(z, true);
    CambiaModoOrdinamento(z, false);
    EXPECT_EQ(z.ModoOrdinamento, 0);
    // Ctrl with no sort yet starts the keys empty, not with an empty key.
    StatoOrdinamento v;
    v.ModoOrdinamento = 1;
    CambiaModoOrdinamento(v, true);
    EXPECT_EQ(v.ModoOrdinamento, 2);
    EXPECT_EQ(v.NumeroChiavi(), 0);
}

TEST(OrdinamentoTitoli, KeyExpressions)
{
    // The two lists go in pairs by position: the field named at index 0 is ordered by the
    // expression at index 0. "Nome" matches the field NOME, so case does not count.
    const QStringList personalizzati{"Nome"};
    const QStringList decodifiche{"UPPER(CLIENTI.NOME)"};
    EXPECT_EQ(EspressioneChiaveSingola({1, "NOME", "clienti.nome"}, personalizzati, decodifiche),
              "UPPER(CLIENTI.NOME)");
    // CITTA has no custom expression and falls back on its origin, put in upper case.
    EXPECT_EQ(EspressioneChiaveSingola({2, "CITTA", "clienti.citta"}, personalizzati, decodifiche),
              "CLIENTI.CITTA");
    // With neither a custom expression nor an origin, the field name itself is the key.
    EXPECT_EQ(EspressioneChiaveSingola({3, "TOTALE", ""}, personalizzati, decodifiche), "TOTALE");
    // Several keys: the origin alone.
    StatoOrdinamento s;
    s.ModoOrdinamento = 2;
    // OrdinaMultiplo gets no custom expressions. It puts the field and its origin in upper case,
    // and TOTALE, which has no origin, keeps an empty expression; CampiDiOrdinamento goes by the
    // field names and so lists both.
    OrdinaMultiplo(s, {1, "nome", "clienti.nome"});
    OrdinaMultiplo(s, {3, "TOTALE", ""});
    ASSERT_EQ(s.NumeroChiavi(), 2);
    EXPECT_EQ(s.ChiaviOrdinamento[0].Espressione, "CLIENTI.NOME");
    EXPECT_EQ(s.ChiaviOrdinamento[0].Campo, "NOME");
    EXPECT_EQ(s.ChiaviOrdinamento[1].Espressione, "");
    EXPECT_EQ(CampiDiOrdinamento(s), "NOME;TOTALE;");
    // Case and blanks are ignored, even blanks inside a name: "no me" matches "nome".
    EXPECT_TRUE(CampoIndicizzato("CODICE; no me ;", "nome"));
    // A name that comes after an empty entry is not found.
    EXPECT_FALSE(CampoIndicizzato("CODICE;;NOME", "NOME"));
}

TEST_F(GrigliaOrdinamentoTest, QueryTitleClicksOrderStoreAndColour)
{
    struct Caso
    {
        const char *nome;
        QList<Clic> clic;
        QStringList orderBy;   // the lines after the base SQL
        QString codici;        // the stored codes, in column order
        QString colori;
        QString righe;         // CODICE of the first rows
    };
    // In "Ctrl adds keys; again reverses", the second click on CITTA turns that key round where it
    // stands instead of adding a third. CITTA descending brings Roma first, and NOME sorts within
    // it: Anna (3), Carlo (1), then Asti's Anna (4), hence "3,1,4". In "a third key is orange",
    // Asti comes first with Anna (4) and Bruno (2), then Roma's Anna (3), hence "4,2,3". The last
    // case shows a plain click dropping the earlier keys.
    const QList<Caso> casi = {
        {"one title", {{"NOME", false}}, {"ORDER BY CLIENTI.NOME"},
         "CODICE|null NOME|1 CITTA|null", "CODICE:I NOME:O CITTA:-", "3,4,2"},
        {"again: descending", {{"NOME", false}, {"NOME", false}}, {"ORDER BY CLIENTI.NOME DESC"},
         "CODICE|null NOME|2 CITTA|null", "CODICE:I NOME:O CITTA:-", "1,2,3"},
        {"three times: ascending", {{"NOME", false}, {"NOME", false}, {"NOME", false}},
         {"ORDER BY CLIENTI.NOME"}, "CODICE|null NOME|1 CITTA|null", "CODICE:I NOME:O CITTA:-",
         "3,4,2"},
        {"another title starts ascending", {{"NOME", false}, {"NOME", false}, {"CITTA", false}},
         {"ORDER BY CLIENTI.CITTA"}, "CODICE|null NOME|null CITTA|1", "CODICE:I NOME:I CITTA:O",
         ""},
        {"Ctrl adds keys; again reverses",
         {{"CITTA", true}, {"NOME", true}, {"CITTA", true}},
         {"ORDER BY CLIENTI.CITTA DESC", ",CLIENTI.NOME"}, "CODICE|null NOME|20 CITTA|-10",
         "CODICE:I NOME:L CITTA:O", "3,1,4"},
        {"a third key is orange", {{"CITTA", true}, {"NOME", true}, {"CODICE", true}},
         {"ORDER BY CLIENTI.CITTA", ",CLIENTI.NOME", ",CLIENTI.CODICE"},
         "CODICE|30 NOME|20 CITTA|10", "CODICE:A NOME:L CITTA:O", "4,2,3"},
        {"a plain click after keys: one key", {{"CITTA", true}, {"NOME", true}, {"CODICE", false}},
         {"ORDER BY CLIENTI.CODICE"}, "CODICE|1 NOME|null CITTA|null", "CODICE:O NOME:I CITTA:-",
         "1,2,3"},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        // The clicks store their sort in STOASP1, and a new grid for the same user would start
        // from it; each case has to begin with no stored layout.
        run({"DELETE FROM STOASP1"});
        auto f = finestra();
        // The listed fields get the indexed colour while they are not sort keys. CITTA is left
        // out, and TabellaPiccola is what allows sorting on it.
        f->griglia.CampiIndicizzati = "CODICE;NOME";
        f->griglia.TabellaPiccola = true;
        f->query.Open();
        for (const Clic &c : caso.clic)
            doppioClicTitolo(f->griglia, c.campo, c.ctrl);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(';').toStdString();
        EXPECT_EQ(f->query.SQL().mid(1), caso.orderBy);
        EXPECT_EQ(codiciMemorizzati().join(' '), caso.codici);
        EXPECT_EQ(colori(f->griglia), caso.colori);
        // An empty string skips the row check: sorted on CITTA alone, the rows tie in pairs and
        // their order is not fixed.
        if (!caso.righe.isEmpty()) {
            EXPECT_EQ(primi(f->query, "CODICE"), caso.righe);
        }
        // The clicked column is the selected one.
        EXPECT_EQ(f->griglia.NomeCampoColonna(f->griglia.SelectedIndex()),
                  QString(caso.clic.last().campo));
    }
}

TEST_F(GrigliaOrdinamentoTest, ACustomExpressionOrdersASingleKey)
{
    auto f = finestra();
    f->griglia.TabellaPiccola = true;
    f->griglia.CampiPersonalizzati = QStringList{"CITTA"};
    f->griglia.CampiPersonalizzatiDecodifica = QStringList{"CLIENTI.CITTA || CLIENTI.NOME"};
    f->query.Open();
    doppioClicTitolo(f->griglia, "CITTA", false);
    EXPECT_EQ(f->griglia.Ordinamento.Singola.Espressione, "CLIENTI.CITTA || CLIENTI.NOME");
    EXPECT_EQ(f->query.SQL().mid(1), QStringList{"ORDER BY CLIENTI.CITTA || CLIENTI.NOME"});
    // The joined values are AstiAnna (4), AstiBruno (2), RomaAnna (3) and RomaCarlo (1). CITTA
    // alone would leave ties, so this order shows that the whole expression was used.
    EXPECT_EQ(primi(f->query, "CODICE", 4), "4,2,3,1");
}

TEST_F(GrigliaOrdinamentoTest, ANonIndexedFieldOfALargeQueryIsRefusedAndTheKeyGivenBack)
{
    // TabellaPiccola is left unset, which is what makes the query count as a large one.
    auto f = finestra();
    f->griglia.CampiIndicizzati = "CODICE;NOME";
    f->query.Open();
    doppioClicTitolo(f->griglia, "NOME", false);
    doppioClicTitolo(f->griglia, "NOME", false);
    const QStringList sql = f->query.SQL();
    ASSERT_EQ(sql.mid(1), QStringList{"ORDER BY CLIENTI.NOME DESC"});

    doppioClicTitolo(f->griglia, "CITTA", false);
    EXPECT_EQ(ui.messages("message"),
              QStringList{"Attenzione: Non è possibile eseguire la ricerca su un campo non "
                          "indicizzato di una tabella di grandi dimensioni"});
    // After the refusal the query keeps its SQL and its order: Carlo, Bruno, Anna, which is 1, 2,
    // 3.
    EXPECT_EQ(f->query.SQL(), sql);
    EXPECT_EQ(primi(f->query, "CODICE"), "1,2,3");
    // The refused key is not kept: the sort stays on NOME, and a save
    // stores it so.
    EXPECT_EQ(f->griglia.Ordinamento.Singola.Campo, "NOME");
    EXPECT_EQ(f->griglia.Ordinamento.Singola.Direzione, 2);
    f->griglia.SetLarghezzaColonna(0, 33);
    // The save writes the sort state as it stands, so a refused key left in it would reach STOASP1
    // as a code on CITTA.
    f->griglia.SalvaAspettoGriglia();
    EXPECT_EQ(codiciMemorizzati().join(' '), "CODICE|null NOME|2 CITTA|null");
    EXPECT_EQ(colori(f->griglia), "CODICE:I NOME:O CITTA:-");

    // With Ctrl too.
    ui.records.clear();
    doppioClicTitolo(f->griglia, "CITTA", true);
    EXPECT_EQ(ui.messages("message").size(), 1);
    // The one key is NOME: CITTA was not added to the list.
    EXPECT_EQ(f->griglia.Ordinamento.NumeroChiavi(), 1);

    // The switch AbilitaRicF5Sempre lets it through.
    ui.records.clear();
    f->griglia.AbilitaRicF5Sempre = true;
    doppioClicTitolo(f->griglia, "CITTA", false);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(f->query.SQL().mid(1), QStringList{"ORDER BY CLIENTI.CITTA"});
}

TEST_F(GrigliaOrdinamentoTest, ARowDoubleClickReachesTheWindowAndLeavesSeveralKeys)
{
    auto f = finestra();
    f->griglia.TabellaPiccola = true;
    // The cell click further on takes its position from visualRect, so the grid is shown and laid
    // out first.
    f->griglia.show();
    f->query.Open();
    int doppiClic = 0;
    QObject::connect(&f->griglia, &QAbstractItemView::doubleClicked, [&] { ++doppiClic; });
    doppioClicTitolo(f->griglia, "CITTA", true);
    doppioClicTitolo(f->griglia, "NOME", true);
    // Double clicks on titles must not reach the window as double clicks on a row.
    EXPECT_EQ(doppiClic, 0);
    ASSERT_EQ(f->griglia.Ordinamento.ModoOrdinamento, 2);
    const QStringList sql = f->query.SQL();
    // A plain double click on a cell goes back to one key, the first of the list. Only the sort
    // state changes: the query's SQL keeps both keys.
    doppioClicCella(f->griglia, 1, 0, false);
    EXPECT_EQ(doppiClic, 1);
    EXPECT_EQ(f->griglia.Ordinamento.ModoOrdinamento, 1);
    EXPECT_EQ(f->griglia.Ordinamento.Singola.Campo, "CITTA");
    // Nothing reordered.
    EXPECT_EQ(f->query.SQL(), sql);
}

TEST_F(GrigliaOrdinamentoTest, ATableTakesTheKeysAsIndexFields)
{
    TIBTable tabella;
    tabella.SetDatabase(&db);
    tabella.SetTransaction(&transazione);
    tabella.SetTableName("CLIENTI");
    TCSDGrid griglia;
    griglia.SetSituazione(5);
    griglia.Utente = 7;
    griglia.CodiceProgetto = 3;
    griglia.Loaded();
    griglia.SetSorgenteDati(&tabella);
    tabella.Open();
    // The table's indexes: the primary key and NOME.
    EXPECT_TRUE(CampoIndicizzato(griglia.CampiIndicizzati, "NOME"));
    doppioClicTitolo(griglia, "NOME", false);
    EXPECT_EQ(tabella.IndexFieldNames(), "NOME");
    // Both Anna rows come first, and the second of them has to be 4.
    EXPECT_EQ(primi(tabella, "CODICE", 2).split(',').value(1), "4");
    EXPECT_EQ(codiciMemorizzati().join(' '), "CODICE|null NOME|1 CITTA|null");
    // Ctrl after a plain click keeps NOME as the first key and adds CODICE, so the codes change
    // from NOME 1 to NOME 10 and CODICE 20. CODICE now settles the tie between the two Annas.
    doppioClicTitolo(griglia, "CODICE", true);
    EXPECT_EQ(tabella.IndexFieldNames(), "NOME;CODICE");
    EXPECT_EQ(primi(tabella, "CODICE", 4), "3,4,2,1");
    EXPECT_EQ(codiciMemorizzati().join(' '), "CODICE|20 NOME|10 CITTA|null");
    EXPECT_EQ(colori(griglia), "CODICE:L NOME:O CITTA:-");
    // CITTA has no index.
    doppioClicTitolo(griglia, "CITTA", false);
    EXPECT_EQ(ui.messages("message").size(), 1);
    // The refused click leaves both earlier index fields on the table.
    EXPECT_EQ(tabella.IndexFieldNames(), "NOME;CODICE");
}

TEST_F(GrigliaOrdinamentoTest, AnInMemoryTableIsSortedInPlaceOnAnyField)
{
    TMemoryData md;
    md.FieldDefs().Add("CODICE", ftInteger);
    md.FieldDefs().Add("NOME", ftString, 20);
    md.FieldDefs().Add("CITTA", ftString, 20);
    md.Open();
    // The same names and towns are written in different case, so a case-sensitive sort would give
    // another order.
    const QList<std::tuple<int, QString, QString>> righe = {
        {1, "Carlo", "roma"}, {2, "bruno", "Asti"}, {3, "Anna", "Roma"}, {4, "anna", "asti"}};
    for (const auto &[c, n, t] : righe) {
        md.Append();
        md.FieldByName("CODICE")->SetAsInteger(c);
        md.FieldByName("NOME")->SetAsString(n);
        md.FieldByName("CITTA")->SetAsString(t);
        md.Post();
    }
    TCSDGrid griglia;
    griglia.Loaded();
    griglia.SetSorgenteDati(&md);
    // No settings database: the window gives the colour.
    griglia.ColoreCampoOrd = kRosso;
    // Mode 0 is undecided and 1 is one key; with no stored layout to decide it, the test sets it.
    griglia.Ordinamento.ModoOrdinamento = 1;
    doppioClicTitolo(griglia, "NOME", false);
    EXPECT_TRUE(ui.messages().isEmpty());
    // "Anna" and "anna" tie, so the values are put in upper case before they are compared.
    EXPECT_EQ(primi(md, "NOME", 4).toUpper(), "ANNA,ANNA,BRUNO,CARLO");
    doppioClicTitolo(griglia, "NOME", false);
    EXPECT_EQ(primi(md, "NOME", 4).toUpper(), "CARLO,BRUNO,ANNA,ANNA");
    // Two keys, case-insensitive; only the first key's direction counts.
    doppioClicTitolo(griglia, "CITTA", false);
    doppioClicTitolo(griglia, "NOME", true);
    ASSERT_EQ(griglia.Ordinamento.NumeroChiavi(), 2);
    // Asti comes first with anna (4) and bruno (2), then Roma with Anna (3) and Carlo (1).
    EXPECT_EQ(primi(md, "CODICE", 4), "4,2,3,1");
    EXPECT_EQ(colori(griglia), "CODICE:- NOME:L CITTA:O");
}
