/*
 * Drives the query window while its query rows are being edited, and checks what lands in those
 * rows. The tests call the window's key and button handlers directly, then read the working table
 * back through condizione and mostra. Dialogs are answered by handlers queued in m_ui before the
 * key that opens them, because the modal run happens inside that call. The same m_ui records
 * messages and modal runs, so a test that locks the query first clears the records before checking
 * what the next action leaves.
 */
#include "QueryFormFixture.h"

#include "support/CaseName.h"
#include "platform/dataset/ApplicationException.h"
#include "platform/dataset/Field.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QTest>

#include "context/utilities/EditData.h"
#include "grid/TCSDGrid.h"
#include "query/QueryRows.h"
#include "query/TIBFQuerForm.h"
#include "query/window/dialogs/TEditCondForm.h"
#include "query/window/dialogs/TRangeForm.h"
#include "query/window/dialogs/TVuqDataForm.h"
#include "query/window/dialogs/TVuqIn1Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace korvaf::test {
namespace {

// A fresh window gives nine rows numbered from 1, shown (Mostra 1) and without a condition. The
// third value of RigaQuery is Mostra, the first the row number.
TEST_F(QueryFormTest, CreazioneRigheDalleColonneEDidascalia)
{
    TIBLQueryForm &f = finestra();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Query - Ditta: DEMO"));
    EXPECT_EQ(f.objectName(), QStringLiteral("IBLQueryForm"));
    const QList<RigaQuery> righe = LeggiRigheQuery(f.tabIntTmp());
    // The stop here matters: first() and last() must not be called on an empty list.
    ASSERT_EQ(righe.size(), 9);
    EXPECT_EQ(righe.first(), (RigaQuery{1, QStringLiteral("NUMERO"), 1, QString()}));
    EXPECT_EQ(righe.last(), (RigaQuery{9, QStringLiteral("FOTO"), 1, QString()}));
    EXPECT_EQ(f.nomeTabella(), QStringLiteral("ORDINI"));
    EXPECT_FALSE(f.tabXPrivato());
    EXPECT_FALSE(f.modalitaStorico());
    EXPECT_EQ(f.percorsi().RispTmp, m_lavoro->path() + QStringLiteral("/QUERY/RISPTMP"));
    EXPECT_EQ(f.percorsi().TestAtt, m_lavoro->path() + QStringLiteral("/STAMPE/TEXT/TESTATT"));
    // The query face, its buttons on, the answer's off.
    f.SettaggioControlli();
    EXPECT_FALSE(f.FacciaRisposta());
    EXPECT_TRUE(controllo<QPushButton>("ButtonEseguiInterrogazione").isEnabled());
    EXPECT_FALSE(controllo<QPushButton>("ButtonSomma").isEnabled());
    EXPECT_TRUE(controllo<TCSDGrid>("DBGrid2").isHidden());
    EXPECT_TRUE(controllo<QLabel>("LabelF3").isHidden());
}

// The flip is checked both ways on CLIENTE, 1 to 0 with F3 and back to 1 with the double click. A
// row of kind 5 keeps its 5, since there Mostra holds the kind of the row and not a yes or no.
TEST_F(QueryFormTest, F3ScambiaMostraSoloSuiCampiESeLibera)
{
    vaiA(QStringLiteral("CLIENTE"));
    finestra().DBGrid1KeyUp(Qt::Key_F3);
    EXPECT_EQ(mostra(QStringLiteral("CLIENTE")), 0);
    finestra().DBGrid1DblClick();
    EXPECT_EQ(mostra(QStringLiteral("CLIENTE")), 1);
    aggiungiRiga(tiporiga::CampoMostrato5, QStringLiteral("QTA5"));
    vaiA(QStringLiteral("QTA5"));
    finestra().DBGrid1KeyUp(Qt::Key_F3);
    EXPECT_EQ(mostra(QStringLiteral("QTA5")), 5);
    EXPECT_TRUE(m_ui.messages().isEmpty());
    blocca();
    ASSERT_TRUE(finestra().queryBloccata());
    // Locking runs the advanced menu as a modal, which leaves its own record; it is dropped so
    // that the checks below see what the keys do.
    m_ui.records.clear();
    vaiA(QStringLiteral("DATA"));
    finestra().DBGrid1KeyUp(Qt::Key_F3);
    finestra().DBGrid1DblClick();
    EXPECT_EQ(mostra(QStringLiteral("DATA")), 1);
    EXPECT_TRUE(m_ui.messages().isEmpty());
}

// The two buttons write Mostra on the whole set of field rows. On a locked query the button
// answers with a message, unlike F3, which stays silent there.
TEST_F(QueryFormTest, SelezionaEDeselezionaTuttoERifiutoSeBloccata)
{
    finestra().ButtonDeselezionaTuttoClick();
    for (const RigaQuery &riga : LeggiRigheQuery(finestra().tabIntTmp()))
        EXPECT_EQ(riga.Mostra, 0) << riga.Nome.toStdString();
    // After the sweep the table stands on the first row again, not on the last one written.
    EXPECT_EQ(finestra().tabIntTmp().FieldByName(QStringLiteral("Numero"))->AsInteger(), 1);
    finestra().ButtonSelezionaTuttoClick();
    for (const RigaQuery &riga : LeggiRigheQuery(finestra().tabIntTmp()))
        EXPECT_EQ(riga.Mostra, 1) << riga.Nome.toStdString();
    EXPECT_TRUE(m_ui.messages().isEmpty());
    blocca();
    ASSERT_TRUE(finestra().queryBloccata());
    m_ui.records.clear();
    finestra().ButtonDeselezionaTuttoClick();
    EXPECT_EQ(m_ui.messages(), QStringList{QStringLiteral("Attenzione: operazione non possibile, la Query è bloccata!")});
    EXPECT_EQ(mostra(QStringLiteral("NUMERO")), 1);
}

// The condition grows by one piece per key: "" becomes "(" with F4, "(QTA" with F5 and "(QTA)"
// with the second F4. The same key thus writes an opening bracket on empty text and a closing one
// once a bracket is open.
TEST_F(QueryFormTest, F4EF5ScrivonoLaCondizione)
{
    vaiA(QStringLiteral("QTA"));
    finestra().DBGrid1KeyUp(Qt::Key_F4);
    EXPECT_EQ(condizione(QStringLiteral("QTA")), QStringLiteral("("));
    controllo<TCSDGrid>("DBGrid1").Modello().setData(QModelIndex(), QVariant()); // nothing happens on no cell
    finestra().DBGrid1KeyUp(Qt::Key_F5);
    EXPECT_EQ(condizione(QStringLiteral("QTA")), QStringLiteral("(QTA"));
    finestra().DBGrid1KeyUp(Qt::Key_F4);
    EXPECT_EQ(condizione(QStringLiteral("QTA")), QStringLiteral("(QTA)"));
}

// Edits go through the grid's model, as typing in a cell does, so that the table's guards are met.
// The appended table row is the tenth, hence index 9 after the nine field rows 0 to 8; index 1 is
// CLIENTE.
TEST_F(QueryFormTest, CondizioneScrittaNellaGrigliaEGuardieDelleRighe)
{
    TIBLQueryForm &f = finestra();
    aggiungiRiga(tiporiga::TabellaSinistra, QStringLiteral("CLIENTI = A"));
    ModelloGriglia &modello = controllo<TCSDGrid>("DBGrid1").Modello();
    // The column is looked up by field name so that the test does not hang on its place; -1 stands
    // for not found and stops the test below.
    int colonnaCondizione = -1;
    for (int i = 0; i < modello.columnCount(); ++i)
        if (modello.NomeCampo(i) == QLatin1String("Condizione"))
            colonnaCondizione = i;
    ASSERT_GE(colonnaCondizione, 0);
    EXPECT_TRUE(modello.flags(modello.index(1, colonnaCondizione)) & Qt::ItemIsEditable);
    EXPECT_FALSE(modello.flags(modello.index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(modello.setData(modello.index(1, colonnaCondizione), QStringLiteral("ROSSI")));
    EXPECT_EQ(condizione(QStringLiteral("CLIENTE")), QStringLiteral("ROSSI"));
    // A table row refuses the edit without a word.
    EXPECT_FALSE(modello.setData(modello.index(9, colonnaCondizione), QStringLiteral("P")));
    // The refused "P" must not have reached the table either.
    EXPECT_EQ(condizione(QStringLiteral("CLIENTI = A")), QString());
    EXPECT_TRUE(m_ui.messages().isEmpty());
    // A new row by the user is refused too.
    EXPECT_THROW(f.tabIntTmp().Append(), EAbort);
    // Rows are coloured by their kind.
    EXPECT_EQ(modello.data(modello.index(9, colonnaCondizione), Qt::BackgroundRole).value<QBrush>().color(),
              QColor(Qt::red));
    EXPECT_EQ(modello.data(modello.index(0, colonnaCondizione), Qt::BackgroundRole).value<QBrush>().color(),
              QColor(Qt::white));
}

// F6 and F10 through their dialogs.
struct CasoDialogo
{
    const char *name;
    int tasto;
    const char *campo;
    // The lower bound for F6, or the single value for F10; an empty text leaves that bound out.
    const char *da;
    // The upper bound, read for F6 and left empty in the F10 cases.
    const char *a;
    const char *atteso; // nullptr: refused with a message, condition unchanged
};

// WithParamInterface adds the parameter to the existing fixture, so these cases share its window,
// helpers and m_ui.
class TastiDialogoCases : public QueryFormTest, public ::testing::WithParamInterface<CasoDialogo>
{
};

// One key press per case: the handler queued here fills in the dialog and accepts it, then the
// condition is read back. The casts to a reference throw if another kind of dialog opens, so the
// case also checks which dialog belongs to the key and the field. The handlers capture by
// reference, which holds because they run inside DBGrid1KeyUp, before the test returns.
TEST_P(TastiDialogoCases, CondizioneDalDialogo)
{
    const CasoDialogo &c = GetParam();
    const QString campo = QString::fromLatin1(c.campo);
    vaiA(campo);
    if (c.tasto == Qt::Key_F6) {
        m_ui.modalHandlers.enqueue([&](QWidget &w) {
            auto &form = dynamic_cast<TRangeForm &>(w);
            form.Risultato = 1;
            // The range dialog has separate edits for dates and for other values; Tipo tells which
            // pair is to be filled.
            if (form.Tipo == QLatin1String("Data")) {
                form.EditData1->setText(QString::fromUtf8(c.da));
                form.EditData2->setText(QString::fromUtf8(c.a));
            } else {
                form.Edit1->setText(QString::fromUtf8(c.da));
                form.Edit2->setText(QString::fromUtf8(c.a));
            }
            return 1;
        });
    } else if (QString::fromLatin1(c.campo).startsWith(QLatin1String("DATA"))
               || campo == QLatin1String("MOMENTO")) {
        // F10 on a date or timestamp field asks for one day in its own dialog; other fields use
        // the plain edit below.
        m_ui.modalHandlers.enqueue([&](QWidget &w) {
            auto &form = dynamic_cast<TVuqDataForm &>(w);
            form.EditData1->setText(QString::fromUtf8(c.da));
            form.Risultato = 1;
            return 1;
        });
    } else {
        m_ui.modalHandlers.enqueue([&](QWidget &w) {
            auto &form = dynamic_cast<TVuqIn1Form &>(w);
            form.Edit1->setText(QString::fromUtf8(c.da));
            form.Risultato = 1;
            return 1;
        });
    }
    finestra().DBGrid1KeyUp(c.tasto);
    // A refused entry leaves the condition empty and tells it once. The return is needed, as the
    // comparison below must not get a null text.
    if (!c.atteso) {
        EXPECT_EQ(condizione(campo), QString());
        EXPECT_EQ(m_ui.messages().size(), 1);
        return;
    }
    EXPECT_EQ(condizione(campo).toStdString(), c.atteso);
    EXPECT_TRUE(m_ui.messages().isEmpty());
}

// Dates are padded (1/1/2024 gives 01/01/2024) and decimal commas become points (99,5 gives 99.5).
// On the timestamp MOMENTO the end is the next day, excluded: up to 31/12/2024 becomes
// <'01/01/2025', which keeps the hours of the last day; F10 on one day becomes such a range too.
// The apostrophe of D'A turns into an acute accent, so it cannot end the quoted text. "uno", "1 OR
// 1=1" and 30/02/2024 are no number or no day and are refused.
INSTANTIATE_TEST_SUITE_P(
    Casi, TastiDialogoCases,
    ::testing::Values(
        CasoDialogo{"F6DataSoloFine", Qt::Key_F6, "DATA", "", "31/12/2020", "(DATA<='31/12/2020')"},
        CasoDialogo{"F6DataOra", Qt::Key_F6, "MOMENTO", "1/1/2024", "31/12/2024",
                    "(MOMENTO>='01/01/2024')AND(MOMENTO<'01/01/2025')"},
        CasoDialogo{"F6Numeric", Qt::Key_F6, "TOTALE", "10", "99,5", "(TOTALE>=10)AND(TOTALE<=99.5)"},
        CasoDialogo{"F6TestoConApostrofo", Qt::Key_F6, "CLIENTE", "D'A", "", "(CLIENTE>='D\u00B4A')"},
        CasoDialogo{"F6NumeroRifiutato", Qt::Key_F6, "QTA", "uno", "", nullptr},
        CasoDialogo{"F10Intero", Qt::Key_F10, "QTA", "2", "", "(QTA=2)"},
        CasoDialogo{"F10Float", Qt::Key_F10, "PREZZO", "2,25", "", "(PREZZO=2.25)"},
        CasoDialogo{"F10Testo", Qt::Key_F10, "CLIENTE", "ROSSI", "", "(CLIENTE='ROSSI')"},
        CasoDialogo{"F10Data", Qt::Key_F10, "DATA", "15/1/2024", "", "(DATA='15/01/2024')"},
        CasoDialogo{"F10DataOra", Qt::Key_F10, "MOMENTO", "15/01/2024", "",
                    "(MOMENTO>='15/01/2024')AND(MOMENTO<'16/01/2024')"},
        CasoDialogo{"F10NumeroRifiutato", Qt::Key_F10, "TOTALE", "1 OR 1=1", "", nullptr},
        CasoDialogo{"F10DataRifiutata", Qt::Key_F10, "DATA", "30/02/2024", "", nullptr}),
    test::caseName<CasoDialogo>);

// The line break typed in the editor becomes one blank, so the condition stays on a single line.
// The one record counted is the editor's own run, which means no message came with it.
TEST_F(QueryFormTest, F9UnBiancoPerACapoEBloccata)
{
    vaiA(QStringLiteral("QTA"));
    m_ui.modalHandlers.enqueue([](QWidget &w) {
        auto &form = dynamic_cast<TEditCondForm &>(w);
        form.Memo1->setPlainText(QStringLiteral("(QTA>1) AND\n(QTA<3)"));
        form.Risultato = 1;
        return 1;
    });
    finestra().DBGrid1KeyUp(Qt::Key_F9);
    EXPECT_EQ(condizione(QStringLiteral("QTA")), QStringLiteral("(QTA>1) AND (QTA<3)"));
    EXPECT_EQ(m_ui.records.size(), 1);
    blocca();
    ASSERT_TRUE(finestra().queryBloccata());
    m_ui.records.clear();
    vaiA(QStringLiteral("QTA"));
    finestra().DBGrid1KeyUp(Qt::Key_F9);
    EXPECT_TRUE(m_ui.records.isEmpty()); // no second editor
}

// 1020 characters still fit, but F5 would add the 7 of CLIENTE and reach 1027, over the limit of
// 1024. The addition is refused whole: the old text is neither cut nor partly extended.
TEST_F(QueryFormTest, CondizioneOltreIlLimiteDettaENonScritta)
{
    vaiA(QStringLiteral("CLIENTE"));
    const QString lunga(1020, QLatin1Char('x'));
    ModelloGriglia &modello = controllo<TCSDGrid>("DBGrid1").Modello();
    modello.setData(modello.index(1, 3), lunga);
    // Also proves that row 1, column 3 is the condition cell of CLIENTE, and that 1020 characters
    // are stored in full.
    ASSERT_EQ(condizione(QStringLiteral("CLIENTE")), lunga);
    finestra().DBGrid1KeyUp(Qt::Key_F5);
    EXPECT_EQ(condizione(QStringLiteral("CLIENTE")), lunga);
    ASSERT_EQ(m_ui.messages().size(), 1);
    EXPECT_TRUE(m_ui.messages().first().contains(QStringLiteral("1024")));
}

// The same action is tried on both faces: Precedente1 leaves the table open while the answer is
// shown and closes the window once the query face is back.
TEST_F(QueryFormTest, F11ChiudeF12Esegue)
{
    TIBLQueryForm &f = finestra();
    controllo<QAction>("Successiva1").trigger();
    EXPECT_TRUE(f.FacciaRisposta());
    // On the answer face both do nothing.
    controllo<QAction>("Precedente1").trigger();
    EXPECT_TRUE(f.tabIntTmp().Active());
    f.ButtonRitornaQueryClick();
    controllo<QAction>("Precedente1").trigger();
    EXPECT_FALSE(f.tabIntTmp().Active()); // closed: the window closed
    // The form object outlives its closing, since the fixture owns it, but its engine is gone:
    // code running after the close must expect a null here.
    EXPECT_EQ(f.Motore(), nullptr);
}

// The row's condition "0001" is read as the number of the linked query, which the message gives as
// 1. The failed run stays on the query face.
TEST_F(QueryFormTest, QueryCollegataRifiutata)
{
    aggiungiRiga(tiporiga::TabellaSinistra, QStringLiteral("XXXXXXXX.XXX"), QStringLiteral("0001"));
    finestra().ButtonEseguiInterrogazioneClick();
    // The archive has no linked query 1: told once, with the cause.
    ASSERT_EQ(m_ui.messages().size(), 1);
    EXPECT_TRUE(m_ui.messages().first().startsWith(QStringLiteral("Errore di esecuzione query collegate")));
    EXPECT_TRUE(m_ui.messages().first().contains(QStringLiteral("query collegata 1 non è nell'elenco")));
    EXPECT_FALSE(finestra().FacciaRisposta());
}

} // namespace
} // namespace korvaf::test

namespace korvaf::test {
namespace {

// Keys as a user presses them: each press acts once.
TEST_F(QueryFormTest, TastiPremutiAgisconoUnaVolta)
{
    // Real key events are sent here instead of handler calls, so shortcuts and key handlers both
    // get their chance. If two of them acted on one press, F3 would flip Mostra twice and leave it
    // at 1 instead of 0.
    TIBLQueryForm &f = finestra();
    TCSDGrid &griglia = controllo<TCSDGrid>("DBGrid1");
    f.show();
    // Qt delivers shortcuts to the active window and key events to the focused widget, so the
    // window is shown, activated and focused before the first key.
    QApplication::setActiveWindow(&f);
    griglia.setFocus();
    vaiA(QStringLiteral("CLIENTE"));
    QTest::keyClick(&griglia, Qt::Key_F3);
    EXPECT_EQ(mostra(QStringLiteral("CLIENTE")), 0);
    QTest::keyClick(&griglia, Qt::Key_F12);
    EXPECT_TRUE(f.FacciaRisposta()) << m_ui.messages().join('\n').toStdString();
    f.close();
}

} // namespace
} // namespace korvaf::test
