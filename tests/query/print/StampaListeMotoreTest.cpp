// The list prints of a query's answer through the list print engine's
// stand-in, loaded by name from the program folder: what it records and
// the PDF it draws (kept in $KORVAF_TEST_ARTEFATTI when it is set).
#include "AmbienteCrpe.h"

#include "memdata/MemoryData.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/ColumnCodes.h"
#include "query/print/GruppoScelte.h"
#include "query/print/MotoreCrpe.h"
#include "query/print/StampaQuery.h"
#include "query/print/TTitStForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

QString esegui(const QString &Programma, const QStringList &Argomenti)
{
    QProcess p;
    p.start(Programma, Argomenti);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class StampaListeMotore : public ::testing::Test, public test::AmbienteCrpe
{
protected:
    void SetUp() override
    {
        prepara(false);
        ASSERT_TRUE(QFile::copy(QStringLiteral(CM32L6_FILE), programma.file("libCM32L6.so")));
        qputenv("CM32L6_LOG", QFile::encodeName(lavoro.file("cm32l6.log")));
        qputenv("CM32L6_PDF_DIR", QFile::encodeName(uscita.path()));
        ui::install(&m_ui);
        forceLibraryFormats();
        m_dati.FieldDefs().Add(QStringLiteral("NUMERO"), ftInteger);
        m_dati.FieldDefs().Add(QStringLiteral("CLIENTE"), ftString, 20);
        m_dati.FieldDefs().Add(QStringLiteral("TOTALE"), ftBCD, 2);
        m_dati.Open();
        m_dati.FieldByName(QStringLiteral("NUMERO"))->SetDisplayWidth(6);
        m_dati.FieldByName(QStringLiteral("CLIENTE"))->SetDisplayWidth(20);
        m_dati.FieldByName(QStringLiteral("TOTALE"))->SetDisplayWidth(12);
        m_codici.ImpostaTotale(2, true);
        m_codici.AggTipoRaggruppamento(2, QStringLiteral("1"));
        m_stampa.Risposta = &m_dati;
        m_stampa.Codici = &m_codici;
        m_stampa.BinDir = bin();
        m_stampa.DirLavoro = lavoro.path();
        m_stampa.Ditta = QStringLiteral("DEMO");
        m_stampa.NomeTabella = QStringLiteral("ORDINI");
    }
    void TearDown() override
    {
        ui::install(nullptr);
        qunsetenv("CM32L6_LOG");
        qunsetenv("CM32L6_PDF_DIR");
        chiudi();
    }
    void righe(int Quante)
    {
        for (int i = 1; i <= Quante; ++i) {
            m_dati.Append();
            m_dati.FieldByName("NUMERO")->SetAsString(QString::number(i));
            m_dati.FieldByName("CLIENTE")->SetAsString(i % 2 ? QStringLiteral("Rossi") : QStringLiteral("D'Angelo"));
            m_dati.FieldByName("TOTALE")->SetAsString(i == 1 ? QStringLiteral("1234,56") : QStringLiteral("10,5"));
            m_dati.Post();
        }
    }
    void risposta(int Tipo, const QString &Nome = {})
    {
        m_ui.modalHandlers.enqueue([=](QWidget &w) {
            auto &d = dynamic_cast<TTitStForm &>(w);
            d.RadioGroup1->Scegli(Tipo);
            d.EditNomeReport->setText(Nome);
            d.EditNumeroRigheStQuery->setText("50");
            d.OKBtn->click();
            return d.result();
        });
    }
    QStringList registro() const
    {
        return QString::fromUtf8(test::readBytes(lavoro.file("cm32l6.log"))).split('\n', Qt::SkipEmptyParts);
    }
    // The PDF the print made, from the log.
    QString pdfStampato() const
    {
        const QStringList r = registro().filter(QRegularExpression("^--- pdf "));
        return r.isEmpty() ? QString() : r.last().section(' ', 2, 2);
    }

    ui::ScriptedUiService m_ui;
    TMemoryData m_dati;
    CodiciColonne m_codici;
    MotoreCrpe m_crpe;
    StampaQuery m_stampa{m_crpe};
};

TEST_F(StampaListeMotore, AdvancedPrintDrawsHeadingValuesAndTotal)
{
    righe(3);
    risposta(0);
    m_stampa.ButtonStampaClick();
    EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();
    const QString pdf = pdfStampato();
    ASSERT_FALSE(pdf.isEmpty()) << registro().join("\n").toStdString();
    conserva(pdf);
    EXPECT_TRUE(registro().contains(QStringLiteral("--- pdf %1 pagine 1").arg(pdf)));
    const QString testo = testoPdf(pdf);
    EXPECT_TRUE(testo.contains("Ditta: DEMO Tabella: ORDINI")) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QRegularExpression("NUMERO\\s*CLIENTE\\s+TOTALE"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QRegularExpression("1\\s+Rossi\\s+1.234,56"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QRegularExpression("2\\s+D'Angelo\\s+10,50"))) << testo.toStdString();
    // The totals line: the sum of the three, alone on its line.
    EXPECT_TRUE(testo.contains(QRegularExpression("\\n\\s+1.255,56\\s*\\n"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Pagina n° 1")) << testo.toStdString();
    const QString fonts = esegui("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains(QRegularExpression("Arial|LiberationSans")))
        << fonts.toStdString();
    // The totals are bold.
    EXPECT_TRUE(fonts.contains(QRegularExpression("(Arial|LiberationSans)-?Bold"))) << fonts.toStdString();
}

TEST_F(StampaListeMotore, ALongAnswerFillsSeveralPages)
{
    righe(120);
    risposta(0);
    m_stampa.ButtonStampaClick();
    EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();
    const QStringList r = registro();
    const int piene = int(r.filter("LlPrintFields 1 -> -998").size());
    EXPECT_GE(piene, 1);
    const QString pdf = pdfStampato();
    EXPECT_TRUE(r.contains(QStringLiteral("--- pdf %1 pagine %2").arg(pdf).arg(piene + 1)));
    const QString testo = testoPdf(pdf);
    // Every page has the heading; the last record and the total are there.
    EXPECT_EQ(testo.count(QRegularExpression("NUMERO\\s*CLIENTE\\s+TOTALE")), piene + 1);
    EXPECT_TRUE(testo.contains(QRegularExpression("120\\s+D'Angelo\\s+10,50")));
    EXPECT_TRUE(testo.contains("2.484,06")) << testo.toStdString();
}

TEST_F(StampaListeMotore, StandardPrintDrawsTheTextLines)
{
    righe(3);
    risposta(1);
    m_stampa.ButtonStampaClick();
    EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();
    const QString pdf = pdfStampato();
    ASSERT_FALSE(pdf.isEmpty()) << registro().join("\n").toStdString();
    conserva(pdf);
    const QString testo = testoPdf(pdf);
    EXPECT_TRUE(testo.contains("|NUMERO|CLIENTE")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("1.234,56|")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("1.255,56|")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Pagina N° 1")) << testo.toStdString();
    // Courier New, or the font the system gives for it.
    EXPECT_TRUE(esegui("pdffonts", {pdf}).contains(QRegularExpression("Courier|LiberationMono")))
        << esegui("pdffonts", {pdf}).toStdString();
}

TEST_F(StampaListeMotore, AProjectThatReadsAnUnknownFieldIsRefused)
{
    righe(1);
    QDir().mkpath(programma.file("Report"));
    QFile f(programma.file("Report/Altro.lst"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Object]\r\n ObjectID=6\r\n Rect=(0,0,100000,100000)\r\n [Columns]\r\n  {\r\n"
            "  ,Width=20000,Text=\xa8IMPORTO\xa8\r\n  }\r\n");
    f.close();
    risposta(0, "Altro");
    m_stampa.ButtonStampaClick();
    ASSERT_EQ(m_ui.messages().size(), 1);
    EXPECT_TRUE(m_ui.messages().first().contains("non è un report valido per questa query"));
    EXPECT_TRUE(registro().contains("--- errore nome sconosciuto IMPORTO"));
    EXPECT_TRUE(QFile::exists(programma.file("Report/Altro.lst")));
    EXPECT_TRUE(registro().filter("LlPrint ").isEmpty());
}

} // namespace
