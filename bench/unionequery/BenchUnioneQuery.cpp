// A UNION part added to a locked query of 900 rows and of 90 (the growth
// between them printed), and the last part removed again: the query rows
// of the window, in memory. Each measure is the min/median/max of several
// runs on fresh rows, the two sizes in turn, CPU beside wall, with the
// machine's load at the start and at the end.
//
// bench_unionequery [runs]

#include "memdata/MemoryData.h"
#include "query/QueryRows.h"
#include "query/window/UnioneQuery.h"

#include "ApiBaseline.h"

#include <QCoreApplication>

#include <cstdio>

using namespace korvaf;

namespace {

// A query of n rows: a joined table every 30 fields (table, link, field),
// the fields shown, the lock row last.
void riempi(TMemoryData &righe, int n)
{
    PreparaTabIntTmp(righe);
    righe.DisableControls();
    int numero = 1;
    char alias = 'A';
    while (numero < n) {
        if (numero % 30 == 0 && alias <= 'Z' && numero + 3 < n) {
            const QString lettera(QLatin1Char(alias++));
            AggiungiRigaQuery(righe, {numero++, QStringLiteral("TABELLA = ") + lettera, 9, QString()});
            AggiungiRigaQuery(righe, {numero++, lettera + QStringLiteral(".CODICE"), 8, QStringLiteral("C1")});
            AggiungiRigaQuery(righe, {numero++, lettera + QStringLiteral(".DESCR"), 1, QString()});
            continue;
        }
        AggiungiRigaQuery(righe, {numero, QStringLiteral("C%1").arg(numero), numero % 3 ? 1 : 0,
                                  numero % 7 ? QString() : QStringLiteral("(C%1 > 0)").arg(numero)});
        ++numero;
    }
    AggiungiRigaQuery(righe, {numero, QStringLiteral("QUERY BLOCCATA"), 7, QString()});
    righe.EnableControls();
    righe.First();
}

struct Esito
{
    bench::Serie aggiunta;
    bench::Serie rimozione;
};

// One run on fresh rows of n.
void prova(int n, Esito &esito)
{
    TMemoryData righe;
    riempi(righe, n);
    QString rifiuto;
    esito.aggiunta.misura([&] { rifiuto = UnioneQuery::AggiungiUnioneQuery(righe, QStringLiteral("ORDINI")); });
    if (!rifiuto.isEmpty() || righe.RecordCount() != 2 * n + 1) {
        std::fprintf(stderr, "unione non aggiunta su %d righe\n", n);
        std::exit(1);
    }
    bool conParti = true;
    esito.rimozione.misura([&] { UnioneQuery::EliminaUltimaQueryAffiancata(righe, conParti); });
    if (conParti || righe.RecordCount() != n) {
        std::fprintf(stderr, "parte non tolta su %d righe\n", n);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int volte = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    const QString caricoIniziale = bench::caricoMacchina();
    {
        Esito riscaldamento;
        prova(90, riscaldamento);
    }
    // The two sizes in turn, each first on every other run.
    Esito piccola, grande;
    for (int i = 0; i < volte; ++i)
        bench::aTurno(i, {[&] { prova(90, piccola); }, [&] { prova(900, grande); }});
    std::printf("%s all'inizio, %s alla fine; %d esecuzioni a turno, min/mediana/max\n", qPrintable(caricoIniziale),
                qPrintable(bench::caricoMacchina()), volte);
    std::printf("parte UNION aggiunta,  90 righe: %s\n", qPrintable(piccola.aggiunta.testo()));
    std::printf("parte UNION aggiunta, 900 righe: %s  (obiettivo < 300 ms)\n", qPrintable(grande.aggiunta.testo()));
    std::printf("  crescita 90 -> 900 righe: %.1f volte (obiettivo <= 12)\n",
                grande.aggiunta.mediana() / qMax(0.001, piccola.aggiunta.mediana()));
    std::printf("ultima parte tolta,    90 righe: %s\n", qPrintable(piccola.rimozione.testo()));
    std::printf("ultima parte tolta,   900 righe: %s\n", qPrintable(grande.rimozione.testo()));
    std::printf("  crescita 90 -> 900 righe: %.1f volte\n",
                grande.rimozione.mediana() / qMax(0.001, piccola.rimozione.mediana()));
    return 0;
}
