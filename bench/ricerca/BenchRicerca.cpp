// The search window on an installation of the host (embedded databases):
// the time from the call to the window's first screen painted, on a small
// and a large table; and a typed filter on an indexed column to its first
// screen against the same SQL opened directly and its first screen read.
//
//   bench_ricerca [small large]     (default: 1000 1000000); best of three runs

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

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace korvaf;

namespace {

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
    double apertura = 0;
    double filtro = 0;
    QStringList sqlFiltro;
};

Misure misura(ui::ScriptedUiService &ui, int righe, const QString &filtro)
{
    Misure m;
    QElapsedTimer orologio;
    ui.modalHandlers.enqueue([&](QWidget &w) {
        dipingi(w);
        m.apertura = orologio.nsecsElapsed() / 1e6;
        auto &f = static_cast<TCSDRicercheForm &>(w);
        f.findChild<QLineEdit *>(QStringLiteral("FBNOME"))->setText(filtro);
        QElapsedTimer t;
        t.start();
        f.findChild<QPushButton *>(QStringLiteral("ButtonAttivaSel"))->click();
        dipingi(w);
        m.filtro = t.nsecsElapsed() / 1e6;
        m.sqlFiltro = f.QueryMain->SQL();
        return 0;
    });
    orologio.start();
    ApriDEZRicercheForm(1, 1, richiesta(righe));
    return m;
}

// The same SQL opened directly and its first screen (30 rows) read.
double diretta(const QString &archivio, const QStringList &sql)
{
    TIBDatabase db;
    test::connectAsAdmin(db, archivio);
    TIBTransaction t;
    t.SetDefaultDatabase(&db);
    TIBQuery q;
    q.SetDatabase(&db);
    q.SetTransaction(&t);
    q.SQL() = sql;
    QElapsedTimer orologio;
    orologio.start();
    q.Open();
    for (int i = 0; i < 30 && !q.Eof(); ++i) {
        for (int c = 0; c < q.FieldCount(); ++c)
            (void)q.Fields().Fields(c)->AsString();
        q.Next();
    }
    return orologio.nsecsElapsed() / 1e6;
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
    // A first run on each table warms the engine and its page cache.
    misura(ui, piccola, QStringLiteral("NOME 7"));
    misura(ui, grande, QStringLiteral("NOME 7"));
    // The best of three runs each: the machine is shared.
    Misure p = misura(ui, piccola, QStringLiteral("NOME 777"));
    Misure g = misura(ui, grande, QStringLiteral("NOME 777777"));
    double direttaMs = diretta(archivio, g.sqlFiltro);
    for (int i = 0; i < 2; ++i) {
        const Misure p2 = misura(ui, piccola, QStringLiteral("NOME 777"));
        const Misure g2 = misura(ui, grande, QStringLiteral("NOME 777777"));
        p.apertura = std::min(p.apertura, p2.apertura);
        g.apertura = std::min(g.apertura, g2.apertura);
        g.filtro = std::min(g.filtro, g2.filtro);
        direttaMs = std::min(direttaMs, diretta(archivio, g.sqlFiltro));
    }
    std::printf("first screen, %7d rows: %8.1f ms\n", piccola, p.apertura);
    std::printf("first screen, %7d rows: %8.1f ms   ratio %.2f (goal <= 1.5)\n", grande,
                g.apertura, g.apertura / p.apertura);
    std::printf("typed filter on the indexed NOME, %d rows: %8.1f ms; same SQL direct: %8.1f ms"
                "   ratio %.2f (goal <= 1.2)\n",
                grande, g.filtro, direttaMs, g.filtro / direttaMs);
    std::printf("filter SQL: %s\n", g.sqlFiltro.join(QLatin1Char(' ')).toUtf8().constData());
    ui::install(nullptr);
    return 0;
}
