// A window the host opens, through the steps every window of the library
// takes (ApriFinestraDaHost): the call is built, the window's handle is
// written to the host's log, the window is shown (modal where asked) and
// the call is freed when it closes. The host's functions reach here a small
// window of the test's own, put in their routines.
#include "support/HostCallFixture.h"

#include "KorvaF.h"
#include "context/bootstrap/ApriFinestraDaHost.h"
#include "context/callcontext/TTabXForm.h"
#include "context/datamodule/TDataModuleKorvaF.h"
#include "context/exports/ApritoriFinestre.h"
#include "context/gridtables/CheckDEZTables.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"

#include <QRegularExpression>
#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <functional>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// The contexts alive in the process (each call makes one, owned by the
// application until its window frees it).
int contestiVivi()
{
    int n = 0;
    for (QObject *figlio : qApp->children())
        n += dynamic_cast<TTabXForm *>(figlio) != nullptr;
    return n;
}

// A window as the library's are made: on its call's data module, keeping
// its position under project 0 when it closes.
class FinestraDiProva : public QWidget
{
public:
    // The caption of the next window made.
    static QString &ProssimoTitolo()
    {
        static QString titolo;
        return titolo;
    }

    FinestraDiProva(QWidget *Owner, TDataModuleKorvaF *&DataModule)
        : QWidget(Owner)
        , m_chiamata(DataModule)
    {
        setWindowTitle(ProssimoTitolo());
        auto *layout = new QVBoxLayout(this);
        auto *chiudi = new QPushButton(QStringLiteral("Chiudi"));
        layout->addWidget(chiudi);
        connect(chiudi, &QPushButton::clicked, this, &QWidget::close);
        // The position's table, as the library's windows make sure of it.
        if (TTabXForm *tabX = m_chiamata.TabX(); tabX && tabX->IBDatabase1->Connected()) {
            TIBTransaction transazione;
            transazione.SetDefaultDatabase(tabX->IBDatabase1);
            CheckDEZTables(*tabX->IBDatabase1, transazione);
        }
    }

    ChiamataFinestra &Chiamata() { return m_chiamata; }

protected:
    void closeEvent(QCloseEvent *Evento) override
    {
        if (TDataModuleKorvaF *dm = m_chiamata.DataModule())
            m_chiamata.AllaChiusura(*this, dm->CodiceSituazione, 0);
        Evento->accept();
    }

private:
    ChiamataFinestra m_chiamata;
};

OpzioniApertura opzioni(bool modale, bool soloConArchivio = false)
{
    OpzioniApertura o;
    o.Modale = modale;
    o.SoloConArchivio = soloConArchivio;
    return o;
}

void apri(const QString &titolo, int UserNum, int IdFinestra, const OpzioniApertura &o)
{
    FinestraDiProva::ProssimoTitolo() = titolo;
    ApriFinestraDaHost<FinestraDiProva>(UserNum, IdFinestra, o);
}

std::function<void(int, int)> finestra(const QString &titolo, const OpzioniApertura &o)
{
    return [titolo, o](int UserNum, int IdFinestra) { apri(titolo, UserNum, IdFinestra, o); };
}

// The host's functions of windows with the test's window behind them: the
// company and the program paths windows only on an open archive.
class ChiamataHost : public HostCallTest
{
protected:
    void SetUp() override
    {
        HostCallTest::SetUp();
        m_salvati = apritoriFinestre();
        ApritoriFinestre &a = apritoriFinestre();
        const QString programmi = QStringLiteral("Percorsi programmi");
        a.ApriPercorsiProgrammiArcForm = finestra(programmi, opzioni(true, true));
        a.ApriPercorsiProgrammiForm = finestra(programmi, opzioni(false, true));
        a.ApriKorvaForm = finestra(QStringLiteral("Dati ditta"), opzioni(false, true));
        a.ApriSalvaPDFForm = finestra(QStringLiteral("Archiviazione PDF"), opzioni(false));
        a.ApriPercorsiBaseForm = finestra(QStringLiteral("Percorsi base archivi"), opzioni(false));
        a.ApriDEZForm = [](int UserNum, int IdFinestra, const QString &) {
            apri(QStringLiteral("Tabella"), UserNum, IdFinestra, opzioni(true));
        };
        a.ApriDEZFormStatico = [](const QString &PercorsoArchivio, int IdFinestra, const QString &) {
            OpzioniApertura o = opzioni(true);
            o.PercorsoArchivio = PercorsoArchivio;
            apri(QStringLiteral("Tabella"), 1, IdFinestra, o);
        };
        a.ApriDEZRicercheForm = [](int UserNum, int IdFinestra, const QString &) {
            apri(QStringLiteral("Ricerca"), UserNum, IdFinestra, opzioni(true));
            return QString();
        };
    }

    void TearDown() override
    {
        apritoriFinestre() = m_salvati;
        HostCallTest::TearDown();
    }

private:
    ApritoriFinestre m_salvati;
};

struct Finestra
{
    const char *nome;
    std::function<int32_t()> apri;
    QString titolo;
    bool modale;
};

const Finestra finestreHost[] = {
    {"ShowPercorsiProgrammiArcFormX", [] { return ShowPercorsiProgrammiArcFormX(1, 42); },
     "Percorsi programmi", true},
    {"ShowPercorsiProgrammiFormX", [] { return ShowPercorsiProgrammiFormX(1, 42); },
     "Percorsi programmi", false},
    {"ShowKorvaFormX", [] { return ShowKorvaFormX(1, 42); }, "Dati ditta", false},
    {"ShowSalvaPDFFormX", [] { return ShowSalvaPDFFormX(1, 42); }, "Archiviazione PDF", false},
    {"ShowPercorsiBaseFormX", [] { return ShowPercorsiBaseFormX(1, 42); },
     "Percorsi base archivi", false},
    {"ShowDEZFormY", [] { return ShowDEZFormY(1, 42, "<DEZForm/>"); }, "Tabella", true},
    {"ShowDEZRicercheFormY",
     [] {
         char16_t testo[4] = u"xyz";
         KorvaFTesto r{reinterpret_cast<uint16_t *>(testo), 4, -1};
         const int32_t esito = ShowDEZRicercheFormY(1, 42, "<DEZForm/>", &r);
         EXPECT_EQ(r.Lunghezza, 0);
         EXPECT_EQ(testo[0], u'\0');
         return esito;
     },
     "Ricerca", true},
};

class OgniFinestra : public ChiamataHost, public ::testing::WithParamInterface<Finestra>
{
};

} // namespace

TEST_P(OgniFinestra, GoesThroughTheWholeCallAndFreesItOnClose)
{
    const Finestra &f = GetParam();
    QString handleAllaModale;
    if (f.modale) {
        scripted.modalHandlers.enqueue([&](QWidget &w) {
            handleAllaModale = handleRegistrato(42);
            EXPECT_EQ(handleAllaModale, QString::number(w.winId()));
            return 0;
        });
    }
    EXPECT_EQ(f.apri(), 0);
    if (f.modale) {
        // The modal run is over: the window is closed and its call freed.
        ASSERT_EQ(scripted.records.size(), 1);
        EXPECT_EQ(scripted.records.at(0).kind, "modal");
        EXPECT_EQ(scripted.records.at(0).text, f.titolo);
        EXPECT_FALSE(handleAllaModale.isEmpty());
    } else {
        QWidget *aperta = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == f.titolo)
                aperta = w;
        }
        ASSERT_NE(aperta, nullptr);
        EXPECT_EQ(handleRegistrato(42), QString::number(aperta->winId()));
        EXPECT_EQ(contestiVivi(), 1);
        aperta->findChild<QPushButton *>()->click();
    }
    liberaChiuse();
    EXPECT_EQ(contestiVivi(), 0);
    EXPECT_EQ(archiveRows("SELECT CODICEPROGETTO,CODICEUTENTE FROM STOPOS1"),
              QStringList{"0|1"});
    EXPECT_TRUE(scripted.messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Finestre, OgniFinestra, ::testing::ValuesIn(finestreHost),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(ChiamataHost, AWindowThatNeedsItsArchiveOpensNothingWithoutIt)
{
    runOn(userDatabase(), {"UPDATE TABKAVRIUM SET VALORE='/percorso/inesistente/archivio.fdb'"});
    for (auto apri : {&ShowKorvaFormX, &ShowPercorsiProgrammiFormX,
                      &ShowPercorsiProgrammiArcFormX}) {
        EXPECT_EQ(apri(1, 42), 0);
        liberaChiuse();
        EXPECT_EQ(contestiVivi(), 0);
    }
    // Each tells the archive it could not open, and opens nothing.
    EXPECT_EQ(scripted.messages("error").filter(QRegularExpression("^Errore apertura archivio\n")).size(), 3);
    // (The archive's server dialog may run; the window never does.)
    for (const QString &modale : scripted.messages("modal"))
        EXPECT_NE(modale, QStringLiteral("Percorsi programmi")) << modale.toStdString();
    EXPECT_EQ(handleRegistrato(42), "null");
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->windowTitle().toStdString();
}

TEST_F(ChiamataHost, TheStaticTableWindowOpensTheArchiveGivenForUserOne)
{
    const QString altro = dir.file(QStringLiteral("storico/archivio.fdb"));
    createDatabaseFile(altro);
    EXPECT_EQ(ShowDEZFormStatic(altro.toLocal8Bit().constData(), 43, "<DEZForm/>"), 0);
    liberaChiuse();
    EXPECT_EQ(handleRegistrato(43).isEmpty(), false);
    EXPECT_EQ(rowsOf(altro, "SELECT CODICEUTENTE FROM STOPOS1"), QStringList{"1"});
    EXPECT_EQ(contestiVivi(), 0);
}

TEST_F(ChiamataHost, AUserWithoutARowGetsTheArchiveErrorAndStillAWindow)
{
    EXPECT_EQ(ShowSalvaPDFFormX(77, 42), 0);
    EXPECT_EQ(scripted.messages("error"), QStringList{"Errore apertura archivio"});
    QList<QWidget *> aperte;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            aperte << w;
    }
    ASSERT_EQ(aperte.size(), 1);
    aperte.at(0)->close();
    liberaChiuse();
    EXPECT_EQ(contestiVivi(), 0);
}
