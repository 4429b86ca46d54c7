// Speed and memory of the record copy on an embedded database.
//
// A master row with N detail rows (default 10,000) of eight columns is
// copied into a Copia document and its text, as the copy does; against it,
// the same two SELECTs read with the Firebird layer and an XML text of the
// same elements written directly with QXmlStreamWriter, and, as the floor,
// the same SELECTs fetched through the client API into its buffers (no
// text). The ways take turns, each first in turn, five runs each
// (min/median/max, CPU time beside wall, the machine's load); the text's size and what each way adds
// to resident memory at its peak are printed. Each run starts with the free
// memory of the runs before given back to the system, and its peak is
// counted from the memory resident when it starts: what one way leaves to
// the allocator neither helps nor burdens the next. The resident memory at
// the steps of the first copy (rows read, text made) tells where its peak
// comes from.
//
//   bench_copypaste [rows] [runs]

#include "copypaste/copia/CopiaRecordDati.h"
#include "copypaste/documents/CopiaXML.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"

#include "ApiBaseline.h"
#include "MemoriaProcesso.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace korvaf;

namespace {

const char *richiesta =
    "<Copia><TabellaMaster>ORDINI</TabellaMaster><ChiavePrimaria><CampoChiave><Nome>ID</Nome>"
    "<Valore>1</Valore></CampoChiave></ChiavePrimaria><TabelleDettagli><TabellaDettagli>"
    "<Nome>RIGHEORDINI</Nome><CampiCollegamento><CampoCollegamento><TabMaster>ID</TabMaster>"
    "<TabDettagli>IDORDINE</TabDettagli></CampoCollegamento></CampiCollegamento>"
    "</TabellaDettagli></TabelleDettagli></Copia>";

double residenteMiB()
{
    return bench::memoria("VmRSS:");
}

// Resident memory at the steps of a copy, in MiB.
struct Passi
{
    double inizio = 0, letta = 0, testo = 0;
};

// The copy as CopiaRecord runs it, less the clipboard.
qsizetype copia(TIBDatabase &db, Passi *passi = nullptr)
{
    if (passi)
        passi->inizio = residenteMiB();
    TIBTransaction principale, dettagli;
    principale.SetDefaultDatabase(&db);
    principale.Params() << QStringLiteral("isc_tpb_concurrency") << QStringLiteral("isc_tpb_nowait");
    dettagli.SetDefaultDatabase(&db);
    dettagli.Params() = principale.Params();
    TXMLCopiaType documento = LeggiCopia(QString::fromLatin1(richiesta));
    CopiaRecordDati dati(&db, &principale, &dettagli);
    dati.Esegui(documento);
    if (passi)
        passi->letta = residenteMiB();
    const QString testo = documento.XML();
    if (passi)
        passi->testo = residenteMiB();
    principale.Commit();
    dettagli.Commit();
    return testo.size();
}

void scriviCampi(QXmlStreamWriter &w, TIBSQL &q, const QString &tag)
{
    for (int i = 0; i < q.FieldCount(); ++i) {
        w.writeStartElement(tag);
        w.writeTextElement(QStringLiteral("Nome"), q.Fields(i).Name());
        w.writeTextElement(QStringLiteral("Tipo"), QStringLiteral("TIBStringField"));
        w.writeTextElement(QStringLiteral("Valore"), q.Fields(i).AsString());
        w.writeEndElement();
    }
}

// The same SELECTs, and the same elements written straight to a text.
qsizetype diretta(TIBDatabase &db)
{
    TIBTransaction t;
    t.SetDefaultDatabase(&db);
    t.StartTransaction();
    QString testo;
    QXmlStreamWriter w(&testo);
    w.writeStartElement(QStringLiteral("Copia"));
    w.writeTextElement(QStringLiteral("TabellaMaster"), QStringLiteral("ORDINI"));
    TIBSQL m;
    m.SetDatabase(&db);
    m.SetTransaction(&t);
    m.SQL() << QStringLiteral("SELECT * FROM \"ORDINI\" WHERE 1=1 AND \"ID\"=:K0");
    m.ParamByName(QStringLiteral("K0")).SetAsInteger(1);
    m.ExecQuery();
    w.writeStartElement(QStringLiteral("CampiMaster"));
    scriviCampi(w, m, QStringLiteral("CampoMaster"));
    w.writeEndElement();
    const QVariant id = m.Fields(0).AsVariant();
    m.Close();
    TIBSQL d;
    d.SetDatabase(&db);
    d.SetTransaction(&t);
    d.SQL() << QStringLiteral("SELECT * FROM \"RIGHEORDINI\" WHERE 1=1  AND \"IDORDINE\"=:L0");
    d.ParamByName(QStringLiteral("L0")).SetValue(id);
    w.writeStartElement(QStringLiteral("TabelleDettagli"));
    w.writeStartElement(QStringLiteral("TabellaDettagli"));
    int riga = 0;
    for (d.ExecQuery(); !d.Eof(); d.Next()) {
        w.writeStartElement(QStringLiteral("CampiDettagli"));
        w.writeTextElement(QStringLiteral("Riga"), QString::number(riga++));
        scriviCampi(w, d, QStringLiteral("CampoDettagli"));
        w.writeEndElement();
    }
    w.writeEndDocument();
    t.Commit();
    return testo.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
#ifdef __GLIBC__
    // Big blocks keep a mapping of their own in every run. Left free, the
    // allocator raises that threshold when the first big block is freed, and
    // the direct way's text, grown in place in the first run, would grow by
    // copies (old and new block at once) in the later ones.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    const int righe = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir cartella;
    TIBDatabase db;
    test::createScratchDatabase(db, cartella.filePath(QStringLiteral("copia.fdb")));
    test::runStatements(
        db, {QStringLiteral("CREATE TABLE ORDINI (ID INTEGER NOT NULL PRIMARY KEY, "
                            "CLIENTE VARCHAR(40), DATA DATE, TOTALE NUMERIC(15,2))"),
             QStringLiteral("CREATE TABLE RIGHEORDINI (IDORDINE INTEGER, RIGA INTEGER, "
                            "ARTICOLO VARCHAR(20), DESCRIZIONE VARCHAR(60), "
                            "QUANTITA NUMERIC(15,4), PREZZO DOUBLE PRECISION, CONSEGNA DATE, "
                            "ORA TIMESTAMP)"),
             QStringLiteral("INSERT INTO ORDINI VALUES (1, 'Rossi & C.', '2024-03-05', 1234.5)"),
             QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO "
                            "BEGIN INSERT INTO RIGHEORDINI VALUES (1, :I, 'ART' || :I, "
                            "'Descrizione dell''articolo numero ' || :I, :I / 7.0, :I * 1.25, "
                            "DATEADD(:I DAY TO DATE '2024-01-01'), "
                            "DATEADD(:I SECOND TO TIMESTAMP '2024-01-01 08:00:00')); "
                            "I = I + 1; END END")
                 .arg(righe)});

    bench::apriNelSetBench(db, cartella.filePath(QStringLiteral("copia.fdb")));
    const int prove = argc > 2 ? std::atoi(argv[2]) : 5;
    bench::Serie diretta_, copia_, api_;
    std::vector<double> piccoDiretta, piccoCopia;
    qsizetype caratteriDiretta = 0, caratteriCopia = 0;
    Passi passi;
    bench::ApiBaseline api(cartella.filePath(QStringLiteral("copia.fdb")));
    // Runs the work once, timed, and adds what it took at its peak.
    const auto misura = [](bench::Serie &serie, std::vector<double> &picchi,
                           const std::function<void()> &lavoro) {
        bench::restituisciMemoriaLibera();
        bench::azzeraPicco();
        const double inizio = residenteMiB();
        serie.misura(lavoro);
        picchi.push_back(bench::memoria("VmHWM:") - inizio);
    };
    const QString caricoIniziale = bench::caricoMacchina();
    for (int i = 0; i < prove; ++i)
        bench::aTurno(i, {[&] { misura(diretta_, piccoDiretta, [&] { caratteriDiretta = diretta(db); }); },
                          [&] {
                              api_.misura([&] {
                                  api.fetch(QStringLiteral("SELECT * FROM ORDINI WHERE 1=1 AND ID=1"));
                                  api.fetch(QStringLiteral("SELECT * FROM RIGHEORDINI WHERE 1=1 AND IDORDINE=1"));
                              });
                          },
                          [&] {
                              misura(copia_, piccoCopia,
                                     [&] { caratteriCopia = copia(db, i == 0 ? &passi : nullptr); });
                          }});
    const auto mib = [](const std::vector<double> &picchi) {
        const bench::Statistiche s = bench::statistiche(picchi);
        return QStringLiteral("%1/%2/%3 MiB").arg(s.min, 0, 'f', 1).arg(s.mediana, 0, 'f', 1).arg(s.max, 0, 'f', 1);
    };
    std::printf("%s all'inizio, %s alla fine; copia: 1 riga principale, %d righe di dettaglio di 8 colonne, "
                "%d prove a turno (min/mediana/max); libreria connessa in %s\n",
                qPrintable(caricoIniziale), qPrintable(bench::caricoMacchina()), righe, prove,
                qPrintable(bench::insiemeConnessione(db)));
    std::printf("  SELECT dirette + QXmlStreamWriter : %s, %lld caratteri\n",
                qPrintable(diretta_.testo()), (long long)caratteriDiretta);
    std::printf("  CopiaRecord (documento, testo)    : %s, %lld caratteri\n", qPrintable(copia_.testo()),
                (long long)caratteriCopia);
    std::printf("  API, stesse SELECT nei buffer     : %s\n", qPrintable(api_.testo()));
    std::printf("  copia/dirette (mediane): %.2fx tempo, %.2fx CPU (obiettivo <= 1.3x)\n",
                copia_.mediana() / diretta_.mediana(),
                bench::statistiche(copia_.cpu).mediana / bench::statistiche(diretta_.cpu).mediana);
    std::printf("  memoria aggiunta al picco: dirette %s, copia %s; copia/dirette (mediane) %.2fx "
                "(obiettivo <= 2x)\n",
                qPrintable(mib(piccoDiretta)), qPrintable(mib(piccoCopia)),
                bench::statistiche(piccoCopia).mediana / bench::statistiche(piccoDiretta).mediana);
    std::printf("  residente nella prima copia: %.1f MiB all'inizio, %.1f MiB con le righe lette, "
                "%.1f MiB col testo\n",
                passi.inizio, passi.letta, passi.testo);
    return 0;
}
