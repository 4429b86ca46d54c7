#include "copypaste/documents/CopiaXML.h"
#include "copypaste/documents/IncollaXML.h"
#include "copypaste/documents/MarkupRighe.h"
#include "copypaste/documents/XmlDocumento.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

QStringList nomiFigli(const TXMLNode &nodo)
{
    QStringList nomi;
    for (QDomElement e = nodo.DOMNode().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        nomi << e.tagName();
    return nomi;
}

} // namespace

TEST(CopiaBinding, NewDocumentsAreEmptyRoots)
{
    EXPECT_EQ(NewCopia().XML(), QStringLiteral("<Copia/>"));
    EXPECT_EQ(NewIncolla().XML(), QStringLiteral("<Incolla/>"));
}

TEST(CopiaBinding, ReadingAMissingTextOrContainerCreatesItEmptyAsLastChild)
{
    TXMLCopiaType copia = LeggiCopia(QStringLiteral(
        "<Copia><ChiavePrimaria><CampoChiave><Nome>ID</Nome><Valore>1</Valore></CampoChiave>"
        "</ChiavePrimaria></Copia>"));
    EXPECT_EQ(copia.TabellaMaster(), QString());
    EXPECT_EQ(copia.ChiavePrimaria().Count(), 1);
    EXPECT_EQ(copia.CampiMaster().Count(), 0);
    EXPECT_EQ(copia.CampiFissiM().Count(), 0);
    EXPECT_EQ(copia.TabelleDettagli().Count(), 0);
    EXPECT_EQ(nomiFigli(copia), (QStringList{"ChiavePrimaria", "TabellaMaster", "CampiMaster",
                                             "CampiFissiM", "TabelleDettagli"}));
    TXMLCampoChiaveType chiave = copia.ChiavePrimaria()[0];
    EXPECT_EQ(chiave.Tipo(), QString());
    EXPECT_EQ(nomiFigli(chiave), (QStringList{"Nome", "Valore", "Tipo"}));
    EXPECT_EQ(copia.XML(),
              QStringLiteral("<Copia><ChiavePrimaria><CampoChiave><Nome>ID</Nome><Valore>1</Valore>"
                             "<Tipo/></CampoChiave></ChiavePrimaria><TabellaMaster/><CampiMaster/>"
                             "<CampiFissiM/><TabelleDettagli/></Copia>"));
}

TEST(CopiaBinding, WritingSetsTheChildFoundByNameWhateverItsPlace)
{
    TXMLCopiaType copia = LeggiCopia(QStringLiteral(
        "<Copia data=\"01/02/2024\"><Ditta>X</Ditta><TabellaMaster>VECCHIA</TabellaMaster></Copia>"));
    copia.SetTabellaMaster(QStringLiteral("CLIENTI"));
    copia.SetDitta(QString());
    copia.Setora(QStringLiteral("10:11:12"));
    EXPECT_EQ(copia.XML(), QStringLiteral("<Copia data=\"01/02/2024\" ora=\"10:11:12\"><Ditta/>"
                                          "<TabellaMaster>CLIENTI</TabellaMaster></Copia>"));
    EXPECT_EQ(copia.data(), QStringLiteral("01/02/2024"));
    EXPECT_EQ(LeggiCopia(QStringLiteral("<Copia/>")).ora(), QString());
}

TEST(CopiaBinding, NamesAreCaseSensitive)
{
    TXMLCopiaType copia = LeggiCopia(QStringLiteral(
        "<Copia><tabellamaster>no</tabellamaster><ChiavePrimaria><campochiave/>"
        "<CampoChiave><nome>no</nome><Nome>ID</Nome></CampoChiave></ChiavePrimaria></Copia>"));
    EXPECT_EQ(copia.TabellaMaster(), QString());
    EXPECT_EQ(copia.ChiavePrimaria().Count(), 1);
    EXPECT_EQ(copia.ChiavePrimaria()[0].Nome(), QStringLiteral("ID"));
}

TEST(CopiaBinding, ListsAreTheItemsOfTheirTagInDocumentOrder)
{
    TXMLCopiaType copia = LeggiCopia(QStringLiteral(
        "<Copia><CampiMaster><CampoMaster><Nome>A</Nome></CampoMaster><Altro/>"
        "<CampoMaster><Nome>B</Nome></CampoMaster></CampiMaster></Copia>"));
    TXMLCampiMasterType campi = copia.CampiMaster();
    ASSERT_EQ(campi.Count(), 2);
    EXPECT_EQ(campi[1].Nome(), QStringLiteral("B"));
    EXPECT_TRUE(campi[2].IsNull());

    campi.Insert(1).SetNome(QStringLiteral("A2"));
    campi.Insert(0).SetNome(QStringLiteral("A0"));
    campi.Insert(9).SetNome(QStringLiteral("C"));
    campi.Add().SetNome(QStringLiteral("D"));
    QStringList nomi;
    for (TXMLCampoMasterType c : campi)
        nomi << c.Nome();
    EXPECT_EQ(nomi, (QStringList{"A0", "A", "A2", "B", "C", "D"}));

    campi.Delete(1);
    campi.Remove(campi[0]);
    EXPECT_EQ(campi.Count(), 4);
    EXPECT_EQ(campi[0].Nome(), QStringLiteral("A2"));
    campi.Clear();
    EXPECT_EQ(campi.Count(), 0);
    EXPECT_EQ(nomiFigli(campi), QStringList{"Altro"});
}

TEST(CopiaBinding, DetailRowsAreRepeatedDirectlyInsideTheirTable)
{
    TXMLCopiaType copia = NewCopia();
    TXMLTabellaDettagliType tabella = copia.TabelleDettagli().Add();
    tabella.SetNome(QStringLiteral("RIGHE"));
    tabella.CampiCollegamento().Add().SetTabMaster(QStringLiteral("ID"));
    for (int i = 0; i < 2; ++i) {
        TXMLCampiDettagliType riga = tabella.CampiDettagli().Add();
        riga.SetRiga(i);
        TXMLCampoDettagliType campo = riga.CampoDettagli().Add();
        campo.SetNome(QStringLiteral("N"));
        campo.SetValore(QString::number(i * 10));
    }
    EXPECT_EQ(copia.XML(),
              QStringLiteral(
                  "<Copia><TabelleDettagli><TabellaDettagli><Nome>RIGHE</Nome><CampiCollegamento>"
                  "<CampoCollegamento><TabMaster>ID</TabMaster></CampoCollegamento>"
                  "</CampiCollegamento><CampiDettagli><Riga>0</Riga><CampoDettagli><Nome>N</Nome>"
                  "<Valore>0</Valore></CampoDettagli></CampiDettagli><CampiDettagli><Riga>1</Riga>"
                  "<CampoDettagli><Nome>N</Nome><Valore>10</Valore></CampoDettagli>"
                  "</CampiDettagli></TabellaDettagli></TabelleDettagli></Copia>"));
    TXMLTabellaDettagliType letta = LeggiCopia(copia.XML()).TabelleDettagli()[0];
    ASSERT_EQ(letta.CampiDettagli().Count(), 2);
    EXPECT_EQ(letta.CampiDettagli()[1].Riga(), 1);
    EXPECT_EQ(letta.CampiDettagli()[1].CampoDettagli()[0].Valore(), QStringLiteral("10"));
}

TEST(CopiaBinding, ValuesWithMarkupCharactersPassUnchanged)
{
    TXMLCopiaType copia = NewCopia();
    TXMLCampoMasterType campo = copia.CampiMaster().Add();
    campo.SetValore(QStringLiteral("a<b & 'c' \"d\"\r\n"));
    TXMLCopiaType letta = LeggiCopia(copia.XML());
    EXPECT_EQ(letta.CampiMaster()[0].Valore(), QStringLiteral("a<b & 'c' \"d\"\r\n"));
}

TEST(CopiaBinding, BinaryValuesTravelInBase64WithTheirMarker)
{
    const QByteArray byte("\x00\x01\xff<&", 5);
    TXMLCopiaType copia = NewCopia();
    TXMLCampoMasterType campo = copia.CampiMaster().Add();
    campo.SetValoreBinario(byte);
    EXPECT_EQ(campo.XML(), QStringLiteral("<CampoMaster><Valore Codifica=\"base64\">AAH/PCY=</Valore>"
                                          "</CampoMaster>"));
    TXMLCampoMasterType letto = LeggiCopia(copia.XML()).CampiMaster()[0];
    EXPECT_EQ(letto.CodificaValore(), QStringLiteral("base64"));
    EXPECT_EQ(letto.ValoreBinario(), byte);
    letto.SetValore(QStringLiteral("testo"));
    EXPECT_EQ(letto.CodificaValore(), QString());
}

TEST(CopiaBinding, ARootOfAnotherNameIsRefused)
{
    EXPECT_THROW(LeggiCopia(QStringLiteral("<Incolla/>")), EXmlNonValido);
    EXPECT_THROW(LeggiIncolla(QStringLiteral("<Copia/>")), EXmlNonValido);
}

TEST(IncollaBinding, AccessorsAndBareTextItems)
{
    TXMLIncollaType incolla = NewIncolla();
    incolla.SetTabellaMasterI(QStringLiteral("CLIENTI"));
    incolla.SetGeneratoreI(QStringLiteral("CLIENTICOUNTER"));
    TXMLCampoPersIType campo = incolla.CampiPersI().Add();
    campo.SetCampoI(QStringLiteral("CODICE"));
    campo.SetEtichettaI(QStringLiteral("CODICE"));
    campo.SetRiportoI(QStringLiteral("RiportaValoreDaGeneratore"));
    TXMLCampiUnivociType univoci = incolla.CampiUnivoci();
    univoci.Add(QStringLiteral("PIVA"));
    univoci.Insert(0, QStringLiteral("CODFISC"));
    EXPECT_EQ(incolla.XML(),
              QStringLiteral("<Incolla><TabellaMasterI>CLIENTI</TabellaMasterI><GeneratoreI>"
                             "CLIENTICOUNTER</GeneratoreI><CampiPersI><CampoPersI><CampoI>CODICE"
                             "</CampoI><EtichettaI>CODICE</EtichettaI><RiportoI>"
                             "RiportaValoreDaGeneratore</RiportoI></CampoPersI></CampiPersI>"
                             "<CampiUnivoci><CampoUnivoco>CODFISC</CampoUnivoco><CampoUnivoco>PIVA"
                             "</CampoUnivoco></CampiUnivoci></Incolla>"));
    TXMLIncollaType letta = LeggiIncolla(QStringLiteral(
        "<Incolla>\n <CampiUnivoci>\n  <CampoUnivoco>A</CampoUnivoco>\n  <Altro>x</Altro>\n"
        "  <CampoUnivoco>B</CampoUnivoco>\n </CampiUnivoci>\n</Incolla>"));
    TXMLCampiUnivociType lette = letta.CampiUnivoci();
    ASSERT_EQ(lette.Count(), 2);
    EXPECT_EQ(lette[1], QStringLiteral("B"));
    lette.Remove(QStringLiteral("A"));
    EXPECT_EQ(lette.Count(), 1);
    EXPECT_EQ(letta.CampiPersI().Count(), 0);
    EXPECT_EQ(letta.GeneratoreI(), QString());
}

TEST(CopiaBinding, AFieldReadInOneWalkGivesWhatItsAccessorsGive)
{
    struct Caso
    {
        const char *xml;
        const char *nome;
        const char *valore;
        bool base64;
    };
    const Caso casi[] = {
        {"<CampoMaster><Nome>A</Nome><Tipo>T</Tipo><Valore>1</Valore></CampoMaster>", "A", "1", false},
        {"<CampoMaster><Valore>v</Valore><Nome>B</Nome></CampoMaster>", "B", "v", false},
        {"<CampoMaster><Nome>C</Nome></CampoMaster>", "C", "", false},
        {"<CampoMaster><Valore Codifica=\"base64\">AAE=</Valore><Nome>D</Nome></CampoMaster>", "D", "AAE=",
         true},
        {"<CampoMaster><nome>x</nome><Nome>E</Nome><Valore> a b </Valore><Valore>2</Valore></CampoMaster>",
         "E", " a b ", false},
        {"<CampoMaster/>", "", "", false},
    };
    for (const Caso &c : casi) {
        TXMLCopiaType copia = LeggiCopia(QStringLiteral("<Copia><CampiMaster>") + QString::fromUtf8(c.xml)
                                         + QStringLiteral("</CampiMaster></Copia>"));
        TXMLCampoMasterType campo = copia.CampiMaster()[0];
        const TXMLCampoTipizzato::Lettura l = campo.Leggi();
        EXPECT_EQ(l.nome, QString::fromUtf8(c.nome)) << c.xml;
        EXPECT_EQ(l.valore, QString::fromUtf8(c.valore)) << c.xml;
        EXPECT_EQ(l.base64, c.base64) << c.xml;
        EXPECT_EQ(campo.XML(), QString::fromUtf8(c.xml)) << "reading creates nothing";
        EXPECT_EQ(l.nome, campo.Nome()) << c.xml;
        EXPECT_EQ(l.valore, campo.Valore()) << c.xml;
        EXPECT_EQ(l.base64, campo.CodificaValore() == CodificaBase64()) << c.xml;
    }
}

TEST(CopiaBinding, RowsWrittenAsMarkupReadAsTheRowsTheBindingBuilds)
{
    struct Campo
    {
        QString nome, tipo, valore;
        bool base64;
    };
    const QList<QList<Campo>> righe = {
        {{"ID", "TIntegerField", "1", false},
         {"NOTE", "TIBStringField", "a<b>&c \"d\" 'e'\r\n\tf", false},
         {"VUOTO", "TIBStringField", "", false}},
        {{"BIN", "TBlobField", "AAH/PCY=", true}, {"BINVUOTO", "TBlobField", "", true}, {"", "", " ", false}},
    };
    const auto vuota = [] {
        TXMLCopiaType c = NewCopia();
        TXMLTabellaDettagliType t = c.TabelleDettagli().Add();
        t.SetNome(QStringLiteral("RIGHE"));
        return c;
    };
    TXMLCopiaType costruita = vuota();
    TXMLTabellaDettagliType t = costruita.TabelleDettagli()[0];
    for (int n = 0; n < righe.size(); ++n) {
        TXMLCampiDettagliType r = t.CampiDettagli().Add();
        r.SetRiga(n);
        for (const Campo &c : righe[n]) {
            TXMLCampoDettagliType f = r.CampoDettagli().Add();
            f.SetNome(c.nome);
            f.SetTipo(c.tipo);
            if (c.base64)
                f.SetValoreBinario(QByteArray::fromBase64(c.valore.toLatin1()));
            else
                f.SetValore(c.valore);
        }
    }
    TXMLCopiaType scritta = vuota();
    MarkupRighe markup;
    for (int n = 0; n < righe.size(); ++n) {
        markup.IniziaRiga(n);
        for (const Campo &c : righe[n])
            markup.Campo(c.nome, c.tipo, c.valore, c.base64);
        markup.FineRiga();
    }
    markup.Aggiungi(scritta.TabelleDettagli()[0].DOMNode());
    EXPECT_TRUE(markup.IsEmpty());
    EXPECT_EQ(scritta.XML(), costruita.XML());
    // Read back, the rows are elements again.
    TXMLTabellaDettagliType letta = LeggiCopia(scritta.XML()).TabelleDettagli()[0];
    ASSERT_EQ(letta.CampiDettagli().Count(), 2);
    EXPECT_EQ(letta.CampiDettagli()[1].CampoDettagli()[0].ValoreBinario(), QByteArray("\x00\x01\xff<&", 5));
    EXPECT_EQ(letta.CampiDettagli()[0].CampoDettagli()[1].Valore(),
              QStringLiteral("a<b>&c \"d\" 'e'\r\n\tf"));
}

TEST(CopiaBinding, ManyRowsWrittenAsMarkupKeepTheirOrder)
{
    // Enough rows for the markup to be held in several pieces.
    TXMLCopiaType costruita = NewCopia();
    TXMLCopiaType scritta = NewCopia();
    TXMLTabellaDettagliType t = costruita.TabelleDettagli().Add();
    MarkupRighe markup;
    for (int n = 0; n < 3000; ++n) {
        const QString valore = QStringLiteral("valore & numero %1").arg(n);
        TXMLCampiDettagliType r = t.CampiDettagli().Add();
        r.SetRiga(n);
        TXMLCampoDettagliType f = r.CampoDettagli().Add();
        f.SetNome(QStringLiteral("V"));
        f.SetTipo(QStringLiteral("TIBStringField"));
        f.SetValore(valore);
        markup.IniziaRiga(n);
        markup.Campo(QStringLiteral("V"), QStringLiteral("TIBStringField"), valore);
        markup.FineRiga();
    }
    markup.Aggiungi(scritta.TabelleDettagli().Add().DOMNode());
    EXPECT_GT(scritta.TabelleDettagli()[0].DOMNode().childNodes().count(), 2);
    EXPECT_EQ(scritta.XML(), costruita.XML());
}

TEST(CopiaBinding, RowsWrittenAsMarkupKeepEveryCharacter)
{
    // Texts of one, two, three and four bytes a character, of either
    // length, and the characters that markup escapes.
    const QString valori[] = {
        QStringLiteral("Caffè però àèìòù ÀÉ"),
        QStringLiteral("€"),
        QStringLiteral("€ 12,50"),
        QStringLiteral("ß"),
        QStringLiteral("chiave 𝄞 e 😀"),
        QStringLiteral("😀"),
        QStringLiteral("riga 1\r\nriga 2\n"),
        QStringLiteral("lui disse \"sì\" e l'altro"),
        QStringLiteral("<&> &amp; ]]>"),
        QStringLiteral("\t"),
        QStringLiteral(" "),
        QString(),
        QStringLiteral("\uFEFFinizio"),
        QStringLiteral("x"),
    };
    const auto vuota = [] {
        TXMLCopiaType c = NewCopia();
        c.TabelleDettagli().Add().SetNome(QStringLiteral("RIGHE"));
        return c;
    };
    const auto costruisci = [&](TXMLCopiaType &c, int riga, const QString &valore) {
        TXMLCampiDettagliType r = c.TabelleDettagli()[0].CampiDettagli().Add();
        r.SetRiga(riga);
        TXMLCampoDettagliType f = r.CampoDettagli().Add();
        f.SetNome(QStringLiteral("NOTE"));
        f.SetTipo(QStringLiteral("TIBStringField"));
        f.SetValore(valore);
    };
    const auto scrivi = [](MarkupRighe &m, int riga, const QString &valore) {
        m.IniziaRiga(riga);
        m.Campo(QStringLiteral("NOTE"), QStringLiteral("TIBStringField"), valore);
        m.FineRiga();
    };
    for (const QString &valore : valori) {
        SCOPED_TRACE(valore.toStdString());
        TXMLCopiaType costruita = vuota(), scritta = vuota();
        costruisci(costruita, 0, valore);
        MarkupRighe markup;
        scrivi(markup, 0, valore);
        markup.Aggiungi(scritta.TabelleDettagli()[0].DOMNode());
        EXPECT_EQ(scritta.XML(), costruita.XML());
        EXPECT_EQ(LeggiCopia(scritta.XML()).TabelleDettagli()[0].CampiDettagli()[0].CampoDettagli()[0].Valore(),
                  valore);
    }
    // Many rows of them, held in several pieces.
    TXMLCopiaType costruita = vuota(), scritta = vuota();
    MarkupRighe markup;
    const int quante = int(std::size(valori));
    for (int n = 0; n < 300 * quante; ++n) {
        costruisci(costruita, n, valori[n % quante]);
        scrivi(markup, n, valori[n % quante]);
    }
    markup.Aggiungi(scritta.TabelleDettagli()[0].DOMNode());
    EXPECT_GT(scritta.TabelleDettagli()[0].DOMNode().childNodes().count(), 3);
    EXPECT_EQ(scritta.XML(), costruita.XML());
}

TEST(CopiaBinding, ARowBegunAndNotEndedIsLeftOut)
{
    TXMLCopiaType scritta = NewCopia();
    TXMLTabellaDettagliType t = scritta.TabelleDettagli().Add();
    MarkupRighe markup;
    markup.IniziaRiga(0);
    markup.Campo(QStringLiteral("A"), QStringLiteral("TIntegerField"), QStringLiteral("1"));
    markup.FineRiga();
    markup.IniziaRiga(1);
    markup.Campo(QStringLiteral("A"), QStringLiteral("TIntegerField"), QStringLiteral("2"));
    markup.Aggiungi(t.DOMNode());
    EXPECT_EQ(scritta.XML(),
              QStringLiteral("<Copia><TabelleDettagli><TabellaDettagli><CampiDettagli><Riga>0</Riga>"
                             "<CampoDettagli><Nome>A</Nome><Tipo>TIntegerField</Tipo><Valore>1</Valore>"
                             "</CampoDettagli></CampiDettagli></TabellaDettagli></TabelleDettagli></Copia>"));
}
