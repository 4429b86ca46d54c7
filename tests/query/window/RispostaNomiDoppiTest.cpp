// The answer tools on answers the query window makes whose columns the
// server cannot name in a derived table: ORDINI joined to another table
// and to itself with "Seleziona Tutto" (two columns of one name), a formula
// without a name, a UNION of two parts, and a running sum (held in memory).
// "N.Rec." counts, "So&mma" sums exactly, "&Esporta" writes the text file
// and the XLSX; the files are read back.

#include "QueryFormFixture.h"

#include "context/utilities/ProgramFolders.h"
#include "platform/dataset/Field.h"
#include "query/QueryRows.h"
#include "query/export/TQIBEspForm.h"
#include "query/export/TSofficeConvertTo.h"
#include "query/window/ModificaRighe.h"
#include "query/window/dialogs/AggiuntaTabella.h"
#include "query/window/dialogs/TSommaForm.h"

#include "support/CaseName.h"
#include "support/FileBytes.h"
#include "support/RiletturaFoglio.h"
#include "support/SqlStatements.h"

#include "platform/text/Win1252.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace korvaf::test {
namespace {

// Customers with amounts past what a floating point number keeps to the
// cent; two orders of ROSSI make a sum past the server's widest exact
// number.
void preparaClienti()
{
    static bool fatto = false;
    if (fatto)
        return;
    fatto = true;
    runStatements(QueryFormTest::Archivio(),
                  {"CREATE TABLE CLIENTINOMI (CLIENTE VARCHAR(30) NOT NULL PRIMARY KEY, CITTA VARCHAR(20), "
                   "TOTALE NUMERIC(18,2))",
                   "INSERT INTO CLIENTINOMI VALUES ('ROSSI', 'ROMA', 60000000000000000.15)",
                   "INSERT INTO CLIENTINOMI VALUES ('BIANCHI', 'MILANO', 0.25)",
                   "INSERT INTO CLIENTINOMI VALUES ('VERDI', 'TORINO', 99999999999999.99)"});
}

class RispostaNomiDoppi;

struct CasoRisposta
{
    const char *name;
    std::function<void(RispostaNomiDoppi &)> prepara; // the query rows
    QString righe;                                   // "Numero record presenti: ..."
    QStringList somme;                               // "FIELD=shown sum"
    // Columns read back from the files and their values, "a|b" a row in
    // the rows' sorted order: the text file shows numbers as the answer
    // does, so only texts and whole numbers are read back from it.
    QStringList colonneTesto;
    QStringList testo;
    QStringList colonneFoglio;
    QStringList foglio;
};

class RispostaNomiDoppi : public QueryFormTest, public ::testing::WithParamInterface<CasoRisposta>
{
public:
    using QueryFormTest::finestra;

    // Shows only the fields named.
    void soloCampi(const QStringList &Campi)
    {
        TIBLQueryForm &f = finestra();
        f.ButtonDeselezionaTuttoClick();
        for (const QString &campo : Campi) {
            vaiA(campo);
            f.DBGrid1KeyUp(Qt::Key_F3);
        }
    }
    // The condition of the last row of that name.
    void condizioneUltima(const QString &Nome, const QString &Testo)
    {
        TMemoryData &righe = finestra().tabIntTmp();
        for (righe.Last(); !righe.Bof(); righe.Prior())
            if (righe.FieldByName(QStringLiteral("Nome"))->AsString() == Nome)
                return modificarighe::ImpostaCondizione(righe, Testo);
        FAIL() << Nome.toStdString();
    }
    // The lock row that a UNION part needs before it ("&Blocca Query").
    void bloccaQuery()
    {
        blocca();
        ASSERT_TRUE(finestra().queryBloccata());
    }
    // A table joined as "&Aggiungi tabella" joins it, on CLIENTE, with the
    // fields named marked; then "Seleziona Tutto" shows every field.
    void unisci(const QString &Tabella, const QStringList &Campi)
    {
        TIBLQueryForm &f = finestra();
        const AggiuntaTabella::Righe righe = AggiuntaTabella::RigheDaRiportare(
            LeggiRigheQuery(f.tabIntTmp()), Tabella, QString(), AggiuntaTabella::Left,
            {{QStringLiteral("CLIENTE"), QStringLiteral("CLIENTE")}}, Campi);
        ASSERT_EQ(righe.Rifiuto, QString());
        f.AggiungiRighe(righe.Nuove);
        f.ButtonSelezionaTuttoClick();
    }

protected:
    void SetUp() override
    {
        QueryFormTest::SetUp();
        preparaClienti();
        m_programma = std::make_unique<TempDir>();
        setProgramDir(m_programma->path());
    }
    void TearDown() override
    {
        setProgramDir(QString());
        QueryFormTest::TearDown();
    }

    QString somma(const QString &Campo)
    {
        QString mostrata;
        m_ui.modalHandlers.enqueue([&](QWidget &w) {
            auto &form = dynamic_cast<TSommaForm &>(w);
            form.EditCampi->setCurrentText(Campo);
            if (form.EditCampi->currentText() == Campo)
                form.ButtonCalcolaSomma->click();
            mostrata = form.UltimaSomma();
            return 0;
        });
        finestra().ButtonSommaClick();
        return mostrata;
    }

    // "&Esporta" of the kind into the test's folder; the file written.
    QString esporta(const QString &Tipo, const QString &Nome)
    {
        m_ui.modalHandlers.enqueue([&](QWidget &w) {
            w.findChild<QAbstractButton *>(QStringLiteral("EditTipoExport_") + Tipo)->click();
            w.findChild<QLineEdit *>(QStringLiteral("EditPercorso"))->setText(m_lavoro->path());
            w.findChild<QLineEdit *>(QStringLiteral("EditNomeFile"))->setText(Nome);
            w.findChild<QLineEdit *>(QStringLiteral("EditEseguibileExcel"))
                ->setText(TSofficeConvertTo::LeggiDirectoryBinLibreOffice() + QStringLiteral("soffice"));
            w.findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
            return 1;
        });
        controllo<QPushButton>("ButtonEsporta").click();
        return m_lavoro->file(Nome);
    }

    // The named columns of ";" lines whose first line names them, the rows
    // sorted.
    static QStringList colonneDi(const QStringList &Linee, const QStringList &Colonne)
    {
        if (Linee.isEmpty())
            return {QStringLiteral("<vuoto>")};
        QStringList intestazione = Linee.first().split(QLatin1Char(';'));
        for (QString &nome : intestazione)
            nome.remove(QLatin1Char('"'));
        QStringList righe;
        for (qsizetype r = 1; r < Linee.size(); ++r) {
            const QStringList celle = Linee[r].split(QLatin1Char(';'));
            QStringList scelte;
            for (const QString &colonna : Colonne)
                scelte << celle.value(intestazione.indexOf(colonna), QStringLiteral("<manca>")).remove(QLatin1Char('"'));
            righe << scelte.join(QLatin1Char('|'));
        }
        righe.sort();
        return righe;
    }

    std::unique_ptr<TempDir> m_programma;
};

TEST_P(RispostaNomiDoppi, ContaSommaEdEsporta)
{
    const CasoRisposta &caso = GetParam();
    TIBLQueryForm &f = finestra();
    caso.prepara(*this);
    f.ButtonEseguiInterrogazioneClick();
    ASSERT_TRUE(f.FacciaRisposta()) << m_ui.messages().join(QLatin1Char('\n')).toStdString();

    controllo<QPushButton>("ButtonNumeroRecord").click();
    for (const QString &s : caso.somme)
        EXPECT_EQ(somma(s.section(QLatin1Char('='), 0, 0)), s.section(QLatin1Char('='), 1)) << s.toStdString();
    EXPECT_EQ(m_ui.messages(QStringLiteral("error")).join('\n').toStdString(), "");
    ASSERT_FALSE(m_ui.messages().isEmpty());
    EXPECT_EQ(m_ui.messages().first(), QStringLiteral("Numero record presenti: ") + caso.righe);

    const QString testo = esporta(QStringLiteral("Testo"), QStringLiteral("RISPOSTA.CSV"));
    EXPECT_EQ(m_ui.messages().last(), QStringLiteral("EXPORT SU FILE TERMINATO !!!"));
    QString letto = fromWin1252(readBytes(testo));
    letto.chop(2);
    EXPECT_EQ(colonneDi(letto.split(QStringLiteral("\r\n")), caso.colonneTesto), caso.testo);

    if (TSofficeConvertTo::LeggiDirectoryBinLibreOffice().isEmpty())
        GTEST_SKIP() << "soffice non installato";
    static TempDir profilo;
    qputenv("KORVAF_SOFFICE_PROFILE", profilo.path().toUtf8());
    const QString foglio = esporta(QStringLiteral("LibreOfficeXLSX"), QStringLiteral("RISPOSTA.xlsx"));
    qunsetenv("KORVAF_SOFFICE_PROFILE");
    EXPECT_EQ(m_ui.messages().last(), QStringLiteral("Operazione completata"));
    EXPECT_EQ(m_ui.messages(QStringLiteral("error")), QStringList());
    EXPECT_EQ(colonneDi(rileggiFoglio(TSofficeConvertTo::LeggiDirectoryBinLibreOffice() + QStringLiteral("soffice"),
                                      foglio, m_lavoro->file(QStringLiteral("riletto")), profilo.path()),
                        caso.colonneFoglio),
              caso.foglio);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, RispostaNomiDoppi,
    ::testing::Values(
        // Both tables hold CLIENTE and TOTALE; the customers' totals pass
        // what the server sums exactly, and are added as the rows are read.
        CasoRisposta{"JoinConSelezionaTutto",
                     [](RispostaNomiDoppi &t) {
                         t.unisci(QStringLiteral("CLIENTINOMI"),
                                  {QStringLiteral("CLIENTE"), QStringLiteral("CITTA"), QStringLiteral("TOTALE")});
                     },
                     "4",
                     {"TOTALE=132,75", "TOTALE_1=120.100.000.000.000.000,54"},
                     {"NUMERO", "CLIENTE", "CLIENTE_1", "CITTA"},
                     {"1|ROSSI|ROSSI|ROMA", "2|BIANCHI|BIANCHI|MILANO", "3|ROSSI|ROSSI|ROMA", "4|VERDI|VERDI|TORINO"},
                     {"NUMERO", "CLIENTE_1", "TOTALE", "CITTA"},
                     {"1|ROSSI|100.5|ROMA", "2|BIANCHI|20|MILANO", "3|ROSSI|5.25|ROMA", "4|VERDI|7|TORINO"}},
        CasoRisposta{"AutoJoinConSelezionaTutto",
                     [](RispostaNomiDoppi &t) {
                         t.unisci(QStringLiteral("ORDINI"),
                                  {QStringLiteral("NUMERO"), QStringLiteral("CLIENTE"), QStringLiteral("TOTALE")});
                     },
                     "6",
                     {"TOTALE_1=238,50", "NUMERO_1=14,00"},
                     {"NUMERO", "NUMERO_1", "CLIENTE_1"},
                     {"1|1|ROSSI", "1|3|ROSSI", "2|2|BIANCHI", "3|1|ROSSI", "3|3|ROSSI", "4|4|VERDI"},
                     {"NUMERO", "NUMERO_1", "TOTALE_1"},
                     {"1|1|100.5", "1|3|5.25", "2|2|20", "3|1|100.5", "3|3|5.25", "4|4|7"}},
        CasoRisposta{"FormulaSenzaNome",
                     [](RispostaNomiDoppi &t) {
                         t.soloCampi({QStringLiteral("NUMERO"), QStringLiteral("TOTALE")});
                         t.condizioneUltima(QStringLiteral("TOTALE"), QStringLiteral("(CALC (TOTALE*2+0.01))"));
                     },
                     "4",
                     {"ADD=265,54"},
                     {"NUMERO", "ADD"},
                     {"1|201,01", "2|40,01", "3|10,51", "4|14,01"},
                     {"NUMERO", "ADD"},
                     {"1|201.01", "2|40.01", "3|10.51", "4|14.01"}},
        // Order 2 is in both parts and is shown once.
        CasoRisposta{"UnioneDiDueParti",
                     [](RispostaNomiDoppi &t) {
                         t.soloCampi({QStringLiteral("NUMERO"), QStringLiteral("CLIENTE"), QStringLiteral("TOTALE")});
                         t.condizioneUltima(QStringLiteral("NUMERO"), QStringLiteral("(NUMERO<=2)"));
                         t.bloccaQuery();
                         t.finestra().AggiungiUnioneQuery();
                         t.condizioneUltima(QStringLiteral("NUMERO"), QStringLiteral("(NUMERO>=2)"));
                     },
                     "4",
                     {"TOTALE=132,75"},
                     {"NUMERO", "CLIENTE"},
                     {"1|ROSSI", "2|BIANCHI", "3|ROSSI", "4|VERDI"},
                     {"NUMERO", "TOTALE"},
                     {"1|100.5", "2|20", "3|5.25", "4|7"}},
        CasoRisposta{"SommaProgressiva",
                     [](RispostaNomiDoppi &t) {
                         t.soloCampi({QStringLiteral("NUMERO"), QStringLiteral("CLIENTE"), QStringLiteral("TOTALE")});
                         t.condizioneUltima(QStringLiteral("TOTALE"),
                                            QStringLiteral("(CALC (SOMMAPROG(TOTALE,NUMERO)) AS PROG)"));
                     },
                     "4",
                     {"PROG=479,50"},
                     {"NUMERO", "CLIENTE"},
                     {"1|ROSSI", "2|BIANCHI", "3|ROSSI", "4|VERDI"},
                     {"NUMERO", "PROG"},
                     {"1|100.5", "2|120.5", "3|125.75", "4|132.75"}}),
    caseName<CasoRisposta>);

} // namespace
} // namespace korvaf::test
