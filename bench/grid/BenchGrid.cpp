// The data grid on a Firebird table ordered by its primary key (embedded
// database): for each size it prints the time from opening the query to
// the grid's first screen painted, the time of Ctrl+End in the grid
// against the dataset's own FetchAll on a fresh query, and the memory the
// grid adds beside the dataset's rows.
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

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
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

void misura(TIBDatabase &db, int righe)
{
    // First screen: open (with the primary-key ORDER BY) and paint.
    double primaSchermata = 0;
    double ctrlFine = 0;
    qint64 memoriaGriglia = 0;
    {
        const qint64 prima = residente();
        Finestra f(db, righe);
        QElapsedTimer t;
        t.start();
        f.query.Open();
        f.griglia.grab();
        primaSchermata = t.nsecsElapsed() / 1e6;
        QKeyEvent fine(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        t.restart();
        QApplication::sendEvent(&f.griglia, &fine);
        f.griglia.grab();
        ctrlFine = t.nsecsElapsed() / 1e6;
        QApplication::processEvents();
        if (f.query.FieldByName(QStringLiteral("ID"))->AsInteger() != righe)
            std::printf("  Ctrl+End did not reach the last row\n");
        memoriaGriglia = residente() - prima;
        f.query.Close();
    }
    // The dataset alone: open and FetchAll.
    double fetchAll = 0;
    qint64 memoriaDataset = 0;
    {
        const qint64 prima = residente();
        TIBTransaction transazione;
        transazione.SetDefaultDatabase(&db);
        TIBQuery query;
        query.SetDatabase(&db);
        query.SetTransaction(&transazione);
        query.SQL() << QStringLiteral("SELECT * FROM \"T%1\"").arg(righe)
                    << QStringLiteral("ORDER BY T%1.ID").arg(righe);
        query.Open();
        QElapsedTimer t;
        t.start();
        query.FetchAll();
        query.Last();
        fetchAll = t.nsecsElapsed() / 1e6;
        memoriaDataset = residente() - prima;
        query.Close();
    }
    // The first batch may already hold every row: no ratio then.
    const QByteArray rapporto = fetchAll >= 1 ? QByteArray::number(ctrlFine / fetchAll, 'f', 2)
                                              : QByteArrayLiteral("n/a");
    std::printf("%9d rows: first screen %8.1f ms; Ctrl+End %8.1f ms, FetchAll+Last %8.1f ms "
                "(ratio %s); memory with grid %7.1f MB, dataset alone %7.1f MB\n",
                righe, primaSchermata, ctrlFine, fetchAll, rapporto.constData(),
                memoriaGriglia / 1048576.0, memoriaDataset / 1048576.0);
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
    // A first run warms the engine's cache; the second is reported.
    for (int giro = 0; giro < 2; ++giro) {
        std::printf(giro == 0 ? "warm-up:\n" : "measured:\n");
        for (int righe : dimensioni)
            misura(db, righe);
    }
    MisuraOrdinamentoTitoli(db, *std::max_element(dimensioni.begin(), dimensioni.end()));
    return 0;
}
