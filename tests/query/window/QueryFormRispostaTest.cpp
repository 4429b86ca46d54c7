/*
 * Runs queries from the window and checks the answer it shows: its rows, columns, order, sums and
 * number formats. A test sets the fields and conditions on the query rows, executes, then acts on
 * the answer's grid and reads the visible result through righeMostrate and campiMostrati. The
 * answer either stays on the SQL query or, for some CALC functions, is held in memory, and sorting
 * and summing are checked on both. The expected values rest on four orders of the archive, with
 * totals 100,5, 20, 5,25 and 7. Dialogs are answered by handlers queued before the click that
 * opens them.
 */
#include "QueryFormFixture.h"

#include "grid/TCSDGrid.h"
#include "platform/dataset/Field.h"
#include "query/ColumnCodes.h"
#include "query/QueryRows.h"
#include "query/TIBFQuerForm.h"
#include "query/export/TQIBEspForm.h"
#include "query/print/TGraficoForm.h"
#include "query/print/TTitStForm.h"
#include "query/window/TMostraMemoForm.h"
#include "query/window/dialogs/TOrdETotForm.h"
#include "query/window/dialogs/TSommaForm.h"

#include "support/CaseName.h"

#include <QComboBox>

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace korvaf::test {
namespace {

// Adds the steps shared by the answer tests: choosing fields and conditions, and sorting through
// the order dialog. soloCampi works on the query rows, so it belongs before the run; ordina needs
// an answer already shown.
class QueryFormRispostaTest : public QueryFormTest
{
protected:
    // The answer's grid.
    TCSDGrid &griglia() { return controllo<TCSDGrid>("DBGrid2"); }

    // Shows only the fields named, each with its condition.
    void soloCampi(const QStringList &Campi, const QHash<QString, QString> &Condizioni = {})
    {
        TIBLQueryForm &f = finestra();
        // F3 flips Mostra, so the rows must start from 0; a field named twice would end up hidden
        // again.
        f.ButtonDeselezionaTuttoClick();
        for (const QString &campo : Campi) {
            vaiA(campo);
            f.DBGrid1KeyUp(Qt::Key_F3);
        }
        for (auto it = Condizioni.begin(); it != Condizioni.end(); ++it) {
            // A field with a condition need not be among those shown: it then filters the rows, or
            // adds a CALC column, without appearing itself.
            vaiA(it.key());
            f.tabIntTmp().Edit();
            f.tabIntTmp().FieldByName(QStringLiteral("Condizione"))->SetAsString(it.value());
            f.tabIntTmp().Post();
        }
    }

    // Orders by the answer's columns (places among the definitions, from 0).
    void ordina(const QList<int> &Colonne, bool Discendente)
    {
        // The handler leaves the dialog's controls alone and writes the order straight into the
        // engine's column codes, then accepts. ordina({1, 0}, false) gives column 1 rank 1 and
        // column 0 rank 2, both ascending.
        m_ui.modalHandlers.enqueue([this, Colonne, Discendente](QWidget &w) {
            auto &form = dynamic_cast<TOrdETotForm &>(w);
            CodiciColonne &codici = finestra().Motore()->Raggruppa();
            // Rank 0 means not sorted. Clearing the ranks first drops those of an earlier sort,
            // and makes an empty list remove the order altogether.
            for (int i = 0; i < codici.Conta(); ++i)
                codici.ImpostaOrdinamento(i, 0, false);
            for (qsizetype k = 0; k < Colonne.size(); ++k)
                codici.ImpostaOrdinamento(Colonne[k], int(k) + 1, Discendente);
            form.Risultato = 1;
            return 1;
        });
        finestra().ButtonOrdinaClick();
    }
};

// The bare text "ross" finds ROSSI whatever the case, which leaves orders 1 and 3. Going to the
// answer and back must also swap which buttons are enabled.
TEST_F(QueryFormRispostaTest, EsecuzioneMostraLaRispostaEConta)
{
    TIBLQueryForm &f = finestra();
    soloCampi({QStringLiteral("NUMERO"), QStringLiteral("CLIENTE")},
              {{QStringLiteral("CLIENTE"), QStringLiteral("ross")}});
    f.ButtonEseguiInterrogazioneClick();
    ASSERT_TRUE(f.FacciaRisposta());
    EXPECT_EQ(f.DatasetMostrato(), &f.tabRispTmp().DataSet());
    EXPECT_EQ(righeMostrate(), (QStringList{"1|ROSSI", "3|ROSSI"}));
    EXPECT_TRUE(controllo<QPushButton>("ButtonSomma").isEnabled());
    EXPECT_FALSE(controllo<QPushButton>("ButtonEseguiInterrogazione").isEnabled());
    EXPECT_FALSE(controllo<QLabel>("LabelF3").isHidden());
    EXPECT_TRUE(controllo<QLabel>("LabelF6").isHidden());
    f.ButtonNumeroRecordClick();
    EXPECT_EQ(m_ui.messages(), QStringList{QStringLiteral("Numero record presenti: 2")});
    f.ButtonRitornaQueryClick();
    EXPECT_FALSE(f.FacciaRisposta());
    EXPECT_TRUE(controllo<QPushButton>("ButtonEseguiInterrogazione").isEnabled());
}

// QTA is not shown, yet its condition is still checked. The run stops with a single message naming
// the field and the sign at fault, and the query face stays.
TEST_F(QueryFormRispostaTest, CondizioneErrataLasciaLaFacciaQuery)
{
    TIBLQueryForm &f = finestra();
    soloCampi({QStringLiteral("NUMERO")}, {{QStringLiteral("QTA"), QStringLiteral("(QTA >>> 1)")}});
    f.ButtonEseguiInterrogazioneClick();
    EXPECT_FALSE(f.FacciaRisposta());
    EXPECT_EQ(m_ui.messages().join('\n').toStdString(),
              MessaggioSintassi(QStringLiteral("Condizione del campo QTA: «>» non può stare in quel punto."))
                  .toStdString());
}

// The broken condition makes runs countable: a run leaves one message, so three activations with
// one message mean that just the first one executed.
TEST_F(QueryFormRispostaTest, OpzioneEsegueSoloAllaPrimaAttivazione)
{
    TIBLQueryForm &f = finestra();
    soloCampi({QStringLiteral("NUMERO")}, {{QStringLiteral("QTA"), QStringLiteral("(QTA >>> 1)")}});
    f.setOpzione(true);
    f.FormActivate();
    f.FormActivate();
    f.FormActivate();
    EXPECT_EQ(m_ui.messages().join('\n').toStdString(),
              MessaggioSintassi(QStringLiteral("Condizione del campo QTA: «>» non può stare in quel punto."))
                  .toStdString());
}

// F3 hides the selected column, F4 brings the hidden ones back, F5 changes how a number is
// written. Column numbers stay those of the full answer, so PREZZO is 2 even while the others are
// hidden.
TEST_F(QueryFormRispostaTest, TastiDellaRispostaF3F4F5)
{
    TIBLQueryForm &f = finestra();
    soloCampi({QStringLiteral("NUMERO"), QStringLiteral("CLIENTE"), QStringLiteral("PREZZO")});
    f.ButtonEseguiInterrogazioneClick();
    ASSERT_TRUE(f.FacciaRisposta());
    griglia().SetSelectedIndex(1);
    f.DBGrid2KeyUp(Qt::Key_F3);
    EXPECT_EQ(campiMostrati(), (QStringList{"NUMERO", "PREZZO"}));
    EXPECT_TRUE(griglia().isColumnHidden(1));
    griglia().SetSelectedIndex(0);
    f.DBGrid2KeyUp(Qt::Key_F3);
    griglia().SetSelectedIndex(2);
    f.DBGrid2KeyUp(Qt::Key_F3);
    // The last visible column stays.
    EXPECT_EQ(campiMostrati(), (QStringList{"PREZZO"}));
    f.DBGrid2KeyUp(Qt::Key_F4);
    EXPECT_EQ(campiMostrati(), (QStringList{"NUMERO", "CLIENTE", "PREZZO"}));
    EXPECT_FALSE(griglia().isColumnHidden(1));
    // F5 steps the grouping of the float column: 1, 2, 0.
    ModelloGriglia &m = griglia().Modello();
    griglia().SetSelectedIndex(2);
    const QModelIndex cella = m.index(0, 2);
    f.DBGrid2KeyUp(Qt::Key_F5);
    EXPECT_EQ(m.data(cella).toString(), QStringLiteral("1.234,50"));
    f.DBGrid2KeyUp(Qt::Key_F5);
    // 1234,5 rounds away from zero to 1.235; rounding to the even digit would give 1.234.
    EXPECT_EQ(m.data(cella).toString(), QStringLiteral("1.235"));
    f.DBGrid2KeyUp(Qt::Key_F5);
    EXPECT_EQ(m.data(cella).toString(), QStringLiteral("1234.5").replace('.', ','));
}

// Each sort replaces the one before. The totals must sort as numbers: 100,5 comes before 20 in
// descending order, while as text it would come last.
TEST_F(QueryFormRispostaTest, OrdineSullaQuerySostituitoETolto)
{
    TIBLQueryForm &f = finestra();
    soloCampi({QStringLiteral("NUMERO"), QStringLiteral("CLIENTE"), QStringLiteral("TOTALE")});
    f.ButtonEseguiInterrogazioneClick();
    ASSERT_TRUE(f.FacciaRisposta());
    ordina({2}, true);
    EXPECT_EQ(righeMostrate(), (QStringList{"1|ROSSI|100,5", "2|BIANCHI|20", "4|VERDI|7", "3|ROSSI|5,25"}));
    // The count of an ordered answer.
    f.ButtonNumeroRecordClick();
    EXPECT_EQ(m_ui.messages(), QStringList{QStringLiteral("Numero record presenti: 4")});
    ordina({1, 0}, false);
    const QStringList sql = f.tabRispTmp().Query().SQL();
    // The count is of list entries equal to the words ORDER BY, so the clause starts on a line of
    // its own; two would mean that the second sort was added to the first.
    EXPECT_EQ(sql.count(QStringLiteral("ORDER BY")), 1);
    // The two ROSSI rows tie on the first column, and NUMERO, the second rank, puts 1 before 3.
    EXPECT_EQ(righeMostrate(), (QStringList{"2|BIANCHI|20", "1|ROSSI|100,5", "3|ROSSI|5,25", "4|VERDI|7"}));
    ordina({}, false);
    EXPECT_FALSE(f.tabRispTmp().Query().SQL().join(' ').contains(QStringLiteral("ORDER BY")));
    EXPECT_FALSE(f.Motore()->OrdineAggiunto());
}

// Sorting must keep widths and column order, matched by field name. CLIENTE is column 1 by
// definition but stands third once TOTALE is moved to the front; matching by position would hand
// its width to another column.
TEST_F(QueryFormRispostaTest, AspettoDopoLOrdinePerNomeConColonnaSpostata)
{
    TIBLQueryForm &f = finestra();
    soloCampi({QStringLiteral("NUMERO"), QStringLiteral("CLIENTE"), QStringLiteral("TOTALE")});
    f.ButtonEseguiInterrogazioneClick();
    ASSERT_TRUE(f.FacciaRisposta());
    TDataSet &r = f.tabRispTmp().DataSet();
    r.FieldByName(QStringLiteral("CLIENTE"))->SetDisplayWidth(3);
    griglia().SpostaColonna(2, 0); // TOTALE first
    // Column 2 is still TOTALE here, since the order counts places among the definitions and not
    // on the screen.
    ordina({2}, false);
    // The dataset is asked for again instead of using r, so the checks read the answer as it
    // stands after the sort.
    TDataSet &dopo = f.tabRispTmp().DataSet();
    EXPECT_EQ(dopo.FieldList().first()->FieldName(), QStringLiteral("TOTALE"));
    EXPECT_EQ(dopo.FieldByName(QStringLiteral("CLIENTE"))->DisplayWidth(), 3);
    // The title is cut to the width: three characters of CLIENTE leave CLI.
    EXPECT_EQ(dopo.FieldByName(QStringLiteral("CLIENTE"))->DisplayLabel(), QStringLiteral("CLI"));
    EXPECT_NE(dopo.FieldByName(QStringLiteral("TOTALE"))->DisplayWidth(), 3);
    EXPECT_EQ(griglia().TitoloColonna(1), QStringLiteral("NUMERO"));
    EXPECT_EQ(righeMostrate().first(), QStringLiteral("5,25|3|ROSSI"));
}

// SOMMAPROG adds up TOTALE along NUMERO: 100,5, then 120,5, 125,75 and 132,75. Such an answer is
// held in memory and is sorted there, without an ORDER BY in the archive.
TEST_F(QueryFormRispostaTest, RispostaInMemoriaOrdinataEAspettoBaseInPosto)
{
    TIBLQueryForm &f = finestra();
    soloCampi({QStringLiteral("NUMERO"), QStringLiteral("TOTALE")},
              {{QStringLiteral("TOTALE"), QStringLiteral("(CALC (SOMMAPROG(TOTALE,NUMERO)) AS PROG)")}});
    f.ButtonEseguiInterrogazioneClick();
    ASSERT_TRUE(f.FacciaRisposta()) << m_ui.messages().join('\n').toStdString();
    ASSERT_TRUE(f.tabRispTmp().InMemoria());
    EXPECT_EQ(righeMostrate(),
              (QStringList{"1|100,5|100,5", "2|20|120,5", "3|5,25|125,75", "4|7|132,75"}));
    ordina({1}, true);
    EXPECT_EQ(f.DatasetMostrato(), &f.tabRispTmp().DataSet());
    // The running sums travel with their rows and are not computed again: order 4 now precedes
    // order 3, yet keeps its 132,75.
    EXPECT_EQ(righeMostrate(),
              (QStringList{"1|100,5|100,5", "2|20|120,5", "4|7|132,75", "3|5,25|125,75"}));
    griglia().SetSelectedIndex(0);
    f.DBGrid2KeyUp(Qt::Key_F3);
    f.DBGrid2KeyUp(Qt::Key_F4);
    EXPECT_EQ(righeMostrate().size(), 4);
    EXPECT_EQ(campiMostrati(), (QStringList{"NUMERO", "TOTALE", "PROG"}));
}

// F7 turns the one record into rows of field name and value, in a dataset of its own, and a second
// F7 goes back to the answer. The memo of 250 characters is split into rows of 100, 100 and 50,
// the name repeated on each; the empty blob keeps a row with no value.
TEST_F(QueryFormRispostaTest, UnRecordConMemoLungoEBlobVuoto)
{
    TIBLQueryForm &f = finestra();
    soloCampi({QStringLiteral("NUMERO"), QStringLiteral("NOTE"), QStringLiteral("FOTO")},
              {{QStringLiteral("NUMERO"), QStringLiteral("(NUMERO=1)")}});
    f.ButtonEseguiInterrogazioneClick();
    ASSERT_TRUE(f.FacciaRisposta());
    // The memo and the blob have their items in the answer's menu.
    ASSERT_EQ(controllo<QMenu>("PopupMenu2").actions().size(), 2);
    EXPECT_EQ(controllo<QMenu>("PopupMenu2").actions()[0]->text(), QStringLiteral("Mostra campo NOTE"));
    f.DBGrid2KeyUp(Qt::Key_F7);
    ASSERT_TRUE(f.vistaUnRecord());
    EXPECT_NE(f.DatasetMostrato(), &f.tabRispTmp().DataSet());
    EXPECT_EQ(campiMostrati(), (QStringList{"NomeCampo", "Dato"}));
    const QString cento(100, QLatin1Char('n'));
    EXPECT_EQ(righeMostrate(), (QStringList{"NUMERO|1", "NOTE|" + cento, "NOTE|" + cento,
                                            "NOTE|" + QString(50, QLatin1Char('n')), "FOTO|"}));
    EXPECT_EQ(f.valorePiuLargo(), 100);
    EXPECT_FALSE(controllo<QPushButton>("ButtonChiudi1").isHidden());
    EXPECT_TRUE(controllo<QPushButton>("ButtonSomma").isHidden());
    // The memo is the second field: in this view it is as wide as the
    // widest value (100), so its 250 characters take 3 lines.
    EXPECT_EQ(f.DeterminaNumeroMassimoRighe(f.tabRispTmp().DataSet()), 3);
    f.DBGrid2KeyUp(Qt::Key_F7);
    EXPECT_FALSE(f.vistaUnRecord());
    EXPECT_EQ(f.DatasetMostrato(), &f.tabRispTmp().DataSet());
    EXPECT_FALSE(controllo<QPushButton>("ButtonSomma").isHidden());
    EXPECT_TRUE(controllo<QPushButton>("ButtonChiudi1").isHidden());
    TField *note = f.tabRispTmp().DataSet().FieldByName(QStringLiteral("NOTE"));
    note->SetDisplayWidth(50);
    // At a display width of 50 the 250 characters need 5 lines.
    EXPECT_EQ(f.DeterminaNumeroMassimoRighe(f.tabRispTmp().DataSet()), 5);
    // The memo viewer shows the whole text.
    m_ui.modalHandlers.enqueue([](QWidget &w) {
        auto &memo = dynamic_cast<TMostraMemoForm &>(w);
        EXPECT_EQ(memo.windowTitle(), QStringLiteral("Campo NOTE"));
        EXPECT_EQ(memo.Memo->toPlainText().size(), 250);
        EXPECT_TRUE(memo.Memo->isReadOnly());
        return 0;
    });
    controllo<QMenu>("PopupMenu2").actions()[0]->trigger();
    // The checks on the viewer sit inside the handler and would be skipped silently if no dialog
    // opened; this record proves that one ran.
    EXPECT_EQ(m_ui.records.last().kind, QStringLiteral("modal"));
}

// The condition NUMERO<4 leaves three orders, so TOTALE gives 100,5 + 20 + 5,25 = 125,75 and
// NUMERO 1 + 2 + 3 = 6, written with two decimals. The sum must come out the same from the SQL
// query and from an answer in memory.
TEST_F(QueryFormRispostaTest, SommaEsattaSullaQueryESullaRispostaInMemoria)
{
    TIBLQueryForm &f = finestra();
    const auto somma = [&](const QString &campo) {
        QString mostrata;
        // mostrata is filled while the dialog is still open and captured by reference, which holds
        // because ButtonSommaClick returns after the modal run. Without a dialog it would stay
        // empty and the comparison would fail.
        m_ui.modalHandlers.enqueue([&](QWidget &w) {
            auto &form = dynamic_cast<TSommaForm &>(w);
            form.EditCampi->setCurrentText(campo);
            form.ButtonCalcolaSomma->click();
            mostrata = form.UltimaSomma();
            return 0;
        });
        f.ButtonSommaClick();
        return mostrata;
    };
    soloCampi({QStringLiteral("NUMERO"), QStringLiteral("TOTALE"), QStringLiteral("PREZZO")},
              {{QStringLiteral("NUMERO"), QStringLiteral("(NUMERO<4)")}});
    f.ButtonEseguiInterrogazioneClick();
    ASSERT_TRUE(f.FacciaRisposta());
    EXPECT_EQ(somma(QStringLiteral("TOTALE")), QStringLiteral("125,75"));
    EXPECT_EQ(somma(QStringLiteral("NUMERO")), QStringLiteral("6,00"));
    EXPECT_EQ(somma(QStringLiteral("PREZZO")), QStringLiteral("1.236,75"));
    f.ButtonRitornaQueryClick();
    // Just the condition of TOTALE changes, so the fields shown and the NUMERO<4 filter stay as
    // set above. The CALC function moves the answer into memory, which the assertion after the run
    // makes sure of.
    vaiA(QStringLiteral("TOTALE"));
    f.tabIntTmp().Edit();
    f.tabIntTmp().FieldByName(QStringLiteral("Condizione"))->SetAsString(QStringLiteral("(CALC (INTEROCSD(TOTALE)) AS INTERO)"));
    f.tabIntTmp().Post();
    f.ButtonEseguiInterrogazioneClick();
    ASSERT_TRUE(f.tabRispTmp().InMemoria());
    EXPECT_EQ(somma(QStringLiteral("TOTALE")), QStringLiteral("125,75"));
}

// Choosing a font changes the grid and clears the current print project.
TEST_F(QueryFormRispostaTest, CaratterePerLaRisposta)
{
    TIBLQueryForm &f = finestra();
    f.ButtonEseguiInterrogazioneClick();
    ASSERT_TRUE(f.FacciaRisposta());
    // As a print that designed its project leaves it.
    f.statoStampa().ProgettoCorrente = true;
    QFont scelto(QStringLiteral("DejaVu Sans Mono"), 14);
    m_ui.fonts.enqueue(scelto);
    f.ButtonFontClick();
    EXPECT_EQ(griglia().font().pointSize(), 14);
    EXPECT_FALSE(f.statoStampa().ProgettoCorrente);
    // An empty choice stands for a cancelled font dialog: the 14 points chosen before must remain.
    m_ui.fonts.enqueue(std::nullopt);
    f.ButtonFontClick();
    EXPECT_EQ(griglia().font().pointSize(), 14);
}

// "&Stampa", "&Esporta" and "&Grafico" open the print options, the export
// options and the chart dialog on the answer shown; cancelled, they leave
// the window as it was.
TEST_F(QueryFormRispostaTest, StampaEsportaEGraficoApronoIDialoghiSullaRisposta)
{
    TIBLQueryForm &f = finestra();
    f.ButtonEseguiInterrogazioneClick();
    ASSERT_TRUE(f.FacciaRisposta());
    QStringList aperti;
    // The same handler is queued three times and notes which dialog it was given. An unexpected
    // dialog adds nothing to the list, so the comparison fails on it; returning 0 cancels.
    for (int i = 0; i < 3; ++i)
        m_ui.modalHandlers.enqueue([&](QWidget &w) {
            if (qobject_cast<TTitStForm *>(&w))
                aperti << QStringLiteral("stampa");
            else if (qobject_cast<TQIBEspForm *>(&w))
                aperti << QStringLiteral("esporta");
            else if (qobject_cast<TGraficoForm *>(&w))
                aperti << QStringLiteral("grafico");
            return 0;
        });
    controllo<QPushButton>("ButtonStampa").click();
    controllo<QPushButton>("ButtonEsporta").click();
    controllo<QPushButton>("ButtonGrafico").click();
    EXPECT_EQ(aperti, (QStringList{"stampa", "esporta", "grafico"}));
    EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join(';').toStdString();
    EXPECT_TRUE(f.FacciaRisposta());
    EXPECT_TRUE(f.tabRispTmp().DataSet().Active());
}

// A number column of the answer as the grid draws it: plain, then each
// step of F5 (two decimals grouped, no decimals grouped), and as the
// one-record view writes it.
struct NumeroMostrato
{
    const char *name;
    // SQL put inside a CALC on the row of TOTALE; it is evaluated on order 1, where TOTALE is
    // 100,5 and QTA is 2.
    const char *espressione;
    const char *semplice;
    const char *dueDecimali;
    const char *senzaDecimali;
};

// Joins the parameter to the answer fixture, so soloCampi and griglia are at hand in the cases.
class NumeriDellaRisposta : public QueryFormRispostaTest, public ::testing::WithParamInterface<NumeroMostrato>
{
};

// TOTALE is not shown, but its CALC adds the column T after NUMERO, hence index 1. The text is
// compared before each F5, so the first pass sees the plain form and the fourth sees it again
// after a full round of the three steps.
TEST_P(NumeriDellaRisposta, SiMostranoConLeCifreDellaLoroScala)
{
    const NumeroMostrato &c = GetParam();
    TIBLQueryForm &f = finestra();
    soloCampi({QStringLiteral("NUMERO")},
              {{QStringLiteral("NUMERO"), QStringLiteral("(NUMERO = 1)")},
               {QStringLiteral("TOTALE"), QStringLiteral("(CALC (%1) AS T)").arg(QString::fromLatin1(c.espressione))}});
    f.ButtonEseguiInterrogazioneClick();
    ASSERT_TRUE(f.FacciaRisposta()) << m_ui.messages().join('\n').toStdString();
    ModelloGriglia &m = griglia().Modello();
    const QModelIndex cella = m.index(0, 1);
    griglia().SetSelectedIndex(1);
    const QStringList attesi{QString::fromLatin1(c.semplice), QString::fromLatin1(c.dueDecimali),
                             QString::fromLatin1(c.senzaDecimali), QString::fromLatin1(c.semplice)};
    for (qsizetype passo = 0; passo < attesi.size(); ++passo) {
        EXPECT_EQ(m.data(cella).toString(), attesi[passo]) << "F5 x " << passo;
        f.DBGrid2KeyUp(Qt::Key_F5);
    }
    // The one-record view, at the column's plain grouping again (the last
    // F5 went on to 1: two more steps come back to 0).
    for (int i = 0; i < 2; ++i)
        f.DBGrid2KeyUp(Qt::Key_F5);
    f.DBGrid2KeyUp(Qt::Key_F7);
    ASSERT_TRUE(f.vistaUnRecord());
    // The one-record view writes the value as the grid does in its plain form, with the decimals
    // of its scale.
    EXPECT_EQ(righeMostrate(), (QStringList{"NUMERO|1", "T|" + attesi[0]}));
}

INSTANTIATE_TEST_SUITE_P(
    Casi, NumeriDellaRisposta,
    ::testing::Values(
        NumeroMostrato{"Numerico14e2", "CAST(TOTALE + 12008 AS NUMERIC(14,2))", "12108,50", "12.108,50", "12.109"},
        NumeroMostrato{"Numerico18e4", "CAST(12345678901234.5678 AS NUMERIC(18,4))", "12345678901234,5678",
                       "12.345.678.901.234,57", "12.345.678.901.235"},
        NumeroMostrato{"NegativoUnDecimale", "CAST(-TOTALE AS NUMERIC(9,1))", "-100,5", "-100,50", "-101"},
        NumeroMostrato{"Zero", "CAST(0 AS NUMERIC(9,2))", "0,00", "", ""},
        NumeroMostrato{"Nullo", "CAST(NULL AS NUMERIC(9,2))", "", "", ""},
        NumeroMostrato{"VirgolaMobile", "CAST(TOTALE * 2 AS DOUBLE PRECISION)", "201", "201,00", "201"},
        // A large integer (the product of two integers) takes the number
        // kinds as the prints and the exports give them; an integer does not.
        NumeroMostrato{"GrandeIntero", "QTA * 1000", "2000", "2.000,00", "2.000"},
        NumeroMostrato{"Intero", "CAST(QTA * 1000 AS INTEGER)", "2000", "2000", "2000"}),
    caseName<NumeroMostrato>);

} // namespace
} // namespace korvaf::test
