// The grid's field search (F5) against the same work done directly:
//
// - a Firebird table of N rows (embedded database) searched on its indexed
//   column NOME, ">=" without Upper, ascending: from the search run to the
//   grid's first screen painted, against the same SQL run through the
//   client API with a screen of rows decoded to text, put in a plain item
//   model and painted by a plain QTableView of the grid's size; also the
//   API reading as many rows as the grid's first fetch (and, as a second
//   line, opened on a fresh query with its first screen read);
// - an in-memory table of N rows filtered by "LIKE %%" on NOME: from the
//   typed text to the grid's first screen painted, against the same filter
//   set directly on the dataset and its first screen of rows read.
//
// The ways take turns, each first in turn; min/median/max of five runs
// (the Firebird ones after one that warms up), wall and CPU time, the load
// at the start and at the end.
//
//   bench_grid_ricerca [rows [firebird|memoria]]     (default: 1000000, both)

#include "context/gridtables/CheckDEZTables.h"
#include "grid/RicercaGriglia.h"
#include "grid/TCSDGrid.h"
#include "grid/TRCSDGridForm.h"
#include "grid/TRadioGroup.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/ui/ScriptedUiService.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"

#include "ApiBaseline.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QCheckBox>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace korvaf;

namespace {

constexpr int kGiri = 5;
constexpr int kRigheSchermata = 30;

// Reads the first screen of rows, every field, from the current row on.
int leggiSchermata(TDataSet &ds)
{
    int lette = 0;
    for (ds.First(); !ds.Eof() && lette < kRigheSchermata; ds.Next(), ++lette) {
        for (int i = 0; i < ds.FieldCount(); ++i)
            ds.Fields()[i]->AsString();
    }
    return lette;
}

// What the same search and first screen cost without the grid: the SQL
// through the client API, its first screen of rows decoded to text, put in
// a plain item model and painted by a plain QTableView of the grid's size.
struct VistaSemplice
{
    QStandardItemModel modello;
    QTableView vista;
    VistaSemplice()
    {
        vista.setModel(&modello);
        vista.resize(1000, 700);
        // Rows of the grid's height: the same screen of rows.
        vista.verticalHeader()->setDefaultSectionSize(vista.fontMetrics().height() + 4);
        vista.show();
        vista.grab();
    }
    // The rows a screen of the view shows.
    int righeVisibili() const
    {
        return vista.viewport()->height() / qMax(1, vista.verticalHeader()->defaultSectionSize()) + 1;
    }
    void mostra(const std::vector<std::vector<QString>> &righe)
    {
        modello.clear();
        modello.setRowCount(int(righe.size()));
        modello.setColumnCount(righe.empty() ? 0 : int(righe.front().size()));
        for (int r = 0; r < int(righe.size()); ++r)
            for (int c = 0; c < int(righe[size_t(r)].size()); ++c)
                modello.setItem(r, c, new QStandardItem(righe[size_t(r)][size_t(c)]));
    }
};

void stampaSerie(const char *cosa, const bench::Serie &serie, const bench::Serie *base)
{
    const bench::Statistiche w = bench::statistiche(serie.wall);
    const bench::Statistiche c = bench::statistiche(serie.cpu);
    std::printf("  %-44s wall %6.2f/%6.2f/%6.2f ms  CPU %6.2f/%6.2f/%6.2f ms", cosa, w.min, w.mediana,
                w.max, c.min, c.mediana, c.max);
    if (base) {
        const double bw = bench::statistiche(base->wall).mediana;
        const double bc = bench::statistiche(base->cpu).mediana;
        std::printf("  ratio wall %.2fx CPU %.2fx", bw > 0 ? w.mediana / bw : 0,
                    bc > 0 ? c.mediana / bc : 0);
    }
    std::printf("\n");
}

void suFirebird(int righe)
{
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("bench.fdb"));
    TIBDatabase db;
    test::createScratchDatabase(db, percorso);
    TIBTransaction impostazioni;
    impostazioni.SetDefaultDatabase(&db);
    CheckDEZTables(db, impostazioni);
    test::runStatements(
        db, {QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), "
                            "IMPORTO DOUBLE PRECISION, DATA DATE)"),
             QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                            "WHILE (I <= %1) DO BEGIN "
                            "INSERT INTO T VALUES (:I, 'Nome ' || :I, :I * 1.5, "
                            "DATEADD(MOD(:I, 3650) DAY TO DATE '2000-01-01')); "
                            "I = I + 1; END END")
                 .arg(righe),
             QStringLiteral("CREATE INDEX T_NOME ON T (NOME)")});

    const QString valore = QStringLiteral("Nome %1").arg(righe / 2);
    bench::ApiBaseline api(percorso);
    // The grid's query keeps its transaction between the opens: so does
    // the API's.
    api.beginTransaction();
    VistaSemplice semplice;
    const int righeSchermata = semplice.righeVisibili();
    bench::Serie grigliaRicerca, grigliaTotale, apiRicerca, apiTotale, apiPrimoBlocco, diretta;
    QStringList sqlRicerca;
    int righeGriglia = 0;
    const QString caricoIniziale = bench::caricoMacchina();
    // One run more than counted: the first warms the engine's cache and
    // gives the search's SQL (the grid first). The grid, the API and the
    // query alone then take turns, each first in turn.
    for (int giro = 0; giro <= kGiri; ++giro) {
        const bool conta = giro > 0;
        const auto conGriglia = [&] {
            TIBTransaction transazione;
            transazione.SetDefaultDatabase(&db);
            TIBQuery query;
            query.SetDatabase(&db);
            query.SetTransaction(&transazione);
            TCSDGrid griglia;
            griglia.resize(1000, 700);
            griglia.Utente = 1;
            griglia.CodiceProgetto = 1;
            griglia.SetSituazione(1);
            griglia.NomeTabella = QStringLiteral("T");
            griglia.SQLIniziale = {QStringLiteral("SELECT * FROM T")};
            griglia.CampiIndicizzati = QStringLiteral("ID;NOME");
            griglia.Loaded();
            griglia.SetSorgenteDati(&query);
            query.SQL() = griglia.SQLIniziale;
            query.Open();
            griglia.show();
            griglia.grab();
            griglia.SetSelectedIndex(1);
            ui::ScriptedUiService servizio;
            ui::ScopedService attivo(servizio);
            servizio.modalHandlers.enqueue([&](QWidget &w) {
                auto &f = static_cast<TRCSDGridForm &>(w);
                f.EditTipoRicerca->SetItemIndex(RicercaDaValore);
                f.EditUpper->setChecked(false);
                f.EditOrdinamento->SetItemIndex(OrdinamentoCrescente);
                f.EditStringa->setText(valore);
                const bench::Tempi ricerca =
                    bench::misura([&] { griglia.EseguiRicercaInSospeso(); });
                QPixmap schermo;
                const bench::Tempi pittura = bench::misura([&] { schermo = griglia.grab(); });
                // KORVAF_BENCH_PNG: where to keep the painted grid, to look at it.
                if (!qEnvironmentVariableIsEmpty("KORVAF_BENCH_PNG"))
                    schermo.save(qEnvironmentVariable("KORVAF_BENCH_PNG"));
                if (conta) {
                    grigliaRicerca.wall.push_back(ricerca.wallMs);
                    grigliaRicerca.cpu.push_back(ricerca.cpuMs);
                    grigliaTotale.wall.push_back(ricerca.wallMs + pittura.wallMs);
                    grigliaTotale.cpu.push_back(ricerca.cpuMs + pittura.cpuMs);
                }
                sqlRicerca = query.SQL();
                righeGriglia = query.RecordCount();
                return 0;
            });
            griglia.RicercaSuCampoCorrente();
            if (!servizio.messages().isEmpty())
                std::printf("  message: %s\n", qPrintable(servizio.messages().join(" / ")));
        };
        const auto perApi = [&] {
            const QString sql = sqlRicerca.join(QLatin1Char('\n'));
            std::vector<std::vector<QString>> schermata;
            const bench::Tempi ricerca = bench::misura([&] { schermata = api.fetchText(sql, righeSchermata); });
            const bench::Tempi pittura = bench::misura([&] {
                semplice.mostra(schermata);
                semplice.vista.grab();
            });
            // The same rows as the grid's first fetch: the grid reads more
            // than a screen, so that the view needs no second fetch at once.
            const bench::Tempi blocco = bench::misura([&] { api.fetchText(sql, righeGriglia); });
            if (conta) {
                apiPrimoBlocco.wall.push_back(blocco.wallMs);
                apiPrimoBlocco.cpu.push_back(blocco.cpuMs);
                apiRicerca.wall.push_back(ricerca.wallMs);
                apiRicerca.cpu.push_back(ricerca.cpuMs);
                apiTotale.wall.push_back(ricerca.wallMs + pittura.wallMs);
                apiTotale.cpu.push_back(ricerca.cpuMs + pittura.cpuMs);
            }
        };
        const auto daSola = [&] {
            TIBTransaction transazione;
            transazione.SetDefaultDatabase(&db);
            TIBQuery query;
            query.SetDatabase(&db);
            query.SetTransaction(&transazione);
            query.SQL() = sqlRicerca;
            transazione.StartTransaction();
            const bench::Tempi t = bench::misura([&] {
                query.Open();
                leggiSchermata(query);
            });
            if (conta)
                diretta.aggiungi(t);
        };
        bench::aTurno(conta ? giro - 1 : 0, {conGriglia, perApi, daSola});
    }
    std::printf("Firebird, %d rows, F5 on an indexed column (%s); %d runs, the grid, the API and the query alone "
                "in turn, each first in turn; min/median/max; %s at the start, %s at the end\n"
                "  the grid's first fetch: %d rows; a screen: %d rows\n",
                righe, qPrintable(sqlRicerca.mid(1).join(QLatin1Char(' '))), kGiri, qPrintable(caricoIniziale),
                qPrintable(bench::caricoMacchina()), righeGriglia, righeSchermata);
    stampaSerie("API: the SQL, a screen of rows as text", apiRicerca, nullptr);
    stampaSerie("grid: the search run", grigliaRicerca, &apiRicerca);
    stampaSerie("API: the SQL, the grid's first fetch as text", apiPrimoBlocco, nullptr);
    stampaSerie("grid: the search run (the same rows)", grigliaRicerca, &apiPrimoBlocco);
    stampaSerie("API + plain model and QTableView painted", apiTotale, nullptr);
    stampaSerie("grid: the search run and first paint", grigliaTotale, &apiTotale);
    stampaSerie("(second line) TIBQuery opened, a screen read", diretta, nullptr);
    std::fflush(stdout);
}

void inMemoria(int righe)
{
    TMemoryData memoria;
    memoria.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    memoria.FieldDefs().Add(QStringLiteral("NOME"), ftString, 40);
    memoria.Open();
    for (int i = 1; i <= righe; ++i) {
        memoria.Append();
        memoria.Fields()[0]->SetAsInteger(i);
        memoria.Fields()[1]->SetAsString(QStringLiteral("Nome %1").arg(i));
        memoria.Post();
    }
    const QString testo = QStringLiteral("%1").arg(righe / 10);
    const QString caricoIniziale = bench::caricoMacchina();
    bench::Serie perGriglia, direttamente;
    for (int giro = 0; giro < kGiri; ++giro) {
        const auto conGriglia = [&] {
            TCSDGrid griglia;
            griglia.resize(1000, 700);
            griglia.Loaded();
            griglia.SetSorgenteDati(&memoria);
            griglia.show();
            griglia.grab();
            griglia.SetSelectedIndex(1);
            ui::ScriptedUiService servizio;
            ui::ScopedService attivo(servizio);
            servizio.modalHandlers.enqueue([&](QWidget &w) {
                auto &f = static_cast<TRCSDGridForm &>(w);
                f.EditTipoRicerca->SetItemIndex(RicercaContiene);
                f.EditOrdinamento->SetItemIndex(OrdinamentoNo);
                f.EditStringa->blockSignals(true);
                f.EditStringa->setText(testo);
                f.EditStringa->blockSignals(false);
                perGriglia.misura([&] {
                    griglia.EseguiRicerca();
                    griglia.grab();
                });
                return 0;
            });
            griglia.RicercaSuCampoCorrente();
            memoria.SetFiltered(false);
        };
        const auto diretta = [&] {
            direttamente.misura([&] {
                TField *nome = memoria.Fields()[1];
                const FiltroRicerca filtro(testo, true, RicercaContiene);
                memoria.SetOnFilterRecord(
                    [&](TDataSet &, bool &accetta) { accetta = filtro.Accetta(nome->AsString()); });
                memoria.SetFiltered(true);
                leggiSchermata(memoria);
            });
            memoria.SetFiltered(false);
        };
        bench::aTurno(giro, {conGriglia, diretta});
    }
    std::printf("In memory, %d rows, filter \"LIKE %%%%\" on %s; %d runs in turn, each first on every other; "
                "min/median/max; %s at the start, %s at the end:\n"
                "  through the grid %s; the same filter directly %s: %s\n",
                righe, qPrintable(testo), kGiri, qPrintable(caricoIniziale), qPrintable(bench::caricoMacchina()),
                qPrintable(perGriglia.testo()), qPrintable(direttamente.testo()),
                qPrintable(bench::rapporto(perGriglia, direttamente)));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int righe = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const QString quale = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (quale != QLatin1String("memoria"))
        suFirebird(righe);
    if (quale != QLatin1String("firebird"))
        inMemoria(righe);
    return 0;
}
