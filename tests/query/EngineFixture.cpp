/*
 * Keeps the test archives alive across suites and gives each test a fresh engine, row table and
 * scripted UI on top of them. SetUpTestSuite makes the embedded archive once, and SetUp makes the
 * server one when a test first needs it. A test then calls righe, esegui and risposta, in that
 * order. TearDown commits, so what a test writes stays in the archive for later ones. A global
 * environment closes both archives after the last test.
 */
#include "EngineFixture.h"

namespace korvaf::test {

namespace {

// Members are destroyed in reverse order: the transaction goes first, then the database, and last
// the directory in which the embedded archive's file lies.
struct Shared
{
    TempDir dir;
    TIBDatabase database;
    TIBTransaction transaction;
};

// Both pointers own their archive and stay null until it is made; closeArchive deletes it and sets
// the pointer back to null.
Shared *shared = nullptr;
Shared *sharedServer = nullptr;

// Makes the archive on name and leaves it connected, with its default
// transaction.
void createArchive(Shared &archive, const QString &name)
{
    createScratchDatabase(archive.database, name);
    // The rows are chosen for what they lack. ROSSINI has no zone, BIANCHI has zone 3, which is
    // not in ZONE, and zone 9 has no customer, so left and right joins give different answers. The
    // first long note puts its phrase after 290 characters. Test expectations depend on these
    // values, so a changed row can break tests in other files.
    runStatements(archive.database, {
        "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), CODZONA INTEGER, "
        "DATANASCITA DATE, NOTE BLOB SUB_TYPE TEXT, IMPORTO NUMERIC(15,2), ATTIVO INTEGER)",
        "CREATE TABLE ZONE (CODICE INTEGER NOT NULL PRIMARY KEY, DESCR VARCHAR(30), DATAINIZIO DATE)",
        "CREATE TABLE AGENTI (CODICE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30), CODZONA INTEGER, "
        "ATTIVO INTEGER)",
        "CREATE TABLE MOVIMENTI (ID INTEGER NOT NULL PRIMARY KEY, CLIENTE INTEGER, DATA DATE, "
        "IMPORTO NUMERIC(15,2), MINUTI INTEGER, DESCR VARCHAR(60))",
        "CREATE TABLE PREZZI (ID INTEGER NOT NULL PRIMARY KEY, PREZZO DOUBLE PRECISION, "
        "DESCRIZIONE_LUNGA_DEL_PREZZO_X VARCHAR(10))",
        "CREATE TABLE NOTELUNGHE (ID INTEGER NOT NULL PRIMARY KEY, TESTO VARCHAR(400))",
        "CREATE TABLE TMP_RSUCC0007_0000 (NOME VARCHAR(40), IMPORTO NUMERIC(15,2))",
        "CREATE TABLE STOINT (CODICE1 INTEGER NOT NULL, CODICE2 FLOAT NOT NULL, NUMERO SMALLINT NOT NULL, "
        "NOME VARCHAR(27), MOSTRA SMALLINT, CONDIZIONE VARCHAR(255), "
        "CONSTRAINT STOINT_CHIAVEPRIMARIA PRIMARY KEY (CODICE1,CODICE2,NUMERO))",
        "CREATE TABLE STOASP (CODICE1 INTEGER NOT NULL, CODICE2 FLOAT NOT NULL, NCAMPO INTEGER NOT NULL, "
        "NOMECAMPO VARCHAR(27), DIM INTEGER, VIS INTEGER, POS INTEGER, RAGGRUPPA INTEGER, "
        "CONSTRAINT STOASP_CHIAVEPRIMARIA PRIMARY KEY (CODICE1,CODICE2,NCAMPO))",
        "INSERT INTO CLIENTI VALUES (1, 'ROSSI', 1, '1980-03-05', 'nota con calcestruzzo', 100.50, 1)",
        QString::fromUtf8("INSERT INTO CLIENTI VALUES (2, 'D\u00B4ANGELO', 2, '1975-12-01', 'l\u00B4apostrofo', 20, 0)"),
        "INSERT INTO CLIENTI VALUES (3, 'ROSSINI', NULL, '1990-01-31', NULL, 5, 1)",
        "INSERT INTO CLIENTI VALUES (4, 'BIANCHI', 3, '1980-03-05', 'Memo rosso', 0, 1)",
        "INSERT INTO ZONE VALUES (1, 'NORD', '2020-02-01')",
        "INSERT INTO ZONE VALUES (2, 'SUD', '2020-01-02')",
        "INSERT INTO ZONE VALUES (9, 'ISOLE', '2020-01-02')",
        "INSERT INTO AGENTI VALUES (1, 'VERDI', 1, 1)",
        "INSERT INTO AGENTI VALUES (2, 'NERI', 2, 1)",
        "INSERT INTO MOVIMENTI VALUES (1, 1, '2024-01-15', 10, 5, 'a')",
        "INSERT INTO MOVIMENTI VALUES (2, 1, '2024-01-20', 20, 5, 'a')",
        "INSERT INTO MOVIMENTI VALUES (3, 2, '2024-02-03', 5, 7, 'b')",
        "INSERT INTO MOVIMENTI VALUES (4, 1, '2024-02-01', 7.25, 5, 'a')",
        "INSERT INTO PREZZI VALUES (1, 12.75, 'x')",
        "INSERT INTO PREZZI VALUES (2, -3.5, 'y')",
        "INSERT INTO PREZZI VALUES (3, NULL, 'z')",
        "INSERT INTO NOTELUNGHE VALUES (1, '" + QString(290, QLatin1Char('x')) + "Ultima riga')",
        "INSERT INTO NOTELUNGHE VALUES (2, 'Ultima riga')",
        "INSERT INTO TMP_RSUCC0007_0000 VALUES ('DALLA CATENA', 3)",
    });
    // The two are linked both ways, since the fixture reaches the transaction through the
    // database's DefaultTransaction.
    archive.transaction.SetDefaultDatabase(&archive.database);
    archive.database.SetDefaultTransaction(&archive.transaction);
}

// Takes the pointer by reference so that it can be nulled, which makes a second call harmless. An
// open transaction is committed before the database closes.
void closeArchive(Shared *&archive)
{
    if (!archive)
        return;
    if (archive->transaction.InTransaction())
        archive->transaction.Commit();
    archive->database.Close();
    delete archive;
    archive = nullptr;
}

} // namespace

// Valid once the target's archive exists, which for the server means after SetUp has passed its
// skip check.
TIBDatabase &EngineTest::database()
{
    return target() == FirebirdTarget::Server ? sharedServer->database : shared->database;
}

// GoogleTest calls this for each suite built on the fixture, hence the check on the pointer.
void EngineTest::SetUpTestSuite()
{
    // One archive for the whole program, closed when the program ends.
    if (shared)
        return;
    shared = new Shared;
    createArchive(*shared, shared->dir.file(QStringLiteral("ARCHIVIO.FDB")));
}

void EngineTest::TearDownTestSuite()
{
}

void EngineTest::CloseArchive()
{
    closeArchive(shared);
    closeArchive(sharedServer);
}

void EngineTest::SetUp()
{
    // Has to stay first: a skipped test leaves m_engine null, and TearDown takes that as nothing
    // to undo.
    KORVAF_SKIP_WITHOUT_SERVER(target());
    if (target() == FirebirdTarget::Server && !sharedServer) {
        // Held by a unique_ptr until the tables are in place, so a failure on the way frees it and
        // leaves sharedServer null.
        auto archive = std::make_unique<Shared>();
        createArchive(*archive, databaseName(FirebirdTarget::Server, archive->dir, QStringLiteral("ARCHIVIO.FDB")));
        sharedServer = archive.release();
    }
    ui::install(&m_ui);
    m_work = std::make_unique<TempDir>();
    PreparaTabIntTmp(m_tabIntTmp);
    m_stoInt.SetDatabase(&database());
    m_stoInt.SetTableName(QStringLiteral("STOINT"));
    m_stoAsp.SetDatabase(&database());
    m_stoAsp.SetTableName(QStringLiteral("STOASP"));
    // The engine is given m_main before it names a table; esegui sets that for each run.
    m_engine = std::make_unique<TIBFQuerForm>(nullptr, QString(), m_work->path(), QStringLiteral("DITTA"), 0,
                                              m_work->path(), QString(), m_main, m_tabIntTmp, database(),
                                              database(), kUtente);
}

// The answer is closed before the commit, and the engine is destroyed while the scripted UI is
// still installed.
void EngineTest::TearDown()
{
    if (!m_engine)
        return; // skipped
    m_tabRispTmp.Chiudi();
    // The next test sees what this one wrote.
    if (database().DefaultTransaction()->InTransaction())
        database().DefaultTransaction()->Commit();
    m_engine.reset();
    ui::install(nullptr);
}

// Replaces the rows of an earlier call and leaves the cursor on the first one.
void EngineTest::righe(const QList<RigaQuery> &rows)
{
    m_tabIntTmp.EmptyTable();
    for (const RigaQuery &row : rows)
        AggiungiRigaQuery(m_tabIntTmp, row);
    m_tabIntTmp.First();
}

// Points m_main at the table anew, as a former run may have left it on another. The query number
// goes both to the engine and to the run, and the two must agree.
bool EngineTest::esegui(const QString &table, bool conParti, int numeroQuery)
{
    m_main.Close();
    m_main.SetDatabase(&database());
    m_main.SetTableName(table);
    m_engine->SetNumeroQuery(numeroQuery);
    return m_engine->EseguiInterrogazione(numeroQuery, m_tabIntTmp, conParti, QString(), m_tabRispTmp, false, 0, 0,
                                          m_stoInt, m_stoAsp, 0, QStringLiteral("QUERY/RISPTMP/RISPSUCC"),
                                          QStringLiteral("QUERY/RISPTMP/RISPTAB"), QString(), table);
}

// A null field becomes the text "null", as in "ROSSINI|null". An answer that is not open gives an
// empty list, the same as one without rows, so tests check esegui first.
QStringList EngineTest::risposta()
{
    QStringList rows;
    TDataSet &answer = m_tabRispTmp.DataSet();
    if (!answer.Active())
        return rows;
    for (answer.First(); !answer.Eof(); answer.Next()) {
        QStringList columns;
        for (TField *field : answer.FieldList())
            columns << (field->IsNull() ? QStringLiteral("null") : field->AsString().trimmed());
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

namespace {

class ArchiveEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { EngineTest::CloseArchive(); }
};

// GoogleTest takes ownership of the environment, so this pointer must not be deleted. The
// initializer registers it before the tests start.
[[maybe_unused]] ::testing::Environment *const archiveEnvironment =
    ::testing::AddGlobalTestEnvironment(new ArchiveEnvironment);

} // namespace

} // namespace korvaf::test
