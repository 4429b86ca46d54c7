// The paste of a copied document as a new customer order (IncollaFtE).

#include "../copia/CopiaFixture.h"
#include "copypaste/incolla/IncollaRecord.h"
#include "copypaste/incolla/TIncollaForm.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace korvaf;
using namespace korvaf::test;

namespace {

const char *const colonneOrdc[] = {
    "LINEA", "NDOCUMENTO", "TIPODOCUMENTO", "CODICECLIENTE", "AGENTE", "CODICEBANCA", "BANCA",
    "CODICEBANCAABI", "CODICESPORTELLOCAB", "NCONTOCORRENTE", "CODICEPAGAMENTO",
    "DECORRENZAPAGAMENTO", "NOTE", "INFO1", "INFO2", "DIVISA", "CAMBIO", "MOSTRAINVALUTA",
    "RAGSOCDEST", "INDIRIZZODEST", "CAPDEST", "CITTADEST", "PROVINCIADEST", "NAZIONEDEST",
    "ORAINIZIOTRASP", "TRASPORTOACURA", "VETTORE", "PORTO", "PESO", "COLLI", "ASPETTOBENI",
    "OPERATORE", "SPESETRASPORTO", "SPESEIMBALLO", "PROTOCOLLOESAGENZIAENTRATE"};

class DocumentoTest : public CopiaTest
{
protected:
    void SetUp() override
    {
        CopiaTest::SetUp();
        RegistraIncollaRecord();
        QString ordc = QStringLiteral("CREATE TABLE ORDC (ID INTEGER NOT NULL PRIMARY KEY, "
                                      "DATADOCUMENTO DATE, DATAINIZIOTRASP DATE, "
                                      "DATAPROTESAGENZIAENTRATE DATE, FATTURATO SMALLINT, "
                                      "STAMPATO SMALLINT, SCARICATO SMALLINT, "
                                      "GENERARENOTEESENZIONE SMALLINT, "
                                      "TOTALEIMPONIBILE NUMERIC(15,2)");
        for (const char *c : colonneOrdc)
            ordc += QStringLiteral(", %1 VARCHAR(40)").arg(QString::fromLatin1(c));
        tabelle({ordc + QLatin1Char(')'),
                 "CREATE TABLE RIGHEORDC (CODICEDOCUMENTO INTEGER, NRIGA INTEGER, "
                 "CODICEARTICOLO VARCHAR(20), ESTENSIONECODICE VARCHAR(5), "
                 "CODICEARTICOLOCLIFOR VARCHAR(20), DESCRIZIONE VARCHAR(60), UDM VARCHAR(5), "
                 "QUANTITAINCIFRE NUMERIC(15,4), PREZZOUNITARIO NUMERIC(15,4), "
                 "SCONTO NUMERIC(5,2), SCONTO2 NUMERIC(5,2), SCONTO3 NUMERIC(5,2), "
                 "IMPORTO NUMERIC(15,2), CODIVA VARCHAR(5), NOTE VARCHAR(60), "
                 "PERCPROVVIGIONE NUMERIC(5,2), AGENTE VARCHAR(10), SERIALE VARCHAR(20), "
                 "UBICAZIONE VARCHAR(20), DATASCADENZA DATE)",
                 "CREATE GENERATOR IDORDCCOUNTER", "SET GENERATOR IDORDCCOUNTER TO 40"});
        TXMLCopiaType c = NewCopia();
        c.SetTabellaMaster(QStringLiteral("FATTURE"));
        const QStringList testata = {"ID=5", "CODICECLIENTE=C01", "CODICEAGENTE=",
                                     "ragsocdest=L'Emporio", "INFO1=l'info",
                                     "DATAINIZIOTRASP=05/03/2024"};
        for (const QString &t : testata) {
            TXMLCampoMasterType m = c.CampiMaster().Add();
            m.SetNome(t.section(QLatin1Char('='), 0, 0));
            m.SetValore(t.section(QLatin1Char('='), 1));
        }
        TXMLTabellaDettagliType righe = c.TabelleDettagli().Add();
        righe.SetNome(QStringLiteral("RIGHEFT"));
        const QStringList righeTesti[] = {
            {"NRIGA=1", "CODICEARTICOLO=A1", "QUANTITA=2", "IMPORTO=10.5",
             "DATASCADENZA=31/12/2024"},
            {"NRIGA=2", "CODICEARTICOLO=A2", "QUANTITA=", "IMPORTO=2.25", "DATASCADENZA="},
            {"NRIGA=3", "CODICEARTICOLO=A3", "QUANTITA=1", "IMPORTO=", "DATASCADENZA="}};
        int n = 0;
        for (const QStringList &r : righeTesti) {
            TXMLCampiDettagliType riga = righe.CampiDettagli().Add();
            riga.SetRiga(n++);
            for (const QString &t : r) {
                TXMLCampoDettagliType f = riga.CampoDettagli().Add();
                f.SetNome(t.section(QLatin1Char('='), 0, 0));
                f.SetValore(t.section(QLatin1Char('='), 1));
            }
        }
        ui::setClipboardText(c.XML());
    }

    // IncollaFtE with the four references typed ("" leaves one empty); the
    // test presses OK as Guida says.
    int incollaDocumento(const std::function<int(TIncollaForm &)> &Guida)
    {
        scripted.modalHandlers.enqueue(
            [Guida](QWidget &w) { return Guida(static_cast<TIncollaForm &>(w)); });
        const QString xml = QStringLiteral(
            "<Incolla><TabellaMasterI>ORDC</TabellaMasterI><CampiPersI>"
            "<CampoPersI><CampoI>DATADOCUMENTO</CampoI><EtichettaI>Data</EtichettaI></CampoPersI>"
            "<CampoPersI><CampoI>NDOCUMENTO</CampoI><EtichettaI>Numero</EtichettaI></CampoPersI>"
            "<CampoPersI><CampoI>LINEA</CampoI><EtichettaI>Linea</EtichettaI></CampoPersI>"
            "<CampoPersI><CampoI>TIPODOCUMENTO</CampoI><EtichettaI>Tipo</EtichettaI></CampoPersI>"
            "</CampiPersI></Incolla>");
        return IncollaFtE(1, xml.toUtf8().constData());
    }

    static void riferimenti(TIncollaForm &d, const QStringList &valori)
    {
        const char *campi[] = {"DATADOCUMENTO", "NDOCUMENTO", "LINEA", "TIPODOCUMENTO"};
        for (int i = 0; i < 4; ++i)
            d.PanelLav->findChild<QLineEdit *>(QStringLiteral("IB") + QString::fromLatin1(campi[i]))
                ->setText(valori.value(i));
    }
    static int ok(TIncollaForm &d)
    {
        d.setResult(-1);
        d.BitBtnOk->click();
        return d.result();
    }
};

} // namespace

TEST_F(DocumentoTest, TheDocumentBecomesAnOrderWithItsLinesAndTotal)
{
    EXPECT_EQ(incollaDocumento([](TIncollaForm &d) {
                  EXPECT_EQ(d.PanelTop->text(), QStringLiteral("Incolla documento da fatture"));
                  riferimenti(d, {"01/06/2024", "12", "A", "OC"});
                  return ok(d);
              }),
              1);
    EXPECT_EQ(archiveRows(QStringLiteral(
                  "SELECT ID, LINEA, DATADOCUMENTO, NDOCUMENTO, TIPODOCUMENTO, CODICECLIENTE, "
                  "AGENTE, RAGSOCDEST, INFO1, DATAINIZIOTRASP, FATTURATO, "
                  "PROTOCOLLOESAGENZIAENTRATE, DATAPROTESAGENZIAENTRATE, GENERARENOTEESENZIONE, "
                  "TOTALEIMPONIBILE FROM ORDC")),
              QStringList{QStringLiteral("41|A|01/06/2024|12|OC|C01|null|L\u00b4Emporio|l'info|"
                                         "05/03/2024|0|null|null|0|12,75")});
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT CODICEDOCUMENTO, NRIGA, CODICEARTICOLO, "
                                         "QUANTITAINCIFRE, IMPORTO, DATASCADENZA FROM RIGHEORDC "
                                         "ORDER BY NRIGA")),
              (QStringList{"41|1|A1|2|10,5|31/12/2024", "41|2|A2|null|2,25|null",
                           "41|3|A3|1|null|null"}));
}

TEST_F(DocumentoTest, MissingReferencesAreToldInOrderAndTheDialogKeepsWhatWasTyped)
{
    QStringList esiti;
    EXPECT_EQ(incollaDocumento([&](TIncollaForm &d) {
                  riferimenti(d, {"01/06/2024", "", "", "OC"});
                  esiti << QString::number(ok(d));
                  riferimenti(d, {"31/02/2024", "12", "A", "OC"});
                  esiti << QString::number(ok(d));
                  riferimenti(d, {"01/06/2024", "12", "A", "OC"});
                  esiti << QString::number(ok(d));
                  return d.result();
              }),
              1);
    EXPECT_EQ(esiti, (QStringList{"-1", "-1", "1"}));
    EXPECT_EQ(scripted.messages(QStringLiteral("warning")),
              (QStringList{"Attenzione: è necessario impostare il numero",
                           "Attenzione: la data \"31/02/2024\" non è una data valida (gg/mm/aaaa)"}));
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT COUNT(*) FROM ORDC")), QStringList{"1"});
}

TEST_F(DocumentoTest, ASecondOrderWithTheSameReferencesIsRefused)
{
    ASSERT_EQ(incollaDocumento([](TIncollaForm &d) {
                  riferimenti(d, {"01/06/2024", "12", "A", "OC"});
                  return ok(d);
              }),
              1);
    EXPECT_EQ(incollaDocumento([](TIncollaForm &d) {
                  riferimenti(d, {"01/06/2024", "12", "A", "OC"});
                  const int r = ok(d);
                  return r == -1 ? 0 : r;
              }),
              0);
    EXPECT_EQ(scripted.messages(QStringLiteral("warning")),
              QStringList{"Attenzione: esiste già un documento con questi riferimenti"});
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT COUNT(*) FROM ORDC")), QStringList{"1"});
}

TEST_F(DocumentoTest, ARejectedOrderLeavesErroreSqlAndNothingWritten)
{
    runOn(archive(), {"ALTER TABLE ORDC ADD CONSTRAINT LINEA_CORTA CHECK (CHAR_LENGTH(LINEA) < 2)"});
    const QString vecchia = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const int esito = incollaDocumento([](TIncollaForm &d) {
        riferimenti(d, {"01/06/2024", "12", "AB", "OC"});
        return ok(d);
    });
    QDir::setCurrent(vecchia);
    EXPECT_EQ(esito, 0);
    const QStringList errori = scripted.messages(QStringLiteral("error"));
    ASSERT_EQ(errori.size(), 1);
    EXPECT_TRUE(errori[0].startsWith(QStringLiteral(
        "Errore interno durante l'operazione: impossibile copiare correttamente il documento\r")));
    QFile file(dir.file(QStringLiteral("Errore.sql")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(testo.startsWith(QStringLiteral("INSERT INTO ORDC(\r\n\"ID\",\r\n\"LINEA\",")));
    EXPECT_TRUE(testo.contains(QStringLiteral("--LINEA\r\n'AB',\r\n--DATADOCUMENTO\r\n'06/01/2024',")));
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT COUNT(*) FROM ORDC")), QStringList{"0"});
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT COUNT(*) FROM RIGHEORDC")), QStringList{"0"});
}
