// The tables of a query (offscreen): the join dialog's table list on
// archives of 2,000 and of 200 tables; the join dialog opened on a query
// of three tables and its field list of a fourth, and the visible-fields
// dialog's field list and rebuild of the query rows, on tables of 300 and
// of 30 columns. Each figure against its goal (under 300 ms) and its growth
// from the small case (at most 12 times); the table list also against the
// same catalogue query through the client API. The cases and the API take
// turns, each first in turn; min/median/max, CPU beside wall, the load at
// the start and at the end.
//
// bench_querytabelle [folder]: the archives are made in the folder
// (default: a folder in the temporary directory) the first time and reused
// after.

#include "grid/TCSDGrid.h"
#include "memdata/MemoryData.h"
#include "platform/firebird/ClientShutdown.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/QueryRows.h"
#include "query/window/dialogs/AggiuntaTabella.h"
#include "query/window/dialogs/TIBAggForm.h"
#include "query/window/dialogs/TIBCamVisForm.h"
#include "query/window/dialogs/TListTabForm.h"

#include "ApiBaseline.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

using namespace korvaf;

namespace {

constexpr int kProve = 7;

// An archive of `tabelle` small tables T0001, T0002...
void archivioTabelle(const QString &percorso, int tabelle)
{
    if (QFile::exists(percorso))
        return;
    TIBDatabase db;
    test::createScratchDatabase(db, percorso, 8192);
    test::runStatements(db, {QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN"
        " EXECUTE STATEMENT 'CREATE TABLE T' || LPAD(:I, 4, '0') || ' (ID INTEGER NOT NULL PRIMARY KEY,"
        " NOME VARCHAR(40), DATA DATE)'; I = I + 1; END END").arg(tabelle)});
    db.Close();
}

// Three tables of 300 columns (L1, L2, L3, joined by C001) and three of
// 30 (S1, S2, S3).
void archivioColonne(const QString &percorso)
{
    if (QFile::exists(percorso))
        return;
    TIBDatabase db;
    test::createScratchDatabase(db, percorso, 8192);
    QStringList istruzioni;
    for (const auto &[prefisso, colonne] : {std::pair{"L", 300}, std::pair{"S", 30}}) {
        QStringList campi;
        for (int i = 1; i <= colonne; ++i)
            campi << QStringLiteral("C%1 %2").arg(i, 3, 10, QLatin1Char('0'))
                         .arg(i % 3 == 0 ? QStringLiteral("VARCHAR(20)") : QStringLiteral("INTEGER"));
        for (int t = 1; t <= 3; ++t)
            istruzioni << QStringLiteral("CREATE TABLE %1%2 (%3)").arg(QLatin1String(prefisso)).arg(t).arg(campi.join(','));
    }
    test::runStatements(db, istruzioni);
    db.Close();
}

void dipingi(QWidget &w)
{
    w.show();
    QApplication::processEvents();
    w.grab();
}

void connetti(TIBDatabase &db, TIBTransaction &t, const QString &percorso)
{
    test::connectAsAdmin(db, percorso);
    t.SetDefaultDatabase(&db);
    db.SetDefaultTransaction(&t);
    t.StartTransaction();
}

QString esito(double mediana, double crescita)
{
    return QStringLiteral("%1, %2").arg(mediana < 300 ? QStringLiteral("entro 300 ms") : QStringLiteral("OLTRE 300 ms"),
                                        crescita <= 12 ? QStringLiteral("crescita entro 12x")
                                                       : QStringLiteral("CRESCITA OLTRE 12x"));
}

// The query rows of the first table of a prefix, joined to the other two
// by C001, every field shown: 3 x columns + 4 rows.
void righeTreTabelle(TMemoryData &righe, const QString &prefisso, int colonne)
{
    PreparaTabIntTmp(righe);
    QStringList campi;
    for (int i = 1; i <= colonne; ++i)
        campi << QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0'));
    int numero = 0;
    for (const QString &campo : campi)
        AggiungiRigaQuery(righe, {++numero, campo, tiporiga::CampoMostrato, {}});
    for (int t = 2; t <= 3; ++t) {
        const AggiuntaTabella::Righe join = AggiuntaTabella::RigheDaRiportare(
            LeggiRigheQuery(righe), prefisso + QString::number(t), {}, AggiuntaTabella::Left,
            {{QStringLiteral("C001"), QStringLiteral("C001")}}, campi);
        for (const RigaQuery &riga : join.Nuove)
            AggiungiRigaQuery(righe, riga);
    }
}

struct Misure
{
    bench::Serie aggiunta;   // the join dialog opened and a fourth table's fields listed
    bench::Serie elenco;     // the visible fields listed
    bench::Serie ricostruita; // the query rows rebuilt
    int righe = 0;
    int campi = 0;
};

// One run of the three measures on the tables of a prefix.
void provaColonne(TIBDatabase &db, const QString &prefisso, int colonne, Misure &m)
{
    TIBTable tabella;
    tabella.SetDatabase(&db);
    tabella.SetTableName(prefisso + QLatin1Char('1'));
    QString vuoto;
    QString ditta = QStringLiteral("DEMO");
    TMemoryData righe;
    righeTreTabelle(righe, prefisso, colonne);
    m.righe = righe.RecordCount();
    m.aggiunta.misura([&] {
        TIBAggForm form(nullptr, righe, tabella, vuoto, vuoto, vuoto, ditta);
        // The same table a fourth time, under D.
        form.EditNomeTabella->setText(prefisso + QLatin1Char('1'));
        dipingi(form);
    });
    TIBCamVisForm form(nullptr, righe, tabella, vuoto, vuoto, vuoto, ditta);
    dipingi(form);
    for (form.Regole().TabCVTmp1.First(); !form.Regole().TabCVTmp1.Eof(); form.Regole().TabCVTmp1.Next())
        form.Regole().SelezionaRiga();
    m.elenco.misura([&] {
        form.ButtonMostraCampiClick();
        QApplication::processEvents();
        form.grab();
    });
    m.campi = form.Regole().TabCVTmp2.RecordCount();
    form.Regole().RendiTutto(true);
    m.ricostruita.misura([&] { form.Regole().Aggiorna(righe); });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::ScriptedUiService scripted;
    ui::install(&scripted);
    QTemporaryDir temporanea;
    const QDir cartella(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporanea.path());
    QDir().mkpath(cartella.path());
    int codice = 0;
    try {
        const QString t200 = cartella.filePath(QStringLiteral("BENCHTAB200.FDB"));
        const QString t2000 = cartella.filePath(QStringLiteral("BENCHTAB2000.FDB"));
        const QString colonne = cartella.filePath(QStringLiteral("BENCHCOLONNE.FDB"));
        if (!QFile::exists(t2000))
            std::printf("archivi in preparazione (2.000 tabelle)...\n");
        archivioTabelle(t200, 200);
        archivioTabelle(t2000, 2000);
        archivioColonne(colonne);
        std::printf("%s; min/mediana/max di %d prove a turno, ognuna per prima a sua volta\n",
                    qPrintable(bench::caricoMacchina()), kProve);

        // The table list: the dialog made and painted, against the catalogue
        // query alone through the client API, the two in turn, each first on
        // every other run; one archive open at a time, as a user has it.
        const QString caricoIniziale = bench::caricoMacchina();
        struct Elenco
        {
            QString percorso;
            int quante;
            bench::Serie elenco, api;
            int voci = 0;
        };
        Elenco elenchi[2] = {{t200, 200, {}, {}, 0}, {t2000, 2000, {}, {}, 0}};
        for (Elenco &e : elenchi) {
            TIBDatabase db;
            TIBTransaction t;
            connetti(db, t, e.percorso);
            bench::ApiBaseline base(e.percorso);
            for (int prova = 0; prova < kProve; ++prova)
                bench::aTurno(prova, {[&] {
                                          e.elenco.misura([&] {
                                              TListTabForm form(nullptr, db);
                                              dipingi(form);
                                              e.voci = form.ListBox1->count();
                                          });
                                      },
                                      [&] {
                                          e.api.misura([&] {
                                              base.fetch(QStringLiteral(
                                                  "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                                  "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                                  "ORDER BY RDB$RELATION_NAME"));
                                          });
                                      }});
            std::printf("elenco tabelle, %d tabelle (%d voci): %s; API client %s: %s\n", e.quante, e.voci,
                        qPrintable(e.elenco.testo()), qPrintable(e.api.testo()),
                        qPrintable(bench::rapporto(e.elenco, e.api)));
            t.Commit();
            db.Close();
        }
        const double mediane[2] = {elenchi[0].elenco.mediana(), elenchi[1].elenco.mediana()};
        std::printf("elenco tabelle: da 200 a 2.000 tabelle %.2fx (%s)\n", mediane[1] / mediane[0],
                    qPrintable(esito(mediane[1], mediane[1] / mediane[0])));

        TIBDatabase db;
        TIBTransaction t;
        connetti(db, t, colonne);
        // The small tables and the large ones in turn.
        Misure piccole, grandi;
        for (int prova = 0; prova < kProve; ++prova)
            bench::aTurno(prova, {[&] { provaColonne(db, QStringLiteral("S"), 30, piccole); },
                                  [&] { provaColonne(db, QStringLiteral("L"), 300, grandi); }});
        for (const auto &[nome, m] : {std::pair{"30 colonne", &piccole}, std::pair{"300 colonne", &grandi}})
            std::printf("tre tabelle di %s (%d righe query, %d campi elencati):\n"
                        "  aggiungi tabella, elenco campi di una quarta: %s\n"
                        "  campi visibili, elenco: %s\n"
                        "  campi visibili, ricostruzione delle righe: %s\n",
                        nome, m->righe, m->campi, qPrintable(m->aggiunta.testo()), qPrintable(m->elenco.testo()),
                        qPrintable(m->ricostruita.testo()));
        for (const auto &[nome, grande, piccola] :
             {std::tuple{"aggiungi tabella", &grandi.aggiunta, &piccole.aggiunta},
              std::tuple{"campi visibili, elenco", &grandi.elenco, &piccole.elenco},
              std::tuple{"campi visibili, ricostruzione", &grandi.ricostruita, &piccole.ricostruita}}) {
            const double crescita = grande->mediana() / piccola->mediana();
            std::printf("%s: da 30 a 300 colonne %.2fx (%s)\n", nome, crescita,
                        qPrintable(esito(grande->mediana(), crescita)));
        }
        t.Commit();
        db.Close();
        std::printf("%s all'inizio, %s alla fine\n", qPrintable(caricoIniziale), qPrintable(bench::caricoMacchina()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "errore: %s\n", e.what());
        codice = 1;
    }
    ui::install(nullptr);
    firebird::shutdownClient();
    return codice;
}
