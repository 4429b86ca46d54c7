/*
 * Checks the new/edit record form at two levels: the row layout that RigheNuovoForm works out from
 * a request and a list of fields, and the TCSDNuovoForm built over a scratch Firebird table. A
 * test wraps its XML body with richiesta, parses it, and has the fixture's dialogo build the form
 * in one of its two modes. Controls are then found by object name, a prefix plus the field name: B
 * for the caption button, IB for the input, DIB for the decode box and C for its label.
 */
#include "tableforms/TCSDNuovoForm.h"
#include "tableforms/RigheNuovoForm.h"

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/ui/ScriptedUiService.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

QString richiesta(const QString &corpo)
{
    return QStringLiteral("<DEZForm><NomeTabella>CLIENTI</NomeTabella>") + corpo
           + QStringLiteral("</DEZForm>");
}

// Each line of the layout takes 30 pixels and a decode takes a line of its own. B starts at 5 with
// its decode at 35, so C starts at 65, D at 95 and A at 125. B has a file button because CampoFile
// names it, and a search button because it carries a RicercaSecLiv.
TEST(RigheNuovoForm, RowsDecodeRowsAndButtons)
{
    const RichiestaDEZ r(richiesta(
        "<CampoFile>B</CampoFile><CampiVis>"
        "<X><Nome>B</Nome><Decodifica><Etichetta>Dec B</Etichetta><TabellaCol>T</TabellaCol>"
        "</Decodifica><RicercaSecLiv><NomeTabella>Z</NomeTabella></RicercaSecLiv></X>"
        "<X><Nome>C</Nome><Tipo>Combo</Tipo><Valori><V>uno</V><W>due</W></Valori></X>"
        "<X><Nome>D</Nome><Tipo>combo</Tipo><Valori><V>uno</V></Valori></X>"
        "</CampiVis>"));
    const QList<RigaNuovoForm> righe = RigheNuovoForm(r.CampiVis(), {"A", "B", "C", "D"}, r.CampoFile());
    ASSERT_EQ(righe.size(), 4);
    EXPECT_EQ(righe[0].Campo, "B");
    EXPECT_EQ(righe[0].Top, 5);
    EXPECT_TRUE(righe[0].BottoneFile && righe[0].BottoneRicerca && righe[0].Decodifica);
    EXPECT_EQ(righe[0].TopDecodifica, 35);
    EXPECT_EQ(righe[0].EtichettaDecodifica, "Dec B");
    EXPECT_EQ(righe[1].Campo, "C");
    EXPECT_EQ(righe[1].Top, 65);
    EXPECT_EQ(righe[1].Valori, QStringList({"uno", "due"}));
    EXPECT_EQ(righe[2].Campo, "D");
    EXPECT_TRUE(righe[2].Valori.isEmpty()); // "combo" is not "Combo"
    // A is first in the field list, yet the request does not name it, so it follows the three
    // requested rows.
    EXPECT_EQ(righe[3].Campo, "A");
    EXPECT_EQ(righe[3].Top, 125);
    EXPECT_FALSE(righe[3].BottoneFile || righe[3].BottoneRicerca || righe[3].Decodifica);
}

class NuovoFormTest : public ::testing::Test
{
protected:
    // The scripted service is installed before any form exists, so messages are recorded in
    // ui.records. Each test gets a fresh database file, which keeps the generator values in
    // GeneratorValueInNewModeOnly predictable.
    void SetUp() override
    {
        ui::install(&ui);
        createScratchDatabase(db, dir.file("archivio.fdb"));
        runStatements(db, {"CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, "
                           "DESCRIZIONE VARCHAR(40), NOTE VARCHAR(40), CITTA VARCHAR(10))",
                           "CREATE TABLE CITTA (SIGLA VARCHAR(10), NOME VARCHAR(40))",
                           "INSERT INTO CITTA VALUES ('MI', 'Milano')",
                           "INSERT INTO CITTA VALUES ('l''A', 'L''Aquila')",
                           "CREATE GENERATOR GEN_CLIENTI"});
        transazione.SetDefaultDatabase(&db);
    }
    // The installed pointer refers to a member of the fixture, so it is withdrawn before that
    // member is destroyed.
    void TearDown() override { ui::install(nullptr); }

    // The origin holds the address of r, not a copy. That is why the tests keep the request in a
    // named local declared before the form, which is destroyed after it.
    std::unique_ptr<TCSDNuovoForm> dialogo(const RichiestaDEZ &r, TCSDNuovoForm::Modo modo)
    {
        OrigineNuovoForm o;
        o.Richiesta = &r;
        o.NomeTabella = r.NomeTabella();
        o.Transazione = &transazione;
        o.NumUtente = 1;
        return modo == TCSDNuovoForm::Modo::Nuovo ? TCSDNuovoForm::CreateNuovo(nullptr, o)
                                                  : TCSDNuovoForm::CreateEdita(nullptr, o);
    }

    // Members are destroyed in reverse order: the transaction goes before the database it points
    // to, and the directory holding the database file goes last.
    TempDir dir;
    TIBDatabase db;
    TIBTransaction transazione;
    ui::ScriptedUiService ui;
};

TEST_F(NuovoFormTest, RequestRowsFirstThenCatalogueInFieldOrder)
{
    const RichiestaDEZ r(richiesta("<CampiVis><X><Nome>descrizione</Nome></X><X><Nome>CODICE</Nome></X>"
                                   "</CampiVis>"));
    auto d = dialogo(r, TCSDNuovoForm::Modo::Nuovo);
    EXPECT_EQ(d->windowTitle(), "Nuovo");
    EXPECT_EQ(d->findChild<QWidget *>("PanelTop")->property("text").toString(), "Nuovo record");
    // The two requested rows keep the request's order and spelling. The remaining columns follow
    // in table order, giving tops of 5, 35, 65 and 95.
    const QStringList attesi{"descrizione", "CODICE", "NOTE", "CITTA"};
    int top = 5;
    for (const QString &campo : attesi) {
        auto *b = d->findChild<QPushButton *>("B" + campo);
        ASSERT_NE(b, nullptr) << campo.toStdString();
        EXPECT_EQ(b->text(), campo);
        EXPECT_EQ(b->geometry().top(), top);
        EXPECT_NE(d->findChild<QLineEdit *>("IB" + campo), nullptr);
        top += 30;
    }
    // The catalogue's name finds the row the request named in lower case.
    EXPECT_EQ(d->Input("DESCRIZIONE")->objectName(), "IBdescrizione");
    // The first field is the table's first column, not the top row, which here is descrizione. The
    // opening focus goes to the same field.
    EXPECT_EQ(d->PrimoCampo(), "CODICE");
    d->show();
    EXPECT_EQ(d->focusWidget(), d->Input("CODICE"));
    // The row caption gives the focus to its input.
    d->findChild<QPushButton *>("BNOTE")->click();
    EXPECT_EQ(d->focusWidget(), d->Input("NOTE"));
}

// The generator is drawn on only when a form is created in new mode. The first form takes 1, the
// edit form stays empty, and the next new form gets 2, which shows that the edit form used up no
// number. The combo lists only 7, so its text must also accept a value outside the list.
TEST_F(NuovoFormTest, GeneratorValueInNewModeOnly)
{
    const RichiestaDEZ r(richiesta("<GeneratoreCampo>CODICE</GeneratoreCampo>"
                                   "<GeneratoreNome>GEN_CLIENTI</GeneratoreNome>"
                                   "<CampiVis><X><Nome>CODICE</Nome><Tipo>Combo</Tipo>"
                                   "<Valori><V>7</V></Valori></X></CampiVis>"));
    auto primo = dialogo(r, TCSDNuovoForm::Modo::Nuovo);
    EXPECT_NE(qobject_cast<QComboBox *>(primo->Input("CODICE")), nullptr);
    EXPECT_EQ(primo->TestoInput("CODICE"), "1");
    auto edita = dialogo(r, TCSDNuovoForm::Modo::Edita);
    EXPECT_EQ(edita->windowTitle(), "Edita");
    EXPECT_EQ(edita->TestoInput("CODICE"), "");
    auto secondo = dialogo(r, TCSDNuovoForm::Modo::Nuovo);
    EXPECT_EQ(secondo->TestoInput("CODICE"), "2");
    // A missing generator gives an empty text, without a message.
    const RichiestaDEZ senza(richiesta("<GeneratoreCampo>CODICE</GeneratoreCampo>"
                                       "<GeneratoreNome>NESSUNO</GeneratoreNome>"));
    EXPECT_EQ(dialogo(senza, TCSDNuovoForm::Modo::Nuovo)->TestoInput("CODICE"), "");
    EXPECT_TRUE(ui.records.isEmpty());
}

// Setting the input's text looks up SIGLA in CITTA and shows the matching NOME at once. The decode
// line pushes the next row down: CITTA is at 5, its decode at 35, and CODICE at 65.
TEST_F(NuovoFormTest, DecodeFollowsTheTypedValue)
{
    const RichiestaDEZ r(richiesta(
        "<CampiVis><X><Nome>CITTA</Nome><Decodifica><Etichetta>Nome citta</Etichetta>"
        "<TabellaCol>CITTA</TabellaCol><CampoCol>SIGLA</CampoCol><CampoDec>NOME</CampoDec>"
        "</Decodifica></X></CampiVis>"));
    auto d = dialogo(r, TCSDNuovoForm::Modo::Edita);
    auto *decodifica = d->findChild<QLineEdit *>("DIBCITTA");
    ASSERT_NE(decodifica, nullptr);
    EXPECT_TRUE(decodifica->isReadOnly());
    EXPECT_EQ(d->findChild<QLabel *>("CCITTA")->text(), "Nome citta");
    EXPECT_EQ(d->findChild<QWidget *>("BCODICE")->geometry().top(), 65);
    d->SetTestoInput("CITTA", "MI");
    EXPECT_EQ(decodifica->text(), "Milano");
    // The SQL literal 'l''A' stores l'A, so this value matches only if the apostrophe survives the
    // lookup.
    d->SetTestoInput("CITTA", "l'A");
    EXPECT_EQ(decodifica->text(), "L'Aquila");
    d->SetTestoInput("CITTA", "XX");
    EXPECT_EQ(decodifica->text(), "");
    // The box is already empty after XX, so it is filled again first; otherwise clearing the input
    // would prove nothing.
    d->SetTestoInput("CITTA", "MI");
    d->SetTestoInput("CITTA", "");
    EXPECT_EQ(decodifica->text(), "");
}

} // namespace
} // namespace korvaf::test

namespace korvaf::test {
namespace {

// The column is added before the form is built, because the rows come from the table's catalogue
// when the request names none.
TEST_F(NuovoFormTest, ALongFieldNameWidensTheCaptionsAndMovesTheInputs)
{
    runStatements(db, {"ALTER TABLE CLIENTI ADD CODICEPAGAMENTO_CLIENTE_ESTERO VARCHAR(10)"});
    const RichiestaDEZ r(richiesta(""));
    auto d = dialogo(r, TCSDNuovoForm::Modo::Nuovo);
    auto *lungo = d->findChild<QPushButton *>("BCODICEPAGAMENTO_CLIENTE_ESTERO");
    ASSERT_NE(lungo, nullptr);
    EXPECT_GE(lungo->width(), lungo->sizeHint().width());
    // Every row alike: captions of one width, inputs just after them.
    for (const char *campo : {"CODICE", "NOTE", "CODICEPAGAMENTO_CLIENTE_ESTERO"}) {
        auto *b = d->findChild<QPushButton *>(QStringLiteral("B") + campo);
        EXPECT_EQ(b->width(), lungo->width()) << campo;
        // QRect::right() is x + width - 1, so the first free pixel after the caption is right() +
        // 1.
        EXPECT_EQ(d->Input(campo)->x(), b->geometry().right() + 1) << campo;
    }
}

} // namespace
} // namespace korvaf::test
