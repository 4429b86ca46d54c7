/*
 * Parses XML window requests and checks what the reader returns for complete, empty, nested and
 * malformed ones. The constructor takes the whole text and rejects it if it is not well formed;
 * the accessors then read single elements, and a bad number raises only when its accessor is
 * called. Nested requests come back as XML text, which can be given to a new RichiestaDEZ. The
 * integer conversion behind the numeric codes is also tested by itself.
 */
#include "tableforms/RichiestaDEZ.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// Irregular on purpose: one field is tagged Altro, one return field X, and SituazioneDEZGrid has a
// space before its number. The outer IBDatabase is 1, the one inside Decodifica is 2.
const QString RichiestaPercorsi = QStringLiteral(
    "<DEZForm><NomeTabella>PERCORSIBASE</NomeTabella><IBDatabase>1</IBDatabase>"
    "<CodiceProgettoForm>7</CodiceProgettoForm><SituazioneForm>8</SituazioneForm>"
    "<CodiceProgetto>-3</CodiceProgetto><SituazioneDEZGrid> 12</SituazioneDEZGrid>"
    "<CampiRic><CampoRic><Nome>ID</Nome><Etichetta>ID</Etichetta></CampoRic>"
    "<Altro><Nome>DESCRIZIONE</Nome><Etichetta>Descrizione àè</Etichetta>"
    "<ValoreDefault>x</ValoreDefault></Altro>"
    "<CampoRic><Nome>PERCORSO</Nome><Etichetta>Percorso</Etichetta>"
    "<RicercaSecLiv><NomeTabella>NATGIU</NomeTabella></RicercaSecLiv>"
    "<Decodifica><Etichetta>Dec</Etichetta><TabellaCol>T</TabellaCol><CampoCol>C</CampoCol>"
    "<CampoDec>D</CampoDec><IBDatabase>2</IBDatabase></Decodifica></CampoRic></CampiRic>"
    "<CampiRitorno><CampoRitorno>ID</CampoRitorno><X>PERCORSO</X></CampiRitorno>"
    "<PosizionaCampo><Campo><NomeCampo>ID</NomeCampo><ValoreCampo>4</ValoreCampo></Campo>"
    "<Campo><NomeCampo>DESCRIZIONE</NomeCampo><ValoreCampo>ab</ValoreCampo></Campo>"
    "</PosizionaCampo></DEZForm>");

} // namespace

TEST(RichiestaDEZ, LeggeElementiListeEVociQualunqueSiaIlNome)
{
    // The root name and the item tags are not looked at.
    for (const QString &radice : {QStringLiteral("DEZForm"), QStringLiteral("RicercaSecLiv")}) {
        // "DEZForm>" occurs in both the opening and the closing root tag, so one replacement
        // renames the two together and the text stays well formed.
        QString testo = RichiestaPercorsi;
        testo.replace(QLatin1String("DEZForm>"), radice + QLatin1Char('>'));
        const RichiestaDEZ r(testo);
        EXPECT_EQ(r.NomeTabella(), "PERCORSIBASE");
        EXPECT_EQ(r.CodiceProgettoForm(), 7);
        EXPECT_EQ(r.SituazioneForm(), 8);
        EXPECT_EQ(r.CodiceProgetto(), -3);
        EXPECT_EQ(r.SituazioneDEZGrid(), 12);
        const QList<CampoDEZ> campi = r.CampiRic();
        // ASSERT, because the elements are indexed below and a shorter list would be read out of
        // bounds.
        ASSERT_EQ(campi.size(), 3);
        EXPECT_EQ(campi[1].Nome, "DESCRIZIONE");
        EXPECT_EQ(campi[1].Etichetta, QStringLiteral("Descrizione àè"));
        EXPECT_EQ(campi[1].ValoreDefault, "x");
        EXPECT_FALSE(campi[0].HaRicercaSecLiv());
        EXPECT_FALSE(campi[0].Decodifica.Presente);
        // The inner request is returned with its own tags, ready to be parsed again.
        EXPECT_EQ(campi[2].RicercaSecLiv,
                  "<RicercaSecLiv><NomeTabella>NATGIU</NomeTabella></RicercaSecLiv>");
        EXPECT_TRUE(campi[2].Decodifica.Presente);
        // This follows the IBDatabase inside Decodifica, which is 2. The request's own is 1, so
        // UsaListino() is false further down: the two are independent.
        EXPECT_TRUE(campi[2].Decodifica.SuListino);
        EXPECT_EQ(campi[2].Decodifica.CampoDec, "D");
        EXPECT_EQ(r.CampiRitorno(), QStringList({"ID", "PERCORSO"}));
        // Names are joined by ';' and values come as a list in the same order: ID goes with 4,
        // DESCRIZIONE with ab.
        EXPECT_EQ(r.PosizionaCampi(), "ID;DESCRIZIONE");
        EXPECT_EQ(r.PosizionaValori(), QStringList({"4", "ab"}));
        EXPECT_FALSE(r.UsaListino());
    }
}

TEST(RichiestaDEZ, ElementiAssentiOVuoti)
{
    // Mixes elements that are present but empty with others that are absent; both kinds read as
    // empty instead of raising.
    const RichiestaDEZ r(QStringLiteral("<DEZForm><CampiRic/><Filtro/>"
                                        "<CampiVis><C><Nome>A</Nome><RicercaSecLiv/>"
                                        "<Decodifica/><Tipo>Combo</Tipo><Valori/></C></CampiVis>"
                                        "</DEZForm>"));
    EXPECT_EQ(r.NomeTabella(), "");
    EXPECT_TRUE(r.CampiRic().isEmpty());
    EXPECT_TRUE(r.CampiRitorno().isEmpty());
    EXPECT_FALSE(r.Filtro().Presente);
    EXPECT_EQ(r.PosizionaCampi(), "");
    EXPECT_TRUE(r.PosizionaValori().isEmpty());
    // An absent nested request gives an empty element, which is still well-formed XML.
    // HaRicerche() and HaStampa() are what tell it from a real one.
    EXPECT_EQ(r.Ricerche(), "<Ricerche/>");
    EXPECT_EQ(r.Stampa(), "<Stampa/>");
    EXPECT_FALSE(r.HaRicerche());
    EXPECT_FALSE(r.HaStampa());
    EXPECT_FALSE(r.NascondiNuovoEditaDuplicaElimina());
    const QList<CampoDEZ> vis = r.CampiVis();
    ASSERT_EQ(vis.size(), 1);
    EXPECT_FALSE(vis[0].HaRicercaSecLiv());
    EXPECT_FALSE(vis[0].Decodifica.Presente);
    EXPECT_FALSE(vis[0].ECombo()); // Combo without values is a text box
}

TEST(RichiestaDEZ, RichiesteAnnidateSonoTestoConLeLoroEtichette)
{
    const RichiestaDEZ r(QStringLiteral(
        "<DEZForm><Ricerche><NomeTabella>CLIENTI</NomeTabella><CampiRic><CampoRic>"
        "<Nome>CODICE</Nome></CampoRic></CampiRic></Ricerche><Stampa>x</Stampa>"
        "<NascondiNuovoEditaDuplicaElimina>S</NascondiNuovoEditaDuplicaElimina></DEZForm>"));
    EXPECT_TRUE(r.HaRicerche());
    EXPECT_TRUE(r.HaStampa());
    EXPECT_TRUE(r.NascondiNuovoEditaDuplicaElimina());
    // The returned text is parsed as a request in its own right, with Ricerche as its root.
    const RichiestaDEZ annidata(r.Ricerche());
    EXPECT_EQ(annidata.Radice().tagName(), "Ricerche");
    EXPECT_EQ(annidata.NomeTabella(), "CLIENTI");
    ASSERT_EQ(annidata.CampiRic().size(), 1);
    EXPECT_EQ(annidata.CampiRic()[0].Nome, "CODICE");
}

TEST(RichiestaDEZ, SceltaDelDatabase)
{
    using T = SceltaDatabaseDEZ::Tipo;
    struct Caso
    {
        // The children of the root element, as XML.
        const char *figli;
        T scelta;
        const char *valore;
    };
    // IBDatabase 2 wins over everything, then ParametroArchivio, then PercorsoArchivio, and the
    // main archive is the fallback. The 2 is compared as text, not as a number: "02" and " 2" do
    // not select the price list.
    const Caso casi[] = {
        {"<IBDatabase>2</IBDatabase><ParametroArchivio>P</ParametroArchivio>", T::Listino,
         "Directory listino"},
        {"<IBDatabase>1</IBDatabase><ParametroArchivio>P</ParametroArchivio>"
         "<PercorsoArchivio>/a.fdb</PercorsoArchivio>",
         T::ParametroArchivio, "P"},
        {"<IBDatabase>02</IBDatabase><PercorsoArchivio>/a.fdb</PercorsoArchivio>",
         T::PercorsoArchivio, "/a.fdb"},
        {"<IBDatabase></IBDatabase>", T::Archivio, "Archivio"},
        {"<IBDatabase> 2</IBDatabase>", T::Archivio, "Archivio"},
        {"", T::Archivio, "Archivio"},
    };
    for (const Caso &c : casi) {
        const RichiestaDEZ r(QStringLiteral("<DEZForm>%1</DEZForm>").arg(QString::fromUtf8(c.figli)));
        const SceltaDatabaseDEZ s = r.SceltaDatabase();
        EXPECT_EQ(s.Scelta, c.scelta) << c.figli;
        EXPECT_EQ(s.Valore, QString::fromUtf8(c.valore)) << c.figli;
    }
}

TEST(RichiestaDEZ, FiltroLettoComeScritto)
{
    const RichiestaDEZ r(QStringLiteral(
        "<DEZForm><Filtro><CampoFiltro>COD</CampoFiltro>"
        "<Query>SELECT A FROM B WHERE C=\u00B4x\u00B4</Query><QueryRaw>X='y'</QueryRaw>"
        "</Filtro></DEZForm>"));
    const FiltroDEZ f = r.Filtro();
    EXPECT_TRUE(f.Presente);
    EXPECT_EQ(f.CampoFiltro, "COD");
    // The acute accents stay as written: reading the filter does not turn them into apostrophes.
    EXPECT_EQ(f.Query, QStringLiteral("SELECT A FROM B WHERE C=\u00B4x\u00B4"));
    EXPECT_EQ(f.QueryRaw, "X='y'");
    EXPECT_EQ(f.ValoreContenuto, "");
}

TEST(RichiestaDEZ, CodiciInteri)
{
    struct Caso
    {
        const char *testo;
        bool valido;
        // Looked at only when valido is true.
        int valore;
    };
    // Leading spaces and a sign are accepted; trailing or inner spaces, separators and values
    // outside 32 bits are not. The lowest value is written as -2147483647 - 1 because 2147483648
    // by itself does not fit in an int.
    const Caso casi[] = {
        {"0", true, 0},        {"42", true, 42},         {"  42", true, 42},
        {"-7", true, -7},      {"+7", true, 7},          {"2147483647", true, 2147483647},
        {"-2147483648", true, int(-2147483647 - 1)},     {"", false, 0},
        {" ", false, 0},       {"-", false, 0},          {"42 ", false, 0},
        {"4 2", false, 0},     {"1,5", false, 0},        {"1.0", false, 0},
        {"abc", false, 0},     {"2147483648", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const Caso &c : casi) {
        const QString testo = QString::fromUtf8(c.testo);
        if (c.valido) {
            EXPECT_EQ(ConvertiIntero(testo), c.valore) << c.testo;
        } else {
            // A try block instead of EXPECT_THROW, because the message is checked too.
            try {
                ConvertiIntero(testo);
                // Reached only if nothing was thrown; it records the failure and the loop goes on
                // with the next case.
                ADD_FAILURE() << "accettato: " << c.testo;
            } catch (const EConvertError &e) {
                // The message quotes the text exactly as received, so "42 " appears with its
                // trailing space.
                EXPECT_EQ(QString::fromUtf8(e.what()),
                          QStringLiteral("'%1' is not a valid integer value").arg(testo));
            }
        }
    }
}

TEST(RichiestaDEZ, CodiceAssenteFermaLaLettura)
{
    // Construction succeeds, since the XML is well formed. Each accessor raises when called:
    // CodiceProgetto because x1 is not a number, SituazioneForm because the element is absent, so
    // a missing code is never taken as 0.
    const RichiestaDEZ r(QStringLiteral("<DEZForm><CodiceProgetto>x1</CodiceProgetto></DEZForm>"));
    EXPECT_THROW(r.CodiceProgetto(), EConvertError);
    EXPECT_THROW(r.SituazioneForm(), EConvertError);
}

TEST(RichiestaDEZ, TestoNonBenFormato)
{
    // In order: no root at all, an element left open, tags that do not match, and text outside any
    // element. The constructor itself raises, so no half-read request can exist.
    for (const char *testo : {"", "<DEZForm>", "<DEZForm><A></B></DEZForm>", "testo"})
        EXPECT_THROW(RichiestaDEZ(QString::fromUtf8(testo)), EXmlRichiesta) << testo;
}
