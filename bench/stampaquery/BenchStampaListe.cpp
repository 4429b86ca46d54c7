// The query's list prints on bench/query's cached archive (MOV1M; run
// bench_query first when it is missing), answers of 10,000 and 100,000 rows
// (ID, CLIENTE, DATA, IMPORTO with a total, DESCR) through the list print
// engine's stand-in CM32L6 into its PDF:
// - the advanced run ("Avanzato personalizzabile": the project written,
//   the answer printed) against the client API fetching the same rows;
// - the standard run ("Semplice personalizzabile": the text print tables
//   built, then printed);
// - the peak memory of each print less what the process held before it,
//   the answer's fetched rows included.
// Five runs of each, the two prints and the API in turn, each first in
// turn: min/median/max wall and CPU ms, the load at the start and at the
// end.
//
// bench_stampaquery_liste [archive folder]

#include "ApiBaseline.h"
#include "MemoriaProcesso.h"

#include "context/utilities/ProgramFolders.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/ColumnCodes.h"
#include "query/RispostaQuery.h"
#include "query/print/GruppoScelte.h"
#include "query/print/MotoreCrpe.h"
#include "query/print/StampaQuery.h"
#include "query/print/TTitStForm.h"

#include "support/AdminLogin.h"
#include "support/ScratchDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

using namespace korvaf;

namespace {

void apri(RispostaQuery &Risposta, TIBDatabase &Db, TIBTransaction &Tr, int Righe)
{
    Risposta.Chiudi();
    Risposta.UsaQuery();
    TIBQuery &q = Risposta.Query();
    q.SetDatabase(&Db);
    q.SetTransaction(&Tr);
    q.SetParamCheck(false);
    q.SetSQL({QStringLiteral("SELECT ID, CLIENTE, DATA, IMPORTO, DESCR FROM MOV1M WHERE ID <= %1").arg(Righe)});
    q.Open();
    q.FieldByName(QStringLiteral("DESCR"))->SetDisplayWidth(30);
    q.FieldByName(QStringLiteral("IMPORTO"))->SetDisplayWidth(14);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    forceLibraryFormats();
    const QString cartella = argc > 1 && *argv[1] ? QString::fromLocal8Bit(argv[1])
                                                  : QDir(QDir::tempPath()).filePath(QStringLiteral("korvaf-bench-query"));
    const QString archivio = QDir(cartella).filePath(QStringLiteral("ARCHIVIO.FDB"));
    if (!QFile::exists(archivio)) {
        std::printf("manca l'archivio %s: eseguire prima bench_query\n", qPrintable(archivio));
        return 1;
    }
    QTemporaryDir base;
    const QString programma = base.filePath(QStringLiteral("programma"));
    QDir().mkpath(programma);
    QFile::copy(QStringLiteral(CM32L6_FILE), QDir(programma).filePath(QStringLiteral("libCM32L6.so")));
    setProgramDir(programma);
    qputenv("KORVAF_WINDOWS_DIR", QFile::encodeName(base.filePath(QStringLiteral("windows"))));
    qputenv("CM32L6_PDF_DIR", QFile::encodeName(base.path()));
    qunsetenv("CM32L6_LOG");
    ui::ScriptedUiService servizio;
    ui::install(&servizio);

    TIBDatabase db;
    test::connectAsAdmin(db, archivio);
    TIBTransaction tr;
    tr.SetDefaultDatabase(&db);
    db.SetDefaultTransaction(&tr);
    tr.StartTransaction();
    bench::ApiBaseline api(archivio);
    RispostaQuery risposta;
    CodiciColonne codici;
    codici.ImpostaTotale(3, true);
    codici.AggTipoRaggruppamento(3, QStringLiteral("1"));
    MotoreCrpe crpe;

    const QString caricoIniziale = bench::caricoMacchina();
    std::printf("%-8s %-10s %48s %48s %10s\n", "righe", "stampa", "min/mediana/max ms (CPU min/mediana/max ms)",
                "API, stesse righe", "picco MB");
    for (int righe : {10000, 100000}) {
        bench::Serie baseline;
        bench::Serie serie[2];
        double picco[2] = {0, 0};
        const auto stampaUna = [&](int tipo) {
            apri(risposta, db, tr, righe);
            StampaQuery stampa(crpe);
            stampa.Risposta = &risposta.Query();
            stampa.Codici = &codici;
            stampa.BinDir = programma + QLatin1Char('/');
            stampa.DirLavoro = base.filePath(QStringLiteral("lavoro/"));
            stampa.Ditta = QStringLiteral("DITTA");
            stampa.NomeTabella = QStringLiteral("MOV1M");
            servizio.modalHandlers.enqueue([tipo](QWidget &w) {
                auto &d = dynamic_cast<TTitStForm &>(w);
                d.RadioGroup1->Scegli(tipo);
                d.OKBtn->click();
                return 1;
            });
            // The answer's rows fetched before: the print's own memory
            // is what grows beyond them.
            risposta.Query().FetchAll();
            const double prima = bench::memoria("VmRSS:");
            bench::azzeraPicco();
            serie[tipo].misura([&] { stampa.ButtonStampaClick(); });
            picco[tipo] = std::max(picco[tipo], bench::memoria("VmHWM:") - prima);
            for (const QString &pdf : QDir(base.path()).entryList({QStringLiteral("*.pdf")}))
                QFile::remove(QDir(base.path()).filePath(pdf));
        };
        // The two prints and the API take turns, each first in turn.
        for (int i = 0; i < 5; ++i)
            bench::aTurno(i, {[&] {
                                  baseline.misura([&] {
                                      api.fetch(QStringLiteral("SELECT ID, CLIENTE, DATA, IMPORTO, DESCR FROM MOV1M "
                                                               "WHERE ID <= %1")
                                                    .arg(righe));
                                  });
                              },
                              [&] { stampaUna(0); }, [&] { stampaUna(1); }});
        for (int tipo : {0, 1})
            std::printf("%-8d %-10s %48s %48s %10.1f\n", righe, tipo == 0 ? "avanzata" : "standard",
                        qPrintable(serie[tipo].testo()), qPrintable(baseline.testo()), picco[tipo]);
        std::fflush(stdout);
    }
    std::printf("%s all'inizio, %s alla fine\n", qPrintable(caricoIniziale), qPrintable(bench::caricoMacchina()));
    if (!servizio.messages().isEmpty())
        std::printf("messaggi: %s\n", qPrintable(servizio.messages().join(QStringLiteral(" / "))));
    ui::install(nullptr);
    return 0;
}
