/*
 * Copies a query's answer into a new table, either in the server's database or in a local Paradox
 * or dBase file, and reads the copy back to compare it. Each test opens an answer in m_tabRispTmp
 * first. Copies to the database take that answer directly, while local copies go through a
 * LettoreRisposta built on it. The dialogs are replaced by m_ui, which gives the queued answers
 * and records what the user would have seen, so an answer must be queued before the call that asks
 * for it.
 */
#include "ExportFixture.h"

#include "context/utilities/ProgramFolders.h"
#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/TTable.h"
#include "query/export/CopiaTabellaArchivio.h"
#include "query/export/CopiaTabellaLocale.h"
#include "query/export/LettoreRisposta.h"

#include "support/CaseName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvaf::test {

namespace {

const char *const kRisposta = "SELECT CODICE, NOME, IMPORTO, NATO FROM CLIENTI ORDER BY CODICE";
// The second row has four values, not five: the name itself is "BIANCHI|LUCA" and contains the
// separator. The semicolon and the euro sign are also there to be carried over unchanged.
const QStringList kRighe = {"1|ROSSI; MARIO|1234,5|05/03/1980", "2|BIANCHI|LUCA|-20|null",
                            QString::fromUtf8("3|VERDI \u20AC|null|31/12/2001")};

TEST_F(ExportTest, TableCopyFromTheServer)
{
    apriRisposta(QString::fromUtf8(kRisposta));
    // The name is given in small letters but must be created in capitals, because the unquoted
    // COPIACLIENTI in the select below is folded to capitals by the server.
    EXPECT_TRUE(CreaCopiaTabellaExportFDB(m_tabRispTmp, QStringLiteral("copiaclienti")));
    EXPECT_TRUE(m_ui.records.isEmpty());
    // The answer on screen stays open.
    EXPECT_TRUE(m_tabRispTmp.Attiva());
    EXPECT_EQ(righe(QStringLiteral("SELECT CODICE, NOME, IMPORTO, NATO FROM COPIACLIENTI ORDER BY CODICE")), kRighe);
    esegui({"DROP TABLE COPIACLIENTI"});
}

TEST_F(ExportTest, TableCopyFromAnAnswerInMemoryUsesParameters)
{
    apriRispostaInMemoria(QString::fromUtf8(kRisposta));
    EXPECT_TRUE(CreaCopiaTabellaExportFDB(m_tabRispTmp, QStringLiteral("TMPMEMORIA")));
    EXPECT_EQ(righe(QStringLiteral("SELECT CODICE, NOME, IMPORTO, NATO FROM TMPMEMORIA ORDER BY CODICE")), kRighe);
    esegui({"DROP TABLE TMPMEMORIA"});
}

TEST_F(ExportTest, TmpTableIsOverwrittenOnlyWhenTheUserAgrees)
{
    esegui({"CREATE TABLE TMPX (VECCHIA INTEGER)", "INSERT INTO TMPX VALUES (7)"});
    apriRisposta(QString::fromUtf8(kRisposta));
    m_ui.answers.enqueue(ui::Answer::No);
    // The small letters must still match the existing TMPX; otherwise no question would be asked.
    EXPECT_FALSE(CreaCopiaTabellaExportFDB(m_tabRispTmp, QStringLiteral("tmpx")));
    EXPECT_EQ(righe(QStringLiteral("SELECT VECCHIA FROM TMPX")), QStringList{"7"});
    ASSERT_EQ(m_ui.records.size(), 1);
    EXPECT_EQ(m_ui.records[0].text,
              QStringLiteral("La tabella esiste già.\rEssendo che il nome inizia con \"TMP\", può essere sovrascritta: "
                             "procedo con sovrascrittura?"));

    apriRisposta(QString::fromUtf8(kRisposta));
    m_ui.answers.enqueue(ui::Answer::Yes);
    EXPECT_TRUE(CreaCopiaTabellaExportFDB(m_tabRispTmp, QStringLiteral("TMPX")));
    // These columns were not in the old TMPX, so the select works only if the table was dropped
    // and created again.
    EXPECT_EQ(righe(QStringLiteral("SELECT CODICE, NOME, IMPORTO, NATO FROM TMPX ORDER BY CODICE")), kRighe);
    esegui({"DROP TABLE TMPX"});
}

TEST_F(ExportTest, AnotherExistingTableIsNeverTouched)
{
    apriRisposta(QString::fromUtf8(kRisposta));
    // The name does not start with TMP, so there is a warning and no question, and for that reason
    // no answer is queued. The target is also the table the answer reads from, so dropping it
    // would lose the source.
    EXPECT_FALSE(CreaCopiaTabellaExportFDB(m_tabRispTmp, QStringLiteral("clienti")));
    EXPECT_EQ(m_ui.messages(QStringLiteral("warning")),
              QStringList{"La tabella esiste già: impossibile procedere.\r\rAssegnare un altro nome (si consigliano "
                          "nomi che iniziano con \"TMP\""});
    EXPECT_EQ(righe(QStringLiteral("SELECT COUNT(*) FROM CLIENTI")), QStringList{"3"});
}

struct CasoNome
{
    const char *name;
    const char *nome;
};

// ExportTest already brings the GoogleTest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add that base a second time.
class NomiRifiutati : public ExportTest, public ::testing::WithParamInterface<CasoNome>
{
};

TEST_P(NomiRifiutati, BeforeAnythingIsDropped)
{
    apriRisposta(QString::fromUtf8(kRisposta));
    EXPECT_FALSE(CreaCopiaTabellaExportFDB(m_tabRispTmp, QString::fromUtf8(GetParam().nome)));
    // One message and no more: the name is refused before the copy gets as far as asking or
    // warning about an existing table.
    ASSERT_EQ(m_ui.records.size(), 1);
    EXPECT_TRUE(m_ui.records[0].text.startsWith(QStringLiteral("Nome tabella \""))) << m_ui.records[0].text.toStdString();
    EXPECT_EQ(righe(QStringLiteral("SELECT COUNT(*) FROM CLIENTI")), QStringList{"3"});
}

// The long name has 32 characters, one more than the 31 that the column name tests fill. The name
// of two blanks counts as empty, and a blank in the middle is refused as well.
INSTANTIATE_TEST_SUITE_P(Casi, NomiRifiutati,
                         ::testing::Values(CasoNome{"StatementInjection", "TMPX; DROP TABLE CLIENTI"},
                                           CasoNome{"QuoteInside", "TMP\"X"},
                                           CasoNome{"TooLong", "TMP_NOME_DI_TABELLA_TROPPO_LUNGO"},
                                           CasoNome{"StartsWithDigit", "1TMP"},
                                           CasoNome{"Empty", "  "},
                                           CasoNome{"Blank", "TMP X"}),
                         caseName<CasoNome>);

TEST_F(ExportTest, FailingInsertDropsTheNewTableAndTellsTheError)
{
    // The division fails on a row far past the ones the answer showed, while
    // the rows are copied.
    apriRisposta(QStringLiteral("SELECT N, 10 / (N - 5000) AS QUOTA FROM NUMERI"));
    // The statement goes to the program's log folder, never to the folder
    // the host was started in.
    ASSERT_TRUE(QDir(m_dir->path()).mkpath(QStringLiteral("programma/ini_log_err")));
    ASSERT_TRUE(QDir(m_dir->path()).mkpath(QStringLiteral("corrente")));
    setProgramDir(m_dir->file(QStringLiteral("programma")));
    const QString vecchia = QDir::currentPath();
    QDir::setCurrent(m_dir->file(QStringLiteral("corrente")));
    const bool copiata = CreaCopiaTabellaExportFDB(m_tabRispTmp, QStringLiteral("TMPERRORE"));
    // Both settings belong to the whole process, so they are put back before the first check on
    // the result. A failed ASSERT leaves the test at once, and later tests would then run with
    // folders of this one.
    QDir::setCurrent(vecchia);
    setProgramDir(QString());
    EXPECT_FALSE(copiata);
    ASSERT_EQ(m_ui.messages(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(m_ui.messages(QStringLiteral("error")).first().startsWith(
        QStringLiteral("E' avvenuto un errore durante l'esportazione\r")));
    // The failure must not be followed by the message that says the export has finished.
    for (const auto &record : m_ui.records)
        EXPECT_FALSE(record.text.contains(QStringLiteral("terminato")));
    EXPECT_EQ(righe(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TMPERRORE'")),
              QStringList{"0"});
    EXPECT_TRUE(QDir(m_dir->file(QStringLiteral("corrente"))).isEmpty());
    QFile sql(m_dir->file(QStringLiteral("programma/ini_log_err/queryib.sql")));
    ASSERT_TRUE(sql.open(QIODevice::ReadOnly));
    // The answer came from the server, so the rows are copied by a single INSERT ... SELECT, and
    // that is the statement logged. The row where N is 5000 makes it fail as a whole.
    EXPECT_TRUE(sql.readAll().startsWith("INSERT INTO \"TMPERRORE\" SELECT"));
}

struct CasoLocale
{
    const char *name;
    const char *tipo;
    const char *file;
};

class CopieLocali : public ExportTest, public ::testing::WithParamInterface<CasoLocale>
{
};

TEST_P(CopieLocali, HoldTheAnswerRows)
{
    apriRisposta(QStringLiteral("SELECT CODICE, NOME, IMPORTO, NATO FROM CLIENTI ORDER BY CODICE"));
    // Two levels, neither of which exists yet, so the copy has to create the whole path.
    const QString cartella = m_dir->file(QStringLiteral("nuova/cartella"));
    {
        // The block ends the reader's life before the copy is opened for checking.
        LettoreRisposta lettore(m_tabRispTmp);
        EXPECT_EQ(CreaCopiaTabellaExport(lettore, QString::fromLatin1(GetParam().tipo), QStringLiteral("COPIA"),
                                         cartella),
                  3);
    }
    TTable tabella;
    tabella.SetDatabaseName(cartella);
    tabella.SetTableName(QString::fromLatin1(GetParam().file));
    tabella.Open();
    ASSERT_EQ(tabella.RecordCount(), 3);
    const TLocalRecord prima = tabella.ReadRecord(0);
    EXPECT_EQ(prima[0].toInt(), 1);
    EXPECT_EQ(prima[1].toString(), QStringLiteral("ROSSI; MARIO"));
    EXPECT_DOUBLE_EQ(prima[2].toDouble(), 1234.5);
    EXPECT_EQ(prima[3].toDate(), QDate(1980, 3, 5));
    EXPECT_EQ(tabella.ReadRecord(2)[1].toString(), QString::fromUtf8("VERDI \u20AC"));
    // A null date must come back as an invalid QVariant, not as some default day.
    EXPECT_FALSE(tabella.ReadRecord(1)[3].isValid());
}

// The type chooses the format and the extension: the same name COPIA becomes COPIA.DB for
// "Paradox" and COPIA.DBF for "DBF".
INSTANTIATE_TEST_SUITE_P(Casi, CopieLocali,
                         ::testing::Values(CasoLocale{"Paradox", "Paradox", "COPIA.DB"},
                                           CasoLocale{"DBase", "DBF", "COPIA.DBF"}),
                         caseName<CasoLocale>);

TEST_F(ExportTest, DBaseCopyRefusesAMemoByNameBeforeCreatingAnything)
{
    apriRisposta(QStringLiteral("SELECT CODICE, NOTE FROM CLIENTI"));
    const QString cartella = m_dir->file(QStringLiteral("memo"));
    LettoreRisposta lettore(m_tabRispTmp);
    try {
        CreaCopiaTabellaExport(lettore, QStringLiteral("DBF"), QStringLiteral("COPIA"), cartella);
        FAIL() << "no error";
    } catch (const ELocalTableError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"NOTE\""))) << e.message().toStdString();
    }
    // The folder is still missing, so the columns are checked before anything is made on disk, and
    // a refused copy leaves nothing to clean up.
    EXPECT_FALSE(QDir(cartella).exists());
}

TEST_F(ExportTest, ParadoxCopyWritesMemosIntoTheMemoFile)
{
    // Row 1 holds a memo with a line break and row 2 an RTF text, both
    // longer than the part the row keeps; row 3 has none. BREVE is a memo
    // short enough for the row.
    const QStringList attese = righe(QStringLiteral("SELECT NOTE FROM CLIENTI ORDER BY CODICE"));
    apriRisposta(QStringLiteral("SELECT CODICE, NOTE, CAST(CITTA AS BLOB SUB_TYPE TEXT) AS BREVE "
                                "FROM CLIENTI ORDER BY CODICE"));
    const QString cartella = m_dir->file(QStringLiteral("memo"));
    {
        LettoreRisposta lettore(m_tabRispTmp);
        EXPECT_EQ(CreaCopiaTabellaExport(lettore, QStringLiteral("Paradox"), QStringLiteral("COPIA"), cartella), 3);
    }
    EXPECT_TRUE(QFileInfo::exists(QDir(cartella).filePath(QStringLiteral("COPIA.MB"))));
    TTable tabella;
    tabella.SetDatabaseName(cartella);
    tabella.SetTableName(QStringLiteral("COPIA.DB"));
    tabella.Open();
    ASSERT_EQ(tabella.FieldDefs().size(), 3);
    EXPECT_EQ(tabella.FieldDefs()[1].DataType, TLocalFieldType::Memo);
    // The size of a memo is the part kept in the row, not a limit on the text. The first note has
    // 24 characters with its line break and the second is longer than 20 too, so neither fits in
    // the row.
    EXPECT_EQ(tabella.FieldDefs()[1].Size, 20);
    ASSERT_EQ(tabella.RecordCount(), 3);
    EXPECT_EQ(tabella.ReadRecord(0)[1].toString(), QStringLiteral("riga uno\r\nriga due; fine"));
    EXPECT_GT(tabella.ReadRecord(1)[1].toString().size(), 20);
    // Compared with what the server returns for the same row, so the RTF text need not be repeated
    // here.
    EXPECT_EQ(tabella.ReadRecord(1)[1].toString(), attese[1]);
    EXPECT_FALSE(tabella.ReadRecord(2)[1].isValid());
    EXPECT_EQ(tabella.ReadRecord(0)[2].toString(), QStringLiteral("ROMA"));
    // Nine characters, within the part kept in the row, so this value is read back without needing
    // the memo file's space for long texts.
    EXPECT_EQ(tabella.ReadRecord(1)[2].toString(), QStringLiteral("MILANO, C"));
    EXPECT_FALSE(tabella.ReadRecord(2)[2].isValid());
}

} // namespace

} // namespace korvaf::test
