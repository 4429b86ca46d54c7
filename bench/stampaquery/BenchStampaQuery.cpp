// The query's prints on answers of 10,000, 100,000 and 1,000,000 rows of
// movements held in memory (ID, CLIENTE, DATA, IMPORTO NUMERIC with a total,
// DESCR), as the engine's in-memory answer holds them:
// - the text print tables (lines built and paged) against a plain loop of
//   TTable::AppendRecord writing the same lines, with their ratio;
// - the fast print ("Semplice/Veloce") of the 10,000-row answer to the
//   report engine's stand-in, its PDF written;
// - a chart of the 10,000-row answer: its work table and its PDF and PNG;
// - the peak memory after the text print tables of each size, less the
//   answer's own rows (measured as the growth while the answer was filled).
//
// bench_stampaquery [folder]: the work files go to the folder (default: a
// temporary one).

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
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

using namespace korvaf;

namespace {

double secondi(const std::function<void()> &lavoro)
{
    QElapsedTimer t;
    t.start();
    lavoro();
    return double(t.nsecsElapsed()) / 1e9;
}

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
double cicloSemplice(const QString &Cartella, const QStringList &Linee)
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
    return secondi([&] {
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("%s\n", qPrintable(bench::caricoMacchina()));
    forceLibraryFormats();
    QTemporaryDir temporanea;
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporanea.path();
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

    std::printf("%-10s %12s %12s %8s %14s\n", "righe", "tabelle s", "ciclo s", "rapporto", "picco-risp MB");
    for (int righe : {10000, 100000, 1000000}) {
        const double primaDellaRisposta = piccoMb();
        TMemoryData dati;
        riempi(dati, righe);
        const double risposta = piccoMb() - primaDellaRisposta;
        QStringList linee;
        double tabelle = secondi([&] {
            RigheStampaQuery r(dati, codici, false);
            TGenTabStForm t(lavoro, "DITTA", true, r.Intestazione("Titolo", ""), 50);
            r.Scrivi([&](const QString &l) { t.AggiungiRiga(l); });
            t.TerminaUltimaPagina();
        });
        // Before the lines of the plain loop are held in memory.
        const double picco = piccoMb() - risposta;
        {
            RigheStampaQuery r(dati, codici, false);
            r.Scrivi([&](const QString &l) { linee << l; });
        }
        const double ciclo = cicloSemplice(QDir(lavoro).filePath("PIANO"), linee);
        linee.clear();
        std::printf("%-10d %12.2f %12.2f %8.2f %14.0f\n", righe, tabelle, ciclo, tabelle / ciclo, picco);
        std::fflush(stdout);

        if (righe != 10000)
            continue;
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
        const double veloce = secondi([&] { stampa.ButtonStampaClick(); });
        std::printf("stampa veloce di %d righe al PDF: %.2f s (%lld byte)\n", righe, veloce,
                    QFileInfo(QDir(base).filePath("TEXT.pdf")).size());
        GraficoQuery grafico(dati, lavoro, programma + "/", "DITTA", motore);
        SceltaGrafico s;
        s.CampoX = "DESCR";
        s.CampoY = "IMPORTO";
        s.TipoXY = 0;
        const double g = secondi([&] { grafico.Visualizza(s); });
        std::printf("grafico di %d righe (tabella, PDF e PNG): %.2f s\n", righe, g);
        if (!servizio.messages().isEmpty())
            std::printf("messaggi: %s\n", qPrintable(servizio.messages().join(" / ")));
        std::fflush(stdout);
    }
    ui::install(nullptr);
    return 0;
}
