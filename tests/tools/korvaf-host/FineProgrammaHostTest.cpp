// The host ended while a window is in the middle of a change: at the end of
// its script, or by SIGTERM. Each window that edits is left so (the two
// path editors inserting and editing, the table window's record dialog on
// a new record and on the current one, the query window asking whether to
// store its history at close); the host ends with the script's code or
// 143, its windows closed as a close in browse closes them, nothing
// half-written and no row locked.
#include "EsecuzioneHost.h"

#include "query/StoricoQuery.h"
#include "support/CallContextFixture.h"
#include "support/OtherUser.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>

using namespace korvaf::test;

namespace {

struct Caso
{
    const char *nome;
    const char *apertura; // the steps before, or nullptr
    const char *passi;  // the steps that leave the window in the middle of its change
    const char *storico; // KORVAF_QUERY_STORICO, or nullptr
    const char *posizione; // the STOPOS1 row the window's close stores
    const char *messaggio; // the one message shown, or nullptr
};

const char kTabella[] =
    "call ShowDEZFormY 1 1 \"<DEZForm><NomeTabella>NATGIU</NomeTabella><TitoloForm>Nature"
    "</TitoloForm><CodiceProgetto>1</CodiceProgetto><SituazioneDEZGrid>3</SituazioneDEZGrid>"
    "<CodiceProgettoForm>1</CodiceProgettoForm><SituazioneForm>4</SituazioneForm></DEZForm>\"\n"
    "wait-window Nature\n";

const Caso casi[] = {
    {"PercorsiBaseNuovo", nullptr,
     "call ShowPercorsiBaseFormX 1 1\n"
     "wait-window \"Percorsi base\"\n"
     "click ButtonNuovo\n"
     "set EditDescrizione \"Mai memorizzata\"\n",
     nullptr, "203|11|1", nullptr},
    {"PercorsiBaseEdit", nullptr,
     "call ShowPercorsiBaseFormX 1 1\n"
     "wait-window \"Percorsi base\"\n"
     "row ID 2\n"
     "click ButtonEdit\n"
     "set EditDescrizione \"Mai memorizzata\"\n",
     nullptr, "203|11|1", nullptr},
    {"PercorsiProgrammiNuovo", nullptr,
     "call ShowPercorsiProgrammiFormX 1 1\n"
     "wait-window \"Percorsi programmi\"\n"
     "click ButtonNuovo\n"
     "set ComboProgramma WORD\n"
     "set ComboNomeContenuto ARC_PALLET\n"
     "set EditPercorsoContenuto /tmp/mai.doc\n",
     nullptr, "203|32|1", nullptr},
    {"PercorsiProgrammiEdit", nullptr,
     "call ShowPercorsiProgrammiFormX 1 1\n"
     "wait-window \"Percorsi programmi\"\n"
     "click ButtonEdit\n"
     "set EditPercorsoContenuto /tmp/mai.xls\n",
     nullptr, "203|32|1", nullptr},
    {"PercorsiProgrammiModaleNuovo", nullptr,
     "call ShowPercorsiProgrammiArcFormX 1 1\n"
     "wait-window \"Percorsi programmi\"\n"
     "click ButtonNuovo\n"
     "set ComboProgramma WORD\n",
     nullptr, "203|32|1", nullptr},
    {"SchedaNuovo", kTabella,
     "click ButtonNuovo\n"
     "wait-window Nuovo\n"
     "set IBCODICE SRL\n"
     "set IBDESCRIZIONE \"Mai memorizzata\"\n",
     nullptr, "1|4|1", nullptr},
    {"SchedaEdit", kTabella,
     "row CODICE SPA\n"
     "click ButtonEdit\n"
     "wait-window Edita\n"
     "set IBDESCRIZIONE \"Mai memorizzata\"\n",
     nullptr, "1|4|1", nullptr},
    {"DomandaStoricoQuery", kTabella,
     "keys F8\n"
     "wait-window \"Query - Ditta\"\n"
     "click ButtonChiudi\n",
     "0 7", "1|4|1", "[confirmation] Aggiornare lo storico interrogazioni?"},
};

enum class Fine { Copione, Sigterm };

class FineProgrammaHostTest : public ::testing::TestWithParam<std::tuple<Caso, Fine>>
{
protected:
    // One installation for every case, made by a first run, with rows the
    // cases must leave as they are: each case compares the rows before and
    // after it.
    static void SetUpTestSuite()
    {
        dir = new TempDir;
        const EsitoHost prima = esegui(QString(), nullptr);
        ASSERT_EQ(prima.codice, 0) << prima.errori.toStdString();
        runOn(archivio(),
              {QStringLiteral("INSERT INTO PERCORSIBASE VALUES (1,'Uno','%1',0,1)").arg(dir->path()),
               QStringLiteral("INSERT INTO PERCORSIBASE VALUES (2,'Due','%1',1,0)").arg(dir->path()),
               "SET GENERATOR IDPERCORSIBASECOUNTER TO 2",
               "INSERT INTO PERCORSIPROGRAMMI VALUES (1,'EXCEL','STPARTITARIO',NULL,'/tmp/p.xls')",
               "INSERT INTO NATGIU (CODICE,DESCRIZIONE) VALUES ('SPA','Società per azioni')",
               // The query history, as an archive that has kept queries has it.
               korvaf::StoricoQuery::DDLStoInt(QStringLiteral("STOINT")).join(QLatin1Char('\n')),
               korvaf::StoricoQuery::DDLStoAsp(QStringLiteral("STOASP")).join(QLatin1Char('\n'))});
    }

    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    void SetUp() override
    {
        QFile::remove(pronto());
    }

    static QString cartella() { return dir->file(QStringLiteral("programma")); }
    static QString archivio() { return cartella() + QStringLiteral("/archivi/ditta1/archivio.fdb"); }
    static QString copione() { return dir->file(QStringLiteral("copione.txt")); }
    static QString pronto() { return dir->file(QStringLiteral("pronto.png")); }

    static void scriviCopione(const QString &Testo)
    {
        QFile file(copione());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Testo.toUtf8());
    }

    static OpzioniHost opzioni(const char *Storico)
    {
        OpzioniHost o;
        if (Storico)
            o.ambiente.insert(QStringLiteral("KORVAF_QUERY_STORICO"), QString::fromLatin1(Storico));
        return o;
    }

    static EsitoHost esegui(const QString &Testo, const char *Storico)
    {
        scriviCopione(Testo);
        return eseguiHost({QStringLiteral("--program-dir"), cartella(), QStringLiteral("--script"),
                           copione()},
                          opzioni(Storico));
    }

    // The host stopped by SIGTERM once the script reached its last step.
    EsitoHost interrompi(const QString &Testo, const char *Storico) const
    {
        scriviCopione(Testo + QStringLiteral("screenshot \"%1\"\npause 120\n").arg(pronto()));
        QProcess host;
        host.setProcessEnvironment(ambienteHost(opzioni(Storico)));
        host.start(QStringLiteral(KORVAF_HOST_FILE), {QStringLiteral("--program-dir"), cartella(),
                                                      QStringLiteral("--script"), copione()});
        QElapsedTimer attesa;
        attesa.start();
        while (!QFile::exists(pronto()) && host.state() != QProcess::NotRunning
               && attesa.elapsed() < 60000)
            QThread::msleep(50);
        EXPECT_TRUE(QFile::exists(pronto())) << "the script never reached its end";
        ::kill(pid_t(host.processId()), SIGTERM);
        return attendiHost(host, 30000);
    }

    QStringList righe() const
    {
        QStringList r;
        for (const char *query :
             {"SELECT ID,DESCRIZIONE,PERCORSO,SCANNER,STORICOIMMDOC FROM PERCORSIBASE ORDER BY ID",
              "SELECT IDUTENTE,PROGRAMMA,NOMECONTENUTO,PERCORSOPROGRAMMA,PERCORSOCONTENUTO FROM "
              "PERCORSIPROGRAMMI ORDER BY IDUTENTE,PROGRAMMA,NOMECONTENUTO",
              "SELECT CODICE,DESCRIZIONE FROM NATGIU ORDER BY CODICE",
              "SELECT CODICE1,CODICE2,NUMERO,NOME FROM STOINT ORDER BY CODICE1,CODICE2,NUMERO",
              "SELECT CODICE1,CODICE2,NCAMPO FROM STOASP ORDER BY CODICE1,CODICE2,NCAMPO"})
            r += rowsOf(archivio(), QString::fromLatin1(query));
        return r;
    }

    // Whether another user can change every row of the tables now.
    bool righeLibere() const
    {
        OtherUser altro(archivio());
        try {
            for (const char *modifica :
                 {"UPDATE PERCORSIBASE SET DESCRIZIONE=DESCRIZIONE",
                  "UPDATE PERCORSIPROGRAMMI SET PERCORSOCONTENUTO=PERCORSOCONTENUTO",
                  "UPDATE NATGIU SET DESCRIZIONE=DESCRIZIONE"})
                altro.execute(QString::fromLatin1(modifica));
        } catch (const std::exception &) {
            return false;
        }
        altro.rollback();
        return true;
    }

    static TempDir *dir;
};

TempDir *FineProgrammaHostTest::dir = nullptr;

} // namespace

TEST_P(FineProgrammaHostTest, TheHostEndsWithNothingHalfWrittenAndNoRowLocked)
{
    const auto &[caso, fine] = GetParam();
    const QStringList prima = righe();
    const QString testo = QString::fromUtf8(caso.apertura) + QString::fromUtf8(caso.passi);
    const EsitoHost esito =
        fine == Fine::Copione ? esegui(testo, caso.storico) : interrompi(testo, caso.storico);
    EXPECT_EQ(esito.codice, fine == Fine::Copione ? 0 : 143) << esito.errori.toStdString();
    QStringList messaggi;
    for (const QString &riga : esito.errori.split(QLatin1Char('\n'))) {
        if (riga.startsWith(QLatin1Char('[')))
            messaggi << riga;
    }
    EXPECT_EQ(messaggi, caso.messaggio ? QStringList{QString::fromUtf8(caso.messaggio)} : QStringList())
        << "no close refused, nothing failed";
    EXPECT_FALSE(esito.errori.contains(QStringLiteral("non si chiude"))) << esito.errori.toStdString();
    EXPECT_EQ(righe(), prima);
    EXPECT_TRUE(righeLibere());
    // The windows closed as a close in browse closes them: their place is
    // stored.
    EXPECT_TRUE(rowsOf(archivio(), QStringLiteral("SELECT CODICEPROGETTO,CODICESITUAZIONE,"
                                                  "CODICEUTENTE FROM STOPOS1"))
                    .contains(QString::fromLatin1(caso.posizione)));
}

INSTANTIATE_TEST_SUITE_P(
    Finestre, FineProgrammaHostTest,
    ::testing::Combine(::testing::ValuesIn(casi), ::testing::Values(Fine::Copione, Fine::Sigterm)),
    [](const ::testing::TestParamInfo<std::tuple<Caso, Fine>> &info) {
        return std::string(std::get<0>(info.param).nome)
               + (std::get<1>(info.param) == Fine::Copione ? "FineCopione" : "Sigterm");
    });
