// The query window in history mode: the stored query comes back once, F12
// and F11 move along the chain, the labels follow, and close goes back.

#include "QueryFormFixture.h"

#include "grid/TCSDGrid.h"
#include "platform/dataset/Field.h"
#include "query/QueryRows.h"
#include "query/StoricoQuery.h"
#include "query/window/AvviaIBLQueryForm.h"

#include "support/CaseName.h"
#include "support/SqlStatements.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace korvaf::test {
namespace {

// The values are number, name, Mostra and condition: two shown fields, the second limited to
// ROSSI. That condition later decides which orders the chained query can see.
const QList<RigaQuery> kSalvata{{1, "NUMERO", 1, ""}, {2, "CLIENTE", 1, "ROSSI"}};

// Each test starts with one stored query under the key 0 and 1, and with no chain behind or after
// it.
class QueryStoricoTest : public QueryFormTest
{
protected:
    void SetUp() override
    {
        QueryFormTest::SetUp();
        StoricoQuery storico(Archivio());
        // Must come before the DELETE statements, which would fail on tables that do not exist
        // yet. Emptying them removes the queries and chain levels stored by earlier tests.
        storico.CreaTabelleMancanti();
        runStatements(Archivio(), {"DELETE FROM STOINT", "DELETE FROM STOASP"});
        storico.SalvaRighe(0, 1, kSalvata);
    }

    // Sets the same key under which SetUp() stored the rows. It has to be called before
    // FormActivate(), which is where the stored query is loaded.
    TIBLQueryForm &storica()
    {
        TIBLQueryForm &f = finestra();
        f.setStorico(0, 1);
        return f;
    }

    // Reads the rows of the level the window is on, so the result changes after F11 and F12.
    QList<RigaQuery> righe() { return LeggiRigheQuery(finestra().tabIntTmp()); }
};

TEST_F(QueryStoricoTest, TheStoredQueryComesBackOnlyAtTheFirstActivation)
{
    TIBLQueryForm &f = storica();
    f.FormActivate();
    // With a single stored query there is nothing before or after it, so both labels stay hidden.
    EXPECT_EQ(righe(), kSalvata);
    EXPECT_TRUE(controllo<QLabel>("LabelF11").isHidden());
    EXPECT_TRUE(controllo<QLabel>("LabelF12").isHidden());
    vaiA(QStringLiteral("CLIENTE"));
    f.tabIntTmp().Edit();
    f.tabIntTmp().FieldByName(QStringLiteral("Condizione"))->SetAsString(QStringLiteral("BIANCHI"));
    f.tabIntTmp().Post();
    // After a dialog the window is activated again: the change stays.
    f.FormActivate();
    // Had the second activation read the history again, the condition would be back to ROSSI.
    EXPECT_EQ(condizione(QStringLiteral("CLIENTE")), "BIANCHI");
    // Closing asks, and OK saves.
    m_ui.answers.enqueue(ui::Answer::Ok);
    // The answer is queued before the click, because the question is asked during it.
    f.ButtonChiudiClick();
    EXPECT_EQ(m_ui.messages(QStringLiteral("confirmation")), QStringList{"Aggiornare lo storico interrogazioni?"});
    // A new StoricoQuery reads the rows from the archive, so this checks what was saved and not
    // what the window holds. Index 1 is the CLIENTE row.
    EXPECT_EQ(StoricoQuery(Archivio()).LeggiRighe(0, 1)[1].Condizione, "BIANCHI");
}

TEST_F(QueryStoricoTest, F12AndF11MoveAlongTheChainWithTheirLabels)
{
    TIBLQueryForm &f = storica();
    // The window is shown and made active so that the grid can take the focus and receive the keys
    // below.
    f.show();
    QApplication::setActiveWindow(&f);
    f.FormActivate();
    // The new chained query, as the advanced menu makes it.
    ASSERT_TRUE(f.PassaAQuerySuccessiva()) << m_ui.messages().join('\n').toStdString();
    EXPECT_EQ(f.livelloQuery(), 1);
    EXPECT_FALSE(controllo<QLabel>("LabelF11").isHidden());
    EXPECT_TRUE(controllo<QLabel>("LabelF12").isHidden());
    // The new query begins with a row that points back to the previous level, followed by its own
    // fields.
    EXPECT_EQ(righe().first(), (RigaQuery{1, "QUERY PRECEDENTE", 4, "1"}));

    TCSDGrid &griglia = controllo<TCSDGrid>("DBGrid1");
    griglia.setFocus();
    // Going back shows level 0 with a new last row pointing forward, and the labels swap: there is
    // now a next query but no previous one.
    QTest::keyClick(&griglia, Qt::Key_F11);
    EXPECT_EQ(f.livelloQuery(), 0);
    EXPECT_TRUE(controllo<QLabel>("LabelF11").isHidden());
    EXPECT_FALSE(controllo<QLabel>("LabelF12").isHidden());
    EXPECT_EQ(righe().last().Nome, "QUERY SUCCESSIVA");

    // From level 0 the key moves to the chained query without running it, which is why the answer
    // must not be showing yet.
    QTest::keyClick(&griglia, Qt::Key_F12);
    EXPECT_EQ(f.livelloQuery(), 1) << m_ui.messages().join('\n').toStdString();
    EXPECT_FALSE(controllo<QLabel>("LabelF11").isHidden());
    EXPECT_FALSE(f.FacciaRisposta());

    // F12 on the last chained query runs it, on the previous answer.
    QTest::keyClick(&griglia, Qt::Key_F12);
    ASSERT_TRUE(f.FacciaRisposta()) << m_ui.messages().join('\n').toStdString();
    // The chained query has no condition on the customer of its own. Orders 1 and 3 come alone
    // because it works on the answer of level 0, where CLIENTE was limited to ROSSI.
    EXPECT_EQ(righeMostrate(), (QStringList{"1|ROSSI", "3|ROSSI"}));
    // Goes back from the answer to the query, so that the close that follows acts on the query
    // side.
    f.ButtonRitornaQueryClick();

    // Close on a chained query goes back instead.
    f.ButtonChiudiClick();
    EXPECT_EQ(f.livelloQuery(), 0);
    EXPECT_TRUE(f.isVisible());
    // At level 0, unchanged: it closes without a question.
    m_ui.records.clear();
    f.ButtonChiudiClick();
    EXPECT_FALSE(f.isVisible()) << m_ui.messages().join('\n').toStdString();
    EXPECT_TRUE(m_ui.records.isEmpty());
}

// A text and what is expected from it. In these cases storico and nonValido are always opposite,
// and a refused text leaves both codes at 0.
struct Opzioni
{
    const char *name;
    const char *testo;
    bool storico;
    int codice1;
    double codice2;
    bool nonValido;
};

class HistoryOptions : public ::testing::TestWithParam<Opzioni>
{
};

// Tests the reading alone, with no window and no archive.
TEST_P(HistoryOptions, AreReadFromTheHostsText)
{
    const OpzioniStoricoQuery o = OpzioniStoricoQuery::Da(QString::fromLatin1(GetParam().testo));
    EXPECT_EQ(o.ModalitaStorico, GetParam().storico);
    EXPECT_EQ(o.Codice1, GetParam().codice1);
    EXPECT_EQ(o.Codice2, GetParam().codice2);
    EXPECT_EQ(o.NonValido, GetParam().nonValido);
}

// Exactly two whole numbers are accepted, with signs and extra blanks allowed. A 32-bit float
// holds every integer up to 16777216, while 16777217 would be rounded to its neighbour and point
// to another key. The first code is bounded by a 32-bit integer instead, so 2147483648 is one too
// many.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryOptions,
    ::testing::Values(Opzioni{"Sample", "0 1", true, 0, 1, false},
                      Opzioni{"Blanks", "  5   1200 ", true, 5, 1200, false},
                      Opzioni{"Signs", "-3 +7", true, -3, 7, false},
                      Opzioni{"LargestSecondCode", "1 16777216", true, 1, 16777216, false},
                      Opzioni{"Empty", "", false, 0, 0, true}, Opzioni{"One", "0", false, 0, 0, true},
                      Opzioni{"Text", "a b", false, 0, 0, true}, Opzioni{"Word", "abc", false, 0, 0, true},
                      Opzioni{"Three", "1 2 3", false, 0, 0, true},
                      Opzioni{"Decimal", "0 1.5", false, 0, 0, true},
                      Opzioni{"DecimalComma", "0 1,5", false, 0, 0, true},
                      Opzioni{"Exponent", "0 1e308", false, 0, 0, true},
                      // The history keeps the second code as a 32-bit float.
                      Opzioni{"SecondBeyondTheFloat", "0 16777217", false, 0, 0, true},
                      Opzioni{"FirstBeyondAnInteger", "2147483648 1", false, 0, 0, true}),
    test::caseName<Opzioni>);

// The host's variable as the launch reads it.
struct ValoreAmbiente
{
    const char *name;
    const char *valore;
};

class HistoryVariable : public QueryFormTest, public ::testing::WithParamInterface<ValoreAmbiente>
{
protected:
    // The variable belongs to the whole process: left set, it would put its warning into every
    // later test that launches the window.
    void TearDown() override
    {
        qunsetenv("KORVAF_QUERY_STORICO");
        QueryFormTest::TearDown();
    }
};

TEST_P(HistoryVariable, NotAKeyIsToldOnceAndTheWindowOpensWithoutHistory)
{
    const QString valore = QString::fromLatin1(GetParam().valore);
    // Must be set before the launch, which reads it while opening the window.
    qputenv("KORVAF_QUERY_STORICO", valore.toLatin1());
    // Starts as true, so the false expected at the end also proves that the handler ran.
    bool storico = true;
    m_ui.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = dynamic_cast<TIBLQueryForm &>(w);
        storico = f.modalitaStorico();
        test::controllo<QPushButton>(f, "ButtonChiudi").click();
        return 0;
    });
    // The launch returns after the window is closed, so the handler has to be queued before it.
    AvviaIBLQueryForm(&m_tabella, &Archivio(), QStringLiteral("/bin"), m_lavoro->path(), QStringLiteral("DEMO"),
                      false, QString(), 0, QString());
    EXPECT_FALSE(storico);
    // Compares the whole list, so a second warning for the same value would fail too.
    EXPECT_EQ(m_ui.messages(),
              QStringList{QStringLiteral("Attenzione: il valore di KORVAF_QUERY_STORICO («%1») non è valido: servono "
                                         "due numeri interi separati da uno spazio, come «0 1» (il secondo fra "
                                         "-16777216 e 16777216). La finestra si apre senza storico e le query non "
                                         "saranno memorizzate.")
                              .arg(valore)});
    // Stops here if nothing was recorded, since first() must not be called on an empty list.
    ASSERT_FALSE(m_ui.records.isEmpty());
    EXPECT_EQ(m_ui.records.first().kind, ui::kindName(ui::MessageKind::Warning));
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryVariable,
                         ::testing::Values(ValoreAmbiente{"Word", "abc"}, ValoreAmbiente{"Three", "1 2 3"},
                                           ValoreAmbiente{"Decimal", "0 1.5"}, ValoreAmbiente{"Empty", ""},
                                           ValoreAmbiente{"HugeExponent", "0 1e308"}),
                         test::caseName<ValoreAmbiente>);

// A variable that is not set means that no history was asked for, and is not an error: no warning
// appears, unlike with a value that cannot be read.
TEST_F(QueryFormTest, WithoutTheVariableTheWindowOpensQuietly)
{
    // Removes a value that may come from the environment in which the tests are run.
    qunsetenv("KORVAF_QUERY_STORICO");
    m_ui.modalHandlers.enqueue([&](QWidget &w) {
        test::controllo<QPushButton>(w, "ButtonChiudi").click();
        return 0;
    });
    AvviaIBLQueryForm(&m_tabella, &Archivio(), QStringLiteral("/bin"), m_lavoro->path(), QStringLiteral("DEMO"),
                      false, QString(), 0, QString());
    EXPECT_TRUE(m_ui.messages().isEmpty());
}

} // namespace
} // namespace korvaf::test
