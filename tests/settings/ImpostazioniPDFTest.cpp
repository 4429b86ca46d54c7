// The plain rules of the PDF settings and of the company form: the search
// requests, the checks of each kind, the partial path of a picked folder
// and the values a save writes.
#include "settings/DatiDitta.h"
#include "settings/PercorsoParziale.h"
#include "settings/RichiesteRicerca.h"
#include "settings/TipiSalvaPDF.h"
#include "support/CaseName.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

// Checks the settings rules as plain functions, with no window and no archive. Most rules are run
// from tables: each row of an array becomes one TEST_P instance, and the body builds the input
// from the row and compares the result with the row's expected text. Tests that need a kind of
// document find it by its suffix here, and an unknown suffix throws, so a mistyped row fails
// instead of checking another kind. The reference returned points into the list given by
// TipiSalvaPDF(), which must therefore outlive the call. The remaining tests compare whole lists
// of keys, so a change of order fails as well as a change of content.
const TipoSalvaPDF &tipo(const char *suffisso)
{
    for (const TipoSalvaPDF &t : TipiSalvaPDF()) {
        if (t.Suffisso == QLatin1String(suffisso))
            return t;
    }
    throw std::logic_error("tipo sconosciuto");
}

// The two lists are compared position by position, so moving, renaming or adding a kind fails
// here. The suffixes matter beyond the page: they end the names of the stored keys (AbilitaGenPDF
// + DDT), so a changed suffix would no longer find the values already saved.
TEST(TipiSalvaPDFTest, EightKindsInPageOrder)
{
    QStringList didascalie, suffissi;
    for (const TipoSalvaPDF &t : TipiSalvaPDF()) {
        didascalie << t.Didascalia;
        suffissi << t.Suffisso;
    }
    EXPECT_EQ(didascalie, QStringList({"Fatture", "DDT", "DDT car.", "Fatture car.", "Ord. Cli.",
                                       "Ord. For.", "Corrispettivi", "Fatt. On-Line"}));
    EXPECT_EQ(suffissi,
              QStringList({"FT", "DDT", "DDTCar", "FTCar", "OrdC", "OrdF", "Corr", "FTOnLine"}));
}

// --- Checks -------------------------------------------------------------

struct CasoControllo
{
    // The test body does not read it; gtest needs instance names that are unique in the table and
    // made of letters, digits and underscores.
    const char *name;
    // The suffix looked up by tipo(), not the label shown on the page.
    const char *tipo;
    // When false, the DDT row with no ID, the partial path "manca/" and the offset "x" passes,
    // while a leading separator is still reported. The FTOnLine rows are all false and still
    // expect the other path checks.
    bool abilitato;
    // "9" together with base false stands for an ID that is filled in but has no path behind it.
    const char *id;
    bool base;           // the base path is the existing temporary folder
    const char *parziale;
    // Kept as text so that a row can hold what is not a number: "1,5", "a" or nothing.
    const char *offset;
    const char *messaggio; // "" when the values pass
};

// Only one message comes back, so rows with several faults fix the order of the checks. "a\" names
// a folder that does not exist, yet the trailing separator is reported; "l'a" is missing too, yet
// the apostrophe wins; an empty ID is reported before the empty base path. For FTOnLine the folder
// is looked for only when there is a base path: ID "9" without one passes even with "manca". The
// words in parentheses are not always the kind's label: FTOnLine uses "Fatture" or "Fatture
// On-Line", and the invalid base message of FT has none.
const CasoControllo casiControllo[] = {
    {"DDTBuoni", "DDT", true, "1", true, "esiste", "3", ""},
    {"DDTBuoniSenzaParziale", "DDT", true, "1", true, "", "-2", ""},
    {"DDTDisabilitatoNonControlla", "DDT", false, "", false, "manca/", "x", ""},
    {"DDTBarraInizialeAncheDisabilitato", "DDT", false, "", false, "\\a", "0",
     "Il carattere \\ all'inizio del percorso parziale non va inserito (DDT)"},
    {"DDTSlashIniziale", "DDT", true, "1", true, "/a", "0",
     "Il carattere / all'inizio del percorso parziale non va inserito (DDT)"},
    {"DDTBarraFinale", "DDT", true, "1", true, "a\\", "0",
     "Il carattere \\ alla fine del percorso parziale non va inserito (DDT)"},
    {"DDTSlashFinale", "DDT", true, "1", true, "esiste/", "0",
     "Il carattere / alla fine del percorso parziale non va inserito (DDT)"},
    {"DDTApostrofo", "DDT", true, "1", true, "l'a", "0",
     "Non è ammesso un percorso parziale contenente il carattere ' (DDT)"},
    {"DDTSenzaID", "DDT", true, "", false, "", "0",
     "E' necessario specificare un percorso base (DDT)"},
    {"DDTBaseNonValida", "DDT", true, "9", false, "", "0",
     "E' necessario specificare un percorso base valido (DDT)"},
    {"DDTCartellaMancante", "DDT", true, "1", true, "manca", "0",
     "E' necessario impostare un percorso esistente (DDT)"},
    {"DDTOffsetNonNumerico", "DDT", true, "1", true, "", "1,5",
     "Specificare un valore numerico per l'offset (DDT)"},
    {"DDTOffsetVuoto", "DDT", true, "1", true, "", "",
     "Specificare un valore numerico per l'offset (DDT)"},
    {"FatturePercorsoBaseValidoSenzaParola", "FT", true, "9", false, "", "0",
     "E' necessario specificare un percorso base valido"},
    {"FattureSenzaID", "FT", true, "", false, "", "0",
     "E' necessario specificare un percorso base (Fatture)"},
    {"FattureBarraIniziale", "FT", false, "", false, "\\a", "0",
     "Il carattere \\ all'inizio del percorso parziale non va inserito (Fatture)"},
    {"DDTCarSenzaID", "DDTCar", true, "", false, "", "0",
     "E' necessario specificare un percorso base (DDT car.)"},
    {"DDTCarBaseNonValida", "DDTCar", true, "9", false, "", "0",
     "E' necessario specificare un percorso base valido (DDT car.)"},
    {"FattureCarApostrofo", "FTCar", true, "1", true, "'", "0",
     "Non è ammesso un percorso parziale contenente il carattere ' (Fatture car.)"},
    {"FattureCarBaseNonValida", "FTCar", true, "9", false, "", "0",
     "E' necessario specificare un percorso base valido (Fatture car.)"},
    {"OrdCliCartellaMancante", "OrdC", true, "1", true, "manca", "0",
     "E' necessario impostare un percorso esistente (Ord. Cli.)"},
    {"OrdForOffset", "OrdF", true, "1", true, "", "a",
     "Specificare un valore numerico per l'offset (Ord. For.)"},
    {"CorrispettiviBarraFinale", "Corr", true, "1", true, "a\\", "0",
     "Il carattere \\ alla fine del percorso parziale non va inserito (Corrispettivi)"},
    {"OnLineVuotoPassa", "FTOnLine", false, "", false, "", "", ""},
    {"OnLineIDSenzaBasePassa", "FTOnLine", false, "9", false, "manca", "", ""},
    {"OnLineBarraIniziale", "FTOnLine", false, "", false, "\\a", "",
     "Il carattere \\ all'inizio del percorso parziale non va inserito (Fatture)"},
    {"OnLineBarraFinale", "FTOnLine", false, "", false, "a\\", "",
     "Il carattere \\ alla fine del percorso parziale non va inserito (Fatture)"},
    {"OnLineApostrofo", "FTOnLine", false, "", false, "l'a", "",
     "Non è ammesso un percorso parziale contenente il carattere ' (Fatture On-Line)"},
    {"OnLineCartellaMancante", "FTOnLine", false, "1", true, "manca", "",
     "E' necessario impostare un percorso esistente (Fatture On-Line)"},
    {"OnLineCartellaEsistente", "FTOnLine", false, "1", true, "esiste", "", ""},
};

class ControlloSalvaPDFTest : public ::testing::TestWithParam<CasoControllo>
{
};

// Only the five fields that the rows vary are set; the others keep the values a new ValoriSalvaPDF
// starts with.
TEST_P(ControlloSalvaPDFTest, FirstFailingCheck)
{
    const CasoControllo &c = GetParam();
    TempDir dir;
    // The one folder made below the base path: "esiste" is found and "manca" is not. Without it
    // the rows that should pass would fail for a reason of their own, hence the ASSERT.
    ASSERT_TRUE(QDir(dir.path()).mkpath("esiste"));
    ValoriSalvaPDF v;
    v.AbilitaGenPDF = c.abilitato;
    v.IDPercorso = QString::fromUtf8(c.id);
    // An empty path with a filled ID is what leads to "percorso base valido", as opposed to the
    // message for a missing ID.
    v.PercorsoBase = c.base ? dir.path() : QString();
    v.PercorsoParziale = QString::fromUtf8(c.parziale);
    v.Offset = QString::fromUtf8(c.offset);
    // The expected text is decoded as UTF-8 because the messages hold accented letters. For
    // passing rows it is empty, and QString compares a null string equal to an empty one.
    EXPECT_EQ(ControlloSalvaPDF(tipo(c.tipo), v), QString::fromUtf8(c.messaggio));
}

// The TEST_P body runs only through this line, once for each row of the table.
INSTANTIATE_TEST_SUITE_P(Casi, ControlloSalvaPDFTest, ::testing::ValuesIn(casiControllo),
                         caseName<CasoControllo>);

// --- Partial path of a picked folder -------------------------------------

struct CasoParziale
{
    const char *name;
    const char *base;
    const char *cartella;
    // Also decides whether the round trip at the end of the test is made.
    bool dentro;
    // Empty both for the base path itself and for a folder outside it; only dentro tells the two
    // apart.
    const char *parziale;
    // Not simply the opposite of dentro: a folder inside the base path is still refused when its
    // path holds an apostrophe.
    const char *rifiuto;
};

// The base must match at the start and end at a separator. "/srv/pdf2" begins with "/srv/pdf" but
// is a sibling, and "/old/srv/pdf/x" holds the base only further on. Only the leading base is
// taken off, so "/srv/pdf/a/srv/pdf/b" gives "a/srv/pdf/b". The root already ends with its
// separator, so "/srv" below "/" gives "srv", not "rv". An empty base contains no folder, although
// any text starts with an empty one.
const CasoParziale casiParziale[] = {
    {"LaBaseStessa", "/srv/pdf", "/srv/pdf", true, "", ""},
    {"LaBaseConSeparatoreFinale", "/srv/pdf/", "/srv/pdf", true, "", ""},
    {"Sotto", "/srv/pdf", "/srv/pdf/a/b", true, "a/b", ""},
    {"SottoUnaBaseConSeparatore", "/srv/pdf/", "/srv/pdf/a", true, "a", ""},
    {"RipetizioneDellaBase", "/srv/pdf", "/srv/pdf/a/srv/pdf/b", true, "a/srv/pdf/b", ""},
    {"FratelloConLoStessoInizio", "/srv/pdf", "/srv/pdf2", false, "",
     "Attenzione: è necessario specificare un percorso all'interno di \"/srv/pdf\""},
    {"FuoriConLaBaseDentro", "/srv/pdf", "/old/srv/pdf/x", false, "",
     "Attenzione: è necessario specificare un percorso all'interno di \"/srv/pdf\""},
    {"Fuori", "/srv/pdf", "/tmp", false, "",
     "Attenzione: è necessario specificare un percorso all'interno di \"/srv/pdf\""},
    {"ConApostrofo", "/srv/pdf", "/srv/pdf/l'a", true, "l'a",
     "Attenzione: non sono ammessi percorsi contenenti il carattere '"},
    {"SottoLaRadice", "/", "/srv", true, "srv", ""},
    {"BaseVuota", "", "/srv", false, "",
     "Attenzione: è necessario specificare un percorso all'interno di \"\""},
};

class PercorsoParzialeTest : public ::testing::TestWithParam<CasoParziale>
{
};

// The three functions get the same pair, so the test also shows that they agree with each other.
TEST_P(PercorsoParzialeTest, InsideTheBase)
{
    const CasoParziale &c = GetParam();
    const QString base = QString::fromUtf8(c.base), cartella = QString::fromUtf8(c.cartella);
    EXPECT_EQ(DentroPercorsoBase(base, cartella), c.dentro);
    EXPECT_EQ(PercorsoParzialeDi(base, cartella), QString::fromUtf8(c.parziale));
    EXPECT_EQ(RifiutoCartellaScelta(base, cartella), QString::fromUtf8(c.rifiuto));
    // Base and partial path joined again must lead back to the picked folder. Outside the base the
    // partial path is empty and would lead to the base instead, so those rows skip this.
    if (c.dentro) {
        // Cleaning both sides drops doubled and trailing separators, so that "/srv/pdf/" and
        // "/srv/pdf" count as the same folder.
        EXPECT_EQ(QDir::cleanPath(PercorsoCompleto(base, PercorsoParzialeDi(base, cartella))),
                  QDir::cleanPath(cartella));
    }
}

INSTANTIATE_TEST_SUITE_P(Casi, PercorsoParzialeTest, ::testing::ValuesIn(casiParziale),
                         caseName<CasoParziale>);

// --- Requests ------------------------------------------------------------

struct CasoRichiesta
{
    const char *name;
    // The value as typed, before it is escaped for the request.
    const char *valore;
    const char *scritto; // the value as the request holds it
};

// The value becomes the text of an XML element, so & and < have to be escaped or the request could
// not be parsed. An empty value keeps its ValoreCampo element, with nothing in it.
const CasoRichiesta casiRichiesta[] = {
    {"Numero", "7", "7"},
    {"Codice", "SRL", "SRL"},
    {"ECommerciale", "A&B", "A&amp;B"},
    {"Minore", "<", "&lt;"},
    {"Vuoto", "", ""},
};

class RichiesteRicercaTest : public ::testing::TestWithParam<CasoRichiesta>
{
};

// The whole request is compared as one string, so the order of the elements and the absence of
// spaces count too. The expected value is written out already escaped in the table, which keeps
// the check independent of the escaping it tests.
TEST_P(RichiesteRicercaTest, PercorsoBase)
{
    const CasoRichiesta &c = GetParam();
    EXPECT_EQ(RichiestaPercorsoBase(QString::fromUtf8(c.valore)),
              QStringLiteral(
                  "<DEZForm><NomeTabella>PERCORSIBASE</NomeTabella><IBDatabase>1</IBDatabase>"
                  "<CodiceProgettoForm>203</CodiceProgettoForm><SituazioneForm>13</SituazioneForm>"
                  "<CodiceProgetto>203</CodiceProgetto><SituazioneDEZGrid>14</SituazioneDEZGrid>"
                  "<CampiRic><CampoRic><Nome>ID</Nome><Etichetta>ID</Etichetta></CampoRic>"
                  "<CampoRic><Nome>DESCRIZIONE</Nome><Etichetta>Descrizione</Etichetta></CampoRic>"
                  "<CampoRic><Nome>PERCORSO</Nome><Etichetta>Percorso</Etichetta></CampoRic>"
                  "</CampiRic><CampiRitorno><CampoRitorno>ID</CampoRitorno></CampiRitorno>"
                  "<PosizionaCampo><Campo><NomeCampo>ID</NomeCampo><ValoreCampo>%1</ValoreCampo>"
                  "</Campo></PosizionaCampo></DEZForm>")
                  .arg(QString::fromUtf8(c.scritto)));
}

// Runs the same rows on the second request, which differs in more than its table: it has no
// IBDatabase element, adds FocusIniziale, and both returns and positions on CODICE instead of ID.
TEST_P(RichiesteRicercaTest, NaturaGiuridica)
{
    const CasoRichiesta &c = GetParam();
    EXPECT_EQ(RichiestaNaturaGiuridica(QString::fromUtf8(c.valore)),
              QStringLiteral(
                  "<DEZForm><NomeTabella>NATGIU</NomeTabella>"
                  "<CodiceProgettoForm>203</CodiceProgettoForm><SituazioneForm>30</SituazioneForm>"
                  "<CodiceProgetto>203</CodiceProgetto><SituazioneDEZGrid>31</SituazioneDEZGrid>"
                  "<CampiRic><CampoRic><Nome>CODICE</Nome><Etichetta>Codice</Etichetta></CampoRic>"
                  "<CampoRic><Nome>DESCRIZIONE</Nome><Etichetta>Descrizione</Etichetta></CampoRic>"
                  "</CampiRic><FocusIniziale>CODICE</FocusIniziale>"
                  "<CampiRitorno><CampoRitorno>CODICE</CampoRitorno></CampiRitorno>"
                  "<PosizionaCampo><Campo><NomeCampo>CODICE</NomeCampo>"
                  "<ValoreCampo>%1</ValoreCampo></Campo></PosizionaCampo></DEZForm>")
                  .arg(QString::fromUtf8(c.scritto)));
}

INSTANTIATE_TEST_SUITE_P(Casi, RichiesteRicercaTest, ::testing::ValuesIn(casiRichiesta),
                         caseName<CasoRichiesta>);

// --- Keys written and read -------------------------------------------------

TEST(ChiaviSalvaPDFTest, KeysOfEachKindInWritingOrder)
{
    // Every field checked below gets a value, so a key missing from a list is left out because of
    // the kind and not because its value is empty.
    ValoriSalvaPDF v;
    v.AbilitaGenPDF = true;
    v.IDPercorso = "2";
    v.PercorsoParziale = "a/b";
    v.Offset = "-3";
    v.AbilitaGenCSV = true;
    v.Organizzazione = 1;
    v.RegolaNome = 1;
    // Turns the pairs into "name=value" lines in the order they are returned, so one comparison
    // covers names, values and order.
    const auto righe = [&](const char *suffisso) {
        QStringList l;
        for (const auto &[k, valore] : ChiaviSalvaPDF(tipo(suffisso), v))
            l << k + "=" + valore;
        return l;
    };
    // DDT writes the longest of the lists compared here. FT goes without the CSV and
    // Organizzazione keys, OrdC also without RegolaNome, and FTOnLine keeps only the ID and the
    // partial path.
    EXPECT_EQ(righe("DDT"),
              QStringList({"AbilitaGenPDFDDT=1", "AbilitaGenCSVDDT=1", "IDPercorsoPDFDDT=2",
                           "PercorsoParPDFDDT=a/b", "OffsetPDFDDT=-3", "OrganizzazionePDFDDT=1",
                           "RegolaNomePDFDDT=1"}));
    EXPECT_EQ(righe("FT"), QStringList({"AbilitaGenPDFFT=1", "IDPercorsoPDFFT=2",
                                        "PercorsoParPDFFT=a/b", "OffsetPDFFT=-3",
                                        "RegolaNomePDFFT=1"}));
    EXPECT_EQ(righe("OrdC"), QStringList({"AbilitaGenPDFOrdC=1", "IDPercorsoPDFOrdC=2",
                                          "PercorsoParPDFOrdC=a/b", "OffsetPDFOrdC=-3"}));
    EXPECT_EQ(righe("FTOnLine"),
              QStringList({"IDPercorsoPDFFTOnLine=2", "PercorsoParPDFFTOnLine=a/b"}));
    int tutte = 0;
    for (const TipoSalvaPDF &t : TipiSalvaPDF())
        tutte += ChiaviSalvaPDF(t, v).size();
    // The four kinds above give 7 + 5 + 4 + 2 = 18 keys; the other 16 belong to DDTCar, FTCar,
    // OrdF and Corr, whose lists are not compared one by one. A key gained or lost there shows up
    // in this sum.
    EXPECT_EQ(tutte, 34);
}

TEST(ChiaviSalvaPDFTest, StoredValuesReadBackAndNumbersThatAreNotShowAsZero)
{
    // Holds good and bad values side by side: "uno" and "2,5" are not whole numbers, and "si" is
    // not the "1" that switches a flag on.
    const QMap<QString, QString> stored = {
        {"AbilitaGenPDFDDT", "1"},      {"AbilitaGenCSVDDT", "0"},
        {"IDPercorsoPDFDDT", "4"},      {"PercorsoParPDFDDT", "x/y"},
        {"OffsetPDFDDT", "12"},         {"OrganizzazionePDFDDT", "1"},
        {"RegolaNomePDFDDT", "uno"},    {"OffsetPDFFT", "2,5"},
        {"AbilitaGenPDFFT", "si"}};
    // Stands in for the archive; a key that is not in the map reads as an empty string.
    const auto leggi = [&](const QString &k) { return stored.value(k); };
    const ValoriSalvaPDF ddt = LeggiValoriSalvaPDF(tipo("DDT"), leggi);
    EXPECT_TRUE(ddt.AbilitaGenPDF);
    EXPECT_FALSE(ddt.AbilitaGenCSV);
    EXPECT_EQ(ddt.IDPercorso, "4");
    EXPECT_EQ(ddt.PercorsoParziale, "x/y");
    EXPECT_EQ(ddt.Offset, "12");
    EXPECT_EQ(ddt.Organizzazione, 1);
    EXPECT_EQ(ddt.RegolaNome, 0);
    const ValoriSalvaPDF ft = LeggiValoriSalvaPDF(tipo("FT"), leggi);
    EXPECT_FALSE(ft.AbilitaGenPDF);
    // The offset stays text but is still checked as a number: "12" comes back unchanged, "2,5"
    // becomes "0".
    EXPECT_EQ(ft.Offset, "0");
}

// --- Company ---------------------------------------------------------------

struct CasoAnno
{
    const char *name;
    const char *anno;
    bool valido;
};

// Empty passes as a year not given, but a single space does not: it is neither trimmed to empty
// nor taken for a number.
const CasoAnno casiAnno[] = {
    {"Vuoto", "", true},
    {"Anno", "2026", true},
    {"ConLettera", "20a5", false},
    {"Spazio", " ", false},
};

class AnnoValidoTest : public ::testing::TestWithParam<CasoAnno>
{
};

TEST_P(AnnoValidoTest, EmptyOrWholeNumber)
{
    EXPECT_EQ(AnnoValido(QString::fromUtf8(GetParam().anno)), GetParam().valido);
}

INSTANTIATE_TEST_SUITE_P(Casi, AnnoValidoTest, ::testing::ValuesIn(casiAnno), caseName<CasoAnno>);

TEST(DatiDittaTest, NineteenKeysAndTheNameInTheMemoWithCrLf)
{
    // Only two of the names get a text; the list must still hold all 19, so a field without text
    // does not drop its key.
    QMap<QString, QString> testi;
    testi["Ditta_RagSoc"] = "Rossi\nS.r.l.";
    testi["Ditta_Provincia"] = "ROMA";
    const QList<ValoreImpostazione> valori = ValoriDitta(testi);
    // An ASSERT, because the fixed positions read below would be out of range in a shorter list.
    ASSERT_EQ(valori.size(), 19);
    EXPECT_EQ(valori.first().Nome, "Ditta_Codice");
    EXPECT_EQ(valori.last().Nome, "Ditta_AnnoCorrente");
    EXPECT_EQ(valori.at(1).Nome, "Ditta_RagSoc");
    EXPECT_EQ(valori.at(1).Colonna, ColonnaTabX::Memo);
    EXPECT_EQ(valori.at(1).Valore, "Rossi\r\nS.r.l.");
    EXPECT_EQ(valori.at(10).Valore, "ROMA") << "a stored value longer than typing allows is kept";
    // Position 1 is Ditta_RagSoc, the one value kept in the memo column; all the others must go to
    // the text column.
    for (int i = 0; i < valori.size(); ++i) {
        if (i != 1) {
            EXPECT_EQ(valori.at(i).Colonna, ColonnaTabX::Testo) << valori.at(i).Nome.toStdString();
        }
    }
}

TEST(DatiDittaTest, NameLinesReadWithAnyLineEnd)
{
    // Reading folds CR LF, LF and a lone CR into LF. Writing gives CR LF everywhere and leaves an
    // existing CR LF as it is: replacing each LF alone would turn "a\r\nb" into "a\r\r\nb".
    EXPECT_EQ(RagSocDaArchivio("a\r\nb\nc\rd"), "a\nb\nc\nd");
    EXPECT_EQ(RagSocPerArchivio("a\r\nb\nc"), "a\r\nb\r\nc");
}

} // namespace
} // namespace korvaf::test
