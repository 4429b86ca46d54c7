// Speed and memory of the record copy on an embedded database.
//
// A master row with N detail rows (default 10,000) of eight columns is
// copied into a Copia document and its text, as the copy does; against it,
// the same two SELECTs read with the Firebird layer and an XML text of the
// same elements written directly with QXmlStreamWriter. Each way runs
// three times; the best time is printed, with the text's size and the
// memory the process holds.
//
//   bench_copypaste [rows]

#include "copypaste/copia/CopiaRecordDati.h"
#include "copypaste/documents/CopiaXML.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <sys/resource.h>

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

// Resident memory now, and at its peak, in MiB.
double residenteMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campi = statm.readAll().split(' ');
    return campi.value(1).toDouble() * 4096.0 / (1024.0 * 1024.0);
}

double piccoMiB()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_maxrss) / 1024.0;
}

struct Misura
{
    qint64 ms = 0;
    qsizetype caratteri = 0;
};

Misura migliore(const std::function<qsizetype()> &corpo)
{
    Misura m{std::numeric_limits<qint64>::max(), 0};
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        m.caratteri = corpo();
        m.ms = std::min(m.ms, t.elapsed());
    }
    return m;
}

// The copy as CopiaRecord runs it, less the clipboard.
qsizetype copia(TIBDatabase &db)
{
    TIBTransaction principale, dettagli;
    principale.SetDefaultDatabase(&db);
    principale.Params() << QStringLiteral("isc_tpb_concurrency") << QStringLiteral("isc_tpb_nowait");
    dettagli.SetDefaultDatabase(&db);
    dettagli.Params() = principale.Params();
    TXMLCopiaType documento = LeggiCopia(QString::fromLatin1(richiesta));
    CopiaRecordDati dati(&db, &principale, &dettagli);
    dati.Esegui(documento);
    const QString testo = documento.XML();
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

    std::printf("record copy: 1 master row, %d detail rows of 8 columns\n", righe);
    const double prima = residenteMiB();
    const Misura d = migliore([&] { return diretta(db); });
    const double dopoDiretta = piccoMiB();
    const Misura c = migliore([&] { return copia(db); });
    const double dopoCopia = piccoMiB();
    std::printf("  direct SELECTs + XML writer : %6lld ms, %9lld characters\n",
                (long long)d.ms, (long long)d.caratteri);
    std::printf("  CopiaRecord (document, text): %6lld ms, %9lld characters\n",
                (long long)c.ms, (long long)c.caratteri);
    std::printf("  ratio copy / direct         : %6.2f (goal <= 1.5)\n",
                d.ms > 0 ? double(c.ms) / double(d.ms) : 0.0);
    std::printf("  memory: resident before %.1f MiB, peak after direct %.1f MiB, "
                "peak after copy %.1f MiB\n",
                prima, dopoDiretta, dopoCopia);
    return 0;
}
