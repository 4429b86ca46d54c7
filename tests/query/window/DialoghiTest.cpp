// The dialogs driven through their controls, the UI service answering.

#include "query/window/dialogs/TEditCondForm.h"
#include "query/window/dialogs/TFormuleForm.h"
#include "query/window/dialogs/TOrdETotForm.h"
#include "query/window/dialogs/TRaggMesiForm.h"
#include "query/window/dialogs/TRangeForm.h"
#include "query/window/dialogs/TSommaForm.h"
#include "query/window/dialogs/TVuqDataForm.h"
#include "query/window/dialogs/TVuqIn1Form.h"

#include "context/utilities/EditData.h"
#include "grid/TRadioGroup.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/QueryRows.h"
#include "support/GuastiFinestra.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// Both overloads keep the order of the items, so one comparison checks the content and the order
// of a list.
QStringList voci(const QListWidget *lista)
{
    QStringList testi;
    for (int i = 0; i < lista->count(); ++i)
        testi << lista->item(i)->text();
    return testi;
}

QStringList voci(const QComboBox *combo)
{
    QStringList testi;
    for (int i = 0; i < combo->count(); ++i)
        testi << combo->itemText(i);
    return testi;
}

// A double click on an item, as the user gives it.
void doppioClic(QListWidget *lista, const QString &testo)
{
    // The match is exact and must be unique. A failed ASSERT leaves only this helper, and the
    // calling test goes on without the double click.
    const QList<QListWidgetItem *> trovati = lista->findItems(testo, Qt::MatchExactly);
    ASSERT_EQ(trovati.size(), 1) << testo.toStdString();
    // visualItemRect gives viewport coordinates, so an item scrolled out of view would be missed
    // by the click.
    lista->scrollToItem(trovati.first());
    const QPoint dove = lista->visualItemRect(trovati.first()).center();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, dove);
    // The item view reports a double click only on the item it last saw pressed, which is why the
    // plain click comes first.
    QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, dove);
}

// Queues the work to be done inside a later ShowModal, whose result is then the value that the
// work returns. Queue one piece of work for each window, before ShowModal is called. The cast is
// unchecked, so Finestra must be the real type of the window that opens, and whatever the work
// captures by reference must live until then.
template<typename Finestra, typename Lavoro>
void nelModale(ui::ScriptedUiService &scripted, Lavoro lavoro)
{
    scripted.modalHandlers.enqueue([lavoro](QWidget &w) {
        auto &finestra = static_cast<Finestra &>(w);
        // Visibility, focus and item positions are only real once the window is shown and its
        // pending events have run.
        finestra.show();
        QApplication::processEvents();
        return lavoro(finestra);
    });
}

class Dialoghi : public ::testing::Test
{
protected:
    // Must stay above m_guard, which refers to it: members are built in order and destroyed in
    // reverse, so the guard goes first.
    ui::ScriptedUiService m_ui;
    ui::ScopedService m_guard{m_ui};
};

// --- Ordinamento e Totali

class OrdETot : public Dialoghi
{
protected:
    void SetUp() override
    {
        // The order of these columns gives the indexes used with m_codici: CODICE 0, NOTE 1,
        // TOTALE 2, RIGHE 3, DATA 4.
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("CODICE"), ftString, 10);
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("NOTE"), ftMemo);
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("TOTALE"), ftBCD, 2);
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("RIGHE"), ftLargeint);
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("DATA"), ftDate);
        m_tabRispTmp.Open();
    }

    TMemoryData m_tabRispTmp;
    // One number for each column. The tests show its parts: the units hold the grouping digit, 10
    // marks a total, the place in the sort key counts in hundreds, and 10000 means descending.
    CodiciColonne m_codici;
};

TEST_F(OrdETot, ShowsItsCaptionControlsAndLists)
{
    m_codici.ImpostaCodice(2, 10110); // TOTALE: first key, descending, total
    TOrdETotForm form(nullptr, m_tabRispTmp, m_codici, QStringLiteral("DITTA"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ordinamento e Totali"));
    for (const char *nome : {"ListBox1", "ListBox2", "ListBox3", "ListBox4"})
        EXPECT_NE(form.findChild<QListWidget *>(QLatin1String(nome)), nullptr) << nome;
    EXPECT_EQ(form.ButtonAggiorna->text(), QStringLiteral("&Aggiorna"));
    EXPECT_EQ(form.ButtonChiudi->text(), QStringLiteral("Ch&iudi"));
    EXPECT_EQ(form.RadioGroup1->title(), QStringLiteral("Criterio di ordinamento:"));
    EXPECT_EQ(form.RadioGroup1->Items(), (QStringList{QStringLiteral("Crescente"), QStringLiteral("Decrescente")}));
    // The starting choice is read back from the codes: the 10000 in 10110 selects Decrescente.
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), 1);
    QStringList etichette;
    for (const QLabel *l : form.findChildren<QLabel *>())
        etichette << l->text();
    for (const char *t : {"Campi disponibili:", "Chiave:", "Campi numerici:", "Campi con totali:"})
        EXPECT_TRUE(etichette.contains(QLatin1String(t))) << t;
    QStringList riquadri;
    for (const QGroupBox *g : form.findChildren<QGroupBox *>())
        riquadri << g->title();
    EXPECT_TRUE(riquadri.contains(QStringLiteral("Chiave di ordinamento:")));
    EXPECT_TRUE(riquadri.contains(QStringLiteral("Campi con totali alla fine:")));

    // A column stands in ListBox1 or, once it is a key, in ListBox2; a numeric one stands in
    // ListBox3 or, once totalled, in ListBox4. TOTALE is both key and total, so it has left both
    // lists on the giving side. The memo NOTE is offered nowhere.
    EXPECT_EQ(voci(form.ListBox1), (QStringList{"CODICE", "RIGHE", "DATA"}));
    EXPECT_EQ(voci(form.ListBox2), (QStringList{"TOTALE"}));
    EXPECT_EQ(voci(form.ListBox3), (QStringList{"RIGHE"}));
    EXPECT_EQ(voci(form.ListBox4), (QStringList{"TOTALE"}));
}

TEST_F(OrdETot, DoubleClicksMoveAndAggiornaWritesTheCodes)
{
    m_codici.ImpostaCodice(0, 1); // CODICE's grouping digit
    TOrdETotForm form(nullptr, m_tabRispTmp, m_codici);
    nelModale<TOrdETotForm>(m_ui, [](TOrdETotForm &f) {
        // The order of these double clicks is the order of the key: DATA takes place 1 and CODICE
        // place 2, although CODICE is the earlier column.
        doppioClic(f.ListBox1, QStringLiteral("DATA"));
        doppioClic(f.ListBox1, QStringLiteral("CODICE"));
        doppioClic(f.ListBox3, QStringLiteral("RIGHE"));
        doppioClic(f.ListBox3, QStringLiteral("TOTALE"));
        doppioClic(f.ListBox4, QStringLiteral("RIGHE")); // and back
        EXPECT_EQ(voci(f.ListBox2), (QStringList{"DATA", "CODICE"}));
        EXPECT_EQ(voci(f.ListBox1), (QStringList{"TOTALE", "RIGHE"}));
        EXPECT_EQ(voci(f.ListBox3), (QStringList{"RIGHE"}));
        EXPECT_EQ(voci(f.ListBox4), (QStringList{"TOTALE"}));
        // There is one direction for the whole key, so this click adds 10000 to the codes of both
        // DATA and CODICE.
        f.RadioGroup1->Button(1)->click();
        f.ButtonAggiorna->click();
        return ui::modalResult(f);
    });
    EXPECT_EQ(form.ShowModal(), 1);
    EXPECT_EQ(form.Risultato, 1);
    // DATA is 10000 for descending plus 100 for the first place, with no total.
    EXPECT_EQ(m_codici.Codice(4), 10100);
    // 10000 + 200 for the second place + 1, the grouping digit set at the start. This dialog does
    // not edit that digit and must keep it when it writes the code.
    EXPECT_EQ(m_codici.Codice(0), 10201);
    // TOTALE is only a total, so it gets 10 and no direction. RIGHE went to the totals and came
    // back, so its code stays 0.
    EXPECT_EQ(m_codici.Codice(2), 10);
    EXPECT_EQ(m_codici.Codice(3), 0);
    EXPECT_TRUE(m_ui.messages().isEmpty());
}

TEST_F(OrdETot, ChiudiLeavesTheCodes)
{
    m_codici.ImpostaCodice(2, 10110);
    TOrdETotForm form(nullptr, m_tabRispTmp, m_codici);
    nelModale<TOrdETotForm>(m_ui, [](TOrdETotForm &f) {
        // The move changes only the lists on the form. The codes are written by Aggiorna, so
        // closing with Chiudi leaves 10110 as it was.
        doppioClic(f.ListBox2, QStringLiteral("TOTALE"));
        f.ButtonChiudi->click();
        return ui::modalResult(f);
    });
    EXPECT_EQ(form.ShowModal(), 2);
    EXPECT_EQ(form.Risultato, 2);
    EXPECT_EQ(m_codici.Codice(2), 10110);
}

TEST(OrdETotChiave, RefusesAThirtySecondKeyWithItsWarning)
{
    ui::ScriptedUiService scripted;
    ui::ScopedService guard(scripted);
    TMemoryData risposta;
    for (int i = 0; i < 33; ++i)
        risposta.FieldDefs().Add(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), ftInteger);
    risposta.Open();
    CodiciColonne codici;
    // The codes 100 to 3100 make C00 to C30 the keys 1 to 31, which leaves C31 and C32 free. One
    // more key is the thirty-second, and it must be refused.
    for (int i = 0; i < 31; ++i)
        codici.ImpostaCodice(i, (i + 1) * 100);
    TOrdETotForm form(nullptr, risposta, codici);
    form.show();
    QApplication::processEvents();
    ASSERT_EQ(form.ListBox2->count(), 31);
    doppioClic(form.ListBox1, QStringLiteral("C32"));
    EXPECT_EQ(scripted.messages(QStringLiteral("warning")),
              QStringList{QStringLiteral("Attenzione: Troppi campi in Chiave di ordinamento")});
    EXPECT_EQ(form.ListBox2->count(), 31);
    // The refused column stays in the list it came from, so it is neither lost nor shown twice.
    EXPECT_EQ(voci(form.ListBox1), (QStringList{"C31", "C32"}));
}

// --- Estrazione anni e mesi

class RaggMesi : public Dialoghi
{
protected:
    void SetUp() override { PreparaTabIntTmp(m_righe); }
    TMemoryData m_righe;
};

TEST_F(RaggMesi, ChecksInOrderAndKeepsTheChoicesUntilTheyAreRight)
{
    TRaggMesiForm form(nullptr, {QStringLiteral("DATADOC"), QStringLiteral("A.DATA")}, m_righe);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Estrazione anni e mesi"));
    EXPECT_EQ(form.ButtonAggiungiCampo->text(), QStringLiteral("Selezione campo data"));
    EXPECT_EQ(form.RadioGroup1->title(), QStringLiteral("Dato da estrarre:"));
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), -1);
    EXPECT_EQ(voci(form.EditNomiCampi), (QStringList{"DATADOC", "A.DATA"}));
    EXPECT_EQ(form.EditNomiCampi->currentText(), QStringLiteral("DATADOC"));
    EXPECT_TRUE(form.EditNomeCampoRisposta->text().isEmpty());

    nelModale<TRaggMesiForm>(m_ui, [this](TRaggMesiForm &f) {
        // The answer name is empty as well at this point, but only the first failed check is told,
        // and the window stays open.
        f.OKBtn->click();
        EXPECT_EQ(m_ui.messages(), QStringList{QStringLiteral("Selezionare il dato da estrarre!")});
        EXPECT_TRUE(f.isVisible());
        // Choosing the datum proposes a name while the box is empty.
        f.RadioGroup1->Button(1)->click();
        EXPECT_EQ(f.EditNomeCampoRisposta->text(), QStringLiteral("Mese"));
        f.RadioGroup1->Button(0)->click(); // a name given stays
        EXPECT_EQ(f.EditNomeCampoRisposta->text(), QStringLiteral("Mese"));
        f.EditNomeCampoRisposta->setText(QStringLiteral("Anno ordine"));
        f.OKBtn->click();
        // The messages add up over the whole test, so the newest one is read with last(). The name
        // is refused for its blank, and what was typed stays there to be corrected.
        EXPECT_TRUE(m_ui.messages().last().startsWith(
            QStringLiteral("Attenzione: il nome del campo di risposta \"Anno ordine\" non è valido")));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.EditNomeCampoRisposta->text(), QStringLiteral("Anno ordine"));
        f.EditNomeCampoRisposta->setText(QStringLiteral("AnnoOrdine"));
        f.EditNomiCampi->setCurrentIndex(1);
        f.OKBtn->click();
        return f.result();
    });
    EXPECT_EQ(form.ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(form.Risultato, 1);
    // Button 0 gives YEAR, the second entry of the combo gives A.DATA, and the corrected name
    // follows AS.
    EXPECT_EQ(form.TestoRisultato, QStringLiteral("(EXTRACT (YEAR from A.DATA)) AS AnnoOrdine"));
}

TEST_F(RaggMesi, WithoutDateFieldsOkAsksForOne)
{
    TRaggMesiForm form(nullptr, {}, m_righe);
    nelModale<TRaggMesiForm>(m_ui, [](TRaggMesiForm &f) {
        f.RadioGroup1->Button(0)->click();
        f.OKBtn->click();
        // OK has left the window open after its message, so the test needs Cancel to end it. That
        // also explains the 2 and the empty text below.
        f.CancelBtn->click();
        return f.result();
    });
    EXPECT_EQ(form.ShowModal(), int(QDialog::Rejected));
    EXPECT_EQ(m_ui.messages(), QStringList{QStringLiteral("Selezionare un campo data!")});
    EXPECT_EQ(form.Risultato, 2);
    EXPECT_TRUE(form.TestoRisultato.isEmpty());
}

TEST_F(RaggMesi, TheProposedMonthGivesTheMonthExpression)
{
    TRaggMesiForm form(nullptr, {QStringLiteral("DATADOC")}, m_righe);
    nelModale<TRaggMesiForm>(m_ui, [](TRaggMesiForm &f) {
        f.RadioGroup1->Button(1)->click();
        f.OKBtn->click();
        return f.result();
    });
    form.ShowModal();
    EXPECT_EQ(form.Risultato, 1);
    EXPECT_EQ(form.TestoRisultato, QStringLiteral("(EXTRACT (MONTH from DATADOC)) AS Mese"));
}

// --- Calcolo somma

class Somma : public Dialoghi
{
protected:
    void SetUp() override
    {
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("CLIENTE"), ftString, 10);
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("TOTALE"), ftBCD, 2)->SetPrecision(18);
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("RIGHE"), ftLargeint);
        m_tabRispTmp.FieldDefs().Add(QStringLiteral("SALDO"), ftFloat);
        m_tabRispTmp.Open();
        // TOTALE adds up to 1234,56 + 0,07 - 0,03 = 1234,60, RIGHE to 3 x 7 = 21, and SALDO to 10
        // - 10 + 0 = 0. CLIENTE gets no value, being text that the form does not offer for a sum.
        for (const auto &[totale, saldo] : {std::pair{"1234,56", 10.0}, {"0,07", -10.0}, {"-0,03", 0.0}}) {
            m_tabRispTmp.Append();
            m_tabRispTmp.FieldByName(QStringLiteral("TOTALE"))->SetAsString(QString::fromLatin1(totale));
            m_tabRispTmp.FieldByName(QStringLiteral("RIGHE"))->SetAsLargeInt(7);
            m_tabRispTmp.FieldByName(QStringLiteral("SALDO"))->SetAsFloat(saldo);
            m_tabRispTmp.Post();
        }
    }
    TMemoryData m_tabRispTmp;
};

TEST_F(Somma, ShowsTheExactSumOfTheChosenField)
{
    TSommaForm form(nullptr, m_tabRispTmp, QStringLiteral("/lavoro/"), QStringLiteral("/bin/"),
                    QStringLiteral("DITTA"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Calcolo somma"));
    EXPECT_EQ(form.ButtonCalcolaSomma->text(), QStringLiteral("&Calcola somma"));
    EXPECT_EQ(form.ButtonOK->text(), QStringLiteral("OK"));
    EXPECT_NE(form.findChild<QComboBox *>(QStringLiteral("EditCampi")), nullptr);
    EXPECT_EQ(voci(form.EditCampi), (QStringList{"TOTALE", "RIGHE", "SALDO"}));
    EXPECT_EQ(form.EditCampi->currentText(), QStringLiteral("TOTALE"));

    nelModale<TSommaForm>(m_ui, [](TSommaForm &f) {
        // Each click shows one message and the window stays open, so one opening can sum several
        // fields in turn.
        f.ButtonCalcolaSomma->click();
        f.EditCampi->setCurrentIndex(1);
        f.ButtonCalcolaSomma->click();
        f.EditCampi->setCurrentIndex(2);
        f.ButtonCalcolaSomma->click();
        EXPECT_TRUE(f.ButtonCalcolaSomma->isEnabled());
        EXPECT_TRUE(f.ButtonOK->isEnabled());
        f.ButtonOK->click();
        EXPECT_FALSE(f.isVisible());
        return ui::modalResult(f);
    });
    EXPECT_EQ(form.ShowModal(), 1);
    // Every sum is shown with two decimals, a comma and grouped thousands, even for the whole
    // numbers of RIGHE: 21 becomes 21,00.
    EXPECT_EQ(m_ui.messages(QStringLiteral("information")),
              (QStringList{QStringLiteral("1.234,60"), QStringLiteral("21,00"), QStringLiteral("0,00")}));
    EXPECT_EQ(form.UltimaSomma(), QStringLiteral("0,00"));
}

TEST_F(Somma, AnAnswerMayComputeItsOwnSum)
{
    TSommaForm form(nullptr, m_tabRispTmp, {}, {}, {});
    QString chiesto;
    // The function set here takes the place of the form's own sum. It receives the chosen field
    // and returns plain text with a decimal point; the form still does the rounding and grouping,
    // so 9876543.215 is shown as 9.876.543,22.
    form.SetCalcolo([&chiesto](TDataSet &, const QString &campo) {
        chiesto = campo;
        return QStringLiteral("9876543.215");
    });
    form.ButtonCalcolaSomma->click();
    EXPECT_EQ(chiesto, QStringLiteral("TOTALE"));
    EXPECT_EQ(m_ui.messages(), QStringList{QStringLiteral("9.876.543,22")});
}

TEST_F(Somma, AFailingSumIsToldAndTheWindowStays)
{
    TSommaForm form(nullptr, m_tabRispTmp, {}, {}, {});
    form.SetCalcolo([](TDataSet &, const QString &) -> QString {
        // The form has to catch this itself, since Qt does not support exceptions thrown through
        // its signal delivery. The button must work again afterwards, or the user could not retry.
        throw std::runtime_error("Errore di lettura della risposta");
    });
    form.show();
    form.ButtonCalcolaSomma->click();
    EXPECT_EQ(m_ui.messages(QStringLiteral("error")),
              QStringList{QStringLiteral("Errore interno: Errore di lettura della risposta")});
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.ButtonCalcolaSomma->isEnabled());
    form.close();
}

TEST_F(Somma, EachKindOfFailureIsToldByTheOnePolicyAndTheWindowStays)
{
    for (const test::Guasto &g : test::guastiFinestra()) {
        SCOPED_TRACE(g.nome);
        // The service outlives each form of the loop, so without this the messages of one failure
        // would be counted with the next.
        m_ui.records.clear();
        TSommaForm form(nullptr, m_tabRispTmp, {}, {}, {});
        form.SetCalcolo([&g](TDataSet &, const QString &) -> QString {
            g.solleva();
            return {};
        });
        form.show();
        form.ButtonCalcolaSomma->click();
        const QString atteso = g.attesoIn();
        // An empty expected text means that this kind of failure is passed over without a message,
        // not that the check is skipped.
        EXPECT_EQ(m_ui.messages(), atteso.isEmpty() ? QStringList() : QStringList{atteso});
        EXPECT_TRUE(form.isVisible());
        form.close();
    }
}

TEST_F(Somma, WithoutNumericFieldsThereIsNothingToSum)
{
    TMemoryData testi;
    testi.FieldDefs().Add(QStringLiteral("NOME"), ftString, 10);
    testi.Open();
    TSommaForm form(nullptr, testi, {}, {}, {});
    EXPECT_EQ(form.EditCampi->count(), 0);
    // With no field to choose the sum cannot start, so the button is disabled instead of answering
    // with an error.
    EXPECT_FALSE(form.ButtonCalcolaSomma->isEnabled());
}

// --- Range Valori

struct CasoRangeForm
{
    const char *name;
    int tipo;
    QString da;
    QString a;
    // 1 means the limits were accepted, 0 that OK was pressed but they were refused; an empty
    // messaggio means nothing is told.
    qint16 risultato;
    QString messaggio;
};

class RangeForm : public ::testing::TestWithParam<CasoRangeForm>
{
};

TEST_P(RangeForm, OkChecksTheValuesAsTheFieldWants)
{
    const CasoRangeForm &c = GetParam();
    ui::ScriptedUiService scripted;
    ui::ScopedService guard(scripted);
    TRangeForm form;
    // The type must be set before the window opens, because it decides both which boxes are shown
    // and how the limits are compared.
    form.ImpostaTipoCampo(c.tipo);
    nelModale<TRangeForm>(scripted, [&c](TRangeForm &f) {
        EXPECT_TRUE(f.Edit1->isVisible());
        EXPECT_FALSE(f.EditData1->isVisible());
        QTest::keyClicks(f.Edit1, c.da);
        QTest::keyClicks(f.Edit2, c.a);
        f.OKBtn->click();
        return f.result();
    });
    EXPECT_EQ(form.ShowModal(), int(QDialog::Accepted)); // closes in every case
    // ShowModal gives Accepted even for refused limits, so the caller has to go by Risultato. Da
    // and A still return what was typed.
    EXPECT_EQ(form.Risultato, c.risultato);
    EXPECT_EQ(scripted.messages(), c.messaggio.isEmpty() ? QStringList() : QStringList{c.messaggio});
    EXPECT_EQ(form.Da(), c.da);
    EXPECT_EQ(form.A(), c.a);
}

// Told when the limits are in the wrong order; a text that is no number has a message of its own.
const QString kRangeErrato = QStringLiteral("Impostare correttamente i valori del range");

// The same pair can be right or wrong depending on the type. As numbers 9 comes before 10, but as
// text "10" comes before "9", because '1' sorts before '9'. An empty final limit leaves the range
// open and is not compared, otherwise "ZETA" would count as greater than it.
INSTANTIATE_TEST_SUITE_P(
    Casi, RangeForm,
    ::testing::Values(
        CasoRangeForm{"IntegersNineToTen", ftInteger, "9", "10", 1, {}},
        CasoRangeForm{"IntegersTenToNine", ftInteger, "10", "9", 0, kRangeErrato},
        CasoRangeForm{"FloatWithComma", ftFloat, "9,5", "10", 1, {}},
        CasoRangeForm{"NotANumber", ftSmallint, "9", "dieci", 0,
                      QStringLiteral("Attenzione: il valore \"dieci\" non è un numero.")},
        CasoRangeForm{"TextTenToNine", ftString, "10", "9", 1, {}},
        CasoRangeForm{"TextNineToTen", ftString, "9", "10", 0, kRangeErrato},
        CasoRangeForm{"OnlyTheFirst", ftString, "ZETA", "", 1, {}}),
    [](const ::testing::TestParamInfo<CasoRangeForm> &info) { return std::string(info.param.name); });

TEST_F(Dialoghi, RangeOfDatesShowsTheDateBoxesAndRewritesTheirDates)
{
    TRangeForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Range Valori"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("iniziale:"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("finale  :"));
    EXPECT_EQ(form.Risultato, 0);
    form.ImpostaTipoCampo(ftDateTime);
    EXPECT_EQ(form.Tipo, QStringLiteral("Data"));
    nelModale<TRangeForm>(m_ui, [](TRangeForm &f) {
        EXPECT_TRUE(f.EditData1->isVisible());
        EXPECT_TRUE(f.EditData2->isVisible());
        EXPECT_FALSE(f.Edit1->isVisible());
        f.EditData1->setText(QStringLiteral("1/2/24"));
        QFocusEvent uscita(QEvent::FocusOut);
        // setText does not move the focus, so the event is sent by hand. Leaving the box is what
        // completes the date, here turning the year 24 into 2024.
        QApplication::sendEvent(f.EditData1, &uscita);
        EXPECT_EQ(f.EditData1->text(), QStringLiteral("01/02/2024"));
        f.EditData2->setText(QStringLiteral("31/2/2024")); // no date: stays as typed
        f.OKBtn->click();
        return f.result();
    });
    form.ShowModal();
    // For dates a 1 does not promise valid ones, since 31/2/2024 comes through as typed. The Range
    // function of the conditions is what refuses an impossible day.
    EXPECT_EQ(form.Risultato, 1);
    EXPECT_EQ(form.Da(), QStringLiteral("01/02/2024"));
    EXPECT_EQ(form.A(), QStringLiteral("31/2/2024"));
    EXPECT_TRUE(m_ui.messages().isEmpty());
}

TEST_F(Dialoghi, RangeCancelGivesTwo)
{
    TRangeForm form;
    nelModale<TRangeForm>(m_ui, [](TRangeForm &f) {
        f.Edit1->setText(QStringLiteral("10"));
        f.Edit2->setText(QStringLiteral("9"));
        f.CancelBtn->click();
        return f.result();
    });
    EXPECT_EQ(form.ShowModal(), int(QDialog::Rejected));
    // The 2 of Cancel differs from both results of OK, and no check of the limits is reported on
    // this way out.
    EXPECT_EQ(form.Risultato, 2);
    EXPECT_TRUE(m_ui.messages().isEmpty());
}

// --- Inserisci Formule

class FormuleForm : public Dialoghi
{
protected:
    void SetUp() override
    {
        PreparaTabIntTmp(m_righe);
        AggiungiRigaQuery(m_righe, {1, QStringLiteral("CODICE"), tiporiga::CampoMostrato, {}});
        AggiungiRigaQuery(m_righe, {2, QStringLiteral("IMPORTO"), tiporiga::CampoNascosto, {}});
        AggiungiRigaQuery(m_righe, {3, QStringLiteral("CLIENTI = A"), tiporiga::TabellaSinistra, {}});
        // This row describes a link between tables, not a field, so the form must leave it out of
        // its combo. The hidden field IMPORTO is still offered, since a formula may use a field
        // that is not shown.
        AggiungiRigaQuery(m_righe, {4, QStringLiteral("A.CITTA"), tiporiga::CampoMostrato, {}});
        m_righe.First();
        // The current row of the table decides which field the form selects when it opens.
        m_righe.Next(); // IMPORTO current
    }
    TMemoryData m_righe;
};

TEST_F(FormuleForm, BuildsTheFormulaFromTheFields)
{
    TFormuleForm form(nullptr, m_righe);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Inserisci Formule"));
    EXPECT_EQ(form.ButtonAggiungiCampo->text(), QStringLiteral("Aggiungi campo alla formula"));
    EXPECT_EQ(voci(form.EditNomiCampi), (QStringList{"CODICE", "IMPORTO", "A.CITTA"}));
    EXPECT_EQ(form.EditNomiCampi->currentText(), QStringLiteral("IMPORTO"));
    EXPECT_TRUE(form.EditFormula->text().isEmpty());
    EXPECT_TRUE(form.EditNomeCampoRisposta->text().isEmpty());
    EXPECT_TRUE(form.MemoAiuto->toPlainText().contains(QStringLiteral("SOMMAPROG")));
    // It starts at 2, the cancelled result, while TRangeForm starts at 0.
    EXPECT_EQ(form.Risultato, 2);

    nelModale<TFormuleForm>(m_ui, [](TFormuleForm &f) {
        EXPECT_EQ(f.focusWidget(), f.EditFormula);
        QTest::keyClicks(f.EditFormula, QStringLiteral("SUM("));
        // The name goes in after the text typed so far, so "SUM(" becomes "SUM(IMPORTO" and the
        // next key closes it.
        f.ButtonAggiungiCampo->click();
        QTest::keyClicks(f.EditFormula, QStringLiteral(")"));
        f.EditNomeCampoRisposta->setText(QStringLiteral("Tot Importo"));
        f.OKBtn->click();
        EXPECT_TRUE(f.isVisible()); // the formula stays, to mend the name
        EXPECT_EQ(f.EditFormula->text(), QStringLiteral("SUM(IMPORTO)"));
        f.EditNomeCampoRisposta->setText(QStringLiteral("TotImporto"));
        f.OKBtn->click();
        return f.result();
    });
    EXPECT_EQ(form.ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(form.Risultato, 1);
    // The formula is wrapped in CALC with parentheses of its own, and the corrected name follows
    // AS.
    EXPECT_EQ(form.TestoCondizione(), QStringLiteral("(CALC (SUM(IMPORTO)) AS TotImporto)"));
    ASSERT_EQ(m_ui.messages(QStringLiteral("warning")).size(), 1);
    EXPECT_TRUE(m_ui.messages(QStringLiteral("warning")).first().contains(QStringLiteral("\"Tot Importo\"")));
}

TEST_F(FormuleForm, AnEmptyFormulaClosesWithNothingToInsert)
{
    TFormuleForm form(nullptr, m_righe);
    nelModale<TFormuleForm>(m_ui, [](TFormuleForm &f) {
        f.EditNomeCampoRisposta->setText(QStringLiteral("X"));
        // Unlike a wrong name, a missing formula closes the window, and it ends as cancelled
        // although OK was pressed. The caller then has no condition to insert.
        f.OKBtn->click();
        EXPECT_FALSE(f.isVisible());
        return f.result();
    });
    EXPECT_EQ(form.ShowModal(), int(QDialog::Rejected));
    EXPECT_EQ(m_ui.messages(), QStringList{QStringLiteral("Formula non impostata!")});
    EXPECT_EQ(form.Risultato, 2);
}

// --- EDITAZIONE CONDIZIONE QUERY

TEST_F(Dialoghi, EditCondOkCancelAndTheTitleBar)
{
    TEditCondForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("EDITAZIONE CONDIZIONE QUERY"));
    EXPECT_TRUE(form.OKBtn->isDefault());
    form.ImpostaCondizione(QStringLiteral("(CODICE > 10)"));
    nelModale<TEditCondForm>(m_ui, [](TEditCondForm &f) {
        // The new line goes after the given text, so the cursor starts at its end. Return breaks
        // the line here even though OK is the default button.
        QTest::keyClick(f.Memo1, Qt::Key_Return);
        QTest::keyClicks(f.Memo1, QStringLiteral("AND (CODICE < 20)"));
        f.OKBtn->click();
        return f.result();
    });
    EXPECT_EQ(form.ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(form.Risultato, 1);
    // Line breaks are returned as they are; DaEditor is the function that turns them into blanks.
    EXPECT_EQ(form.Condizione(), QStringLiteral("(CODICE > 10)\nAND (CODICE < 20)"));

    // Shown again: 2 until OK, so Esc counts as cancel.
    nelModale<TEditCondForm>(m_ui, [](TEditCondForm &f) {
        EXPECT_EQ(f.Risultato, 2);
        QTest::keyClick(&f, Qt::Key_Escape);
        return f.result();
    });
    EXPECT_EQ(form.ShowModal(), int(QDialog::Rejected));
    EXPECT_EQ(form.Risultato, 2);

    nelModale<TEditCondForm>(m_ui, [](TEditCondForm &f) {
        f.CancelBtn->click();
        return f.result();
    });
    form.ShowModal();
    EXPECT_EQ(form.Risultato, 2);
    EXPECT_TRUE(m_ui.messages().isEmpty());
}

TEST_F(Dialoghi, EditCondStopsAtTheLongestCondition)
{
    TEditCondForm form;
    // The text is cut to its first 1024 characters and one warning is given, instead of being
    // refused whole.
    form.ImpostaCondizione(QString(1100, QLatin1Char('x')));
    EXPECT_EQ(form.Condizione(), QString(1024, QLatin1Char('x')));
    ASSERT_EQ(m_ui.messages(QStringLiteral("warning")).size(), 1);
    EXPECT_TRUE(m_ui.messages().first().contains(QStringLiteral("1024")));

    // Typing at the limit adds nothing, silently.
    form.show();
    QTest::keyClicks(form.Memo1, QStringLiteral("yz"));
    EXPECT_EQ(form.Condizione(), QString(1024, QLatin1Char('x')));
    EXPECT_EQ(m_ui.messages().size(), 1);

    // A paste in the middle keeps the text there and takes what fits.
    form.ImpostaCondizione(QString(1000, QLatin1Char('a')));
    QTextCursor cursore = form.Memo1->textCursor();
    cursore.setPosition(10);
    // textCursor returns a copy, so the new position has no effect until it is set back.
    form.Memo1->setTextCursor(cursore);
    // 1000 characters leave room for 24 of these 30. The result is 10 + 24 + 990 = 1024: the
    // pasted part is cut, never the text behind it.
    form.Memo1->insertPlainText(QString(30, QLatin1Char('b')));
    EXPECT_EQ(form.Condizione(),
              QString(10, QLatin1Char('a')) + QString(24, QLatin1Char('b')) + QString(990, QLatin1Char('a')));
    // A paste that is cut gives a warning, while the keys typed at the limit gave none.
    EXPECT_EQ(m_ui.messages().size(), 2);
    form.close();
}

// --- The value and date of an equality

TEST_F(Dialoghi, VuqIn1AsksForAValue)
{
    TVuqIn1Form form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Inserisci il valore:"));
    EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("Edit1")), form.Edit1);
    EXPECT_EQ(form.Risultato, 0);
    nelModale<TVuqIn1Form>(m_ui, [](TVuqIn1Form &f) {
        EXPECT_EQ(f.focusWidget(), f.Edit1);
        QTest::keyClicks(f.Edit1, QStringLiteral("D'Annunzio"));
        f.OKBtn->click();
        return f.result();
    });
    EXPECT_EQ(form.ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(form.Risultato, 1);
    // The dialog returns the apostrophe as typed; replacing it is left to the function that writes
    // the condition.
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("D'Annunzio"));

    TVuqIn1Form annullato;
    nelModale<TVuqIn1Form>(m_ui, [](TVuqIn1Form &f) {
        f.CancelBtn->click();
        return f.result();
    });
    EXPECT_EQ(annullato.ShowModal(), int(QDialog::Rejected));
    EXPECT_EQ(annullato.Risultato, 2);
}

TEST_F(Dialoghi, VuqDataAsksForADate)
{
    TVuqDataForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Inserisci la data:"));
    EXPECT_EQ(form.findChild<TEditData *>(QStringLiteral("EditData1")), form.EditData1);
    nelModale<TVuqDataForm>(m_ui, [](TVuqDataForm &f) {
        EXPECT_EQ(f.focusWidget(), f.EditData1);
        QTest::keyClicks(f.EditData1, QStringLiteral("5/3/2024"));
        f.OKBtn->click();
        return f.result();
    });
    EXPECT_EQ(form.ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(form.Risultato, 1);
    // The typed 5/3/2024 has its zeros added by the time OK has closed the window, so the caller
    // reads a full date.
    EXPECT_EQ(form.EditData1->text(), QStringLiteral("05/03/2024"));

    TVuqDataForm chiuso;
    // No work is queued for this window, so the service answers 0. Risultato keeps its starting 0,
    // which is neither the 1 of OK nor the 2 of Cancel.
    EXPECT_EQ(chiuso.ShowModal(), 0); // closed without a button
    EXPECT_EQ(chiuso.Risultato, 0);
}

} // namespace
