// The query window's tables: "&Aggiungi tabella" driven through its
// dialogs on the archive of orders, with customers and suppliers beside
// them, and the visible fields.

#include "QueryFormFixture.h"

#include "grid/TCSDGrid.h"
#include "grid/TRadioGroup.h"
#include "platform/dataset/Field.h"
#include "query/QueryRows.h"
#include "query/window/dialogs/TIBAggForm.h"
#include "query/window/dialogs/TIBCamVisForm.h"
#include "query/window/dialogs/TListTabForm.h"
#include "query/window/dialogs/TabelleUnite.h"

#include "RigaQueryStampa.h"
#include "support/SqlStatements.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace korvaf::test {

namespace {

// Names near the length limit: the table has 27 characters and the field 31, so the field written
// with its table letter, as in "A." plus the name, takes 33.
const QString kFornitori = QStringLiteral("ANAGRAFICA_FORNITORI_ESTERI");
const QString kCampoLungo = QStringLiteral("DESCRIZIONE_ESTESA_DEL_FORNITOR");

// Adds three tables and a view to the archive beside ORDINI, plus two helpers: unisci() joins a
// table through the real dialogs, and colonna() reads the answer back as comparable text.
class QueryFormTabelleTest : public QueryFormTest
{
protected:
    // The tables are created before the base set-up runs. ModoJoin inherits this function, so its
    // cases find the same tables.
    void SetUp() override
    {
        // A static flag, because the archive's tables outlive the single test: a second CREATE
        // TABLE with the same name would fail. A test may therefore count on this data but must
        // not change it, or the tests that follow see the change.
        static bool pronte = false;
        if (!pronte) {
            TIBTransaction *t = Archivio().DefaultTransaction();
            // Ends a transaction left open on the archive, so the statements below do not start in
            // the middle of it.
            if (t->InTransaction())
                t->Commit();
            // The rows are chosen to tell the joins apart. ROSSI and BIANCHI have orders, NERI has
            // none, and order 4 finds no customer. The suppliers' table holds ROSSI alone, so a
            // link that passes through it loses BIANCHI. V_CLIENTI is there to be left out of the
            // table list.
            runStatements(Archivio(), {
                "CREATE TABLE CLIENTI (CODICE VARCHAR(30) NOT NULL PRIMARY KEY, RAGIONESOCIALE VARCHAR(60), "
                "CITTA VARCHAR(30))",
                "INSERT INTO CLIENTI VALUES ('ROSSI', 'Rossi Mario Srl', 'Roma')",
                "INSERT INTO CLIENTI VALUES ('BIANCHI', 'Bianchi & Figli', 'Milano')",
                "INSERT INTO CLIENTI VALUES ('NERI', 'Neri Spa', 'Roma')",
                "CREATE VIEW V_CLIENTI AS SELECT CODICE FROM CLIENTI",
                QStringLiteral("CREATE TABLE %1 (%2 VARCHAR(30), NAZIONE VARCHAR(20))").arg(kFornitori, kCampoLungo),
                QStringLiteral("INSERT INTO %1 VALUES ('ROSSI', 'Italia')").arg(kFornitori),
            });
            // Set after the statements, so if they throw, the next test tries again instead of
            // running without tables.
            pronte = true;
        }
        QueryFormTest::SetUp();
    }

    // "NUMERO|value" of each answer row, by order number.
    QStringList colonna(const QString &Campo)
    {
        // An answer that is missing or closed gives an empty list, while an unknown field gives
        // one marker row that names it, so a failed comparison shows which of the two happened. A
        // row without an order number keeps an empty left side, as in "|Roma".
        QStringList righe;
        TDataSet *ds = finestra().DatasetMostrato();
        if (!ds || !ds->Active())
            return righe;
        TField *campo = ds->FindField(Campo);
        TField *numero = ds->FindField(QStringLiteral("NUMERO"));
        if (!campo)
            return {QStringLiteral("<nessun campo %1>").arg(Campo)};
        // Walks the dataset that the window is showing, which leaves its cursor at the end.
        for (ds->First(); !ds->Eof(); ds->Next())
            righe << (numero ? numero->AsString() : QString()) + QLatin1Char('|') + campo->AsString().trimmed();
        // Makes the result independent of the order in which the database returns the rows. The
        // comparison is textual: digits sort before the bar, so "3|Roma" comes before "|Roma".
        righe.sort();
        return righe;
    }

    // The join of a table through the dialog's controls: chosen from the
    // list, linked by the pairs, the fields marked one by one (F3), the
    // mode chosen, and "&Riporta".
    void unisci(const QString &Tabella, const QList<QPair<QString, QString>> &Collegamenti,
                const QStringList &Campi, int Modo = 0)
    {
        // The handlers are queued in the order in which the dialogs open. This one runs first, and
        // its click on ButtonNomeTabella opens the table list, which takes the second handler
        // while this one is still running. The parameters are captured by value, so the handlers
        // do not depend on the caller's temporaries.
        m_ui.modalHandlers.enqueue([=, this](QWidget &w) {
            auto &form = dynamic_cast<TIBAggForm &>(w);
            form.ButtonNomeTabella->click();
            // Each pair becomes one link: the field of the query on the left, the field of the new
            // table on the right. The left name may carry a table letter when it belongs to a
            // table joined earlier.
            for (const auto &[uno, due] : Collegamenti) {
                form.EditNomeCampiTabPrincipale->setCurrentText(uno);
                form.EditNomeCampiTabCollegata->setCurrentText(due);
                form.ButtonAggiungiAllaTab->click();
            }
            for (const QString &campo : Campi) {
                // Locate moves the current record of TabQuTmp2, and F3 on the grid then marks that
                // record. A wrong name fails here instead of silently marking another field.
                EXPECT_TRUE(form.Regole().TabQuTmp2.Locate(QStringLiteral("NomeCampo"), campo, {}));
                QTest::keyRelease(form.DBGrid2, Qt::Key_F3);
            }
            // Modo is the index of the radio button. The cases of ModoJoin show the effect of
            // each: 0 keeps every order, 1 keeps every customer, 2 keeps every order and applies
            // the conditions to the customers before joining.
            form.RadioGroupJoin->SetItemIndex(Modo);
            form.ButtonRiporta->click();
            return form.Risultato;
        });
        m_ui.modalHandlers.enqueue([=](QWidget &w) {
            auto &elenco = dynamic_cast<TListTabForm &>(w);
            const QList<QListWidgetItem *> voci = elenco.ListBox1->findItems(Tabella, Qt::MatchExactly);
            // An EXPECT does not stop the handler, so the emptiness check below is still needed
            // before first() is called.
            EXPECT_EQ(voci.size(), 1) << Tabella.toStdString();
            if (!voci.isEmpty())
                voci.first()->setSelected(true);
            elenco.ButtonApri->click();
            return elenco.Risultato;
        });
        // The click returns after the dialogs have closed, so an empty queue afterwards shows that
        // both of them really opened.
        controllo<QPushButton>("ButtonAggiungiT").click();
        EXPECT_TRUE(m_ui.modalHandlers.isEmpty());
    }
};

// Follows one join from the dialog to the rows of the query and then to the answer. It drives the
// dialogs by hand instead of through unisci(), because it checks their state between the steps.
TEST_F(QueryFormTabelleTest, CustomersJoinedByCustomerShowTheirNames)
{
    // With everything deselected and NUMERO chosen again, the answer holds the order number and
    // whatever the join adds.
    finestra().ButtonDeselezionaTuttoClick();
    vaiA(QStringLiteral("NUMERO"));
    finestra().SelezionaRigaInt();
    // A QPointer becomes null when its object is destroyed, so it can tell after the click whether
    // the dialog was freed, where a plain pointer would dangle.
    QPointer<TIBAggForm> dialogo;
    m_ui.modalHandlers.enqueue([&](QWidget &w) {
        auto &form = dynamic_cast<TIBAggForm &>(w);
        dialogo = &form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Aggiungi tabella - Ditta: DEMO"));
        EXPECT_TRUE(finestra().inElaborazione());
        // Compact: the table choice and "Ch&iudi" only.
        EXPECT_FALSE(form.Espansa());
        EXPECT_EQ(form.height(), 120);
        EXPECT_FALSE(form.DBGrid2->isVisibleTo(&form));
        EXPECT_EQ(form.EditNomeCampiTabPrincipale->count(), 9) << "the fields of ORDINI";
        // The table list opens and closes inside this click, through the second handler below.
        // When it returns, the table is already chosen and the dialog has expanded.
        form.ButtonNomeTabella->click();
        EXPECT_TRUE(form.Espansa());
        EXPECT_EQ(form.height(), 535);
        EXPECT_EQ(form.y(), 157);
        EXPECT_EQ(form.EditNomeTabella->text(), QStringLiteral("CLIENTI"));
        EXPECT_EQ(form.EditNomeCampiTabCollegata->count(), 3);
        EXPECT_EQ(form.RadioGroupJoin->ItemIndex(), 0);
        form.EditNomeCampiTabPrincipale->setCurrentText(QStringLiteral("CLIENTE"));
        form.EditNomeCampiTabCollegata->setCurrentText(QStringLiteral("CODICE"));
        form.ButtonAggiungiAllaTab->click();
        form.ButtonAggiungiAllaTab->click();
        EXPECT_EQ(form.Regole().TabQuTmp1.RecordCount(), 1) << "a link added twice is one link";
        // No field marked: refused, the dialog stays.
        form.ButtonRiporta->click();
        // value(0) gives an empty string when no message was recorded, so a missing refusal fails
        // the comparison instead of reading past the end of the list.
        EXPECT_EQ(m_ui.messages().value(0), QStringLiteral("Si prega di scegliere almeno un campo da visualizzare!!"));
        EXPECT_EQ(form.Risultato, 2);
        EXPECT_TRUE(form.Regole().TabQuTmp2.Locate(QStringLiteral("NomeCampo"), QStringLiteral("RAGIONESOCIALE"), {}));
        // A double click marks the current record just as F3 does. The index is right because
        // Locate has already moved the grid's current row.
        emit form.DBGrid2->doubleClicked(form.DBGrid2->currentIndex());
        form.ButtonRiporta->click();
        return form.Risultato;
    });
    m_ui.modalHandlers.enqueue([&](QWidget &w) {
        auto &elenco = dynamic_cast<TListTabForm &>(w);
        QStringList voci;
        for (int i = 0; i < elenco.ListBox1->count(); ++i)
            voci << elenco.ListBox1->item(i)->text();
        // The archive's own tables, sorted; no view, no system table.
        EXPECT_EQ(voci, (QStringList{kFornitori, QStringLiteral("CLIENTI"), QStringLiteral("ORDINI")}));
        // The exact match matters: it picks the table itself, not a longer name that contains it.
        elenco.ListBox1->findItems(QStringLiteral("CLIENTI"), Qt::MatchExactly).first()->setSelected(true);
        elenco.ButtonApri->click();
        return elenco.Risultato;
    });
    controllo<QPushButton>("ButtonAggiungiT").click();
    EXPECT_TRUE(dialogo.isNull()) << "the dialog is freed after use";
    EXPECT_FALSE(finestra().inElaborazione());
    const QList<RigaQuery> righe = LeggiRigheQuery(finestra().tabIntTmp());
    // The nine fields of ORDINI plus the three rows of the join: table, link and field. It is an
    // ASSERT because the rows are read by index below.
    ASSERT_EQ(righe.size(), 12);
    // The table row carries the name and the letter given to it, "CLIENTI = A", and the rows that
    // follow use that letter as their prefix. The link row has the joined field as its name and
    // the query's field as its condition, which reads as A.CODICE = CLIENTE.
    EXPECT_EQ(righe[9], (RigaQuery{10, QStringLiteral("CLIENTI = A"), tiporiga::TabellaSinistra, {}}));
    EXPECT_EQ(righe[10], (RigaQuery{11, QStringLiteral("A.CODICE"), tiporiga::Collegamento, QStringLiteral("CLIENTE")}));
    EXPECT_EQ(righe[11], (RigaQuery{12, QStringLiteral("A.RAGIONESOCIALE"), tiporiga::CampoMostrato, {}}));

    finestra().ButtonEseguiInterrogazioneClick();
    ASSERT_TRUE(finestra().FacciaRisposta()) << m_ui.messages().join(QLatin1Char('\n')).toStdString();
    // The link field A.CODICE does not appear in the answer, and the shown field loses its table
    // letter there.
    EXPECT_EQ(campiMostrati(), (QStringList{QStringLiteral("NUMERO"), QStringLiteral("RAGIONESOCIALE")}));
    // Orders 1 and 3 belong to ROSSI and order 2 to BIANCHI. Order 4 has no matching customer but
    // still comes, with an empty name, because mode 0 keeps every order.
    EXPECT_EQ(colonna(QStringLiteral("RAGIONESOCIALE")),
              (QStringList{QStringLiteral("1|Rossi Mario Srl"), QStringLiteral("2|Bianchi & Figli"),
                           QStringLiteral("3|Rossi Mario Srl"), QStringLiteral("4|")}));
}

// Each join mode run on the archive: the rows the answer holds.
struct CasoModo
{
    const char *name;
    // Index of the button in RadioGroupJoin, handed to unisci() as it is.
    int modo;
    QString condizioneCitta; // on A.CITTA after the join
    QStringList attese;      // "NUMERO|CITTA"
};

// Inherits the whole fixture, so each case starts from a fresh set-up but uses the tables already
// created.
class ModoJoin : public QueryFormTabelleTest, public ::testing::WithParamInterface<CasoModo>
{
};

TEST_P(ModoJoin, RunsWithTheRowsOfItsKind)
{
    const CasoModo &c = GetParam();
    finestra().ButtonDeselezionaTuttoClick();
    vaiA(QStringLiteral("NUMERO"));
    finestra().SelezionaRigaInt();
    unisci(QStringLiteral("CLIENTI"), {{QStringLiteral("CLIENTE"), QStringLiteral("CODICE")}}, {QStringLiteral("CITTA")},
           c.modo);
    // The condition can be written only after unisci(), since the A.CITTA row does not exist
    // before the join. It goes into the query's row directly, between Edit and Post, on the record
    // where vaiA() stopped.
    if (!c.condizioneCitta.isEmpty()) {
        vaiA(QStringLiteral("A.CITTA"));
        TMemoryData &righe = finestra().tabIntTmp();
        righe.Edit();
        righe.FieldByName(QStringLiteral("Condizione"))->SetAsString(c.condizioneCitta);
        righe.Post();
    }
    finestra().ButtonEseguiInterrogazioneClick();
    ASSERT_TRUE(finestra().FacciaRisposta()) << m_ui.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(colonna(QStringLiteral("CITTA")), c.attese);
}

// The last two cases use the same condition, "Roma", and differ in when it acts. Applied before
// the join, it removes the customer from Milano, but order 2 stays with an empty city: "2|".
// Applied afterwards, it filters the joined rows, so orders 2 and 4 disappear. In the Right case
// order 4 is missing because it has no customer, and NERI gives "|Roma" with no order number.
INSTANTIATE_TEST_SUITE_P(
    Casi, ModoJoin,
    ::testing::Values(
        CasoModo{"Left", 0, {},
                 {QStringLiteral("1|Roma"), QStringLiteral("2|Milano"), QStringLiteral("3|Roma"), QStringLiteral("4|")}},
        // Customers without an order come too.
        CasoModo{"Right", 1, {},
                 {QStringLiteral("1|Roma"), QStringLiteral("2|Milano"), QStringLiteral("3|Roma"), QStringLiteral("|Roma")}},
        // The condition filters the customers, not the orders.
        CasoModo{"LeftConditionsFirst", 2, QStringLiteral("Roma"),
                 {QStringLiteral("1|Roma"), QStringLiteral("2|"), QStringLiteral("3|Roma"), QStringLiteral("4|")}},
        CasoModo{"LeftConditionAfter", 0, QStringLiteral("Roma"), {QStringLiteral("1|Roma"), QStringLiteral("3|Roma")}}),
    [](const ::testing::TestParamInfo<CasoModo> &info) { return std::string(info.param.name); });

// A second table linked to a field of the first one, by names of 33
// characters: the ON clause holds them whole.
TEST_F(QueryFormTabelleTest, ASecondJoinByLongNamesRuns)
{
    // The second join is not linked to ORDINI but to the suppliers, so the order of the two calls
    // to unisci() counts: the letter A must already belong to the suppliers when the second one
    // names it.
    finestra().ButtonDeselezionaTuttoClick();
    vaiA(QStringLiteral("NUMERO"));
    finestra().SelezionaRigaInt();
    unisci(kFornitori, {{QStringLiteral("CLIENTE"), kCampoLungo}}, {kCampoLungo});
    unisci(QStringLiteral("CLIENTI"), {{QStringLiteral("A.") + kCampoLungo, QStringLiteral("CODICE")}},
           {QStringLiteral("RAGIONESOCIALE")});
    // The second table receives the next letter, B. Its link row keeps the full name of the field
    // in A as the condition, with no character cut off.
    EXPECT_EQ(mostra(QStringLiteral("B.CODICE")), tiporiga::Collegamento);
    EXPECT_EQ(condizione(QStringLiteral("B.CODICE")), QStringLiteral("A.") + kCampoLungo);
    finestra().ButtonEseguiInterrogazioneClick();
    ASSERT_TRUE(finestra().FacciaRisposta()) << m_ui.messages().join(QLatin1Char('\n')).toStdString();
    // BIANCHI exists among the customers, yet order 2 has no name: the suppliers' table has no
    // such row, so the field of A is null and nothing in B can match it. ROSSI passes through both
    // links, for orders 1 and 3.
    EXPECT_EQ(colonna(QStringLiteral("RAGIONESOCIALE")),
              (QStringList{QStringLiteral("1|Rossi Mario Srl"), QStringLiteral("2|"), QStringLiteral("3|Rossi Mario Srl"),
                           QStringLiteral("4|")}));
}

TEST_F(QueryFormTabelleTest, ALockedQueryOpensNoDialog)
{
    blocca();
    ASSERT_TRUE(finestra().queryBloccata());
    // Drops what was recorded up to here, so the checks below see just the effects of the click.
    m_ui.records.clear();
    controllo<QPushButton>("ButtonAggiungiT").click();
    EXPECT_EQ(m_ui.messages(), QStringList{QStringLiteral("Attenzione: operazione non possibile, la Query è bloccata!")});
    // Looks through the recorded kinds for a modal window: the refusal must come before the dialog
    // is shown, not inside it.
    for (const auto &record : m_ui.records)
        EXPECT_NE(record.kind, QStringLiteral("modal"));
    EXPECT_EQ(finestra().tabIntTmp().RecordCount(), 10); // the nine fields and the lock
}

// Three refusals in a single opening of the dialog, read by position because the messages
// accumulate: a table already joined, one that does not exist, and no table at all.
TEST_F(QueryFormTabelleTest, ATableJoinedLeftAlreadyIsRefused)
{
    unisci(QStringLiteral("CLIENTI"), {{QStringLiteral("CLIENTE"), QStringLiteral("CODICE")}}, {QStringLiteral("CITTA")});
    m_ui.modalHandlers.enqueue([&](QWidget &w) {
        auto &form = dynamic_cast<TIBAggForm &>(w);
        // Writing the name into the box starts the same check as choosing it from the list, so no
        // handler for the list is needed. A refused name is wiped and the dialog stays compact,
        // ready for another one.
        form.EditNomeTabella->setText(QStringLiteral("CLIENTI"));
        EXPECT_EQ(m_ui.messages().value(0), QStringLiteral("Tabella gia presente nella Query!"));
        EXPECT_TRUE(form.EditNomeTabella->text().isEmpty());
        EXPECT_FALSE(form.Espansa());
        // A table that is not in the archive is told in Italian.
        form.EditNomeTabella->setText(QStringLiteral("NONESISTE"));
        EXPECT_EQ(m_ui.messages().value(1), QStringLiteral("Attenzione: la tabella NONESISTE non esiste nell'archivio."));
        EXPECT_TRUE(form.EditNomeTabella->text().isEmpty());
        form.ButtonRiporta->click();
        EXPECT_EQ(m_ui.messages().value(2), QStringLiteral("Si prega di scegliere una tabella da collegare!!"));
        form.ButtonChiudi->click();
        return form.Risultato;
    });
    controllo<QPushButton>("ButtonAggiungiT").click();
    // Nine fields and the three rows of the first join: the refused attempts have added nothing.
    EXPECT_EQ(finestra().tabIntTmp().RecordCount(), 12);
}

TEST_F(QueryFormTabelleTest, AnnullaGoesBackToCompactAndChiudiAppendsNothing)
{
    m_ui.modalHandlers.enqueue([&](QWidget &w) {
        auto &form = dynamic_cast<TIBAggForm &>(w);
        // The text alone expands the dialog, without going through the table list.
        form.EditNomeTabella->setText(QStringLiteral("CLIENTI"));
        EXPECT_TRUE(form.Espansa());
        form.EditNomeCampiTabPrincipale->setCurrentText(QStringLiteral("CLIENTE"));
        form.EditNomeCampiTabCollegata->setCurrentText(QStringLiteral("CODICE"));
        form.ButtonAggiungiAllaTab->click();
        form.ButtonSelezionaTutto->click();
        // All three fields of CLIENTI are marked, including CODICE, which is already used by the
        // link.
        EXPECT_EQ(form.Regole().CampiMarcati().size(), 3);
        form.ButtonDeselezionaTutto->click();
        EXPECT_TRUE(form.Regole().CampiMarcati().isEmpty());
        // Drops the chosen table along with its fields but leaves the dialog open, so a different
        // table could be chosen next.
        form.ButtonAnnulla->click();
        EXPECT_FALSE(form.Espansa());
        EXPECT_EQ(form.height(), 120);
        EXPECT_TRUE(form.EditNomeTabella->text().isEmpty());
        EXPECT_EQ(form.EditNomeCampiTabCollegata->count(), 0);
        form.ButtonChiudi->click();
        return form.Risultato;
    });
    controllo<QPushButton>("ButtonAggiungiT").click();
    // The link added before "Annulla" was held by the dialog alone: the query still has its nine
    // original rows.
    EXPECT_EQ(finestra().tabIntTmp().RecordCount(), 9);
    EXPECT_TRUE(m_ui.messages().isEmpty());
}

// Needs three handlers in this order: the dialog, then one for each of the two times it opens the
// table list. Both openings end without a table, by different ways.
TEST_F(QueryFormTabelleTest, ATableListClosedWithoutAChoiceTakesNoTable)
{
    m_ui.modalHandlers.enqueue([&](QWidget &w) {
        auto &form = dynamic_cast<TIBAggForm &>(w);
        form.ButtonNomeTabella->click(); // "Apri" with nothing selected
        EXPECT_TRUE(form.EditNomeTabella->text().isEmpty());
        form.ButtonNomeTabella->click(); // "Annulla" on a selected table
        EXPECT_TRUE(form.EditNomeTabella->text().isEmpty());
        EXPECT_FALSE(form.Espansa());
        form.ButtonChiudi->click();
        return form.Risultato;
    });
    m_ui.modalHandlers.enqueue([](QWidget &w) {
        auto &elenco = dynamic_cast<TListTabForm &>(w);
        elenco.ButtonApri->click();
        // "Apri" with nothing selected closes with the same kind of result as any other exit from
        // the list, so the caller has to look at the chosen name too.
        EXPECT_EQ(elenco.Risultato, 1);
        return elenco.Risultato;
    });
    m_ui.modalHandlers.enqueue([](QWidget &w) {
        auto &elenco = dynamic_cast<TListTabForm &>(w);
        // Selects a table before cancelling, to prove that the selection alone is not taken as a
        // choice.
        elenco.ListBox1->item(0)->setSelected(true);
        elenco.ButtonAnnulla->click();
        return elenco.Risultato;
    });
    controllo<QPushButton>("ButtonAggiungiT").click();
    EXPECT_TRUE(m_ui.modalHandlers.isEmpty());
    EXPECT_EQ(finestra().tabIntTmp().RecordCount(), 9);
}

TEST_F(QueryFormTabelleTest, ATwentySeventhTableIsRefusedBeforeTheChoice)
{
    // One row for each letter from A to Z, 26 in all, so no letter is left for another table.
    for (char16_t l = u'A'; l <= u'Z'; ++l)
        aggiungiRiga(tiporiga::TabellaSinistra, QStringLiteral("T = ") + QChar(l));
    m_ui.modalHandlers.enqueue([&](QWidget &w) {
        auto &form = dynamic_cast<TIBAggForm &>(w);
        // No handler for the table list is queued, because the refusal must come before it opens.
        // The single message below confirms this.
        form.ButtonNomeTabella->click();
        form.ButtonChiudi->click();
        return form.Risultato;
    });
    controllo<QPushButton>("ButtonAggiungiT").click();
    EXPECT_EQ(m_ui.messages(), QStringList{tabelleunite::kTroppeTabelle});
    EXPECT_TRUE(m_ui.modalHandlers.isEmpty());
}

// The visible fields on a query with customers joined: ORDINI and the
// customers picked, a field of each added, the rows rebuilt, the query
// still runs.
TEST_F(QueryFormTabelleTest, VisibleFieldsRebuildTheRows)
{
    // The query now has twelve rows: nine fields of ORDINI, the table row, its link and A.CITTA.
    unisci(QStringLiteral("CLIENTI"), {{QStringLiteral("CLIENTE"), QStringLiteral("CODICE")}}, {QStringLiteral("CITTA")});
    // NOTE is hidden without a condition: present, and removable.
    vaiA(QStringLiteral("NOTE"));
    // SelezionaRigaInt switches the current row over: after everything has been deselected it
    // turns a field on, while here it turns NOTE off.
    finestra().SelezionaRigaInt();
    QPointer<TIBCamVisForm> dialogo;
    m_ui.modalHandlers.enqueue([&](QWidget &w) {
        auto &form = dynamic_cast<TIBCamVisForm &>(w);
        dialogo = &form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Elaborazione Campi Visibili - Ditta: DEMO"));
        EXPECT_EQ(form.size(), QSize(250, 300));
        EXPECT_TRUE(finestra().inElaborazione());
        // One row for ORDINI and one for the joined table. At least one must be picked before the
        // fields can be shown.
        EXPECT_EQ(form.Regole().TabCVTmp1.RecordCount(), 2);
        form.ButtonMostraCampi->click();
        EXPECT_EQ(m_ui.messages().value(0), QStringLiteral("Selezionare almeno una tabella per proseguire"));
        EXPECT_FALSE(form.ConCampi());
        // The first record is current when the dialog opens, so the double click picks ORDINI. The
        // joined table is picked with F3, which covers both ways of marking.
        form.DBGrid1DblClick(); // ORDINI
        form.Regole().TabCVTmp1.Last();
        QTest::keyRelease(form.DBGrid1, Qt::Key_F3); // CLIENTI = A
        form.ButtonMostraCampi->click();
        EXPECT_TRUE(form.ConCampi());
        EXPECT_EQ(form.size(), QSize(640, 480));
        EXPECT_FALSE(form.DBGrid1->isEnabled());
        EXPECT_TRUE(form.ButtonMostraCampi->isHidden());
        // Nine fields of ORDINI and three of CLIENTI, plus one further row for each of the two
        // tables, which makes 14.
        EXPECT_EQ(form.Regole().TabCVTmp2.RecordCount(), 9 + 1 + 3 + 1);
        // The double click reverses the state of a field. NOTE was in the query and leaves it,
        // while A.RAGIONESOCIALE was not and enters.
        for (const char *nome : {"NOTE", "A.RAGIONESOCIALE"}) {
            EXPECT_TRUE(form.Regole().TabCVTmp2.Locate(QStringLiteral("NomeCampo"), QString::fromLatin1(nome), {}));
            emit form.DBGrid2->doubleClicked(form.DBGrid2->currentIndex());
        }
        form.ButtonAggiorna->click();
        return form.Risultato;
    });
    finestra().MostraCampiVisibili();
    EXPECT_TRUE(dialogo.isNull());
    EXPECT_FALSE(finestra().inElaborazione());
    const QList<RigaQuery> righe = LeggiRigheQuery(finestra().tabIntTmp());
    QStringList nomi;
    for (const RigaQuery &r : righe)
        nomi << r.Nome + QLatin1Char('/') + QString::number(r.Mostra);
    // The number after the slash is the row's Mostra value: 9 for the table, 8 for the link, 1 for
    // a shown field and 0 for one that is present but not shown. The new field lands between
    // A.CODICE and A.CITTA, following the order of the table's columns instead of being appended
    // at the end.
    EXPECT_EQ(nomi, (QStringList{QStringLiteral("NUMERO/1"), QStringLiteral("CLIENTE/1"), QStringLiteral("DATA/1"),
                                 QStringLiteral("MOMENTO/1"), QStringLiteral("TOTALE/1"), QStringLiteral("QTA/1"),
                                 QStringLiteral("PREZZO/1"), QStringLiteral("FOTO/1"), QStringLiteral("CLIENTI = A/9"),
                                 QStringLiteral("A.CODICE/8"), QStringLiteral("A.RAGIONESOCIALE/0"),
                                 QStringLiteral("A.CITTA/1")}));
    // One field out and one in leaves twelve rows, numbered again without gaps.
    EXPECT_EQ(righe.last().Numero, 12);
    finestra().ButtonEseguiInterrogazioneClick();
    ASSERT_TRUE(finestra().FacciaRisposta()) << m_ui.messages().join(QLatin1Char('\n')).toStdString();
    // The rebuilt link still works as a left join: all four orders come back, order 4 included,
    // with its empty city.
    EXPECT_EQ(colonna(QStringLiteral("CITTA")).size(), 4);
}

// A joined table the archive no longer has is told in Italian; the
// dialog stays on the table list.
TEST_F(QueryFormTabelleTest, VisibleFieldsOfAMissingTableAreRefused)
{
    // The rows are written straight into the query, since the dialog would refuse a table that the
    // archive does not have.
    aggiungiRiga(tiporiga::TabellaSinistra, QStringLiteral("SPARITA = A"));
    aggiungiRiga(tiporiga::Collegamento, QStringLiteral("A.CODICE"), QStringLiteral("CLIENTE"));
    const QList<RigaQuery> prima = LeggiRigheQuery(finestra().tabIntTmp());
    m_ui.modalHandlers.enqueue([&](QWidget &w) {
        auto &form = dynamic_cast<TIBCamVisForm &>(w);
        // Moves to the joined table, the last row, before marking it. ORDINI, the first one,
        // exists and would not be refused.
        form.Regole().TabCVTmp1.Last();
        form.DBGrid1DblClick();
        form.ButtonMostraCampi->click();
        EXPECT_EQ(m_ui.messages(), QStringList{QStringLiteral("Attenzione: la tabella SPARITA non esiste nell'archivio.")});
        EXPECT_FALSE(form.ConCampi());
        EXPECT_TRUE(form.DBGrid1->isEnabled());
        form.ButtonChiudi->click();
        return form.Risultato;
    });
    finestra().MostraCampiVisibili();
    // The whole list of rows is compared, so a change in number, order or condition would show as
    // well.
    EXPECT_EQ(LeggiRigheQuery(finestra().tabIntTmp()), prima);
}

TEST_F(QueryFormTabelleTest, VisibleFieldsClosedWithoutChangeKeepTheRows)
{
    const QList<RigaQuery> prima = LeggiRigheQuery(finestra().tabIntTmp());
    m_ui.modalHandlers.enqueue([&](QWidget &w) {
        auto &form = dynamic_cast<TIBCamVisForm &>(w);
        form.DBGrid1DblClick();
        form.ButtonMostraCampi->click();
        // Makes every field invisible in the dialog's own working rows. Since "Annulla" follows
        // instead of ButtonAggiorna, none of it may reach the query.
        form.ButtonTuttoInvis->click();
        form.ButtonAnnulla->click();
        return form.Risultato;
    });
    finestra().MostraCampiVisibili();
    EXPECT_EQ(LeggiRigheQuery(finestra().tabIntTmp()), prima);
}

} // namespace

} // namespace korvaf::test
