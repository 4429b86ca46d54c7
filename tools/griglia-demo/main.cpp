// Opens an SQL statement of a database in the data grid, so that a person
// can scroll, resize, move and hide columns and see the layout come back
// the next time (it is kept in the database's STOASP1, for user 1, project
// 1, situation 1; the tables are created when missing).
//
//   griglia-demo DATABASE "SQL" [TABLE] [--screenshot FILE.png]
//
// DATABASE is a file path (embedded engine) or "host:path"; user and
// password come from ISC_USER and ISC_PASSWORD (the library's
// administrator when unset). TABLE names the table for the primary-key order and the query
// command. With --screenshot the window is painted to the file and the
// program ends.

#include "context/database/DatabaseParams.h"
#include "context/gridtables/CheckDEZTables.h"
#include "grid/TCSDGrid.h"
#include "platform/core/FormatSettings.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/ui/ErrorPolicy.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QStatusBar>

#include <cstdio>

using namespace korvaf;

namespace {

class Finestra : public QMainWindow
{
public:
    TCSDGrid *griglia = new TCSDGrid(this);
    std::function<void()> allaChiusura;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (allaChiusura)
            allaChiusura();
        event->accept();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList argomenti = app.arguments().mid(1);
    QString schermata;
    const int s = argomenti.indexOf(QStringLiteral("--screenshot"));
    if (s >= 0 && s + 1 < argomenti.size()) {
        schermata = argomenti.at(s + 1);
        argomenti.remove(s, 2);
    }
    if (argomenti.size() < 2) {
        std::fprintf(stderr, "uso: griglia-demo DATABASE \"SQL\" [TABELLA] "
                             "[--screenshot FILE.png]\n");
        return 2;
    }
    forceLibraryFormats();
    TIBDatabase db;
    db.SetDatabaseName(argomenti.at(0));
    db.SetParams(ParametriConnessione(qEnvironmentVariable("ISC_USER"),
                                      qEnvironmentVariable("ISC_PASSWORD")));
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&db);
    TIBQuery query;
    query.SetDatabase(&db);
    query.SetTransaction(&transazione);

    Finestra finestra;
    finestra.setWindowTitle(QStringLiteral("Griglia - ") + argomenti.at(1));
    finestra.setCentralWidget(finestra.griglia);
    finestra.resize(1000, 600);
    TCSDGrid &griglia = *finestra.griglia;
    griglia.setObjectName(QStringLiteral("Griglia"));
    try {
        db.Open();
        CheckDEZTables(db, transazione);
        griglia.Utente = 1;
        griglia.CodiceProgetto = 1;
        griglia.SetSituazione(1);
        griglia.NomeTabella = argomenti.value(2);
        griglia.SQLIniziale = {argomenti.at(1)};
        query.SQL() = griglia.SQLIniziale;
        griglia.Loaded();
        griglia.SetSorgenteDati(&query);
        query.AfterScroll = [&](TDataSet &ds) {
            finestra.statusBar()->showMessage(QStringLiteral("Record %1").arg(ds.RecNo()));
        };
        query.Open();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    finestra.allaChiusura = [&] {
        ui::Protetto([&] { griglia.SalvaAspettoGriglia(); });
    };
    finestra.show();
    if (!schermata.isEmpty()) {
        app.processEvents();
        finestra.grab().save(schermata);
        finestra.close();
        return 0;
    }
    return app.exec();
}
