// "N.Rec." and "So&mma" on the demo's orders joined to its customers by
// the payment code, every field of both shown ("Seleziona Tutto": the two
// tables' CODICEPAGAMENTO twice), against COUNT and SUM of the same join
// through the client API in a transaction kept open, as the answer's is.
// The answer has one row per order and customer of the same payment code.
// The window and the API take turns, each first on every other run;
// min/median/max of five runs, CPU beside wall, the load at the start and
// at the end.
//
// bench_nomidoppi [folder]: the demo installation in the folder (default:
// korvaf-bench-demo in the temporary directory), made by the host
// stand-in ("korvaf-host --script <empty> demo <folder>") the first time.

#include "platform/dataset/Field.h"
#include "platform/firebird/ClientShutdown.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/QueryRows.h"
#include "query/RispostaQuery.h"
#include "query/window/TIBLQueryForm.h"
#include "query/window/dialogs/AggiuntaTabella.h"
#include "query/window/dialogs/TSommaForm.h"

#include "ApiBaseline.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryFile>

#include <cstdio>
#include <stdexcept>

using namespace korvaf;

namespace {

QString archivioDemo(const QString &cartella)
{
    const QString archivio = QDir(cartella).filePath(QStringLiteral("archivi/demo/archivio.fdb"));
    if (QFile::exists(archivio))
        return archivio;
    std::printf("installazione dimostrativa in preparazione in %s...\n", qPrintable(cartella));
    QDir().mkpath(cartella);
    QTemporaryFile copione;
    if (!copione.open())
        throw std::runtime_error("impossibile scrivere il copione vuoto");
    copione.write("# solo l'installazione\n");
    copione.close();
    QProcess host;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(ambiente);
    host.start(QStringLiteral(KORVAF_HOST_PATH),
               {QStringLiteral("--script"), copione.fileName(), QStringLiteral("demo"), cartella});
    host.waitForFinished(600000);
    if (host.exitCode() != 0 || !QFile::exists(archivio))
        throw std::runtime_error("l'host non ha preparato l'installazione: "
                                 + host.readAllStandardError().toStdString());
    return archivio;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::ScriptedUiService scripted;
    ui::install(&scripted);
    const QString cartella =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(QStringLiteral("korvaf-bench-demo"));
    int codice = 0;
    try {
        const QString path = archivioDemo(cartella);
        TIBDatabase db;
        bench::apriNelSetBench(db, path);
        TIBTransaction transaction;
        transaction.SetDefaultDatabase(&db);
        db.SetDefaultTransaction(&transaction);
        transaction.StartTransaction();
        TIBTable ordini;
        ordini.SetDatabase(&db);
        ordini.SetTableName(QStringLiteral("ORDINI"));
        ordini.Open();
        const QString lavoro = QDir(cartella).filePath(QStringLiteral("lavoro"));
        QDir().mkpath(lavoro);

        // The customers joined as "&Aggiungi tabella" joins them, every
        // field marked, then "Seleziona Tutto".
        TIBLQueryForm f(nullptr, ordini, lavoro, lavoro, QStringLiteral("DEMO"), db, 0);
        TIBTable clienti;
        clienti.SetDatabase(&db);
        clienti.SetTableName(QStringLiteral("CLIENTI"));
        clienti.Open();
        QStringList campi;
        for (TField *campo : clienti.FieldList())
            campi << campo->FieldName();
        clienti.Close();
        const AggiuntaTabella::Righe righe = AggiuntaTabella::RigheDaRiportare(
            LeggiRigheQuery(f.tabIntTmp()), QStringLiteral("CLIENTI"), QString(), AggiuntaTabella::Left,
            {{QStringLiteral("CODICEPAGAMENTO"), QStringLiteral("CODICEPAGAMENTO")}}, campi);
        f.AggiungiRighe(righe.Nuove);
        f.ButtonSelezionaTuttoClick();
        f.ButtonEseguiInterrogazioneClick();
        if (!f.FacciaRisposta())
            throw std::runtime_error("la query non è stata eseguita: " + scripted.messages().join('\n').toStdString());
        const QString sql = f.tabRispTmp().Query().SQL().join(QLatin1Char(' '));
        std::printf("risposta: %s\n", qPrintable(sql.simplified()));

        // The same rows counted and summed straight through the client.
        const QString join = QStringLiteral("FROM ORDINI O LEFT JOIN CLIENTI A "
                                            "ON A.CODICEPAGAMENTO = O.CODICEPAGAMENTO");
        bench::ApiBaseline api(path);
        // The window counts and sums in its answer's transaction, open
        // already: the API's stays open as well.
        api.beginTransaction();
        const QString caricoIniziale = bench::caricoMacchina();
        bench::Serie nrec, nrecBase, somma, sommaBase;
        QString contaMostrata, contaClient, sommaMostrata, sommaClient;
        for (int i = 0; i < 5; ++i) {
            bench::aTurno(i, {[&] {
                                  scripted.records.clear();
                                  nrec.misura([&] { f.ButtonNumeroRecordClick(); });
                                  contaMostrata = scripted.messages().value(0);
                              },
                              [&] {
                                  nrecBase.misura(
                                      [&] { contaClient = api.scalar(QStringLiteral("SELECT COUNT(*) ") + join); });
                              }});
            bench::aTurno(i, {[&] {
                                  scripted.modalHandlers.enqueue([&](QWidget &w) {
                                      auto &form = dynamic_cast<TSommaForm &>(w);
                                      form.EditCampi->setCurrentText(QStringLiteral("TOTALE"));
                                      somma.misura([&] { form.ButtonCalcolaSomma->click(); });
                                      sommaMostrata = form.UltimaSomma();
                                      return 0;
                                  });
                                  f.ButtonSommaClick();
                              },
                              [&] {
                                  sommaBase.misura([&] {
                                      sommaClient = api.scalar(QStringLiteral("SELECT SUM(O.TOTALE) ") + join);
                                  });
                              }});
        }
        api.commitTransaction();
        std::printf("%s all'inizio, %s alla fine; connessione %s; min/mediana/max di 5 prove a turno, ora "
                    "l'una ora l'altra per prima\n",
                    qPrintable(caricoIniziale), qPrintable(bench::caricoMacchina()),
                    qPrintable(bench::insiemeConnessione(db)));
        std::printf("N.Rec. %s (\"%s\"), API client %s (%s righe) (%s; obiettivo <= 1.5x)\n",
                    qPrintable(nrec.testo()), qPrintable(contaMostrata), qPrintable(nrecBase.testo()),
                    qPrintable(contaClient), qPrintable(bench::rapporto(nrec, nrecBase)));
        std::printf("So&mma di TOTALE %s (\"%s\"), API client %s (\"%s\") (%s; obiettivo <= 1.5x)\n",
                    qPrintable(somma.testo()), qPrintable(sommaMostrata), qPrintable(sommaBase.testo()),
                    qPrintable(sommaClient), qPrintable(bench::rapporto(somma, sommaBase)));
        f.close();
        ordini.Close();
        if (transaction.InTransaction())
            transaction.Commit();
        db.Close();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "errore: %s\n", e.what());
        codice = 1;
    }
    ui::install(nullptr);
    firebird::shutdownClient();
    return codice;
}
