// The grid's field search (F5) against the same work done directly:
//
// - a Firebird table of N rows (embedded database) searched on its indexed
//   column NOME, ">=" without Upper, ascending: from the search run to the
//   grid's first screen painted, against the same SQL opened on a fresh
//   query and its first screen of rows read;
// - an in-memory table of N rows filtered by "LIKE %%" on NOME: from the
//   typed text to the grid's first screen painted, against the same filter
//   set directly on the dataset and its first screen of rows read.
//
// Each figure is the best of five runs.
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

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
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

double millisecondi(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

void firebird(int righe)
{
    QTemporaryDir cartella;
    TIBDatabase db;
    test::createScratchDatabase(db, cartella.filePath(QStringLiteral("bench.fdb")));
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
    double migliorGriglia = 1e9;
    double migliorRicerca = 0;
    double migliorDiretta = 1e9;
    QStringList sqlRicerca;
    for (int giro = 0; giro < kGiri; ++giro) {
        {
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
                QElapsedTimer t;
                t.start();
                griglia.EseguiRicercaInSospeso();
                const double ricerca = millisecondi(t);
                griglia.grab();
                if (millisecondi(t) < migliorGriglia) {
                    migliorGriglia = millisecondi(t);
                    migliorRicerca = ricerca;
                }
                sqlRicerca = query.SQL();
                return 0;
            });
            griglia.RicercaSuCampoCorrente();
            if (!servizio.messages().isEmpty())
                std::printf("  message: %s\n", qPrintable(servizio.messages().join(" / ")));
        }
        {
            TIBTransaction transazione;
            transazione.SetDefaultDatabase(&db);
            TIBQuery query;
            query.SetDatabase(&db);
            query.SetTransaction(&transazione);
            query.SQL() = sqlRicerca;
            QElapsedTimer t;
            t.start();
            query.Open();
            leggiSchermata(query);
            migliorDiretta = std::min(migliorDiretta, millisecondi(t));
        }
    }
    std::printf("Firebird, %d rows, F5 on an indexed column (%s):\n"
                "  through the grid %8.1f ms (the search run %.1f ms, then painting); the same "
                "SQL directly %8.1f ms (ratio %.2f)\n",
                righe, qPrintable(sqlRicerca.mid(1).join(QLatin1Char(' '))), migliorGriglia,
                migliorRicerca, migliorDiretta,
                migliorDiretta > 0 ? migliorGriglia / migliorDiretta : 0);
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
    double migliorGriglia = 1e9;
    double migliorDiretta = 1e9;
    for (int giro = 0; giro < kGiri; ++giro) {
        {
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
                QElapsedTimer t;
                t.start();
                griglia.EseguiRicerca();
                griglia.grab();
                migliorGriglia = std::min(migliorGriglia, millisecondi(t));
                return 0;
            });
            griglia.RicercaSuCampoCorrente();
            memoria.SetFiltered(false);
        }
        {
            QElapsedTimer t;
            t.start();
            TField *nome = memoria.Fields()[1];
            const FiltroRicerca filtro(testo, true, RicercaContiene);
            memoria.SetOnFilterRecord(
                [&](TDataSet &, bool &accetta) { accetta = filtro.Accetta(nome->AsString()); });
            memoria.SetFiltered(true);
            leggiSchermata(memoria);
            migliorDiretta = std::min(migliorDiretta, millisecondi(t));
            memoria.SetFiltered(false);
        }
    }
    std::printf("In memory, %d rows, filter \"LIKE %%%%\" on %s:\n"
                "  through the grid %8.1f ms; the same filter directly %8.1f ms (ratio %.2f)\n",
                righe, qPrintable(testo), migliorGriglia, migliorDiretta,
                migliorDiretta > 0 ? migliorGriglia / migliorDiretta : 0);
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
        firebird(righe);
    if (quale != QLatin1String("firebird"))
        inMemoria(righe);
    return 0;
}
