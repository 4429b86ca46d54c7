// The query's export on bench/query's cached archive (made here the same
// way when missing: 1,000,000 movements in MOV1M).
//
// - the CSV of 100,000 and 1,000,000 rows through the text writer against
//   a plain loop over the same one-way query writing the same bytes, and
//   the process's peak memory after each (it only grows);
// - the Paradox copy of 1,000,000 rows against plain appends to a table;
// - the table copy against the same INSERT ... SELECT through the client API;
// - with "fogli" as the second argument, XLSX of 100,000 rows and XLS of
//   65,535 through the LibreOffice export against soffice alone on the
//   same CSV.
//
// bench_esportaquery [folder [fogli]] (an empty folder: the default one)

#include "platform/dataset/Field.h"
#include "platform/firebird/ClientShutdown.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/localtables/TTable.h"
#include "platform/text/Win1252.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/ColumnCodes.h"
#include "query/RispostaQuery.h"
#include "query/export/CopiaTabellaArchivio.h"
#include "query/export/CopiaTabellaLocale.h"
#include "query/export/EsportaFogli.h"
#include "query/export/LettoreRisposta.h"
#include "query/export/ScritturaTesto.h"
#include "query/export/TSofficeConvertTo.h"

#include "support/AdminLogin.h"
#include "ApiBaseline.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

using namespace korvaf;

namespace {

constexpr int kBig = 1000000;

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void makeArchive(const QString &path)
{
    TIBDatabase db;
    test::createScratchDatabase(db, path, 8192);
    QStringList statements;
    for (const QString &table : {QStringLiteral("MOV1M"), QStringLiteral("MOV1K")}) {
        statements << QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, CLIENTE INTEGER, DATA DATE, "
                                     "IMPORTO NUMERIC(15,2), DESCR VARCHAR(60), NOTE BLOB SUB_TYPE TEXT)")
                          .arg(table)
                   << QStringLiteral("CREATE INDEX %1_CLIENTE ON %1 (CLIENTE)").arg(table)
                   << QStringLiteral("CREATE INDEX %1_DATA ON %1 (DATA)").arg(table);
    }
    const auto insert = [](const QString &table, int rows) {
        return QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN"
                   " WHILE (I <= %2) DO BEGIN"
                   " INSERT INTO %1 (ID, CLIENTE, DATA, IMPORTO, DESCR, NOTE) VALUES (:I,"
                   " MOD(:I * 7919, 1000) + 1, DATEADD(MOD(:I, 730) DAY TO DATE '2023-01-01'),"
                   " MOD(:I * 37, 100000) / 100.00,"
                   " 'Movimento ' || :I || IIF(MOD(:I, 50) = 0, ' ricerca', ''),"
                   " IIF(MOD(:I, 100) = 0, 'Nota del movimento ' || :I, NULL));"
                   " I = I + 1; END END")
            .arg(table)
            .arg(rows);
    };
    statements << "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), CITTA VARCHAR(30))"
               << "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN"
                  " INSERT INTO CLIENTI VALUES (:I, 'Cliente ' || :I, 'Citta ' || MOD(:I, 37)); I = I + 1; END END"
               << insert(QStringLiteral("MOV1K"), 1000) << insert(QStringLiteral("MOV1M"), kBig);
    test::runStatements(db, statements);
    db.Close();
}

QString selectOf(int rows)
{
    return QStringLiteral("SELECT ID, CLIENTE, DATA, IMPORTO, DESCR FROM MOV1M WHERE ID <= %1").arg(rows);
}

void openAnswer(RispostaQuery &answer, TIBDatabase &db, TIBTransaction &tr, const QString &sql)
{
    answer.Chiudi();
    answer.UsaQuery();
    TIBQuery &query = answer.Query();
    query.SetDatabase(&db);
    query.SetTransaction(&tr);
    query.SetParamCheck(false);
    query.SetSQL({sql});
    query.Open();
}

// The same bytes as the text writer, straight from a one-way query.
qint64 plainCsv(TIBDatabase &db, TIBTransaction &tr, const QString &sql, const QString &file)
{
    TIBQuery query;
    query.SetDatabase(&db);
    query.SetTransaction(&tr);
    query.SetUniDirectional(true);
    query.SetBufferChunks(1000);
    query.SetSQL({sql});
    query.Open();
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    const QList<TField *> fields = query.FieldList();
    QStringList header;
    for (TField *f : fields)
        header << f->DisplayLabel();
    out.write(toWin1252(header.join(QLatin1Char(';')) + QStringLiteral("\r\n")));
    QString line;
    for (; !query.Eof(); query.Next()) {
        line.clear();
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i)
                line += QLatin1Char(';');
            QString t = fields[i]->Text();
            while (t.endsWith(QLatin1Char(' ')))
                t.chop(1);
            line += t;
        }
        line += QStringLiteral("\r\n");
        out.write(toWin1252(line));
    }
    out.close();
    return QFileInfo(file).size();
}

void print(const char *name, double ours, double reference)
{
    std::printf("%-46s %10.0f ms  riferimento %10.0f ms  rapporto %.2f\n", name, ours, reference,
                reference > 0 ? ours / reference : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // The progress window is never shown here; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("%s\n", qPrintable(bench::caricoMacchina()));
    ui::ScriptedUiService quiet;
    ui::install(&quiet);
    const QString folder = argc > 1 && *argv[1] ? QString::fromLocal8Bit(argv[1])
                                                : QDir(QDir::tempPath()).filePath(QStringLiteral("korvaf-bench-query"));
    const bool sheets = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("fogli");
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("ARCHIVIO.FDB"));
    QTemporaryDir work;
    try {
        if (!QFile::exists(path)) {
            std::printf("creo l'archivio in %s...\n", qPrintable(path));
            std::fflush(stdout);
            makeArchive(path);
        }
        TIBDatabase db;
        test::connectAsAdmin(db, path);
        TIBTransaction tr;
        tr.SetDefaultDatabase(&db);
        db.SetDefaultTransaction(&tr);
        tr.StartTransaction();
        RispostaQuery answer;
        CodiciColonne codes;

        for (int rows : {100000, kBig}) {
            openAnswer(answer, db, tr, selectOf(rows));
            OpzioniTesto options;
            options.NomeFile = work.filePath(QStringLiteral("nostro.csv"));
            const double ours = timeMs([&] {
                LettoreRisposta reader(answer);
                const qint64 total = reader.Totale();
                ScriviFileTesto(reader, codes, options, total, [](int) {});
            });
            const double peak = peakMb();
            qint64 bytes = 0;
            const double plain = timeMs([&] { bytes = plainCsv(db, tr, selectOf(rows), work.filePath(QStringLiteral("piano.csv"))); });
            const QByteArray name = QStringLiteral("CSV %1 righe").arg(rows).toUtf8();
            print(name.constData(), ours, plain);
            std::printf("   stessi byte: %s (%lld); memoria di picco dopo l'esportazione %.1f MB\n",
                        QFileInfo(options.NomeFile).size() == bytes ? "si" : "NO", (long long)bytes, peak);
        }

        openAnswer(answer, db, tr, selectOf(kBig));
        const double paradox = timeMs([&] {
            LettoreRisposta reader(answer);
            CreaCopiaTabellaExport(reader, QStringLiteral("Paradox"), QStringLiteral("COPIA"), work.filePath(QStringLiteral("px")));
        });
        const double plainParadox = timeMs([&] {
            TIBQuery query;
            query.SetDatabase(&db);
            query.SetTransaction(&tr);
            query.SetUniDirectional(true);
            query.SetBufferChunks(1000);
            query.SetSQL({selectOf(kBig)});
            query.Open();
            TTable table;
            table.SetDatabaseName(work.filePath(QStringLiteral("px")));
            table.SetTableName(QStringLiteral("PIANA"));
            table.SetTableType(TTableType::Paradox);
            table.AddFieldDef(QStringLiteral("ID"), TLocalFieldType::Integer);
            table.AddFieldDef(QStringLiteral("CLIENTE"), TLocalFieldType::Integer);
            table.AddFieldDef(QStringLiteral("DATA"), TLocalFieldType::Date);
            table.AddFieldDef(QStringLiteral("IMPORTO"), TLocalFieldType::Float);
            table.AddFieldDef(QStringLiteral("DESCR"), TLocalFieldType::String, 60);
            table.CreateTable();
            table.Open();
            const QList<TField *> f = query.FieldList();
            TLocalRecord record;
            for (; !query.Eof(); query.Next()) {
                record = {f[0]->AsInteger(), f[1]->AsInteger(), f[2]->AsDateTime().date(), f[3]->AsFloat(),
                          f[4]->AsString()};
                table.AppendRecord(record);
            }
            table.Close();
        });
        print("Paradox 1000000 righe", paradox, plainParadox);

        answer.Chiudi();
        tr.Commit();
        tr.StartTransaction();
        for (const char *drop : {"DROP TABLE TMPBENCH", "DROP TABLE TMPISQL"}) {
            try {
                test::runStatements(db, {QString::fromLatin1(drop)});
            } catch (...) {
            }
        }
        openAnswer(answer, db, tr, selectOf(kBig));
        quiet.answers.enqueue(ui::Answer::Yes);
        const double copy = timeMs([&] { CreaCopiaTabellaExportFDB(answer, QStringLiteral("TMPBENCH")); });
        answer.Chiudi();
        tr.Commit();
        // The same copy through the client API: the table, then one
        // INSERT ... SELECT, each in its own transaction.
        double reference = -1;
        {
            bench::ApiBaseline api(path);
            api.execute(QStringLiteral("CREATE TABLE TMPISQL (ID INTEGER, CLIENTE INTEGER, DATA DATE, "
                                       "IMPORTO NUMERIC(18,2), DESCR VARCHAR(60))"));
            reference = timeMs([&] { api.execute(QStringLiteral("INSERT INTO TMPISQL ") + selectOf(kBig)); });
        }
        print("Copia in tabella 1000000 righe (API client)", copy, reference);
        for (const char *drop : {"DROP TABLE TMPBENCH", "DROP TABLE TMPISQL"}) {
            try {
                test::runStatements(db, {QString::fromLatin1(drop)});
            } catch (...) {
            }
        }

        if (sheets) {
            tr.StartTransaction();
            const QString soffice = TSofficeConvertTo::LeggiDirectoryBinLibreOffice() + QStringLiteral("soffice");
            qputenv("KORVAF_SOFFICE_PROFILE", work.filePath(QStringLiteral("profilo")).toUtf8());
            for (const auto &[rows, format] : {std::pair{100000, 1}, std::pair{65535, 0}}) {
                openAnswer(answer, db, tr, selectOf(rows));
                const QString output = work.filePath(format ? QStringLiteral("f.xlsx") : QStringLiteral("f.xls"));
                const double ours = timeMs([&] {
                    LettoreRisposta reader(answer);
                    EsportaXLSConLibreOffice(reader, format, output, soffice, false, {});
                });
                // soffice alone on a CSV of the same rows.
                const QString csv = work.filePath(QStringLiteral("solo.csv"));
                {
                    LettoreRisposta reader(answer);
                    OpzioniTesto options;
                    options.NomeFile = csv;
                    ScriviFileTesto(reader, CodiciColonne(), options, rows, {});
                }
                TSofficeConvertTo alone;
                alone.BinDir = TSofficeConvertTo::LeggiDirectoryBinLibreOffice();
                alone.InputFile = csv;
                alone.OutputFile = work.filePath(format ? QStringLiteral("solo.xlsx") : QStringLiteral("solo.xls"));
                alone.OutputFormat = format;
                alone.TempoMassimoMs = 3600000;
                const double reference = timeMs([&] { alone.Execute(); });
                const QByteArray name = QStringLiteral("%1 %2 righe (soffice da solo)")
                                            .arg(format ? QStringLiteral("XLSX") : QStringLiteral("XLS"))
                                            .arg(rows)
                                            .toUtf8();
                print(name.constData(), ours, reference);
            }
            answer.Chiudi();
            std::printf("memoria di picco alla fine %.1f MB\n", peakMb());
        }
        if (tr.InTransaction())
            tr.Commit();
        db.Close();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "errore: %s\n", e.what());
        firebird::shutdownClient();
        return 1;
    }
    ui::install(nullptr);
    firebird::shutdownClient();
    return 0;
}
