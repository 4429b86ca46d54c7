// The search window on an installation of the host (embedded databases):
// the time from the call to the window's first screen painted, on a small
// and a large table; and a typed filter on an indexed column to its first
// screen against the same SQL opened directly and its first screen read.
//
//   bench_ricerca [small large]     (default: 1000 1000000)
//
// After a run on each table that warms up, the two tables and the SQL alone
// take turns, each first in turn: min/median/max of five runs, CPU beside
// wall, the load at the start and at the end.

#include "context/schema/SchemaHost.h"
#include "context/utilities/ProgramFolders.h"
#include "grid/TCSDGrid.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/ui/ScriptedUiService.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"
#include "tableforms/ApriDEZRicercheForm.h"
#include "tableforms/TCSDRicercheForm.h"

#include "ApiBaseline.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

using namespace korvaf;

namespace {

constexpr int kProve = 5;

void creaDatabase(const QString &percorso, const QList<OggettoSchemaHost> &oggetti)
{
    test::createDatabaseFile(percorso);
    TIBDatabase db;
    test::connectAsAdmin(db, percorso);
    CreaSchemaHost(db, oggetti);
}

void preparaTabella(const QString &archivio, int righe)
{
    TIBDatabase db;
    test::connectAsAdmin(db, archivio);
    const QString nome = QStringLiteral("T%1").arg(righe);
    test::runStatements(
        db, {QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, "
                            "NOME VARCHAR(40), IMPORTO DOUBLE PRECISION, DATA DATE)")
                 .arg(nome),
             QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                            "WHILE (I <= %1) DO BEGIN "
                            "INSERT INTO %2 VALUES (:I, 'NOME ' || :I, :I * 1.5, "
                            "DATEADD(MOD(:I, 3650) DAY TO DATE '2000-01-01')); "
                            "I = I + 1; END END")
                 .arg(righe)
                 .arg(nome),
             QStringLiteral("CREATE INDEX %1_NOME ON %1 (NOME)").arg(nome)});
}

QString richiesta(int righe)
{
    return QStringLiteral("<DEZForm><NomeTabella>T%1</NomeTabella><CodiceProgetto>1"
                          "</CodiceProgetto><SituazioneDEZGrid>1</SituazioneDEZGrid>"
                          "<CodiceProgettoForm>1</CodiceProgettoForm><SituazioneForm>1"
                          "</SituazioneForm><CampiRic><CampoRic><Nome>NOME</Nome>"
                          "<Etichetta>Nome</Etichetta></CampoRic></CampiRic></DEZForm>")
        .arg(righe);
}

void dipingi(QWidget &w)
{
    w.show();
    w.repaint();
    QApplication::processEvents();
}

struct Misure
{
    bench::Serie apertura;
    bench::Serie filtro;
    QStringList sqlFiltro;
};

// One run: the window opened to its first screen, then the filter typed.
void misura(ui::ScriptedUiService &ui, int righe, const QString &filtro, Misure &m)
{
    std::optional<bench::Cronometro> orologio;
    ui.modalHandlers.enqueue([&](QWidget &w) {
        dipingi(w);
        m.apertura.aggiungi(orologio->tempi());
        auto &f = static_cast<TCSDRicercheForm &>(w);
        f.findChild<QLineEdit *>(QStringLiteral("FBNOME"))->setText(filtro);
        m.filtro.misura([&] {
            f.findChild<QPushButton *>(QStringLiteral("ButtonAttivaSel"))->click();
            dipingi(w);
        });
        m.sqlFiltro = f.QueryMain->SQL();
        return 0;
    });
    orologio.emplace();
    ApriDEZRicercheForm(1, 1, richiesta(righe));
}

// The same SQL opened directly and its first screen (30 rows) read.
void diretta(const QString &archivio, const QStringList &sql, bench::Serie &serie)
{
    TIBDatabase db;
    test::connectAsAdmin(db, archivio);
    TIBTransaction t;
    t.SetDefaultDatabase(&db);
    TIBQuery q;
    q.SetDatabase(&db);
    q.SetTransaction(&t);
    q.SQL() = sql;
    serie.misura([&] {
        q.Open();
        for (int i = 0; i < 30 && !q.Eof(); ++i) {
            for (int c = 0; c < q.FieldCount(); ++c)
                (void)q.Fields().Fields(c)->AsString();
            q.Next();
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int piccola = argc > 2 ? atoi(argv[1]) : 1000;
    const int grande = argc > 2 ? atoi(argv[2]) : 1000000;

    QTemporaryDir cartella;
    const QString programma = cartella.filePath(QStringLiteral("programma"));
    setProgramDir(programma);
    const QString utenti = programma + QStringLiteral("/user/user.fdb");
    const QString archivio = cartella.filePath(QStringLiteral("dati/archivio.fdb"));
    creaDatabase(utenti, SchemaHostDatabaseUtenti());
    creaDatabase(archivio, SchemaHostArchivio());
    test::runOn(utenti, {"INSERT INTO UTENTI (CODICE,NOMEUTENTE,DITTA) VALUES (1,'BENCH','DITTA1')",
                         QStringLiteral("INSERT INTO TABKAVRIUM (UTENTE,INTESTAZIONE,PARAMETRO,"
                                        "VALORE,PROGRESSIVO) VALUES (1,'DITTA1','Archivio','%1',1)")
                             .arg(archivio)});
    std::printf("preparing tables of %d and %d rows...\n", piccola, grande);
    preparaTabella(archivio, piccola);
    preparaTabella(archivio, grande);

    ui::ScriptedUiService ui;
    ui::install(&ui);
    forceLibraryFormats();
    // A first run on each table warms the engine and its page cache, and
    // gives the filter's SQL.
    Misure riscaldamento;
    misura(ui, piccola, QStringLiteral("NOME 7"), riscaldamento);
    misura(ui, grande, QStringLiteral("NOME 777777"), riscaldamento);
    const QStringList sqlFiltro = riscaldamento.sqlFiltro;
    const QString caricoIniziale = bench::caricoMacchina();
    // Then the small table, the large one and the SQL alone in turn, each
    // first in turn.
    Misure p, g;
    bench::Serie direttaMs;
    for (int i = 0; i < kProve; ++i)
        bench::aTurno(i, {[&] { misura(ui, piccola, QStringLiteral("NOME 777"), p); },
                          [&] { misura(ui, grande, QStringLiteral("NOME 777777"), g); },
                          [&] { diretta(archivio, sqlFiltro, direttaMs); }});
    std::printf("%s at the start, %s at the end; min/median/max of %d runs in turn\n", qPrintable(caricoIniziale),
                qPrintable(bench::caricoMacchina()), kProve);
    std::printf("first screen, %7d rows: %s\n", piccola, qPrintable(p.apertura.testo()));
    std::printf("first screen, %7d rows: %s   ratio %s (goal <= 1.5)\n", grande, qPrintable(g.apertura.testo()),
                qPrintable(bench::rapporto(g.apertura, p.apertura)));
    std::printf("typed filter on the indexed NOME, %d rows: %s; same SQL direct: %s   ratio %s (goal <= 1.2)\n",
                grande, qPrintable(g.filtro.testo()), qPrintable(direttaMs.testo()),
                qPrintable(bench::rapporto(g.filtro, direttaMs)));
    if (g.sqlFiltro != sqlFiltro)
        std::printf("the filter's SQL changed between runs\n");
    std::printf("filter SQL: %s\n", sqlFiltro.join(QLatin1Char(' ')).toUtf8().constData());
    ui::install(nullptr);
    return 0;
}
