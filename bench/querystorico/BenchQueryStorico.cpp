// The query history and its chain on a cached archive of 1,000,000
// movements (or the number of rows given).
//
// - A pass forward from the answer of every movement (run, validation,
//   work table filled by INSERT ... SELECT, recall of the chained query),
//   against the server's own INSERT INTO ... SELECT of the same statement
//   through the client API (a table made and filled in one transaction).
// - The same from a SOMMAPROG answer (held in memory, copied row by row).
// - A linked query of two steps (a stored query and its chained one over
//   every movement, the last answer kept as a table), against the same
//   statements through the client API: each step's answer made a table by
//   INSERT INTO ... SELECT.
// - Saving and recalling a query of 300 rows, against the client API's
//   DELETE and prepared INSERT in one transaction, and its ordered read.
// Five runs each, ours and the API's in turn, each first on every other run
// (min/median/max, CPU beside wall); the machine's load at the start and at
// the end, the peak memory at the end.
//
// bench_querystorico [folder [rows [parts]]]
// parts: a comma list of "passo", "collegata", "salva" (all by default).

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
#include <cstring>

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
    const QStringList parti = QString::fromLocal8Bit(argc > 3 ? argv[3] : "passo,collegata,salva").split(',');
    const auto parte = [&](const char *nome) { return parti.contains(QLatin1String(nome)); };
    QDir().mkpath(cartella);
    const QString path = QDir(cartella).filePath(QStringLiteral("storico%1.fdb").arg(righe));
    try {
        if (!QFile::exists(path))
            creaArchivio(path, righe);
        const QString caricoIniziale = bench::caricoMacchina();
        TIBDatabase db;
        test::connectAsAdmin(db, path);
        TIBTransaction t;
        t.SetDefaultDatabase(&db);
        db.SetDefaultTransaction(&t);
        StoricoQuery storico(db);
        storico.CreaTabelleMancanti();
        test::runStatements(db, {"DELETE FROM STOINT", "DELETE FROM STOASP"});

        // Save and recall of 300 rows, ours and the API's in turn.
        QList<RigaQuery> trecento;
        for (int i = 1; i <= 300; ++i)
            trecento << RigaQuery{i, QStringLiteral("CAMPO%1").arg(i), i % 2, QStringLiteral("(XX.CAMPO%1 > 'l''a')").arg(i)};
        bench::Serie salva, richiama, salvaApi, richiamaApi;
        if (parte("salva")) {
            bench::ApiBaseline base(path);
            std::vector<QByteArray> nomi, condizioni;
            for (const RigaQuery &r : trecento) {
                nomi.push_back(r.Nome.toUtf8());
                condizioni.push_back(r.Condizione.toUtf8());
            }
            const auto testo = [](unsigned char *messaggio, unsigned posto, const QByteArray &valore) {
                const qint16 lunghezza = qint16(valore.size());
                std::memcpy(messaggio + posto, &lunghezza, 2);
                std::memcpy(messaggio + posto + 2, valore.constData(), size_t(lunghezza));
            };
            const auto nostri = [&] {
                salva.misura([&] { storico.SalvaRighe(0, 99, trecento); });
                richiama.misura([&] { storico.LeggiRighe(0, 99); });
            };
            const auto perApi = [&] {
                salvaApi.misura([&] {
                    std::vector<unsigned> posti;
                    base.insertRows(
                        QStringLiteral("INSERT INTO STOINT (CODICE1,CODICE2,NUMERO,NOME,MOSTRA,CONDIZIONE) VALUES "
                                       "(?,?,?,?,?,?)"),
                        qint64(trecento.size()),
                        [&](qint64 riga, unsigned char *messaggio) {
                            if (posti.empty())
                                for (unsigned c = 0; c < 6; ++c)
                                    posti.push_back(base.inputOffset(c));
                            const RigaQuery &r = trecento[riga];
                            const qint32 codice1 = 0;
                            const float codice2 = 98;
                            const qint32 numero = r.Numero, mostra = r.Mostra;
                            std::memcpy(messaggio + posti[0], &codice1, 4);
                            std::memcpy(messaggio + posti[1], &codice2, 4);
                            std::memcpy(messaggio + posti[2], &numero, 4);
                            testo(messaggio, posti[3], nomi[size_t(riga)]);
                            std::memcpy(messaggio + posti[4], &mostra, 4);
                            testo(messaggio, posti[5], condizioni[size_t(riga)]);
                        },
                        QStringLiteral("DELETE FROM STOINT WHERE CODICE1=0 AND CODICE2=98"));
                });
                richiamaApi.misura([&] {
                    base.fetch(QStringLiteral("SELECT NUMERO, NOME, MOSTRA, CONDIZIONE FROM STOINT WHERE CODICE1=0 "
                                              "AND CODICE2=98 ORDER BY NUMERO"));
                });
            };
            for (int i = 0; i < 5; ++i)
                bench::aTurno(i, {nostri, perApi});
            if (storico.LeggiRighe(0, 98).size() != trecento.size())
                throw std::runtime_error("the API's save did not store the 300 rows");
        }

        // The step of the window and, when given, the API's same work, in
        // turn, each first on every other run.
        const auto passo = [&](const QList<RigaQuery> &base, bench::Serie &serie, const std::function<void()> &api) {
            storico.EliminaRighe(0, 1);
            storico.EliminaRighe(2000, 1);
            storico.SalvaRighe(0, 1, base);
            Finestra f(db, cartella);
            f.storico.RecuperaInterrogazionedaStorico(0, 1);
            for (int i = 0; i < 5; ++i) {
                std::vector<std::function<void()>> lati{[&] {
                    serie.misura([&] {
                        if (!f.storico.PassaAQuerySuccessiva())
                            throw std::runtime_error(scripted.messages().join('\n').toStdString());
                    });
                    f.storico.PassaAQueryPrecedente(false);
                }};
                if (api)
                    lati.push_back(api);
                bench::aTurno(i, lati);
            }
        };
        // The first pass makes the chained query; the measured ones go to it.
        const QList<RigaQuery> semplice{{1, "ID", 1, ""}, {2, "CLIENTE", 1, ""}, {3, "DATA", 1, ""},
                                        {4, "IMPORTO", 1, ""}, {5, "DESCR", 1, ""}};
        const QList<RigaQuery> sommaProg{{1, "ID", 1, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO,ID)) AS PROG)"}};
        bench::Serie passoSemplice, passoSomma, api;
        if (parte("passo")) {
            {
                Finestra f(db, cartella);
                storico.SalvaRighe(0, 1, semplice);
                f.storico.RecuperaInterrogazionedaStorico(0, 1);
                f.storico.PassaAQuerySuccessiva();
            }
            bench::ApiBaseline base(path);
            passo(QList<RigaQuery>(semplice)
                      << RigaQuery{6, "QUERY SUCCESSIVA", 4, CodiceInTesto(storico.MassimoQuerySuccessiva())},
                  passoSemplice, [&] {
                      // As the step replaces its work table: the last one
                      // dropped, the new one made and filled.
                      api.misura([&] {
                          base.execute(QStringLiteral("RECREATE TABLE TMP_API (ID INTEGER, CLIENTE INTEGER, DATA DATE, "
                                                      "IMPORTO NUMERIC(15,2), DESCR VARCHAR(60))"));
                          base.execute(QStringLiteral("INSERT INTO TMP_API SELECT XX.ID, XX.CLIENTE, XX.DATA, "
                                                      "XX.IMPORTO, XX.DESCR FROM MOV XX"));
                      });
                  });
            base.execute(QStringLiteral("DROP TABLE TMP_API"));
            {
                Finestra f(db, cartella);
                storico.SalvaRighe(0, 1, sommaProg);
                f.storico.RecuperaInterrogazionedaStorico(0, 1);
                f.storico.PassaAQuerySuccessiva();
            }
            passo(QList<RigaQuery>(sommaProg)
                      << RigaQuery{3, "QUERY SUCCESSIVA", 4, CodiceInTesto(storico.MassimoQuerySuccessiva())},
                  passoSomma, {});
        }

        // A linked query of two steps: the stored query (0, 10) over every
        // movement and its chained query keeping half of them.
        bench::Serie collegata, collegataApi;
        if (parte("collegata")) {
            const double catena = storico.MassimoQuerySuccessiva() + 1;
            storico.SalvaRighe(0, 10, {{1, "ID", 1, ""}, {2, "CLIENTE", 1, ""}, {3, "IMPORTO", 1, ""},
                                       {4, "DESCR", 1, ""}, {5, "QUERY SUCCESSIVA", 4, CodiceInTesto(catena)}});
            storico.SalvaRighe(StoricoQuery::kCodiceCatena, catena,
                               {{1, "QUERY PRECEDENTE", 4, "10"}, {2, "ID", 1, ""}, {3, "CLIENTE", 1, ""},
                                {4, "IMPORTO", 1, "(XX.IMPORTO >= 500)"}, {5, "DESCR", 1, ""}});
            test::runStatements(db, {"RECREATE TABLE STOQUER (CODICE INTEGER NOT NULL PRIMARY KEY, TABELLA "
                                     "VARCHAR(31), PERCORSO VARCHAR(255))",
                                     "INSERT INTO STOQUER (CODICE, TABELLA, PERCORSO) VALUES (10, 'TMPCOLLEGATA', '')"});
            Finestra f(db, cartella);
            AggiungiRigaQuery(f.righe, {1, "ID", 1, ""});
            AggiungiRigaQuery(f.righe, {2, "XXXXXXXX.XXX = A", 9, "0010"});
            bench::ApiBaseline base(path);
            const QString colonne = QStringLiteral("(ID INTEGER, CLIENTE INTEGER, IMPORTO NUMERIC(15,2), DESCR VARCHAR(60))");
            // Each side's last table is dropped before it is timed (the
            // linked query makes it only when it is missing); the table of
            // the first step is replaced inside the run, as the linked
            // query replaces its own.
            // Each side's last table is dropped before it is timed (the
            // linked query makes it only when it is missing); the table of
            // the first step is replaced inside the run, as the linked
            // query replaces its own.
            const auto nostra = [&] {
                EliminaTabellaSeEsiste(db, QStringLiteral("TMPCOLLEGATA"));
                if (t.InTransaction())
                    t.Commit();
                collegata.misura([&] {
                    if (!f.motore.TestQueryCollegate(f.righe, QString()))
                        throw std::runtime_error(scripted.messages().join('\n').toStdString());
                });
            };
            const auto perApi = [&] {
                EliminaTabellaSeEsiste(db, QStringLiteral("TMP_API1"));
                if (t.InTransaction())
                    t.Commit();
                collegataApi.misura([&] {
                    base.execute(QStringLiteral("RECREATE TABLE TMP_API0 ") + colonne);
                    base.execute(QStringLiteral("INSERT INTO TMP_API0 SELECT XX.ID, XX.CLIENTE, XX.IMPORTO, XX.DESCR "
                                                "FROM MOV XX"));
                    base.execute(QStringLiteral("CREATE TABLE TMP_API1 ") + colonne);
                    base.execute(QStringLiteral("INSERT INTO TMP_API1 SELECT XX.ID, XX.CLIENTE, XX.IMPORTO, XX.DESCR "
                                                "FROM TMP_API0 XX WHERE (XX.IMPORTO >= 500)"));
                });
            };
            for (int i = 0; i < 5; ++i)
                bench::aTurno(i, {nostra, perApi});
            const QString conta = QStringLiteral("SELECT COUNT(*) FROM ");
            if (base.scalar(conta + QStringLiteral("TMPCOLLEGATA")) != base.scalar(conta + QStringLiteral("TMP_API1")))
                throw std::runtime_error("the linked query's table and the API's differ");
            base.execute(QStringLiteral("DROP TABLE TMP_API0"));
            base.execute(QStringLiteral("DROP TABLE TMP_API1"));
        }
        if (t.InTransaction())
            t.Commit();
        db.Close();

        std::printf("all'inizio %s, alla fine %s\n\n", qPrintable(caricoIniziale), qPrintable(bench::caricoMacchina()));
        std::printf("righe: %d\n", righe);
        const auto riga = [](const char *cosa, const bench::Serie &serie) {
            if (!serie.wall.empty())
                std::printf("%-40s %s\n", cosa, qPrintable(serie.testo()));
        };
        const auto rapporto = [](const char *cosa, const bench::Serie &a, const bench::Serie &b, const char *obiettivo) {
            if (!a.wall.empty() && !b.wall.empty())
                std::printf("%-40s %.2fx wall, %.2fx CPU (%s)\n", cosa, a.mediana() / b.mediana(),
                            bench::statistiche(a.cpu).mediana / bench::statistiche(b.cpu).mediana, obiettivo);
        };
        riga("passo avanti, risposta semplice", passoSemplice);
        riga("API: INSERT INTO ... SELECT", api);
        rapporto("passo/API", passoSemplice, api, "obiettivo <= 1.5x");
        riga("passo avanti, risposta SOMMAPROG", passoSomma);
        rapporto("SOMMAPROG/semplice", passoSomma, passoSemplice, "obiettivo <= 3x");
        riga("query collegata di due passi", collegata);
        riga("API: due tabelle per INSERT ... SELECT", collegataApi);
        rapporto("collegata/API", collegata, collegataApi, "obiettivo <= 1.5x");
        riga("salvataggio di 300 righe", salva);
        riga("API: DELETE e 300 INSERT preparate", salvaApi);
        rapporto("salvataggio/API", salva, salvaApi, "obiettivo < 100 ms");
        riga("richiamo di 300 righe", richiama);
        riga("API: lettura ordinata di 300 righe", richiamaApi);
        rapporto("richiamo/API", richiama, richiamaApi, "obiettivo < 100 ms");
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
