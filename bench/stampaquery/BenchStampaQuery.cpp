// The query's prints on answers of 10,000, 100,000 and 1,000,000 rows of
// movements held in memory (ID, CLIENTE, DATA, IMPORTO NUMERIC with a total,
// DESCR), as the engine's in-memory answer holds them:
// - the text print tables (lines built from the answer and paged) against
//   the baseline: the very rows they hold (headings, footers and page rows
//   included), already made, appended to tables of the same structure by a
//   plain loop of TTable::AppendRecord; the ratio of the medians (wall and
//   CPU), and whether the two pairs of files came out byte for byte equal.
//   The answer is in memory, so there is no client-API side to this line;
// - the fast print ("Semplice/Veloce") of the 10,000-row answer to the
//   report engine's stand-in, its PDF written;
// - a chart of the 10,000-row answer, as bars and as lines: its work table
//   and its PDF and PNG;
// - the peak memory of the first text print of each size beyond what the
//   process held before it (the answer's rows).
// Each figure is the min/median/max of several runs, CPU beside wall (the
// text print tables and their baseline in turn, each first on every other
// run); the load at the start and at the end.
//
// bench_stampaquery [folder [testo] [veloce] [grafico] [righe=N]]: the work
// files go to the folder (default, or an empty argument: a temporary one);
// the parts named run (all by default); righe=N prints only answers of N
// rows.

#include "ApiBaseline.h"
#include "MemoriaProcesso.h"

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
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

using namespace korvaf;

namespace {

constexpr int kProve = 5;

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

// The rows the text print tables hold after a print: the page rows and,
// for each line, its page, number and text.
struct RigheScritte
{
    int pagine = 0;
    QList<int> pagina;
    QList<double> numero;
    QStringList testo;
};

RigheScritte leggiRighe(const QString &Cartella)
{
    RigheScritte r;
    TTable pagine;
    pagine.SetDatabaseName(QDir(Cartella).filePath("STAMPE/TEXT/TESTATT"));
    pagine.SetTableName("TESTATT.DB");
    pagine.Open();
    r.pagine = pagine.RecordCount();
    TTable righe;
    righe.SetDatabaseName(QDir(Cartella).filePath("STAMPE/TEXT/RIGHET"));
    righe.SetTableName("RIGHET.DB");
    righe.Open();
    const int n = righe.RecordCount();
    for (int i = 0; i < n; ++i) {
        const TLocalRecord record = righe.ReadRecord(i);
        r.pagina << record.at(0).toInt();
        r.numero << record.at(1).toDouble();
        r.testo << record.at(3).toString();
    }
    return r;
}

TTable &creaTabella(TTable &t, const QString &Cartella, const char *Nome, bool Righe)
{
    QDir().mkpath(Cartella);
    t.SetDatabaseName(Cartella);
    t.SetTableName(Nome);
    t.SetTableType(TTableType::Paradox);
    t.AddFieldDef("NumeroPagina", TLocalFieldType::Smallint);
    if (Righe) {
        t.AddFieldDef("NumeroRiga", TLocalFieldType::Float);
        t.AddFieldDef("TipoRiga", TLocalFieldType::Smallint);
        t.AddFieldDef("Descrizione", TLocalFieldType::String, 136);
    }
    t.CreateTable();
    return t;
}

// The baseline: the same rows, already made, appended to two tables of the
// same structure with a plain loop of AppendRecord, as a program that has
// its lines would write them (the page rows where the pages begin).
void cicloSemplice(const QString &Cartella, const RigheScritte &Righe, bench::Serie &Tempi)
{
    TTable pagine, righe;
    creaTabella(pagine, QDir(Cartella).filePath("TESTATT"), "TESTATT.DB", false);
    creaTabella(righe, QDir(Cartella).filePath("RIGHET"), "RIGHET.DB", true);
    Tempi.misura([&] {
        pagine.Open();
        righe.Open();
        int pagina = 0;
        for (qsizetype i = 0; i < Righe.testo.size(); ++i) {
            if (Righe.pagina.at(i) != pagina) {
                pagina = Righe.pagina.at(i);
                pagine.AppendRecord({pagina});
            }
            righe.AppendRecord({Righe.pagina.at(i), Righe.numero.at(i), QVariant(), Righe.testo.at(i)});
        }
        pagine.Close();
        righe.Close();
    });
}

// The same rows in the same blocks: the header's first bytes (the counts)
// and everything after it (the header also holds the writer's memory
// addresses of the moment, which differ from one run to the next).
bool stessiByte(const QString &A, const QString &B)
{
    QFile a(A), b(B);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    const QByteArray x = a.readAll(), y = b.readAll();
    if (x.size() < 4 || x.size() != y.size())
        return false;
    const int testata = quint8(x.at(2)) | quint8(x.at(3)) << 8;
    return x.left(16) == y.left(16) && x.mid(testata) == y.mid(testata);
}

// What to run: every part unless some are named.
struct Parti
{
    bool testo = true;
    bool veloce = true;
    bool grafico = true;
    bool memoria = false; // the peak of one text print, alone
    QList<int> righe{10000, 100000, 1000000};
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
        p.memoria |= a == "memoria";
        if (a.startsWith("righe="))
            p.righe = {a.mid(6).toInt()};
    }
    if (!p.testo && !p.veloce && !p.grafico && !p.memoria)
        p.testo = p.veloce = p.grafico = true;
    return p;
}

// The peak of a first text print of Righe rows in a process of its own
// (one that ran nothing before it), in MB beyond what the process held with
// the answer filled; negative when it could not be measured.
double piccoInUnProcesso(const QString &Programma, const QString &Cartella, int Righe)
{
    QProcess p;
    p.start(Programma, {Cartella, QStringLiteral("memoria"), QStringLiteral("righe=%1").arg(Righe)});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    const QList<QByteArray> uscita = p.readAllStandardOutput().trimmed().split(' ');
    return uscita.isEmpty() ? -1 : uscita.last().toDouble();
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

    if (!parti.memoria)
        std::printf("%s all'inizio; tempi in ms, min/mediana/max di %d prove (3 per 1.000.000 di righe), CPU "
                    "min/mediana/max\n",
                    qPrintable(bench::caricoMacchina()), kProve);
    for (int righe : parti.righe) {
        if (!parti.testo && !parti.memoria && righe != 10000)
            break;
        TMemoryData dati;
        riempi(dati, righe);
        if (parti.memoria) {
            // What the process holds at its height beyond what it held
            // with the answer.
            const double prima = bench::memoria("VmRSS:");
            bench::azzeraPicco();
            RigheStampaQuery r(dati, codici, false);
            TGenTabStForm t(lavoro, "DITTA", true, r.Intestazione("Titolo", ""), 50);
            r.Scrivi([&](const QString &l) { t.AggiungiRiga(l); });
            t.TerminaUltimaPagina();
            std::printf("picco %.1f\n", bench::memoria("VmHWM:") - prima);
            return 0;
        }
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
            // A first print, not counted, gives the rows the baseline writes.
            stampaTabelle();
            tabelle = {};
            const double picco = piccoInUnProcesso(QCoreApplication::applicationFilePath(),
                                                   QDir(base).filePath("memoria"), righe);
            const RigheScritte scritte = leggiRighe(lavoro);
            const QString piano = QDir(lavoro).filePath("PIANO");
            // Then the two in turn, each first on every other run.
            for (int prova = 0; prova < prove; ++prova)
                bench::aTurno(prova, {stampaTabelle, [&] { cicloSemplice(piano, scritte, ciclo); }});
            const bool identiche =
                stessiByte(QDir(lavoro).filePath("STAMPE/TEXT/RIGHET/RIGHET.DB"), QDir(piano).filePath("RIGHET/RIGHET.DB"))
                && stessiByte(QDir(lavoro).filePath("STAMPE/TEXT/TESTATT/TESTATT.DB"),
                              QDir(piano).filePath("TESTATT/TESTATT.DB"));
            std::printf("tabelle di stampa di %7d righe (%lld righe scritte, %d pagine): %s; le stesse righe "
                        "con AppendRecord %s; rapporto delle mediane %.2f, della CPU %.2f (obiettivo <= 1,5); "
                        "file %s; picco oltre la risposta (in un processo a parte) %.1f MB\n",
                        righe, qlonglong(scritte.testo.size()), scritte.pagine, qPrintable(tabelle.testo()),
                        qPrintable(ciclo.testo()), tabelle.mediana() / ciclo.mediana(),
                        bench::statistiche(tabelle.cpu).mediana / bench::statistiche(ciclo.cpu).mediana,
                        identiche ? "identici" : "DIVERSI", picco);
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
    std::printf("%s alla fine\n", qPrintable(bench::caricoMacchina()));
    ui::install(nullptr);
    return 0;
}
