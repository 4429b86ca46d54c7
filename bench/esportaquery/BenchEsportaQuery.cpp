// The query's export on bench/query's cached archive (made here the same
// way when missing: 1,000,000 movements in MOV1M).
//
// - the CSV of 100,000 and 1,000,000 rows through the text writer against
//   a plain loop over the same one-way query writing the same bytes, and
//   the process's peak memory after each (it only grows);
// - the Paradox copy of 1,000,000 rows against plain appends to a table;
// - the table copy of a Firebird answer of 1,000,000 rows against the same
//   INSERT ... SELECT through the client API;
// - the table copy of an answer of 100,000 rows held in memory against the
//   client API's prepared INSERT of the same rows in one transaction;
// - with "fogli" as the second argument (only them with "solofogli"), XLSX
//   of 100,000 rows and XLS of 65,535 through the LibreOffice export
//   (each run on a LibreOffice profile of its own) against soffice alone
//   converting the same CSV with the same command line on a profile kept
//   between runs, with the CPU of this process and of soffice apart.
// Both sides start from the statement opened. The two sides of each
// figure take turns, each first on every other run; each figure is the
// min/median/max of several runs, CPU beside wall; the load at the start
// and at the end. The table copies make their tables on both sides.
//
// bench_esportaquery [folder [fogli|solofogli]] (an empty folder: the default one)

#include "memdata/MemoryData.h"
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
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace korvaf;

namespace {

// The rows put in MOV1M and the largest export. The archive is kept between launches and made only
// when its file is missing, so a change here takes effect only once the old file is deleted.
constexpr int kBig = 1000000;
// The rows of the copy from memory, both in the table held by the answer and in the API's list.
constexpr int kInMemory = 100000;
constexpr int kRuns = 5;
constexpr int kRunsFogli = 5;

// Linux gives ru_maxrss in KiB, hence the division. It is the highest value since the process
// started, so a reading also covers all the work done before it.
double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Builds the archive: two movement tables of the same shape, one of a million rows and one of a
// thousand, and the customers they refer to. The indexes are created before the rows, so the
// inserts keep them up to date as they go.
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
    // Every value is computed from the row number, so each new archive has the same contents. Row
    // 100 gets customer 901, the date 2023-04-11, the amount 37.00, 'Movimento 100 ricerca' and a
    // note. The customer always falls between 1 and 1000, the codes in CLIENTI.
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
    // Closed here because main opens the archive again with a connection of its own.
    db.Close();
}

// The IDs run from 1 without gaps, so the condition gives exactly the rows asked for, up to kBig.
// Both sides of each comparison take their rows from this statement, which leaves out the NOTE
// blobs.
QString selectOf(int rows)
{
    return QStringLiteral("SELECT ID, CLIENTE, DATA, IMPORTO, DESCR FROM MOV1M WHERE ID <= %1").arg(rows);
}

// Opens the statement on an answer that serves many runs, so what the run before left open is
// closed first. The callers do this before their clock starts.
void openAnswer(RispostaQuery &answer, TIBDatabase &db, TIBTransaction &tr, const QString &sql)
{
    answer.Chiudi();
    answer.UsaQuery();
    TIBQuery &query = answer.Query();
    query.SetDatabase(&db);
    query.SetTransaction(&tr);
    // The statement has no parameters, so its text needn't be searched for them.
    query.SetParamCheck(false);
    query.SetSQL({sql});
    query.Open();
}

// A one-way query of the statement, opened (as the answer is before its
// export starts).
void openPlain(TIBQuery &query, TIBDatabase &db, TIBTransaction &tr, const QString &sql)
{
    query.SetDatabase(&db);
    query.SetTransaction(&tr);
    // One way only: the query needn't keep the rows it has passed, so the plain side's time and
    // memory don't grow with a cache of a million rows.
    query.SetUniDirectional(true);
    query.SetBufferChunks(1000);
    query.SetSQL({sql});
    query.Open();
}

// The same bytes as the text writer, straight from the one-way query.
qint64 plainCsv(TIBQuery &query, const QString &file)
{
    // The query must be open and on its first row; the loop uses it up, so each run needs a new
    // one. Returns the size of the file in bytes.
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    const QList<TField *> fields = query.FieldList();
    QStringList header;
    for (TField *f : fields)
        header << f->DisplayLabel();
    out.write(toWin1252(header.join(QLatin1Char(';')) + QStringLiteral("\r\n")));
    // One string is used again for every row, so it keeps its room instead of being allocated a
    // million times.
    QString line;
    for (; !query.Eof(); query.Next()) {
        line.clear();
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i)
                line += QLatin1Char(';');
            // The text is the field's display form without its trailing blanks.
            QString t = fields[i]->Text();
            while (t.endsWith(QLatin1Char(' ')))
                t.chop(1);
            // An exact decimal with every digit of its scale ("12,50").
            if (fields[i]->DataType() == ftBCD && !t.isEmpty() && fields[i]->Size() > 0) {
                // With a scale of 2, "12,5" has its comma at position 2 and one digit after it, so
                // one zero is missing and it becomes "12,50". "12" has no comma: one is added at
                // the end, both digits are missing, and it becomes "12,00".
                qsizetype virgola = t.indexOf(QLatin1Char(','));
                if (virgola < 0) {
                    virgola = t.size();
                    t += QLatin1Char(',');
                }
                const qsizetype mancano = fields[i]->Size() - (t.size() - virgola - 1);
                if (mancano > 0)
                    t += QString(mancano, QLatin1Char('0'));
            }
            line += t;
        }
        line += QStringLiteral("\r\n");
        out.write(toWin1252(line));
    }
    // Closed before the size is read, so that bytes still in the buffer are counted.
    out.close();
    return QFileInfo(file).size();
}

// Prints the two series and the ratio of their medians, ours over the reference, so above 1 means
// slower. A reference median of zero prints 0.00 instead of dividing.
void print(const char *name, const bench::Serie &ours, const bench::Serie &reference, const char *goal)
{
    std::printf("%s: %s; riferimento %s; rapporto delle mediane %.2f (obiettivo %s)\n", name,
                qPrintable(ours.testo()), qPrintable(reference.testo()),
                reference.mediana() > 0 ? ours.mediana() / reference.mediana() : 0.0, goal);
    // The runs are long; the flush shows each figure as soon as it is ready, also when the output
    // goes to a pipe or a file.
    std::fflush(stdout);
}

// Each table is dropped by a call of its own and its error is swallowed: before the first run the
// tables don't exist, and a missing one mustn't keep the next from being dropped.
void dropTables(TIBDatabase &db, const QStringList &tables)
{
    for (const QString &table : tables) {
        try {
            test::runStatements(db, {QStringLiteral("DROP TABLE ") + table});
        } catch (...) {
        }
    }
}

// A movement as the client API's input message takes it.
struct Movement
{
    // The widths of the numbers are those of the table's columns in the message: four bytes for
    // the integers and the date, eight for NUMERIC(18,2). The filling function copies exactly
    // these sizes.
    qint32 id;
    qint32 cliente;
    qint32 data; // days from 17 November 1858
    qint64 importo; // cents
    QByteArray descr;
};

// Wall time, this process's CPU and the CPU of the children it waited for
// (soffice and the processes it starts), in ms.
struct TempiConFigli
{
    double wall = 0;
    double cpu = 0;
    double cpuFigli = 0;
};

// User and system time of the children that have ended and been waited for, added up since the
// process started. One still running counts for nothing yet, so a single child's share is the
// difference between two readings around its wait.
double cpuFigliMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The figures of a series of runs in three lists of equal length, where the same index is the same
// run. misura adds to all three at once, and the totals rely on that pairing.
struct SerieConFigli
{
    std::vector<double> wall, cpu, cpuFigli;
    void misura(const std::function<void()> &work)
    {
        // The children's time only accumulates, so the work's part is the value after it less this
        // one. The work must wait for its processes before it returns, or their CPU would be
        // missed.
        const double figli = cpuFigliMs();
        const bench::Tempi t = bench::misura(work);
        wall.push_back(t.wallMs);
        cpu.push_back(t.cpuMs);
        cpuFigli.push_back(cpuFigliMs() - figli);
    }
    QString testo() const
    {
        const bench::Statistiche w = bench::statistiche(wall);
        const bench::Statistiche c = bench::statistiche(cpu);
        const bench::Statistiche f = bench::statistiche(cpuFigli);
        // The two CPU times are added within each run before the median is taken. The sum of two
        // medians could mix different runs.
        std::vector<double> totale;
        for (size_t i = 0; i < cpu.size(); ++i)
            totale.push_back(cpu[i] + cpuFigli[i]);
        const bench::Statistiche t = bench::statistiche(totale);
        return QStringLiteral("wall %1/%2/%3 ms, CPU processo %4/%5/%6 ms, CPU soffice %7/%8/%9 ms, CPU totale mediana %10 ms")
            .arg(w.min, 0, 'f', 0).arg(w.mediana, 0, 'f', 0).arg(w.max, 0, 'f', 0)
            .arg(c.min, 0, 'f', 0).arg(c.mediana, 0, 'f', 0).arg(c.max, 0, 'f', 0)
            .arg(f.min, 0, 'f', 0).arg(f.mediana, 0, 'f', 0).arg(f.max, 0, 'f', 0)
            .arg(t.mediana, 0, 'f', 0);
    }
    double medianaWall() const { return bench::statistiche(wall).mediana; }
    double medianaCpuTotale() const
    {
        std::vector<double> totale;
        for (size_t i = 0; i < cpu.size(); ++i)
            totale.push_back(cpu[i] + cpuFigli[i]);
        return bench::statistiche(totale).mediana;
    }
};

// soffice run alone, as from a shell: the given arguments, the same
// locale, its output thrown away, waited for.
void sofficeDaSolo(const QString &programma, const QStringList &argomenti)
{
    // All the texts are stored before a pointer is taken: argv points into their buffers, and they
    // must stay alive and unchanged until the process has been started.
    std::vector<QByteArray> testi{programma.toLocal8Bit()};
    for (const QString &a : argomenti)
        testi.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &t : testi)
        argv.push_back(t.data());
    // The list of arguments must end with a null pointer, which is how the new process finds its
    // end.
    argv.push_back(nullptr);
    // The child receives this process's environment, so the locale is set here just for the start
    // and removed right after it.
    setenv("LC_ALL", "it_IT.UTF-8", 1);
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    posix_spawn_file_actions_addopen(&azioni, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&azioni, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn doesn't search the PATH, so the program must come as a path. It returns the
    // error number itself instead of setting errno.
    const int errore = posix_spawn(&pid, argv[0], &azioni, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&azioni);
    unsetenv("LC_ALL");
    if (errore != 0)
        throw std::runtime_error("soffice non avviato");
    int stato = 0;
    // The wait also adds soffice's CPU to the children's total, which SerieConFigli reads when
    // this function has returned.
    waitpid(pid, &stato, 0);
    // A process ended by a signal counts as a failure, like an exit code other than zero.
    if (!WIFEXITED(stato) || WEXITSTATUS(stato) != 0)
        throw std::runtime_error("soffice da solo non ha convertito il file");
}

// XLSX of 100,000 rows and XLS of 65,535 through the export against soffice
// alone converting the very CSV the export writes, with the same command
// line; the two take turns in each run, the order swapped every run.
void misuraFogli(TIBDatabase &db, TIBTransaction &tr, RispostaQuery &answer, QTemporaryDir &work)
{
    // main may arrive here with a transaction open or just committed. The answers opened below
    // need one, and main commits it after the return.
    if (!tr.InTransaction())
        tr.StartTransaction();
    // The name is joined to the directory as it is, so the directory must end with its separator.
    const QString soffice = TSofficeConvertTo::LeggiDirectoryBinLibreOffice() + QStringLiteral("soffice");
    // The export makes a profile of its own for each run, as it does for
    // the user; soffice alone keeps the one of the warm-up run.
    const QString profilo = work.filePath(QStringLiteral("profilo"));
    {
        // LibreOffice's files read once: not part of any figure.
        const QString csv = work.filePath(QStringLiteral("avvio.csv"));
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        f.write("A;B\r\n1;2\r\n");
        f.close();
        // This run also fills the profile that soffice alone uses afterwards, so creating it isn't
        // charged to the first figure of that side.
        TSofficeConvertTo converter;
        converter.InputFile = csv;
        converter.OutputFile = work.filePath(QStringLiteral("avvio.xlsx"));
        converter.OutputFormat = 1;
        converter.ProfiloUtente = profilo;
        converter.Execute();
    }
    std::printf("fogli: %s; %d prove alternate\n", qPrintable(bench::caricoMacchina()), kRunsFogli);
    std::fflush(stdout);
    // Format 1 is XLSX and 0 is XLS, as the file names below show. XLS gets its own row count
    // because its sheets stop at 65,536 rows.
    for (const auto &[rows, format] : {std::pair{100000, 1}, std::pair{65535, 0}}) {
        SerieConFigli ours, alone;
        bench::Serie csvOnly;
        const QString output = work.filePath(format ? QStringLiteral("f.xlsx") : QStringLiteral("f.xls"));
        const QString csv = work.filePath(QStringLiteral("solo.csv"));
        // Never executed: it only supplies the command line, with the kept profile, and the name
        // of the converted file, so that soffice alone does the same conversion as the export.
        TSofficeConvertTo converter;
        converter.InputFile = csv;
        converter.OutputFile = work.filePath(format ? QStringLiteral("solo.xlsx") : QStringLiteral("solo.xls"));
        converter.OutputFormat = format;
        const QStringList arguments = converter.Argomenti(profilo);
        for (int run = 0; run < kRunsFogli; ++run) {
            // Opened once a run, outside the figures. Each side then makes a reader of its own on
            // this answer.
            openAnswer(answer, db, tr, selectOf(rows));
            const auto nostro = [&] {
                ours.misura([&] {
                    LettoreRisposta reader(answer);
                    EsportaXLSConLibreOffice(reader, format, output, soffice, false, {});
                });
            };
            const auto solo = [&] {
                // The same CSV the export writes, made beforehand.
                csvOnly.misura([&] {
                    // Writing the CSV has its own series and isn't part of soffice's time. It is
                    // printed apart, to tell how much of the export is spent before the
                    // conversion.
                    LettoreRisposta reader(answer);
                    ScriviCSVFoglio(reader, csv, false, reader.Totale(), 0, {});
                });
                // The file of the run before is removed, so the size checked after the conversion
                // can only come from this run.
                QFile::remove(converter.FileConvertito());
                alone.misura([&] { sofficeDaSolo(soffice, arguments); });
                if (QFileInfo(converter.FileConvertito()).size() <= 0)
                    throw std::runtime_error("soffice da solo non ha scritto il file");
            };
            bench::aTurno(run, {nostro, solo});
        }
        // The ratios printed below compare the whole export, CSV included, with the conversion
        // alone, so the writing of the CSV counts against the goal.
        const QByteArray name = QStringLiteral("%1 di %2 righe").arg(format ? QStringLiteral("XLSX") : QStringLiteral("XLS")).arg(rows).toUtf8();
        std::printf("%s\n   esportazione: %s\n   soffice da solo sullo stesso CSV: %s\n"
                    "   di cui nostro: scrittura del CSV %s\n"
                    "   rapporto delle mediane: wall %.3f, CPU totale %.3f (obiettivo 1,2); file %lld byte, CSV %lld byte\n",
                    name.constData(), qPrintable(ours.testo()), qPrintable(alone.testo()), qPrintable(csvOnly.testo()),
                    ours.medianaWall() / alone.medianaWall(), ours.medianaCpuTotale() / alone.medianaCpuTotale(),
                    (long long)QFileInfo(output).size(), (long long)QFileInfo(csv).size());
        std::fflush(stdout);
    }
    // Closed before main commits the transaction the answer was read in.
    answer.Chiudi();
    std::printf("memoria di picco alla fine %.1f MB; %s alla fine\n", peakMb(), qPrintable(bench::caricoMacchina()));
}

} // namespace

// Makes the archive if it is missing, then runs the comparisons one after the other on a single
// connection and transaction. The CSV and Paradox parts leave an answer open; the table copies
// close it and commit first. Files go to a temporary folder and tables are dropped at the end, so
// the archive can serve again.
int main(int argc, char **argv)
{
    // The progress window is never shown here; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::ScriptedUiService quiet;
    ui::install(&quiet);
    // An empty first argument stands for the default folder, which makes it possible to give the
    // mode without choosing a folder.
    const QString folder = argc > 1 && *argv[1] ? QString::fromLocal8Bit(argv[1])
                                                : QDir(QDir::tempPath()).filePath(QStringLiteral("korvaf-bench-query"));
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // "fogli" adds the sheets after all the other figures, "solofogli" measures nothing else.
    const bool sheets = mode == QLatin1String("fogli") || mode == QLatin1String("solofogli");
    const bool onlySheets = mode == QLatin1String("solofogli");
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
        // Statements that are given only the database can then find this transaction. The same
        // object is committed and started again between the parts below.
        db.SetDefaultTransaction(&tr);
        tr.StartTransaction();
        RispostaQuery answer;
        CodiciColonne codes;
        if (onlySheets) {
            misuraFogli(db, tr, answer, work);
            if (tr.InTransaction())
                tr.Commit();
            db.Close();
            // This early way out undoes the same things, in the same order, as the end of main.
            ui::install(nullptr);
            firebird::shutdownClient();
            return 0;
        }

        std::printf("%s; tempi in ms, min/mediana/max di %d prove a turno, CPU min/mediana/max\n",
                    qPrintable(bench::caricoMacchina()), kRuns);
        for (int rows : {100000, kBig}) {
            bench::Serie ours, plain;
            OpzioniTesto options;
            options.NomeFile = work.filePath(QStringLiteral("nostro.csv"));
            // Set by the plain side at every run. It is compared after the loop with the size of
            // our file, which each run writes over.
            qint64 bytes = 0;
            double peak = 0;
            // The peak after the first export: the first run starts with it.
            for (int run = 0; run < kRuns; ++run)
                bench::aTurno(run, {[&] {
                                        openAnswer(answer, db, tr, selectOf(rows));
                                        ours.misura([&] {
                                            LettoreRisposta reader(answer);
                                            // Counting the rows is part of the export, so it stays
                                            // inside the measured time.
                                            const qint64 total = reader.Totale();
                                            ScriviFileTesto(reader, codes, options, total, [](qint64, qint64) {});
                                        });
                                        if (run == 0)
                                            peak = peakMb();
                                    },
                                    [&] {
                                        // A new query for each run, since the loop reads it to its
                                        // end and can't go back.
                                        TIBQuery query;
                                        openPlain(query, db, tr, selectOf(rows));
                                        plain.misura([&] {
                                            bytes = plainCsv(query, work.filePath(QStringLiteral("piano.csv")));
                                        });
                                    }});
            const QByteArray name = QStringLiteral("CSV di %1 righe").arg(rows).toUtf8();
            print(name.constData(), ours, plain, "<= 1,5");
            // The check compares the lengths of the two files. The peak for the larger size also
            // covers the exports of the smaller one, because the value never falls.
            std::printf("   stessi byte: %s (%lld); memoria di picco dopo l'esportazione %.1f MB\n",
                        QFileInfo(options.NomeFile).size() == bytes ? "si" : "NO", (long long)bytes, peak);
        }

        bench::Serie paradox, plainParadox;
        const auto ourParadox = [&] {
            // The table of the run before is removed outside the clock, so every run creates it
            // from nothing.
            QDir(work.filePath(QStringLiteral("px"))).removeRecursively();
            openAnswer(answer, db, tr, selectOf(kBig));
            paradox.misura([&] {
                LettoreRisposta reader(answer);
                CreaCopiaTabellaExport(reader, QStringLiteral("Paradox"), QStringLiteral("COPIA"),
                                       work.filePath(QStringLiteral("px")));
            });
        };
        const auto plainAppends = [&] {
            QDir(work.filePath(QStringLiteral("pxpiana"))).removeRecursively();
            // The plain side writes with TTable directly, so it prepares its folder itself.
            QDir().mkpath(work.filePath(QStringLiteral("pxpiana")));
            TIBQuery query;
            openPlain(query, db, tr, selectOf(kBig));
            plainParadox.misura([&] {
                TTable table;
                table.SetDatabaseName(work.filePath(QStringLiteral("pxpiana")));
                table.SetTableName(QStringLiteral("PIANA"));
                table.SetTableType(TTableType::Paradox);
                // The fields must be in the order of the SELECT's columns, because the record
                // below is filled by position.
                table.AddFieldDef(QStringLiteral("ID"), TLocalFieldType::Integer);
                table.AddFieldDef(QStringLiteral("CLIENTE"), TLocalFieldType::Integer);
                table.AddFieldDef(QStringLiteral("DATA"), TLocalFieldType::Date);
                table.AddFieldDef(QStringLiteral("IMPORTO"), TLocalFieldType::Float);
                table.AddFieldDef(QStringLiteral("DESCR"), TLocalFieldType::String, 60);
                table.CreateTable();
                table.Open();
                const QList<TField *> f = query.FieldList();
                // One record is used again for all the rows; each assignment replaces its five
                // values.
                TLocalRecord record;
                for (; !query.Eof(); query.Next()) {
                    record = {f[0]->AsInteger(), f[1]->AsInteger(), f[2]->AsDateTime().date(), f[3]->AsFloat(),
                              f[4]->AsString()};
                    table.AppendRecord(record);
                }
                // Inside the measured time, so whatever closing the table costs is counted too.
                table.Close();
            });
        };
        for (int run = 0; run < kRuns; ++run)
            bench::aTurno(run, {ourParadox, plainAppends});
        print("Paradox di 1000000 righe", paradox, plainParadox, "<= 1,5");

        // The copy of a Firebird answer: one INSERT ... SELECT on the server.
        // The export makes its table: so does the API, in the same run.
        const QString createApi = QStringLiteral("CREATE TABLE TMPAPI (ID INTEGER, CLIENTE INTEGER, DATA DATE, "
                                                 "IMPORTO NUMERIC(18,2), DESCR VARCHAR(60))");
        bench::Serie copy, reference;
        for (int run = 0; run < kRuns; ++run)
            bench::aTurno(run, {[&] {
                                    // On the first run the answer of the Paradox part is still
                                    // open. It is closed and its transaction ended before the
                                    // table is dropped and a new answer opened.
                                    answer.Chiudi();
                                    if (tr.InTransaction())
                                        tr.Commit();
                                    tr.StartTransaction();
                                    dropTables(db, {QStringLiteral("TMPBENCH")});
                                    openAnswer(answer, db, tr, selectOf(kBig));
                                    copy.misura([&] { CreaCopiaTabellaExportFDB(answer, QStringLiteral("TMPBENCH")); });
                                    answer.Chiudi();
                                    // Ends the transaction on every run, outside the figure, so
                                    // that the next part finds none active.
                                    tr.Commit();
                                },
                                [&] {
                                    dropTables(db, {QStringLiteral("TMPAPI")});
                                    // The connection is made before the clock starts, since our
                                    // side works on one already open.
                                    bench::ApiBaseline api(path);
                                    reference.misura([&] {
                                        api.execute(createApi);
                                        api.execute(QStringLiteral("INSERT INTO TMPAPI ") + selectOf(kBig));
                                    });
                                }});
        print("Copia in tabella di 1000000 righe (INSERT ... SELECT per l'API client)", copy, reference, "<= 1,2");

        // The copy of an answer held in memory: a prepared INSERT a row.
        {
            // The runs above left the transaction committed, so it can be started again here.
            tr.StartTransaction();
            TIBQuery source;
            source.SetDatabase(&db);
            source.SetTransaction(&tr);
            source.SetSQL({selectOf(kInMemory)});
            source.Open();
            auto table = std::make_unique<TMemoryData>();
            // Takes the rows out of the query, which can then be closed: from here on neither side
            // reads them from the archive.
            table->LoadFromDataSet(&source, 0, 0);
            source.Close();
            std::vector<Movement> movements;
            movements.reserve(kInMemory);
            const QDate zero(1858, 11, 17);
            // The API's values are made beforehand, outside its time. Amounts become cents by
            // rounding, because the product may fall just short: 1.15 times 100 is
            // 114.99999999999999 in a double, which cutting would turn into 114 instead of 115.
            for (table->First(); !table->Eof(); table->Next())
                movements.push_back({table->FieldByName(QStringLiteral("ID"))->AsInteger(),
                                     table->FieldByName(QStringLiteral("CLIENTE"))->AsInteger(),
                                     qint32(zero.daysTo(table->FieldByName(QStringLiteral("DATA"))->AsDateTime().date())),
                                     qRound64(table->FieldByName(QStringLiteral("IMPORTO"))->AsFloat() * 100),
                                     table->FieldByName(QStringLiteral("DESCR"))->AsString().toUtf8()});
            tr.Commit();
            RispostaQuery memory;
            // The answer takes over the table and the pointer here is left null, so the list of
            // movements had to be filled before.
            memory.UsaTabella(std::move(table), work.filePath(QStringLiteral("RISPTMP.DB")));
            // The rows come from memory, so this query is never opened here; it is only given the
            // database.
            memory.Query().SetDatabase(&db);
            bench::Serie copyMemory, prepared;
            const auto ourCopy = [&] {
                // Outside the clock, while the creation of the table is measured on both sides.
                dropTables(db, {QStringLiteral("TMPBENCH")});
                copyMemory.misura([&] { CreaCopiaTabellaExportFDB(memory, QStringLiteral("TMPBENCH")); });
            };
            const auto apiCopy = [&] {
                dropTables(db, {QStringLiteral("TMPAPI")});
                bench::ApiBaseline api(path);
                // Filled at the first row, from the layout of this run's statement, and used for
                // all the others. A new list for each run goes with the new connection.
                std::vector<unsigned> offsets;
                prepared.misura([&] {
                    api.execute(createApi);
                    api.insertRows(QStringLiteral("INSERT INTO TMPAPI (ID, CLIENTE, DATA, IMPORTO, DESCR) "
                                                  "VALUES (?, ?, ?, ?, ?)"),
                                   qint64(movements.size()), [&](qint64 row, unsigned char *message) {
                                       if (offsets.empty())
                                           for (unsigned i = 0; i < 5; ++i)
                                               offsets.push_back(api.inputOffset(i));
                                       const Movement &m = movements[size_t(row)];
                                       // memcpy works at whatever offset the message gives,
                                       // without asking the address to be aligned for the type.
                                       std::memcpy(message + offsets[0], &m.id, 4);
                                       std::memcpy(message + offsets[1], &m.cliente, 4);
                                       std::memcpy(message + offsets[2], &m.data, 4);
                                       std::memcpy(message + offsets[3], &m.importo, 8);
                                       // A VARCHAR is its length in two bytes, then its
                                       // characters: 'Movimento 50 ricerca' gives 20 and twenty
                                       // bytes. The longest description here has 24, well within
                                       // the column's 60.
                                       const qint16 length = qint16(m.descr.size());
                                       std::memcpy(message + offsets[4], &length, 2);
                                       std::memcpy(message + offsets[4] + 2, m.descr.constData(), size_t(length));
                                   });
                });
            };
            for (int run = 0; run < kRuns; ++run)
                bench::aTurno(run, {ourCopy, apiCopy});
            const QByteArray name =
                QStringLiteral("Copia in tabella di %1 righe in memoria (INSERT preparata per l'API client)")
                    .arg(kInMemory)
                    .toUtf8();
            print(name.constData(), copyMemory, prepared, "<= 1,2");
        }
        // The archive is kept for later launches, so the tables made by the copies are taken out
        // of it.
        dropTables(db, {QStringLiteral("TMPBENCH"), QStringLiteral("TMPAPI")});

        std::printf("%s alla fine\n", qPrintable(bench::caricoMacchina()));
        if (sheets)
            misuraFogli(db, tr, answer, work);
        if (tr.InTransaction())
            tr.Commit();
        db.Close();
    } catch (const std::exception &e) {
        // The database, the transaction and the answers belong to the try block and are already
        // destroyed here, so the client is shut down after them. Failures of soffice arrive here
        // as well.
        std::fprintf(stderr, "errore: %s\n", e.what());
        firebird::shutdownClient();
        return 1;
    }
    // The service is a local object of main, so it is taken out before it disappears. The client
    // is shut down last, with the database already closed.
    ui::install(nullptr);
    firebird::shutdownClient();
    return 0;
}
