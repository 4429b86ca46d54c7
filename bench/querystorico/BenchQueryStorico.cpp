// The query history and its chain on a cached archive of 1,000,000
// movements (or the number of rows given).
//
// - A pass forward from the answer of every movement (run, validation,
//   work table filled by INSERT ... SELECT, recall of the chained query),
//   against the server's own INSERT INTO ... SELECT of the same statement
//   through the client API (a table made and filled in one transaction).
// - The same from a SOMMAPROG answer (held in memory, copied row by row).
// - Saving and recalling a query of 300 rows.
// Five runs each (min/median/max, CPU median); the machine's load and the
// peak memory at the end.
//
// bench_querystorico [folder [rows]]

#include "memdata/MemoryData.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/QueryRows.h"
#include "query/RispostaQuery.h"
#include "query/StoricoFinestraQuery.h"
#include "query/StoricoQuery.h"
#include "query/TIBFQuerForm.h"
#include "query/TabellaRisposta.h"

#include "ApiBaseline.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>

using namespace korvaf;

namespace {

void creaArchivio(const QString &path, int righe)
{
    TIBDatabase db;
    test::createScratchDatabase(db, path, 8192);
    test::runStatements(db, {
        "CREATE TABLE MOV (ID INTEGER NOT NULL PRIMARY KEY, CLIENTE INTEGER, DATA DATE, IMPORTO NUMERIC(15,2), "
        "DESCR VARCHAR(60))",
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN"
                       " INSERT INTO MOV VALUES (:I, MOD(:I * 7919, 1000) + 1,"
                       " DATEADD(MOD(:I, 730) DAY TO DATE '2023-01-01'), MOD(:I * 37, 100000) / 100.00,"
                       " 'Movimento ' || :I); I = I + 1; END END")
            .arg(righe),
    });
    db.Close();
}

struct Finestra
{
    Finestra(TIBDatabase &db, const QString &lavoro)
        : motore(nullptr, QString(), lavoro, QStringLiteral("DITTA"), 0, lavoro, QString(), main, righe, db, db, 1)
        , storico({Codice1, Codice2, Livello, CodiceSuccessiva, Bloccata, ConParti, ConCatena, F11, F12,
                   InElaborazione},
                  righe, motore, risposta, stoInt, stoAsp, db, 1)
    {
        PreparaTabIntTmp(righe);
        main.SetDatabase(&db);
        main.SetTableName(QStringLiteral("MOV"));
        stoInt.SetTableName(QStringLiteral("STOINT"));
        stoAsp.SetTableName(QStringLiteral("STOASP"));
        storico.Esegui = [this] {
            return motore.EseguiInterrogazione(Livello, righe, false, QString(), risposta, false, Codice1, Codice2,
                                               stoInt, stoAsp, CodiceSuccessiva, QString(), QString(), QString(),
                                               QStringLiteral("MOV"));
        };
    }
    int Codice1 = 0;
    double Codice2 = 1;
    int Livello = 0;
    double CodiceSuccessiva = 0;
    bool Bloccata = false, ConParti = false, ConCatena = false, F11 = false, F12 = false, InElaborazione = false;
    TMemoryData righe;
    TIBTable main, stoInt, stoAsp;
    RispostaQuery risposta;
    TIBFQuerForm motore;
    StoricoFinestraQuery storico;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ui::ScriptedUiService scripted;
    ui::install(&scripted);
    const QString cartella = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath("bench_querystorico");
    const int righe = argc > 2 ? std::atoi(argv[2]) : 1000000;
    QDir().mkpath(cartella);
    const QString path = QDir(cartella).filePath(QStringLiteral("storico%1.fdb").arg(righe));
    try {
        if (!QFile::exists(path))
            creaArchivio(path, righe);
        TIBDatabase db;
        test::connectAsAdmin(db, path);
        TIBTransaction t;
        t.SetDefaultDatabase(&db);
        db.SetDefaultTransaction(&t);
        StoricoQuery storico(db);
        storico.CreaTabelleMancanti();
        test::runStatements(db, {"DELETE FROM STOINT", "DELETE FROM STOASP"});

        // Save and recall of 300 rows.
        QList<RigaQuery> trecento;
        for (int i = 1; i <= 300; ++i)
            trecento << RigaQuery{i, QStringLiteral("CAMPO%1").arg(i), i % 2, QStringLiteral("(XX.CAMPO%1 > 'l''a')").arg(i)};
        bench::Serie salva, richiama;
        for (int i = 0; i < 5; ++i) {
            salva.misura([&] { storico.SalvaRighe(0, 99, trecento); });
            richiama.misura([&] { storico.LeggiRighe(0, 99); });
        }

        const auto passo = [&](const QList<RigaQuery> &base, bench::Serie &serie) {
            storico.EliminaRighe(0, 1);
            storico.EliminaRighe(2000, 1);
            storico.SalvaRighe(0, 1, base);
            QList<RigaQuery> seguente{{1, "QUERY PRECEDENTE", 4, "1"}};
            Finestra f(db, cartella);
            f.storico.RecuperaInterrogazionedaStorico(0, 1);
            for (int i = 0; i < 5; ++i) {
                serie.misura([&] {
                    if (!f.storico.PassaAQuerySuccessiva())
                        throw std::runtime_error(scripted.messages().join('\n').toStdString());
                });
                f.storico.PassaAQueryPrecedente(false);
            }
        };
        // The first pass makes the chained query; the measured ones go to it.
        const QList<RigaQuery> semplice{{1, "ID", 1, ""}, {2, "CLIENTE", 1, ""}, {3, "DATA", 1, ""},
                                        {4, "IMPORTO", 1, ""}, {5, "DESCR", 1, ""}};
        const QList<RigaQuery> sommaProg{{1, "ID", 1, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO,ID)) AS PROG)"}};
        bench::Serie passoSemplice, passoSomma;
        {
            Finestra f(db, cartella);
            storico.SalvaRighe(0, 1, semplice);
            f.storico.RecuperaInterrogazionedaStorico(0, 1);
            f.storico.PassaAQuerySuccessiva();
        }
        passo(QList<RigaQuery>(semplice) << RigaQuery{6, "QUERY SUCCESSIVA", 4, CodiceInTesto(storico.MassimoQuerySuccessiva())},
              passoSemplice);
        bench::Serie api;
        {
            bench::ApiBaseline base(path);
            for (int i = 0; i < 5; ++i) {
                base.execute(QStringLiteral("RECREATE TABLE TMP_API (ID INTEGER, CLIENTE INTEGER, DATA DATE, "
                                            "IMPORTO NUMERIC(15,2), DESCR VARCHAR(60))"));
                api.misura([&] {
                    base.execute(QStringLiteral("INSERT INTO TMP_API SELECT XX.ID, XX.CLIENTE, XX.DATA, XX.IMPORTO, "
                                                "XX.DESCR FROM MOV XX"));
                });
            }
            base.execute(QStringLiteral("DROP TABLE TMP_API"));
        }
        {
            Finestra f(db, cartella);
            storico.SalvaRighe(0, 1, sommaProg);
            f.storico.RecuperaInterrogazionedaStorico(0, 1);
            f.storico.PassaAQuerySuccessiva();
        }
        passo(QList<RigaQuery>(sommaProg) << RigaQuery{3, "QUERY SUCCESSIVA", 4, CodiceInTesto(storico.MassimoQuerySuccessiva())},
              passoSomma);
        if (t.InTransaction())
            t.Commit();
        db.Close();

        std::printf("%s\n\n", qPrintable(bench::caricoMacchina()));
        std::printf("righe: %d\n", righe);
        std::printf("%-40s %s\n", "passo avanti, risposta semplice", qPrintable(passoSemplice.testo()));
        std::printf("%-40s %s\n", "API: INSERT INTO ... SELECT", qPrintable(api.testo()));
        std::printf("%-40s %.2fx (obiettivo <= 1.5x)\n", "passo/API", passoSemplice.mediana() / api.mediana());
        std::printf("%-40s %s\n", "passo avanti, risposta SOMMAPROG", qPrintable(passoSomma.testo()));
        std::printf("%-40s %.2fx (obiettivo <= 3x)\n", "SOMMAPROG/semplice", passoSomma.mediana() / passoSemplice.mediana());
        std::printf("%-40s %s\n", "salvataggio di 300 righe", qPrintable(salva.testo()));
        std::printf("%-40s %s\n", "richiamo di 300 righe", qPrintable(richiama.testo()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "errore: %s\n", e.what());
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("memoria di picco: %.0f MB\n", double(usage.ru_maxrss) / 1024.0);
    ui::install(nullptr);
    return 0;
}
