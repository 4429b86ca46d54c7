// The detail tables of a copy: their links, their fixed values, and the
// bills of materials with their dependent rows.

#include "CopiaFixture.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

class CollegamentiTest : public CopiaTest
{
protected:
    void SetUp() override
    {
        CopiaTest::SetUp();
        tabelle({"CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, "
                 "CATEGORIA VARCHAR(10), NOME VARCHAR(20))",
                 "CREATE TABLE INDIRIZZI (CLIENTE INTEGER, VIA VARCHAR(20), N INTEGER)",
                 "CREATE TABLE NOTECAT (CATEGORIA VARCHAR(10), NOTA VARCHAR(20))",
                 "CREATE TABLE AVVISI (TESTO VARCHAR(20))",
                 "INSERT INTO CLIENTI VALUES (7, 'ORO', 'Rossi')",
                 "INSERT INTO CLIENTI VALUES (8, 'ARGENTO', 'Bianchi')",
                 "INSERT INTO INDIRIZZI VALUES (7, 'Via Roma', 1)",
                 "INSERT INTO INDIRIZZI VALUES (8, 'Via Po', 2)",
                 "INSERT INTO INDIRIZZI VALUES (7, 'Via Milano', 3)",
                 "INSERT INTO NOTECAT VALUES ('ORO', 'sconto')",
                 "INSERT INTO NOTECAT VALUES ('ARGENTO', 'nessuno')",
                 "INSERT INTO AVVISI VALUES ('uno')",
                 "INSERT INTO AVVISI VALUES ('due')"});
    }
};

class DistinteTest : public CopiaTest
{
protected:
    void SetUp() override
    {
        CopiaTest::SetUp();
        tabelle({"CREATE TABLE ARTICOLI (CODICE VARCHAR(10) NOT NULL PRIMARY KEY, "
                 "ESTENSIONE VARCHAR(5))",
                 "CREATE TABLE DISTINT (ARTICOLO VARCHAR(10), ESTENSIONE VARCHAR(5), "
                 "COMPONENTE VARCHAR(10))",
                 "CREATE TABLE DISTLAV (ID INTEGER, ARTICOLO VARCHAR(10), ESTENSIONE VARCHAR(5), "
                 "FASE VARCHAR(10))",
                 "CREATE TABLE DISTART (IDDISTLAV INTEGER, SEQUENZA INTEGER, COMP VARCHAR(10))",
                 "CREATE GENERATOR IDDISTLAVCOUNTER",
                 "SET GENERATOR IDDISTLAVCOUNTER TO 100",
                 "INSERT INTO ARTICOLI VALUES ('TAVOLO', NULL)",
                 "INSERT INTO ARTICOLI VALUES ('SEDIA', 'B')",
                 "INSERT INTO DISTINT VALUES ('TAVOLO', NULL, 'GAMBA')",
                 "INSERT INTO DISTINT VALUES ('TAVOLO', '0', 'PIANO')",
                 "INSERT INTO DISTINT VALUES ('TAVOLO', 'A', 'ALTRO')",
                 "INSERT INTO DISTINT VALUES ('SEDIA', 'B', 'SEDILE')",
                 "INSERT INTO DISTLAV VALUES (7, 'TAVOLO', NULL, 'TAGLIO')",
                 "INSERT INTO DISTLAV VALUES (8, 'TAVOLO', '0', 'VERNICE')",
                 "INSERT INTO DISTLAV VALUES (9, 'SEDIA', 'B', 'ALTRO')",
                 "INSERT INTO DISTART VALUES (7, 2, 'VITE')",
                 "INSERT INTO DISTART VALUES (7, 1, 'COLLA')",
                 "INSERT INTO DISTART VALUES (8, 1, 'SMALTO')",
                 "INSERT INTO DISTART VALUES (9, 1, 'NO')"});
    }

    // An article copied with one of its detail tables, linked by code and
    // extension.
    int copiaArticolo(const QString &codice, const QString &tabellaDettagli)
    {
        return copia(richiesta(QStringLiteral("ARTICOLI"), {QStringLiteral("CODICE=") + codice},
                               QStringLiteral("<TabelleDettagli>")
                                   + dettagli(tabellaDettagli,
                                              {QStringLiteral("CODICE>ARTICOLO"),
                                               QStringLiteral("ESTENSIONE>ESTENSIONE")})
                                   + QStringLiteral("</TabelleDettagli>")));
    }
};

} // namespace

TEST_F(CollegamentiTest, KeyLinkNonKeyLinkAndNoLink)
{
    // The master's fixed value does not steer the non-key link: the
    // stored category does.
    ASSERT_EQ(copia(richiesta(
                  QStringLiteral("CLIENTI"), {QStringLiteral("CODICE=7")},
                  QStringLiteral("<CampiFissiM><CampoFissoM><Nome>CATEGORIA</Nome><Valore>ARGENTO"
                                 "</Valore></CampoFissoM><CampoFissoM><Nome>NOME</Nome><Valore>"
                                 "primo</Valore></CampoFissoM><CampoFissoM><Nome>NOME</Nome>"
                                 "<Valore>Verdi &amp; C.</Valore></CampoFissoM></CampiFissiM>"
                                 "<TabelleDettagli>")
                      + dettagli(QStringLiteral("INDIRIZZI"), {QStringLiteral("CODICE>CLIENTE")},
                                 {QStringLiteral("N=0")})
                      + dettagli(QStringLiteral("NOTECAT"), {QStringLiteral("CATEGORIA>CATEGORIA")})
                      + dettagli(QStringLiteral("AVVISI"), {})
                      + QStringLiteral("</TabelleDettagli>"))),
              7);
    EXPECT_EQ(testoBuffer(), QStringLiteral("Copiato"));
    TXMLCopiaType copiata = appunti();
    QStringList master;
    for (TXMLCampoMasterType c : copiata.CampiMaster())
        master << c.Nome() + QLatin1Char('=') + c.Valore();
    EXPECT_EQ(master, (QStringList{"CODICE=7", "CATEGORIA=ARGENTO", "NOME=Verdi & C."}));
    TXMLTabelleDettagliType tabelle = copiata.TabelleDettagli();
    ASSERT_EQ(tabelle.Count(), 3);
    EXPECT_EQ(righe(tabelle[0]), (QStringList{"#0;CLIENTE=7;VIA=Via Roma;N=0",
                                              "#1;CLIENTE=7;VIA=Via Milano;N=0"}));
    EXPECT_EQ(righe(tabelle[1]), QStringList{"#0;CATEGORIA=ORO;NOTA=sconto"});
    EXPECT_EQ(righe(tabelle[2]), (QStringList{"#0;TESTO=uno", "#1;TESTO=due"}));
}

TEST_F(CollegamentiTest, NamesAreTakenAsTheCatalogueHasThem)
{
    ASSERT_EQ(copia(richiesta(QStringLiteral("clienti"), {QStringLiteral("codice=8")},
                              QStringLiteral("<TabelleDettagli>")
                                  + dettagli(QStringLiteral("indirizzi"),
                                             {QStringLiteral("codice>cliente")})
                                  + QStringLiteral("</TabelleDettagli>"))),
              7);
    TXMLCopiaType copiata = appunti();
    EXPECT_EQ(copiata.TabellaMaster(), QStringLiteral("clienti"));
    EXPECT_EQ(righe(copiata.TabelleDettagli()[0]), QStringList{"#0;CLIENTE=8;VIA=Via Po;N=2"});
}

TEST_F(CollegamentiTest, ACompletedCopiaKeepsWhatTheRequestHeldInItsOrder)
{
    ASSERT_EQ(copia(QStringLiteral(
                  "<Copia data=\"12/12/2026\" ora=\"10:00:00\"><Ditta>D1</Ditta>"
                  "<TabellaMaster>CLIENTI</TabellaMaster><ChiavePrimaria><CampoChiave>"
                  "<Nome>CODICE</Nome><Tipo>TIntegerField</Tipo><Valore>7</Valore></CampoChiave>"
                  "</ChiavePrimaria><CampiMaster><CampoMaster><Nome>GIA</Nome></CampoMaster>"
                  "</CampiMaster></Copia>")),
              7);
    TXMLCopiaType copiata = appunti();
    EXPECT_EQ(copiata.data(), QStringLiteral("12/12/2026"));
    EXPECT_EQ(copiata.ChiavePrimaria()[0].Tipo(), QStringLiteral("TIntegerField"));
    ASSERT_EQ(copiata.CampiMaster().Count(), 4);
    EXPECT_EQ(copiata.CampiMaster()[0].Nome(), QStringLiteral("GIA"));
    QStringList nomi;
    for (QDomElement e = copiata.DOMNode().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        nomi << e.tagName();
    EXPECT_EQ(nomi, (QStringList{"Ditta", "TabellaMaster", "ChiavePrimaria", "CampiMaster",
                                 "CampiFissiM", "TabelleDettagli"}));
    EXPECT_TRUE(ui::clipboardText().startsWith(QStringLiteral("<Copia data=")));
}

TEST_F(DistinteTest, NoExtensionIsExtensionZeroForDistintAndDistlav)
{
    ASSERT_EQ(copiaArticolo(QStringLiteral("TAVOLO"), QStringLiteral("DISTINT")),
              7);
    EXPECT_EQ(righe(appunti().TabelleDettagli()[0]),
              (QStringList{"#0;ARTICOLO=TAVOLO;ESTENSIONE=;COMPONENTE=GAMBA",
                           "#1;ARTICOLO=TAVOLO;ESTENSIONE=0;COMPONENTE=PIANO"}));

    ASSERT_EQ(copiaArticolo(QStringLiteral("SEDIA"), QStringLiteral("DISTINT")),
              7);
    EXPECT_EQ(righe(appunti().TabelleDettagli()[0]),
              QStringList{"#0;ARTICOLO=SEDIA;ESTENSIONE=B;COMPONENTE=SEDILE"});
}

TEST_F(DistinteTest, WorkRowsTakeNewIdsAndBringTheirArticles)
{
    ASSERT_EQ(copiaArticolo(QStringLiteral("TAVOLO"), QStringLiteral("DISTLAV")),
              7);
    TXMLTabelleDettagliType tabelle = appunti().TabelleDettagli();
    ASSERT_EQ(tabelle.Count(), 2);
    EXPECT_EQ(righe(tabelle[0]),
              (QStringList{"#0;ID=101;ARTICOLO=TAVOLO;ESTENSIONE=;FASE=TAGLIO",
                           "#1;ID=102;ARTICOLO=TAVOLO;ESTENSIONE=0;FASE=VERNICE"}));
    EXPECT_EQ(tabelle[1].Nome(), QStringLiteral("DISTART"));
    EXPECT_EQ(righe(tabelle[1]), (QStringList{"#0;IDDISTLAV=101;SEQUENZA=1;COMP=COLLA",
                                              "#1;IDDISTLAV=101;SEQUENZA=2;COMP=VITE",
                                              "#0;IDDISTLAV=102;SEQUENZA=1;COMP=SMALTO"}));
    EXPECT_EQ(tabelle[1].CampiCollegamento().Count(), 0);
    // The ids are taken for good, pasted or not.
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT GEN_ID(IDDISTLAVCOUNTER, 0) FROM RDB$DATABASE")),
              QStringList{"102"});
}

TEST_F(DistinteTest, AFixedIdReadsNoArticles)
{
    ASSERT_EQ(copia(richiesta(QStringLiteral("ARTICOLI"), {QStringLiteral("CODICE=SEDIA")},
                              QStringLiteral("<TabelleDettagli>")
                                  + dettagli(QStringLiteral("DISTLAV"),
                                             {QStringLiteral("CODICE>ARTICOLO")},
                                             {QStringLiteral("ID=0")})
                                  + QStringLiteral("</TabelleDettagli>"))),
              7);
    TXMLTabelleDettagliType tabelle = appunti().TabelleDettagli();
    ASSERT_EQ(tabelle.Count(), 1);
    EXPECT_EQ(righe(tabelle[0]), QStringList{"#0;ID=0;ARTICOLO=SEDIA;ESTENSIONE=B;FASE=ALTRO"});
    EXPECT_EQ(archiveRows(QStringLiteral("SELECT GEN_ID(IDDISTLAVCOUNTER, 0) FROM RDB$DATABASE")),
              QStringList{"100"});
}
