#pragma once

// An installation for the listing's tests: the host's program folder with
// user 1 (company DITTA1) whose parameter "Archivio" names the archive; the
// archive holds the grid settings tables and a few customers; the print
// library's stand-in lies in the program folder and records its calls in a
// log of the test.

#include "support/CallContextFixture.h"
#include "support/FileBytes.h"

#include "context/gridtables/CheckDEZTables.h"
#include "platform/firebird/TIBTransaction.h"

#include <QFile>
#include <QProcess>

namespace korvaf::test {

class StampaTest : public CallContextTest
{
protected:
    void SetUp() override
    {
        CallContextTest::SetUp();
        qputenv("NIRP_LOG", QFile::encodeName(log()));
        qputenv("KORVAF_PROGRAM_DIR", QFile::encodeName(programFolder()));
        qunsetenv("NIRP_PDF_DIR");
        runOn(userDatabase(),
              {"INSERT INTO TABKAVRIUM (UTENTE,INTESTAZIONE,PARAMETRO,VALORE,PROGRESSIVO) "
               "VALUES (1,'DITTA1','Archivio','" + archive() + "',1)"});
        connectAsAdmin(impostazioni, archive());
        TIBTransaction transazione;
        transazione.SetDefaultDatabase(&impostazioni);
        CheckDEZTables(impostazioni, transazione);
        runStatements(impostazioni,
                      {"CREATE TABLE CLIENTI (CODICE VARCHAR(10) NOT NULL PRIMARY KEY, "
                       "RAGIONESOCIALE VARCHAR(80), CITTA VARCHAR(40), FIDO NUMERIC(12,2))",
                       "INSERT INTO CLIENTI VALUES ('C0001','Ferramenta Rossi S.r.l.','Forlì',1500)",
                       "INSERT INTO CLIENTI VALUES ('C0002','Edilizia D''Angelo & C. S.n.c.',"
                       "'Cantù',NULL)",
                       "INSERT INTO CLIENTI VALUES ('C0003','Colorificio Bianchi','Milano',250.5)"});
        ASSERT_TRUE(QDir().mkpath(programFolder() + "/report"));
    }
    void TearDown() override
    {
        impostazioni.Close();
        qunsetenv("NIRP_LOG");
        qunsetenv("KORVAF_PROGRAM_DIR");
        CallContextTest::TearDown();
    }

    QString log() const { return dir.file("stampe.log"); }
    QByteArray registrato() const { return readBytes(log()); }

    // The print library in the program folder, as on an installation.
    void installaNirp(const QString &libreria = QStringLiteral(NIRP_FILE))
    {
        const QString destinazione = programFolder() + "/libNirp.so";
        QFile::remove(destinazione);
        ASSERT_TRUE(QFile::copy(libreria, destinazione));
    }

    // A saved layout row of project 12, user 1.
    void colonna(int situazione, const QString &campo, const QString &titolo, int larghezza,
                 int posizione, bool visibile = true)
    {
        runStatements(impostazioni,
                      {QStringLiteral("INSERT INTO STOASP1 (CODICEPROGETTO,CODICESITUAZIONE,"
                                      "CODICEUTENTE,NOMECAMPO,LARGHEZZA,POSIZIONE,NOMECOLONNA,"
                                      "VISIBILE) VALUES (12,%1,1,'%2',%3,%4,'%5',%6)")
                           .arg(situazione)
                           .arg(campo)
                           .arg(larghezza)
                           .arg(posizione)
                           .arg(titolo)
                           .arg(visibile ? 1 : 0)});
    }

    // The text of a PDF file, as pdftotext lays it out ("-layout") or in
    // the order it was drawn ("-raw"), ligatures taken apart. Text cut at a
    // cell's border is there whole: only the picture shows the cut.
    static QString testoPdf(const QString &pdf, const QString &modo = QStringLiteral("-layout"))
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {modo, pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }

    TIBDatabase impostazioni;
};

} // namespace korvaf::test
