// Which row a key selects, and how a copy that cannot be made ends.

#include "CopiaFixture.h"

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/ScratchDatabase.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

class ChiaviTest : public CopiaTest
{
protected:
    void SetUp() override
    {
        CopiaTest::SetUp();
        tabelle({"CREATE TABLE DOCUMENTI (DATA DATE NOT NULL, NUMERO INTEGER NOT NULL, "
                 "IMPORTO NUMERIC(15,2) NOT NULL, DESCR VARCHAR(20), "
                 "PRIMARY KEY (DATA, NUMERO, IMPORTO))",
                 "CREATE TABLE RIGHE (DATA DATE, NUMERO INTEGER, IMPORTO NUMERIC(15,2), "
                 "TESTO VARCHAR(20))",
                 "CREATE TABLE NOTE (NUMERO INTEGER, DATA DATE, TESTO VARCHAR(20))",
                 "INSERT INTO DOCUMENTI VALUES ('2024-03-05', 1, 10.5, 'marzo')",
                 "INSERT INTO DOCUMENTI VALUES ('2024-05-03', 1, 10.5, 'maggio')",
                 "INSERT INTO RIGHE VALUES ('2024-03-05', 1, 10.5, 'r marzo')",
                 "INSERT INTO RIGHE VALUES ('2024-05-03', 1, 10.5, 'r maggio')",
                 "INSERT INTO NOTE VALUES (1, '2024-03-05', 'n marzo')"});
    }

    QString master(const QString &data, const QString &importo, const QString &resto = {})
    {
        return richiesta(QStringLiteral("DOCUMENTI"),
                         {QStringLiteral("DATA=") + data, QStringLiteral("NUMERO=1"),
                          QStringLiteral("IMPORTO=") + importo},
                         resto);
    }

    QString descrizioneCopiata()
    {
        for (TXMLCampoMasterType c : appunti().CampiMaster())
            if (c.Nome() == QLatin1String("DESCR"))
                return c.Valore();
        return QStringLiteral("(nessuna)");
    }
};

} // namespace

TEST_F(ChiaviTest, ADateKeyIsReadDayFirst)
{
    struct Caso
    {
        const char *data, *importo, *atteso;
    } casi[] = {
        {"05/03/2024", "10,5", "marzo"},
        {"03/05/2024", "10.50", "maggio"},
        {"5/3/2024", "10,50", "marzo"},
        {"2024-05-03", "10.5", "maggio"},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.data);
        ASSERT_EQ(copia(master(QString::fromUtf8(caso.data), QString::fromUtf8(caso.importo))), 7);
        EXPECT_EQ(descrizioneCopiata(), QString::fromUtf8(caso.atteso));
    }
}

TEST_F(ChiaviTest, LinksTakeTheMasterRowsOwnValues)
{
    ASSERT_EQ(copia(master(QStringLiteral("03/05/2024"), QStringLiteral("10,5"),
                           QStringLiteral("<TabelleDettagli>")
                               + dettagli(QStringLiteral("RIGHE"),
                                          {QStringLiteral("DATA>DATA"),
                                           QStringLiteral("NUMERO>NUMERO"),
                                           QStringLiteral("IMPORTO>IMPORTO")})
                               + QStringLiteral("</TabelleDettagli>"))),
              7);
    EXPECT_EQ(righe(appunti().TabelleDettagli()[0]),
              QStringList{"#0;DATA=03/05/2024;NUMERO=1;IMPORTO=10.5;TESTO=r maggio"});
}

TEST_F(ChiaviTest, AKeyThatSelectsNoRowCopiesNothing)
{
    ui::setClipboardText(QStringLiteral("<Copia><TabellaMaster>VECCHIA</TabellaMaster></Copia>"));
    const QString testo = master(QStringLiteral("06/03/2024"), QStringLiteral("10,5"));
    EXPECT_EQ(copia(testo), 0);
    EXPECT_EQ(testoBuffer(), testo);
    EXPECT_EQ(ui::clipboardText(), QString());
    EXPECT_EQ(scripted.messages(QStringLiteral("warning")),
              QStringList{"Attenzione: nessun record della tabella DOCUMENTI ha la chiave "
                          "indicata: il record non è stato copiato."});
}

TEST_F(ChiaviTest, AValueItsColumnCannotTakeIsToldAndCopiesNothing)
{
    const QString testo = master(QStringLiteral("31/02/2024"), QStringLiteral("10,5"));
    EXPECT_EQ(copia(testo), 0);
    EXPECT_EQ(testoBuffer(), testo);
    const QStringList messaggi = scripted.messages();
    ASSERT_EQ(messaggi.size(), 3);
    EXPECT_EQ(messaggi[0], QStringLiteral("Exception class name = EInvalidArgument"));
    EXPECT_EQ(messaggi[1], QStringLiteral(
                               "Exception message = il valore \"31/02/2024\" non è valido per il "
                               "campo DATA"));
    EXPECT_EQ(ui::clipboardText(), QStringLiteral("appunti precedenti"));
}

TEST_F(ChiaviTest, ATableOrColumnTheArchiveLacksIsRefused)
{
    EXPECT_EQ(copia(richiesta(QStringLiteral("DOCUMENTI; DROP TABLE NOTE"),
                              {QStringLiteral("NUMERO=1")})),
              0);
    EXPECT_EQ(copia(richiesta(QStringLiteral("DOCUMENTI"),
                              {QStringLiteral("NUMERO=1 OR 1=1")})),
              0);
    EXPECT_EQ(copia(richiesta(QStringLiteral("DOCUMENTI"),
                              {QStringLiteral("NUMERO OR NUMERO=1")})),
              0);
    const QStringList messaggi = scripted.messages();
    ASSERT_EQ(messaggi.size(), 9);
    EXPECT_EQ(messaggi[1], QStringLiteral("Exception message = la tabella \"DOCUMENTI; DROP "
                                          "TABLE NOTE\" non esiste nell'archivio"));
    EXPECT_EQ(messaggi[4], QStringLiteral("Exception message = il valore \"1 OR 1=1\" non è "
                                          "valido per il campo NUMERO"));
    EXPECT_EQ(messaggi[7], QStringLiteral("Exception message = la tabella DOCUMENTI non ha il "
                                          "campo \"NUMERO OR NUMERO\""));
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT COUNT(*) FROM NOTE")), QStringList{"1"});
}

TEST_F(ChiaviTest, AFailingSecondDetailTableCopiesNothing)
{
    ui::setClipboardText(QStringLiteral("<Copia><TabellaMaster>VECCHIA</TabellaMaster></Copia>"));
    // The second link compares a date with a text that is none: the server
    // refuses the statement.
    const QString testo = master(
        QStringLiteral("05/03/2024"), QStringLiteral("10.5"),
        QStringLiteral("<TabelleDettagli>")
            + dettagli(QStringLiteral("RIGHE"), {QStringLiteral("DATA>DATA")})
            + dettagli(QStringLiteral("NOTE"), {QStringLiteral("DESCR>DATA")})
            + dettagli(QStringLiteral("RIGHE"), {})
            + QStringLiteral("</TabelleDettagli>"));
    EXPECT_EQ(copia(testo), 0);
    EXPECT_EQ(testoBuffer(), testo);
    EXPECT_EQ(ui::clipboardText(), QString());
    const QStringList messaggi = scripted.messages();
    ASSERT_EQ(messaggi.size(), 3);
    EXPECT_EQ(messaggi[0], QStringLiteral("Exception class name = EIBError"));
    EXPECT_TRUE(messaggi[1].startsWith(QStringLiteral("Exception message = "))) << qPrintable(messaggi[1]);
    EXPECT_TRUE(messaggi[2].startsWith(QStringLiteral(
        "SELECT * FROM \"DOCUMENTI\" WHERE 1=1 AND \"DATA\"=:K0 AND \"NUMERO\"=:K1 AND "
        "\"IMPORTO\"=:K2\nK0 = '2024-03-05'")))
        << qPrintable(messaggi[2]);
}

TEST_F(ChiaviTest, ARequestThatIsNotXmlChangesNothing)
{
    const QString testi[] = {QStringLiteral("<Copia><TabellaMaster>DOCUMENTI</Copia>"),
                             QStringLiteral("<Incolla><TabellaMasterI>X</TabellaMasterI></Incolla>")};
    for (const QString &testo : testi) {
        EXPECT_EQ(copia(testo), 0);
        EXPECT_EQ(testoBuffer(), testo);
    }
    EXPECT_EQ(ui::clipboardText(), QStringLiteral("appunti precedenti"));
    const QStringList avvisi = scripted.messages(QStringLiteral("warning"));
    ASSERT_EQ(avvisi.size(), 2);
    EXPECT_TRUE(avvisi[0].startsWith(
        QStringLiteral("Attenzione: la richiesta di copia non è un documento valido (riga 1")))
        << qPrintable(avvisi[0]);
}

TEST_F(ChiaviTest, AnArchiveThatDoesNotOpenChangesNothing)
{
    const QString testo = master(QStringLiteral("05/03/2024"), QStringLiteral("10,5"));
    const QByteArray byte = testo.toUtf8();
    buffer.assign(byte.begin(), byte.end());
    buffer.push_back('\0');
    EXPECT_EQ(CopiaE2(1, buffer.data(), "ArchivioCheNonCe"), 0);
    EXPECT_EQ(testoBuffer(), testo);
    EXPECT_EQ(ui::clipboardText(), QStringLiteral("appunti precedenti"));
    EXPECT_FALSE(scripted.messages().isEmpty());
}

TEST_F(ChiaviTest, TheArchiveOfTheNamedParameterIsUsed)
{
    const QString altro = dir.file(QStringLiteral("dati/altro.fdb"));
    createDatabaseFile(altro);
    runOn(altro, {"CREATE TABLE DOCUMENTI (DATA DATE, NUMERO INTEGER, IMPORTO NUMERIC(15,2), "
                  "DESCR VARCHAR(20))",
                  "INSERT INTO DOCUMENTI VALUES ('2024-03-05', 1, 10.5, 'altro archivio')"});
    runOn(userDatabase(),
          {QStringLiteral("INSERT INTO TABKAVRIUM (UTENTE,INTESTAZIONE,PARAMETRO,VALORE,"
                          "PROGRESSIVO) VALUES (1,'DITTA1','ArchivioStorico','%1',2)")
               .arg(altro)});
    const QByteArray byte =
        master(QStringLiteral("05/03/2024"), QStringLiteral("10,5")).toUtf8();
    buffer.assign(byte.begin(), byte.end());
    buffer.push_back('\0');
    EXPECT_EQ(CopiaE2(1, buffer.data(), "ArchivioStorico"), 7);
    EXPECT_EQ(descrizioneCopiata(), QStringLiteral("altro archivio"));
}
