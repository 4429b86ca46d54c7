// The first window a user waits for: from the start of the host stand-in
// calling ShowDEZFormY on the demo's customers (the table window the demo
// opens) to the window's first paint, against a plain Qt program that
// attaches once to the same archive through the client API, reads the same
// rows and paints them in a window of the table window's size, in a
// QTableView of its grid's size.
//
// Each side is a new process, timed from its start to the line it writes
// once the first window has painted ("[prima-pittura] CPU <ms> ms": the
// processor time it used until then, all its threads); then the host is
// told to end (SIGTERM) and the baseline ends by itself. The sides take turns, each first on
// every other run, after one run of each not counted (the files are then in the system's cache:
// warm).
//
//   bench_prima_finestra [runs [demo folder]]
//
// Without a folder the demo installation is made in a temporary folder
// (the host's "demo" run, some seconds). Without a display the windows are
// painted on the offscreen platform.
//
// The program runs itself as the baseline: bench_prima_finestra --base
// ARCHIVE. KORVAF_BENCH_HOST names another build of the host to measure
// (with its libKorvaF.so beside it), to compare two versions.

#include "ApiBaseline.h"
#include "RichiestaDemo.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace korvaf;

namespace {

const char kRiga[] = "[prima-pittura] CPU ";

double cpuMs()
{
    struct rusage uso {};
    ::getrusage(RUSAGE_SELF, &uso);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(uso.ru_utime) + ms(uso.ru_stime);
}

// --- The baseline: one attachment, the rows read, a table view painted.

class Righe : public QAbstractTableModel
{
public:
    explicit Righe(std::vector<std::vector<QString>> righe) : m_righe(std::move(righe)) {}
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_righe.size());
    }
    int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() || m_righe.empty() ? 0 : int(m_righe.front().size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_righe[size_t(index.row())][size_t(index.column())];
    }

private:
    std::vector<std::vector<QString>> m_righe;
};

class PrimaPittura : public QObject
{
protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (m_vista || evento->type() != QEvent::Paint || !oggetto->isWidgetType())
            return false;
        m_vista = true;
        // Once painted, the program has done its work and ends.
        QTimer::singleShot(0, this, [] {
            std::fprintf(stderr, "%s%.1f ms\n", kRiga, cpuMs());
            std::fflush(stderr);
            QCoreApplication::quit();
        });
        return false;
    }

private:
    bool m_vista = false;
};

int base(int argc, char **argv, const QString &archivio)
{
    QApplication app(argc, argv);
    PrimaPittura pittura;
    app.installEventFilter(&pittura);
    std::vector<std::vector<QString>> righe;
    try {
        bench::ApiBaseline api(archivio, QStringLiteral("WIN1252"));
        righe = api.fetchText(QStringLiteral("SELECT * FROM CLIENTI"), -1);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "errore: %s\n", e.what());
        return 1;
    }
    Righe modello(std::move(righe));
    // A window of the table window's size with a view of its grid's size
    // and place in it (the table window lays them out so): as many cells
    // painted as the grid paints.
    QWidget finestra;
    finestra.resize(753, 484);
    finestra.setWindowTitle(QStringLiteral("Clienti"));
    QTableView vista(&finestra);
    vista.setModel(&modello);
    vista.setGeometry(5, 216, 731, 224);
    finestra.show();
    return app.exec();
}

// --- The runs.

struct Prova
{
    double wallMs = 0;
    double cpuMs = 0;
};

// Starts the program, waits for its line, ends it; nothing when it ends
// or fails before painting.
std::optional<Prova> prova(const QString &programma, const QStringList &argomenti)
{
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    if (!ambiente.contains(QStringLiteral("DISPLAY")) && !ambiente.contains(QStringLiteral("QT_QPA_PLATFORM")))
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    processo.setProcessEnvironment(ambiente);
    processo.setReadChannel(QProcess::StandardError);
    QElapsedTimer orologio;
    orologio.start();
    processo.start(programma, argomenti);
    QByteArray letto;
    std::optional<Prova> esito;
    while (!esito && orologio.elapsed() < 60000) {
        if (!processo.waitForReadyRead(60000 - int(orologio.elapsed())))
            break;
        letto += processo.readAllStandardError();
        const int inizio = letto.indexOf(kRiga);
        const int fine = inizio < 0 ? -1 : letto.indexOf('\n', inizio);
        if (fine < 0)
            continue;
        const double wall = orologio.nsecsElapsed() / 1e6;
        const QByteArray cpu = letto.mid(inizio + int(sizeof kRiga) - 1, fine - inizio).split(' ').value(0);
        esito = Prova{wall, cpu.toDouble()};
    }
    processo.terminate();
    if (!processo.waitForFinished(30000)) {
        processo.kill();
        processo.waitForFinished();
    }
    if (!esito)
        std::fprintf(stderr, "%s non ha dipinto la finestra:\n%s\n", qPrintable(programma),
                     (letto + processo.readAllStandardError()).constData());
    return esito;
}

void stampa(const char *nome, const std::vector<Prova> &prove)
{
    std::vector<double> wall, cpu;
    for (const Prova &p : prove) {
        wall.push_back(p.wallMs);
        cpu.push_back(p.cpuMs);
    }
    const bench::Statistiche w = bench::statistiche(wall), c = bench::statistiche(cpu);
    std::printf("%-22s wall ms %6.0f/%6.0f/%6.0f   CPU ms %6.0f/%6.0f/%6.0f\n", nome, w.min,
                w.mediana, w.max, c.min, c.mediana, c.max);
}

double mediana(const std::vector<Prova> &prove, double Prova::*campo)
{
    std::vector<double> valori;
    for (const Prova &p : prove)
        valori.push_back(p.*campo);
    return bench::statistiche(valori).mediana;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--base")
        return base(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    const int prove = argc > 1 ? std::max(5, QByteArray(argv[1]).toInt()) : 7;
    QTemporaryDir temporanea;
    QString cartella = argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).absolutePath()
                                : temporanea.filePath(QStringLiteral("demo"));
    const QString host = qEnvironmentVariableIsEmpty("KORVAF_BENCH_HOST")
                             ? QStringLiteral(KORVAF_HOST_FILE)
                             : qEnvironmentVariable("KORVAF_BENCH_HOST");
    if (!QFileInfo::exists(cartella + QStringLiteral("/user/user.fdb"))) {
        std::printf("preparazione dell'installazione dimostrativa in %s...\n", qPrintable(cartella));
        std::fflush(stdout);
        QProcess demo;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        demo.setProcessEnvironment(ambiente);
        demo.start(host, {QStringLiteral("--auto-close"), QStringLiteral("0"), QStringLiteral("demo"), cartella});
        if (!demo.waitForFinished(600000) || demo.exitCode() != 0) {
            std::fprintf(stderr, "installazione dimostrativa non riuscita:\n%s\n",
                         demo.readAllStandardError().constData());
            return 1;
        }
    }
    const QString archivio = cartella + QStringLiteral("/archivi/demo/archivio.fdb");
    const QStringList argomentiHost = {QStringLiteral("--program-dir"), cartella,
                                       QStringLiteral("--first-paint"), QStringLiteral("ShowDEZFormY"),
                                       QStringLiteral("1"), QStringLiteral("1"),
                                       korvafhost::RichiestaClientiDemo()};
    const QString se = QCoreApplication::applicationFilePath();
    const QStringList argomentiBase = {QStringLiteral("--base"), archivio};

    std::vector<Prova> libreria, base;
    const QString caricoIniziale = bench::caricoMacchina();
    // One of each first, not counted: the files are then in the cache.
    // Then the two in turn, each first on every other run.
    for (int i = -1; i < prove; ++i) {
        std::optional<Prova> l, b;
        bench::aTurno(i < 0 ? 0 : i, {[&] { l = prova(host, argomentiHost); }, [&] { b = prova(se, argomentiBase); }});
        if (!l || !b)
            return 1;
        if (i >= 0) {
            libreria.push_back(*l);
            base.push_back(*b);
        }
    }
    std::printf("%s all'inizio, %s alla fine; %d prove a turno, ognuna per prima una volta su due "
                "(min/mediana/max), dall'avvio alla prima pittura\n",
                qPrintable(caricoIniziale), qPrintable(bench::caricoMacchina()), prove);
    stampa("korvaf-host ShowDEZFormY", libreria);
    stampa("Qt + API (base)", base);
    const double wl = mediana(libreria, &Prova::wallMs), wb = mediana(base, &Prova::wallMs);
    std::printf("libreria/base (mediane): wall %.2fx, CPU %.2fx (obiettivi: < 400 ms, <= 1.5x)\n",
                wl / wb, mediana(libreria, &Prova::cpuMs) / mediana(base, &Prova::cpuMs));
    return 0;
}
