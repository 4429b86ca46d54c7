// The data grid on a Firebird table ordered by its primary key (embedded
// database): for each size it prints the time from opening the query to
// the grid's first screen painted, the time of Ctrl+End in the grid
// against the dataset's own FetchAll on a fresh query (min/median/max of
// five samples, wall and CPU, after a warm-up round; each round starts
// with the next size, and the grid and the dataset take turns, each first
// on every other round), the load, and the memory the grid adds beside the
// dataset's rows.
//
//   bench_grid [rows...]     (default: 1000 1000000)

#include "context/gridtables/CheckDEZTables.h"
#include "grid/TCSDGrid.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"

#include "ApiBaseline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <malloc.h>

using namespace korvaf;

namespace {

// Bytes the process has allocated and not freed.
qint64 residente()
{
    return qint64(mallinfo2().uordblks) + qint64(mallinfo2().hblkhd);
}

void preparaTabella(TIBDatabase &db, int righe)
{
    const QString nome = QStringLiteral("T%1").arg(righe);
    test::runStatements(
        db, {QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, "
                            "NOME VARCHAR(40), IMPORTO DOUBLE PRECISION, DATA DATE)")
                 .arg(nome),
             QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                            "WHILE (I <= %1) DO BEGIN "
                            "INSERT INTO %2 VALUES (:I, 'Nome ' || :I, :I * 1.5, "
                            "DATEADD(MOD(:I, 3650) DAY TO DATE '2000-01-01')); "
                            "I = I + 1; END END")
                 .arg(righe)
                 .arg(nome)});
}

struct Finestra
{
    TIBTransaction transazione;
    TIBQuery query;
    TCSDGrid griglia;

    Finestra(TIBDatabase &db, int righe)
    {
        transazione.SetDefaultDatabase(&db);
        query.SetDatabase(&db);
        query.SetTransaction(&transazione);
        griglia.resize(1000, 700);
        griglia.Utente = 1;
        griglia.CodiceProgetto = 1;
        griglia.SetSituazione(1);
        griglia.NomeTabella = QStringLiteral("T%1").arg(righe);
        griglia.SQLIniziale = {QStringLiteral("SELECT * FROM \"T%1\"").arg(righe)};
        query.SQL() = griglia.SQLIniziale;
        griglia.Loaded();
        griglia.SetSorgenteDati(&query);
        griglia.show();
    }
};

// The figures of one size over the samples.
struct Misure
{
    int righe = 0;
    bench::Serie primaSchermata, ctrlFine, fetchAll;
    qint64 memoriaGriglia = 0;
    qint64 memoriaDataset = 0;
};

// One sample of a size: the grid and the dataset alone, in turn (the
// grid first on even samples).
void misura(TIBDatabase &db, Misure &m, int campione)
{
    const int righe = m.righe;
    // First screen: open (with the primary-key ORDER BY) and paint.
    const auto griglia = [&] {
        const qint64 prima = residente();
        Finestra f(db, righe);
        m.primaSchermata.misura([&] {
            f.query.Open();
            f.griglia.grab();
        });
        QKeyEvent fine(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        m.ctrlFine.misura([&] {
            QApplication::sendEvent(&f.griglia, &fine);
            f.griglia.grab();
        });
        QApplication::processEvents();
        if (f.query.FieldByName(QStringLiteral("ID"))->AsInteger() != righe)
            std::printf("  Ctrl+End did not reach the last row\n");
        m.memoriaGriglia = residente() - prima;
        f.query.Close();
    };
    // The dataset alone: open and FetchAll.
    const auto dataset = [&] {
        const qint64 prima = residente();
        TIBTransaction transazione;
        transazione.SetDefaultDatabase(&db);
        TIBQuery query;
        query.SetDatabase(&db);
        query.SetTransaction(&transazione);
        query.SQL() << QStringLiteral("SELECT * FROM \"T%1\"").arg(righe)
                    << QStringLiteral("ORDER BY T%1.ID").arg(righe);
        query.Open();
        m.fetchAll.misura([&] {
            query.FetchAll();
            query.Last();
        });
        m.memoriaDataset = residente() - prima;
        query.Close();
    };
    bench::aTurno(campione, {griglia, dataset});
}

void stampa(const Misure &m)
{
    // The first batch may already hold every row: no ratio then.
    const double fetchAll = m.fetchAll.mediana();
    const QByteArray rapporto = fetchAll >= 1 ? QByteArray::number(m.ctrlFine.mediana() / fetchAll, 'f', 2)
                                              : QByteArrayLiteral("n/a");
    std::printf("%9d rows: first screen %s\n"
                "%15s Ctrl+End %s, FetchAll+Last %s (ratio of medians %s)\n"
                "%15s memory with grid %.1f MB, dataset alone %.1f MB\n",
                m.righe, qPrintable(m.primaSchermata.testo()), "", qPrintable(m.ctrlFine.testo()),
                qPrintable(m.fetchAll.testo()), rapporto.constData(), "", m.memoriaGriglia / 1048576.0,
                m.memoriaDataset / 1048576.0);
    std::fflush(stdout);
}

} // namespace

// Title sorting (BenchOrdinamento.cpp), on the largest table.
void MisuraOrdinamentoTitoli(TIBDatabase &db, int righe);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> dimensioni;
    for (int i = 1; i < argc; ++i)
        dimensioni << QString::fromLocal8Bit(argv[i]).toInt();
    if (dimensioni.isEmpty())
        dimensioni = {1000, 1000000};
    QTemporaryDir cartella;
    TIBDatabase db;
    test::createScratchDatabase(db, cartella.filePath(QStringLiteral("bench.fdb")));
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&db);
    CheckDEZTables(db, transazione);
    for (int righe : dimensioni)
        preparaTabella(db, righe);
    // A first round warms the engine's cache and the process; then each
    // round starts with the next size, so that no size always pays for
    // coming first.
    constexpr int kCampioni = 5;
    std::vector<Misure> misure;
    for (int righe : dimensioni)
        misure.push_back(Misure{righe, {}, {}, {}, 0, 0});
    {
        std::vector<Misure> riscaldamento = misure;
        for (Misure &m : riscaldamento)
            misura(db, m, 0);
    }
    const QString caricoIniziale = bench::caricoMacchina();
    const size_t n = misure.size();
    for (int campione = 0; campione < kCampioni; ++campione)
        for (size_t i = 0; i < n; ++i)
            misura(db, misure[(size_t(campione) + i) % n], campione);
    std::printf("%s at the start, %s at the end; min/median/max of %d samples, each size first in turn, "
                "the grid and the dataset alone in turn\n",
                qPrintable(caricoIniziale), qPrintable(bench::caricoMacchina()), kCampioni);
    for (const Misure &m : misure)
        stampa(m);
    MisuraOrdinamentoTitoli(db, *std::max_element(dimensioni.begin(), dimensioni.end()));
    return 0;
}
