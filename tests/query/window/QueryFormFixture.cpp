/*
 * Supplies the query window tests with a scratch database, an open table and helpers that drive
 * the window. The database is built when first asked for and shared by the tests of the run, while
 * table, work folder and window belong to one test. Dialogs are answered by handlers queued before
 * the click that opens them. The reading helpers return rows and field names as plain strings for
 * comparison.
 */
#include "QueryFormFixture.h"

#include "platform/dataset/Field.h"
#include "query/QueryRows.h"
#include "query/window/dialogs/TBloccaQForm.h"
#include "query/window/dialogs/TElabAvanForm.h"

#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace korvaf::test {

namespace {

// Members are destroyed in reverse order: the transaction goes before the database it points to,
// and the folder holding the file goes last.
struct Condiviso
{
    TempDir cartella;
    TIBDatabase database;
    TIBTransaction transazione;
};

// Null until a test first needs the archive, and null again after the final clean-up.
Condiviso *condiviso = nullptr;

void creaArchivio()
{
    condiviso = new Condiviso;
    createScratchDatabase(condiviso->database, condiviso->cartella.file(QStringLiteral("ARCHIVIO.FDB")));
    const QString nota250 = QString(250, QLatin1Char('n'));
    // The dates probe the edges of day and year: one moment at midnight, one at 23:59:59 on 31
    // December, and one order in the previous year. Customer ROSSI appears twice, and several
    // columns hold NULL.
    runStatements(condiviso->database, {
        "CREATE TABLE ORDINI (NUMERO INTEGER NOT NULL PRIMARY KEY, CLIENTE VARCHAR(30), DATA DATE, "
        "MOMENTO TIMESTAMP, TOTALE NUMERIC(15,2), QTA INTEGER, PREZZO DOUBLE PRECISION, "
        "NOTE BLOB SUB_TYPE TEXT, FOTO BLOB SUB_TYPE 0)",
        QStringLiteral("INSERT INTO ORDINI VALUES (1, 'ROSSI', '2024-01-15', '2024-01-15 18:30:00', 100.50, 2, "
                       "1234.5, '%1', '')").arg(nota250),
        "INSERT INTO ORDINI VALUES (2, 'BIANCHI', '2024-03-01', '2024-03-01 00:00:00', 20.00, 1, 2.25, NULL, NULL)",
        "INSERT INTO ORDINI VALUES (3, 'ROSSI', '2023-12-31', '2023-12-31 23:00:00', 5.25, 3, 0, 'x', NULL)",
        "INSERT INTO ORDINI VALUES (4, 'VERDI', '2024-12-31', '2024-12-31 23:59:59', 7.00, 1, NULL, NULL, NULL)",
    });
    // Linked both ways, because the fixture reaches the transaction through the database's
    // DefaultTransaction.
    condiviso->transazione.SetDefaultDatabase(&condiviso->database);
    condiviso->database.SetDefaultTransaction(&condiviso->transazione);
}

// The archive is closed when the program ends.
class AmbienteArchivio : public ::testing::Environment
{
public:
    void TearDown() override
    {
        // A run whose tests never asked for the archive has nothing to close.
        if (!condiviso)
            return;
        // Work still open is committed before the database is closed under it.
        if (condiviso->transazione.InTransaction())
            condiviso->transazione.Commit();
        condiviso->database.Close();
        delete condiviso;
        condiviso = nullptr;
    }
};

// Registered while globals are initialised, so it is in place before the tests run. GoogleTest
// owns and deletes the object.
[[maybe_unused]] ::testing::Environment *const ambienteArchivio =
    ::testing::AddGlobalTestEnvironment(new AmbienteArchivio);

} // namespace

QString QueryFormTest::NomeArchivio()
{
    if (!condiviso)
        creaArchivio();
    return condiviso->database.DatabaseName();
}

TIBDatabase &QueryFormTest::Archivio()
{
    if (!condiviso)
        creaArchivio();
    return condiviso->database;
}

void QueryFormTest::SetUp()
{
    ui::install(&m_ui);
    m_lavoro = std::make_unique<TempDir>();
    m_tabella.SetDatabase(&Archivio());
    m_tabella.SetTableName(QStringLiteral("ORDINI"));
    // The transaction is shared between tests, so it is started only if none is active; the table
    // then opens inside it.
    if (!Archivio().DefaultTransaction()->InTransaction())
        Archivio().DefaultTransaction()->StartTransaction();
    m_tabella.Open();
}

void QueryFormTest::TearDown()
{
    // The window goes first because it was built on a reference to m_tabella. The commit follows
    // once the table is closed, and m_ui stays installed until the end.
    m_finestra.reset();
    m_tabella.Close();
    if (Archivio().DefaultTransaction()->InTransaction())
        Archivio().DefaultTransaction()->Commit();
    ui::install(nullptr);
}

TIBLQueryForm &QueryFormTest::finestra()
{
    // Created on first use, so a test can prepare the table or m_ui before the window exists.
    // Later calls return the same window.
    if (!m_finestra)
        m_finestra = std::make_unique<TIBLQueryForm>(nullptr, m_tabella, m_lavoro->path(), m_lavoro->path(),
                                                     QStringLiteral("DEMO"), Archivio(), 0);
    return *m_finestra;
}

void QueryFormTest::vaiA(const QString &Nome)
{
    // Leaves the row found as the current one, for the steps that work on the current row.
    TMemoryData &righe = finestra().tabIntTmp();
    ASSERT_TRUE(righe.Locate(QStringLiteral("Nome"), Nome, {})) << Nome.toStdString();
}

QString QueryFormTest::condizione(const QString &Nome)
{
    for (const RigaQuery &riga : LeggiRigheQuery(finestra().tabIntTmp()))
        if (riga.Nome == Nome)
            return riga.Condizione;
    // Marks a missing row, which an empty string would confuse with a row that has no condition.
    return QStringLiteral("<nessuna riga>");
}

int QueryFormTest::mostra(const QString &Nome)
{
    for (const RigaQuery &riga : LeggiRigheQuery(finestra().tabIntTmp()))
        if (riga.Nome == Nome)
            return riga.Mostra;
    // Stands for a row that was not found.
    return -1;
}

void QueryFormTest::aggiungiRiga(int Mostra, const QString &Nome, const QString &Condizione)
{
    TIBLQueryForm &f = finestra();
    // The new row is numbered after the last: with three rows present it gets 4.
    f.AggiungiRighe({{f.tabIntTmp().RecordCount() + 1, Nome, Mostra, Condizione}});
}

void QueryFormTest::sceltaMenu(const char *Pulsante)
{
    // Nothing happens yet: the handler runs when the menu opens. It keeps the pointer Pulsante,
    // not a copy of the text, so the text must live until then; a string literal does.
    m_ui.modalHandlers.enqueue([Pulsante](QWidget &w) {
        // A cast to a reference throws if another window turns up, so a wrong dialog cannot pass
        // unnoticed.
        auto &menu = dynamic_cast<TElabAvanForm &>(w);
        EXPECT_EQ(menu.ButtonAggiungiQueryAffiancata->text(), QStringLiteral("Affiancamento tramite UNION"));
        menu.findChild<QPushButton *>(QString::fromLatin1(Pulsante))->click();
        return ui::modalResult(w);
    });
}

void QueryFormTest::blocca(const QString &Chiave)
{
    // The menu's handler must be queued before the dialog's, since the menu opens first.
    sceltaMenu("ButtonBloccaQuery");
    m_ui.modalHandlers.enqueue([Chiave](QWidget &w) {
        auto &form = dynamic_cast<TBloccaQForm &>(w);
        form.ButtonQueryBloccata->click();
        // An empty key skips these steps and locks the query without one.
        if (!Chiave.isEmpty()) {
            form.ButtonBloccoConChiave->click();
            form.EditChiave->setText(Chiave);
            form.ButtonAccettaChiave->click();
        }
        form.ButtonOK->click();
        return form.result();
    });
    // Both answers are queued by now; this click opens the menu and sets them off.
    finestra().ButtonElabAvanzateClick();
}

QStringList QueryFormTest::righeMostrate()
{
    TDataSet *ds = finestra().DatasetMostrato();
    QStringList righe;
    // No dataset, or a closed one, gives an empty list, the same as an answer without rows.
    if (!ds || !ds->Active())
        return righe;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        QStringList colonne;
        // Hidden fields are included here, unlike in campiMostrati. Values are trimmed and joined,
        // as in "1|ROSSI".
        for (TField *campo : ds->FieldList())
            colonne << campo->AsString().trimmed();
        righe << colonne.join(QLatin1Char('|'));
    }
    // Reading moved the cursor to the end; it is left on the first row, not where it was before.
    ds->First();
    return righe;
}

QStringList QueryFormTest::campiMostrati()
{
    QStringList nomi;
    if (TDataSet *ds = finestra().DatasetMostrato())
        for (TField *campo : ds->FieldList())
            if (campo->Visible())
                nomi << campo->FieldName();
    return nomi;
}

} // namespace korvaf::test
