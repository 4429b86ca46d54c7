// Speed of the record paste on an embedded database.
//
// A master row with N detail rows (default 10,000) is copied into a Copia
// document, then pasted into a second table pair in one transaction, as
// the paste dialog's OK does; against it, isql-fb runs one script of the
// same INSERTs, with their values as literals, in one transaction on a
// database of its own (the process as a whole). Three runs each; the best
// time is printed.
//
//   bench_incolla [rows]

#include "copypaste/copia/CopiaRecordDati.h"
#include "copypaste/documents/CopiaXML.h"
#include "copypaste/documents/IncollaXML.h"
#include "copypaste/incolla/IncollaRecordDati.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace korvaf;

namespace {

QStringList schema()
{
    return {QStringLiteral("CREATE TABLE ORDINI (ID INTEGER NOT NULL PRIMARY KEY, "
                           "CLIENTE VARCHAR(40), DATA DATE, TOTALE NUMERIC(15,2))"),
            QStringLiteral("CREATE TABLE RIGHEORDINI (IDORDINE INTEGER, RIGA INTEGER, "
                           "ARTICOLO VARCHAR(20), DESCRIZIONE VARCHAR(60), "
                           "QUANTITA NUMERIC(15,4), PREZZO DOUBLE PRECISION, CONSEGNA DATE, "
                           "ORA TIMESTAMP)")};
}

// The literal of a copied value for the script.
QString letterale(TXMLCampoTipizzato campo)
{
    const QString v = campo.Valore();
    if (v.isEmpty())
        return QStringLiteral("NULL");
    const QString tipo = campo.Tipo();
    if (tipo == QLatin1String("TDateField") || tipo == QLatin1String("TDateTimeField")) {
        const QStringList p = v.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('/'));
        const QString ora = v.section(QLatin1Char(' '), 1);
        return QStringLiteral("'%1-%2-%3%4'").arg(p.value(2), p.value(1), p.value(0),
                                                 ora.isEmpty() ? QString() : QLatin1Char(' ') + ora);
    }
    QString t = v;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

QString script(TXMLCopiaType copia)
{
    QString s = QStringLiteral("SET AUTODDL OFF;\n");
    QStringList c, v;
    for (TXMLCampoMasterType m : copia.CampiMaster()) {
        c << m.Nome();
        v << letterale(m);
    }
    s += QStringLiteral("INSERT INTO ORDINI(%1) VALUES(%2);\n").arg(c.join(','), v.join(','));
    for (TXMLTabellaDettagliType t : copia.TabelleDettagli())
        for (TXMLCampiDettagliType r : t.CampiDettagli()) {
            c.clear();
            v.clear();
            for (TXMLCampoDettagliType f : r.CampoDettagli()) {
                c << f.Nome();
                v << letterale(f);
            }
            s += QStringLiteral("INSERT INTO RIGHEORDINI(%1) VALUES(%2);\n")
                     .arg(c.join(','), v.join(','));
        }
    return s + QStringLiteral("COMMIT;\n");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int righe = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir cartella;
    TIBDatabase sorgente, destinazione;
    test::createScratchDatabase(sorgente, cartella.filePath(QStringLiteral("sorgente.fdb")));
    test::createScratchDatabase(destinazione, cartella.filePath(QStringLiteral("destinazione.fdb")));
    const QString perIsql = cartella.filePath(QStringLiteral("isql.fdb"));
    {
        TIBDatabase db;
        test::createScratchDatabase(db, perIsql);
        test::runStatements(db, schema());
    }
    test::runStatements(sorgente, schema());
    test::runStatements(destinazione, schema());
    test::runStatements(
        sorgente,
        {QStringLiteral("INSERT INTO ORDINI VALUES (1, 'Rossi & C.', '2024-03-05', 1234.5)"),
         QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO "
                        "BEGIN INSERT INTO RIGHEORDINI VALUES (1, :I, 'ART' || :I, "
                        "'Descrizione articolo ' || :I, :I / 7.0, :I * 1.25, "
                        "DATEADD(:I DAY TO DATE '2024-01-01'), "
                        "DATEADD(:I SECOND TO TIMESTAMP '2024-01-01 08:00:00')); "
                        "I = I + 1; END END")
             .arg(righe)});

    TXMLCopiaType copia = LeggiCopia(QStringLiteral(
        "<Copia><TabellaMaster>ORDINI</TabellaMaster><ChiavePrimaria><CampoChiave><Nome>ID</Nome>"
        "<Valore>1</Valore></CampoChiave></ChiavePrimaria><TabelleDettagli><TabellaDettagli>"
        "<Nome>RIGHEORDINI</Nome><CampiCollegamento><CampoCollegamento><TabMaster>ID</TabMaster>"
        "<TabDettagli>IDORDINE</TabDettagli></CampoCollegamento></CampiCollegamento>"
        "</TabellaDettagli></TabelleDettagli></Copia>"));
    {
        TIBTransaction a, b;
        a.SetDefaultDatabase(&sorgente);
        b.SetDefaultDatabase(&sorgente);
        CopiaRecordDati(&sorgente, &a, &b).Esegui(copia);
        a.Commit();
        b.Commit();
    }
    TXMLIncollaType incolla = NewIncolla();
    incolla.SetTabellaMasterI(QStringLiteral("ORDINI"));

    qint64 migliorePaste = std::numeric_limits<qint64>::max();
    for (int giro = 0; giro < 3; ++giro) {
        test::runStatements(destinazione, {QStringLiteral("DELETE FROM RIGHEORDINI"),
                                           QStringLiteral("DELETE FROM ORDINI")});
        TIBTransaction t;
        t.SetDefaultDatabase(&destinazione);
        t.Params() << QStringLiteral("isc_tpb_concurrency") << QStringLiteral("isc_tpb_nowait");
        QElapsedTimer timer;
        timer.start();
        IncollaRecordDati paste(&destinazione, &t);
        if (paste.EseguiIncollaRecord(copia, incolla) != EsitoIncolla::Riuscito) {
            std::printf("paste failed: %s\n", qPrintable(paste.UltimaIstruzione()));
            return 1;
        }
        t.Commit();
        migliorePaste = std::min(migliorePaste, timer.elapsed());
    }

    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    const QString file = cartella.filePath(QStringLiteral("incolla.sql"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(script(copia).toUtf8());
    f.close();
    qint64 miglioreIsql = -1;
    for (int giro = 0; giro < 3 && !isql.isEmpty(); ++giro) {
        test::runOn(perIsql, {QStringLiteral("DELETE FROM RIGHEORDINI"),
                              QStringLiteral("DELETE FROM ORDINI")});
        QProcess p;
        p.setProgram(isql);
        p.setArguments({QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-q"),
                        QStringLiteral("-bail"), QStringLiteral("-i"), file, perIsql});
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        p.start();
        p.waitForFinished(-1);
        if (p.exitCode() != 0) {
            std::printf("isql-fb failed: %s\n", p.readAllStandardError().constData());
            break;
        }
        const qint64 ms = timer.elapsed();
        miglioreIsql = miglioreIsql < 0 ? ms : std::min(miglioreIsql, ms);
    }
    std::printf("record paste: 1 master row, %d detail rows of 8 columns, one transaction\n", righe);
    std::printf("  IncollaRecordDati          : %6lld ms\n", (long long)migliorePaste);
    std::printf("  isql-fb script, same INSERTs: %6lld ms\n", (long long)miglioreIsql);
    if (miglioreIsql > 0)
        std::printf("  ratio paste / isql-fb      : %6.2f (goal <= 1.5)\n",
                    double(migliorePaste) / double(miglioreIsql));
    return 0;
}
