// A query's answer on the archive, printed by the fast kind and charted,
// through the report engine's stand-in; the PDF's text and pages and the
// chart's picture are kept in $KORVAF_TEST_ARTEFATTI when it is set.
#include "AmbienteCrpe.h"
#include "EngineFixture.h"

#include "query/ColumnCodes.h"
#include "query/print/GraficoQuery.h"
#include "query/print/MotoreCrpe.h"
#include "query/print/StampaQuery.h"
#include "query/print/TTitStForm.h"
#include "query/print/GruppoScelte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>

using namespace korvaf;

namespace {

class RispostaStampa : public test::EngineTest, public test::AmbienteCrpe
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        prepara();
        m_motore.Apri();
    }
    void TearDown() override
    {
        m_motore.Chiudi();
        chiudi();
        EngineTest::TearDown();
    }
    MotoreCrpe m_motore;
};

TEST_F(RispostaStampa, LaSommaPerClienteStampataEDisegnata)
{
    righe({{1, "CLIENTE", 1, ""}, {2, "IMPORTO", 0, "(CALC (SUM(IMPORTO)) AS TOTALE)"}});
    ASSERT_TRUE(esegui("MOVIMENTI")) << sql().toStdString();
    CodiciColonne codici;
    codici.ImpostaTotale(1, true);
    codici.AggTipoRaggruppamento(1, QStringLiteral("1"));

    StampaQuery stampa(m_motore);
    stampa.Risposta = &m_tabRispTmp.DataSet();
    stampa.Codici = &codici;
    stampa.BinDir = bin();
    stampa.DirLavoro = m_work->path();
    stampa.Ditta = QStringLiteral("DEMO");
    stampa.NomeTabella = QStringLiteral("MOVIMENTI");
    m_ui.modalHandlers.enqueue([](QWidget &w) {
        auto &d = dynamic_cast<TTitStForm &>(w);
        d.RadioGroup1->Scegli(2);
        d.OKBtn->click();
        return d.result();
    });
    stampa.ButtonStampaClick();
    ASSERT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();
    const QString testo = testoPdf(pdf("TEXT"));
    // pdftotext lays the blanks out again: they are compared as one.
    EXPECT_TRUE(testo.simplified().contains("Ditta: DEMO Tabella: MOVIMENTI Data: ")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("|CLIENTE")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("|TOTALE")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("37,25|")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("42,25|")) << testo.toStdString(); // the total
    EXPECT_TRUE(testo.contains("Pagina N° 1")) << testo.toStdString();
    conserva(pdf("TEXT"));
    // The page as a picture.
    QProcess p;
    p.start("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", pdf("TEXT"), uscita.file("pagina")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList pagine = QDir(uscita.path()).entryList({"pagina*.png"});
    ASSERT_EQ(pagine.size(), 1);
    const QImage pagina(uscita.file(pagine.first()));
    ASSERT_FALSE(pagina.isNull());
    EXPECT_LT(pagina.width(), pagina.height()); // upright
    conserva(uscita.file(pagine.first()));

    // The chart of the same answer: the amounts are exact decimals.
    GraficoQuery grafico(m_tabRispTmp.DataSet(), m_work->path(), bin(), "DEMO", m_motore);
    ASSERT_TRUE(GraficoQuery::CampiAsseY(m_tabRispTmp.DataSet(), "CLIENTE").contains("TOTALE"));
    SceltaGrafico s;
    s.CampoX = "CLIENTE";
    s.CampoY = "TOTALE";
    s.TipoXY = 0;
    s.Titolo = "Totale per cliente";
    s.AsseX = "Cliente";
    s.AsseY = "Totale";
    ASSERT_TRUE(grafico.Visualizza(s)) << m_ui.messages().join("\n").toStdString();
    const QImage png(uscita.file("QGr01N.png"));
    ASSERT_FALSE(png.isNull());
    conserva(uscita.file("QGr01N.png"));
}

} // namespace
