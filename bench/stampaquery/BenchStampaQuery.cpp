// The query's prints on answers of 10,000, 100,000 and 1,000,000 rows of
// movements held in memory (ID, CLIENTE, DATA, IMPORTO NUMERIC with a total,
// DESCR), as the engine's in-memory answer holds them:
// - the text print tables (lines built and paged) against a plain loop of
//   TTable::AppendRecord writing the same lines, with their ratio;
// - the fast print ("Semplice/Veloce") of the 10,000-row answer to the
//   report engine's stand-in, its PDF written;
// - a chart of the 10,000-row answer, as bars and as lines: its work table
//   and its PDF and PNG;
// - the peak memory after the text print tables of each size, less the
//   answer's own rows (measured as the growth while the answer was filled).
// Each figure is the min/median/max of several runs, with the median CPU
// time; the header gives the machine's load.
//
// bench_stampaquery [folder [testo] [veloce] [grafico]]: the work files go
// to the folder (default, or an empty argument: a temporary one); the parts
// named run (all by default).

#include "ApiBaseline.h"

#include "ReportCrpe.h"

#include "context/utilities/ProgramFolders.h"
#include "memdata/MemoryData.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "platform/localtables/TTable.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/ColumnCodes.h"
#include "query/print/GraficoQuery.h"
#include "query/print/GruppoScelte.h"
#include "query/print/MotoreCrpe.h"
#include "query/print/RigheStampaQuery.h"
#include "query/print/StampaQuery.h"
#include "query/print/TGenTabStForm.h"
#include "query/print/TTitStForm.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace korvaf;

namespace {

constexpr int kProve = 5;

double piccoMb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_maxrss) / 1024.0;
}

void riempi(TMemoryData &Dati, int Righe)
{
    Dati.FieldDefs().Add("ID", ftInteger);
    Dati.FieldDefs().Add("CLIENTE", ftInteger);
    Dati.FieldDefs().Add("DATA", ftDate);
    Dati.FieldDefs().Add("IMPORTO", ftBCD, 2);
    Dati.FieldDefs().Add("DESCR", ftString, 60);
    Dati.Open();
    Dati.FieldByName("DESCR")->SetDisplayWidth(30);
    Dati.FieldByName("IMPORTO")->SetDisplayWidth(14);
    Dati.DisableControls();
    for (int i = 1; i <= Righe; ++i) {
        Dati.Append();
        Dati.FieldByName("ID")->SetAsInteger(i);
        Dati.FieldByName("CLIENTE")->SetAsInteger((i * 7919) % 1000 + 1);
        Dati.FieldByName("DATA")->SetAsDateTime(QDate(2023, 1, 1).addDays(i % 730).startOfDay());
        Dati.FieldByName("IMPORTO")->SetAsString(QString::number((i * 37) % 100000 / 100.0, 'f', 2).replace('.', ','));
        Dati.FieldByName("DESCR")->SetAsString(QStringLiteral("Movimento %1").arg(i));
        Dati.Post();
    }
    Dati.EnableControls();
}

// The same lines through a plain loop of appends.
void cicloSemplice(const QString &Cartella, const QStringList &Linee, bench::Serie &Tempi)
{
    TTable t;
    t.SetDatabaseName(Cartella);
    t.SetTableName("PIANO.DB");
    t.SetTableType(TTableType::Paradox);
    t.AddFieldDef("NumeroPagina", TLocalFieldType::Smallint);
    t.AddFieldDef("NumeroRiga", TLocalFieldType::Float);
    t.AddFieldDef("TipoRiga", TLocalFieldType::Smallint);
    t.AddFieldDef("Descrizione", TLocalFieldType::String, 136);
    QDir().mkpath(Cartella);
    t.CreateTable();
    Tempi.misura([&] {
        t.Open();
        int riga = 0;
        int pagina = 1;
        for (const QString &l : Linee) {
            if (++riga > 50) {
                riga = 1;
                ++pagina;
            }
            t.AppendRecord({pagina, double(riga), QVariant(), l.left(136)});
        }
        t.Close();
    });
}

// What to run: every part unless some are named.
struct Parti
{
    bool testo = true;
    bool veloce = true;
    bool grafico = true;
};

Parti leggiParti(int argc, char **argv)
{
    if (argc <= 2)
        return {};
    Parti p{false, false, false};
    for (int i = 2; i < argc; ++i) {
        const QByteArray a(argv[i]);
        p.testo |= a == "testo";
        p.veloce |= a == "veloce";
        p.grafico |= a == "grafico";
    }
    return p;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Parti parti = leggiParti(argc, argv);
    forceLibraryFormats();
    QTemporaryDir temporanea;
    const QString base = argc > 1 && *argv[1] ? QString::fromLocal8Bit(argv[1]) : temporanea.path();
    const QString programma = QDir(base).filePath("programma");
    const QString lavoro = QDir(base).filePath("lavoro");
    QDir().mkpath(programma);
    QFile::remove(QDir(programma).filePath("libcrpe32.so"));
    QFile::copy(QStringLiteral(CRPE_FILE), QDir(programma).filePath("libcrpe32.so"));
    crpe::scriviReportInstallazione(QDir(programma).filePath("Report"));
    setProgramDir(programma);
    qputenv("KORVAF_WINDOWS_DIR", QFile::encodeName(QDir(base).filePath("windows")));
    qputenv("CRPE_LOG", QFile::encodeName(QDir(base).filePath("crpe.log")));
    qputenv("CRPE_PDF_DIR", QFile::encodeName(base));
    ui::ScriptedUiService servizio;
    ui::install(&servizio);
    MotoreCrpe motore;
    motore.Apri();

    CodiciColonne codici;
    codici.ImpostaTotale(3, true);
    codici.AggTipoRaggruppamento(3, "1");

    std::printf("%s; tempi in ms, min/mediana/max di %d prove (3 per 1.000.000 di righe), CPU mediana\n",
                qPrintable(bench::caricoMacchina()), kProve);
    for (int righe : {10000, 100000, 1000000}) {
        if (!parti.testo && righe != 10000)
            break;
        const double primaDellaRisposta = piccoMb();
        TMemoryData dati;
        riempi(dati, righe);
        const double risposta = piccoMb() - primaDellaRisposta;
        if (parti.testo) {
            const int prove = righe >= 1000000 ? 3 : kProve;
            bench::Serie tabelle, ciclo;
            const auto stampaTabelle = [&] {
                tabelle.misura([&] {
                    RigheStampaQuery r(dati, codici, false);
                    TGenTabStForm t(lavoro, "DITTA", true, r.Intestazione("Titolo", ""), 50);
                    r.Scrivi([&](const QString &l) { t.AggiungiRiga(l); });
                    t.TerminaUltimaPagina();
                });
            };
            // The first run before the plain loop's lines are held, for the
            // peak memory.
            stampaTabelle();
            const double picco = piccoMb() - risposta;
            QStringList linee;
            {
                RigheStampaQuery r(dati, codici, false);
                r.Scrivi([&](const QString &l) { linee << l; });
            }
            for (int prova = 0; prova < prove; ++prova) {
                cicloSemplice(QDir(lavoro).filePath("PIANO"), linee, ciclo);
                if (prova > 0)
                    stampaTabelle();
            }
            std::printf("tabelle di stampa di %7d righe: %s; ciclo di AppendRecord %s; rapporto delle mediane "
                        "%.2f (obiettivo <= 1,5); picco meno la risposta %.0f MB\n",
                        righe, qPrintable(tabelle.testo()), qPrintable(ciclo.testo()),
                        tabelle.mediana() / ciclo.mediana(), picco);
            std::fflush(stdout);
        }
        if (righe != 10000)
            continue;
        if (parti.veloce) {
            bench::Serie veloce;
            for (int prova = 0; prova < kProve; ++prova) {
                StampaQuery stampa(motore);
                stampa.Risposta = &dati;
                stampa.Codici = &codici;
                stampa.BinDir = programma + "/";
                stampa.DirLavoro = lavoro;
                stampa.Ditta = "DITTA";
                stampa.NomeTabella = "MOV";
                servizio.modalHandlers.enqueue([](QWidget &w) {
                    auto &d = dynamic_cast<TTitStForm &>(w);
                    d.RadioGroup1->Scegli(2);
                    d.OKBtn->click();
                    return 1;
                });
                veloce.misura([&] { stampa.ButtonStampaClick(); });
            }
            std::printf("stampa veloce di %d righe al PDF: %s (obiettivo < 5000; %lld byte)\n", righe,
                        qPrintable(veloce.testo()), QFileInfo(QDir(base).filePath("TEXT.pdf")).size());
        }
        if (parti.grafico) {
            GraficoQuery grafico(dati, lavoro, programma + "/", "DITTA", motore);
            for (int tipo : {0, 2}) {
                SceltaGrafico s;
                s.CampoX = "DESCR";
                s.CampoY = "IMPORTO";
                s.TipoXY = tipo;
                bench::Serie g;
                for (int prova = 0; prova < kProve; ++prova)
                    g.misura([&] { grafico.Visualizza(s); });
                std::printf("grafico %s di %d righe (tabella, PDF e PNG): %s (obiettivo < 3000)\n",
                            tipo == 0 ? "a barre" : "a linee", righe, qPrintable(g.testo()));
            }
        }
        if (!servizio.messages().isEmpty())
            std::printf("messaggi: %s\n", qPrintable(servizio.messages().join(" / ")));
        std::fflush(stdout);
    }
    ui::install(nullptr);
    return 0;
}
