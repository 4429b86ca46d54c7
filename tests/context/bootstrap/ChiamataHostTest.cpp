// The host's functions of the windows not built yet: each builds its call,
// writes the window's handle to the host's log, shows its stand-in window
// (modal where the real one is) and frees the call when it closes.
#include "support/HostCallFixture.h"

#include "KorvaF.h"
#include "context/callcontext/TTabXForm.h"

#include <QPushButton>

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

class OgniFinestra : public HostCallTest, public ::testing::WithParamInterface<Finestra>
{
};

QString didascalia(const QString &titolo)
{
    return titolo + QStringLiteral(" - non ancora disponibile");
}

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
        EXPECT_EQ(scripted.records.at(0).text, didascalia(f.titolo));
        EXPECT_FALSE(handleAllaModale.isEmpty());
    } else {
        QWidget *aperta = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == didascalia(f.titolo))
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

TEST_F(HostCallTest, TheCompanyAndProgramPathsWindowsNeedTheirArchive)
{
    runOn(userDatabase(), {"UPDATE TABKAVRIUM SET VALORE='/percorso/inesistente/archivio.fdb'"});
    for (auto apri : {&ShowKorvaFormX, &ShowPercorsiProgrammiFormX,
                      &ShowPercorsiProgrammiArcFormX}) {
        EXPECT_EQ(apri(1, 42), 0);
        liberaChiuse();
        EXPECT_EQ(contestiVivi(), 0);
    }
    // Each tells the archive it could not open, and opens nothing.
    EXPECT_EQ(scripted.messages("error").count("Errore apertura archivio"), 3);
    for (const QString &modale : scripted.messages("modal"))
        EXPECT_FALSE(modale.endsWith("non ancora disponibile")) << modale.toStdString();
    EXPECT_EQ(handleRegistrato(42), "null");
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->windowTitle().toStdString();
}

TEST_F(HostCallTest, TheStaticTableWindowOpensTheArchiveGivenForUserOne)
{
    const QString altro = dir.file(QStringLiteral("storico/archivio.fdb"));
    createDatabaseFile(altro);
    EXPECT_EQ(ShowDEZFormStatic(altro.toLocal8Bit().constData(), 43, "<DEZForm/>"), 0);
    liberaChiuse();
    EXPECT_EQ(handleRegistrato(43).isEmpty(), false);
    EXPECT_EQ(rowsOf(altro, "SELECT CODICEUTENTE FROM STOPOS1"), QStringList{"1"});
    EXPECT_EQ(contestiVivi(), 0);
}

TEST_F(HostCallTest, PastesShowTheirDialogWithoutAHandleAndReturnZero)
{
    EXPECT_EQ(IncollaE(1, "<Incolla/>"), 0);
    EXPECT_EQ(IncollaE2(1, "<Incolla/>", "Archivio"), 0);
    EXPECT_EQ(IncollaFtE(1, "<Incolla/>"), 0);
    EXPECT_EQ(IncollaOrdCSuFtE(1, "<Incolla/>"), 0);
    liberaChiuse();
    QStringList modali;
    for (const auto &r : scripted.records)
        modali << r.kind + ": " + r.text;
    EXPECT_EQ(modali, (QStringList{"modal: Incolla record - non ancora disponibile",
                                   "modal: Incolla record - non ancora disponibile",
                                   "modal: Incolla documento da fatture - non ancora disponibile",
                                   "modal: Incolla documento da ordini clienti - non ancora "
                                   "disponibile"}));
    EXPECT_EQ(handleRegistrato(42), "null");
    EXPECT_EQ(contestiVivi(), 0);
}

TEST_F(HostCallTest, TheCopySaysItIsNotThereAndLeavesTheBufferAlone)
{
    char buffer[] = "<Copia><TabellaMaster>CLIENTI</TabellaMaster></Copia>";
    EXPECT_EQ(CopiaE(1, buffer), 0);
    EXPECT_STREQ(buffer, "<Copia><TabellaMaster>CLIENTI</TabellaMaster></Copia>");
    EXPECT_EQ(scripted.messages("warning"),
              QStringList{QStringLiteral("La copia dei record non è ancora disponibile.")});
    EXPECT_EQ(contestiVivi(), 0);
}

TEST_F(HostCallTest, AUserWithoutARowGetsTheArchiveErrorAndStillAWindow)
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
