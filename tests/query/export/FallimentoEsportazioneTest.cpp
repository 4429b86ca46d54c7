// An export that fails while it reads the answer is told once, with the
// kind and the cause in plain words; only a text file goes on to the older
// writer, whose dialog is then asked again.

#include "ExportFixture.h"

#include "context/utilities/ProgramFolders.h"
#include "query/export/Esportazione.h"

#include "support/CaseName.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace korvaf::test {

namespace {

struct CasoFallimento
{
    const char *name;
    // Completes the object name of the dialog's button: ExcelL selects EditTipoExport_ExcelL.
    const char *tipo;
    QString messaggio;
    int dialoghi; // export dialogs shown
};

const QString kCausa =
    QStringLiteral("un valore non è del tipo del suo campo (un testo in un campo numerico o una data non valida).");

class FallimentoEsportazione : public ExportTest, public ::testing::WithParamInterface<CasoFallimento>
{
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        m_programma = std::make_unique<TempDir>();
        // The program folder is a global setting, pointed here at a new empty folder so that the
        // export finds no files of an installed program there.
        setProgramDir(m_programma->path());
    }
    void TearDown() override
    {
        // Reset because the setting would otherwise outlive the folder, which is removed with the
        // test object.
        setProgramDir(QString());
        ExportTest::TearDown();
    }
    std::unique_ptr<TempDir> m_programma;
};

TEST_P(FallimentoEsportazione, IsToldOnceWithItsCause)
{
    // The answer shows its first row; the third cannot be read.
    m_tabRispTmp.Query().SetBufferChunks(1);
    // CODICE 1 and 2 cast '1' and succeed; CODICE 3 casts 'x', which is no integer. The ordering
    // puts the failing row last, after two good ones have been read.
    apriRisposta(QStringLiteral("SELECT CODICE, CAST(IIF(CODICE = 3, 'x', '1') AS INTEGER) AS UNO FROM CLIENTI "
                                "ORDER BY CODICE"));
    // A folder of its own, so the last check sees only files the export left.
    const QString cartella = m_dir->file(QStringLiteral("esportazioni"));
    QDir().mkpath(cartella);
    const QString soffice = falsoSoffice(*m_dir, kCopia) + QStringLiteral("/soffice");
    // The handler runs inside Esporta, so the locals it captures by reference are still alive.
    // OKBtn is clicked last, once the kind and the paths are set.
    m_ui.modalHandlers.enqueue([&](QWidget &finestra) {
        finestra.findChild<QAbstractButton *>(QStringLiteral("EditTipoExport_") + QString::fromLatin1(GetParam().tipo))
            ->click();
        finestra.findChild<QLineEdit *>(QStringLiteral("EditPercorso"))->setText(cartella);
        finestra.findChild<QLineEdit *>(QStringLiteral("EditEseguibileExcel"))->setText(soffice);
        finestra.findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
        return 1;
    });
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFileInfo(soffice).absolutePath().toUtf8() + ':' + path);
    AmbitoEsportazione ambito;
    ambito.Risposta = &m_tabRispTmp;
    ambito.Codici = &m_codici;
    ambito.NomeTabella = QStringLiteral("clienti");
    ambito.Ditta = QStringLiteral("DITTA1");
    Esporta(ambito);
    qputenv("PATH", path);

    // Comparing the whole list also fails on a second message, not just on a wrong text.
    EXPECT_EQ(m_ui.messages(), QStringList{GetParam().messaggio});
    // The records can hold other kinds of entry, so only the modal ones are counted: two for
    // Testo, one for the other kinds.
    qsizetype dialoghi = 0;
    for (const auto &r : m_ui.records)
        dialoghi += r.kind == QLatin1String("modal") ? 1 : 0;
    EXPECT_EQ(dialoghi, GetParam().dialoghi);
    // Nothing half written is left where the user looks.
    EXPECT_EQ(QDir(cartella).entryList(QDir::Files), QStringList());
}

// The cause is the same for the four kinds; only the name in brackets changes, and Testo adds the
// line announcing the second attempt.
INSTANTIATE_TEST_SUITE_P(
    Casi, FallimentoEsportazione,
    ::testing::Values(
        CasoFallimento{"Testo", "Testo",
                       QStringLiteral("Esportazione non riuscita (Formato Testo):\r") + kCausa
                           + QStringLiteral("\r\rSi riprova con l'esportazione semplice del testo."),
                       2},
        CasoFallimento{"ExcelL", "ExcelL", QStringLiteral("Esportazione non riuscita (Excel L):\r") + kCausa, 1},
        CasoFallimento{"ExcelLTesto", "ExcelLTesto",
                       QStringLiteral("Esportazione non riuscita (Excel L testo):\r") + kCausa, 1},
        CasoFallimento{"LibreOfficeXLSX", "LibreOfficeXLSX",
                       QStringLiteral("Esportazione non riuscita (LibreOffice Convert XLSX):\r") + kCausa, 1}),
    caseName<CasoFallimento>);

} // namespace

} // namespace korvaf::test
