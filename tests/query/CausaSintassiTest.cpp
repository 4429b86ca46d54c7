/*
 * Checks the wording a user gets when a query cannot run. Query rows go into the fixture's row
 * table, the engine runs them against the test archive, and the message left in the scripted UI is
 * compared in full with the expected cause. A second set passes condition text straight to
 * ErroreNellaCondizione, with no archive, to fix which texts are accepted and which are refused.
 * One separate test covers the path where the cause arrives as an EDatabaseError instead of a
 * message.
 */
#include "EngineFixture.h"

#include "platform/dataset/DatabaseError.h"
#include "query/CausaSintassi.h"

#include "support/CaseName.h"
#include "support/QtPrinters.h"
#include "support/TestoMotore.h"

namespace korvaf::test {
namespace {

// A query that the server refuses, and the two lines the user reads.
struct CondizioneErrata
{
    const char *name;
    // The third value of a row sets its role: 0 leaves a field out of the answer, 1 shows it, 9
    // joins a table, 8 ties a joined field to another one, 7 starts a further part, and 6 shows a
    // field in that part.
    QList<RigaQuery> righe;
    const char *causa; // the line under the run's message
    // Goes to esegui as it stands; the cases whose rows hold a UNION set it, the others keep the
    // default.
    bool conParti = false;
};

class CondizioniErrate : public EngineTest, public ::testing::WithParamInterface<CondizioneErrata>
{
};

// A refused run is expected to return false and report through the UI, not to throw. An exception
// here would fail the test before the message is compared.
TEST_P(CondizioniErrate, DiconoLaRigaEIlMotivo)
{
    const CondizioneErrata &c = GetParam();
    righe(c.righe);
    EXPECT_FALSE(esegui(QStringLiteral("CLIENTI"), c.conParti));
    // The whole list is compared, so a second message fails the test just as a wrong word does.
    // The cause is decoded as UTF-8 because it holds accented letters and the « » quotes.
    EXPECT_EQ(m_ui.messages(), QStringList{kMessaggioSintassi + QLatin1Char('\n') + QString::fromUtf8(c.causa)});
    EXPECT_EQ(TestoDelMotore(m_ui.messages().join(QLatin1Char('\n'))), QString());
    // A refused run must not leave an answer open for the user to read.
    EXPECT_FALSE(m_tabRispTmp.Attiva());
}

const QList<RigaQuery> kJoinZone = {{1, "NOME", 1, ""}, {2, "ZONE = B", 9, ""}, {3, "B.CODICE", 8, "CODZONA"}};

// The causes are worked out from the text or from the archive's tables. In FormulaSbilanciata the
// text "(CALC ((IMPORTO * 2) AS DOPPIO)" opens three parentheses and closes two, which are the
// numbers told. In InteroCollegatoAUnTesto B.DESCR is a VARCHAR and CODICE an INTEGER. The
// ELIMINATO and ELIMINATA names exist nowhere in the fixture's tables. In
// PartiDiUnUnioneConColonneDiverse the first part shows one column and the second shows two. In
// the UNION case before it the bad date is in the second part, so later parts have to be examined
// too.
INSTANTIATE_TEST_SUITE_P(
    Casi, CondizioniErrate,
    ::testing::Values(
        CondizioneErrata{"ApiceNonChiuso",
                         {{1, "NOME", 1, "(NOME = 'ROSSI)"}},
                         "Condizione del campo NOME: un apice (') non è chiuso: un testo va tra due apici, e un "
                         "apice dentro un testo si scrive due volte ('')."},
        CondizioneErrata{"VirgolaDecimale",
                         {{1, "NOME", 1, ""}, {2, "IMPORTO", 0, "(IMPORTO = 1,5)"}},
                         "Condizione del campo IMPORTO: il numero 1,5 va scritto con il punto decimale: 1.5."},
        CondizioneErrata{"DataInesistente",
                         {{1, "NOME", 1, ""}, {2, "DATANASCITA", 1, "(DATANASCITA = '31/02/2024')"}},
                         "Condizione del campo DATANASCITA: la data 31/02/2024 non esiste."},
        CondizioneErrata{"PuntoEVirgola",
                         {{1, "NOME", 1, ""}, {2, "CODICE", 0, "(CODICE = 1;)"}},
                         "Condizione del campo CODICE: il punto e virgola (;) non può far parte di una condizione."},
        CondizioneErrata{"FormulaSbilanciata",
                         {{1, "NOME", 1, ""}, {2, "IMPORTO", 0, "(CALC ((IMPORTO * 2) AS DOPPIO)"}},
                         "Formula del campo IMPORTO: le parentesi non si chiudono: 3 aperte e 2 chiuse."},
        CondizioneErrata{"TermineMancante",
                         {{1, "NOME", 1, ""}, {2, "CODICE", 0, "(CODICE = )"}},
                         "Condizione del campo CODICE: «)» non può stare in quel punto."},
        CondizioneErrata{"InteroCollegatoAUnTesto",
                         {{1, "NOME", 1, ""}, {2, "ZONE = B", 9, ""}, {3, "B.DESCR", 8, "CODICE"},
                          {4, "B.DESCR", 1, ""}},
                         "Collegamento B.DESCR = CODICE: unisce campi di tipo diverso (B.DESCR è un testo, CODICE è "
                         "un numero)."},
        CondizioneErrata{"TabellaEliminata",
                         {{1, "NOME", 1, ""}, {2, "ELIMINATA = B", 9, ""}, {3, "B.CODICE", 8, "CODZONA"},
                          {4, "B.DESCR", 1, ""}},
                         "Tabella ELIMINATA (B): la tabella non c'è nell'archivio."},
        CondizioneErrata{"CampoEliminato",
                         {{1, "NOME", 1, ""}, {2, "ELIMINATO", 1, ""}},
                         "Campo ELIMINATO: il campo non c'è nella tabella CLIENTI."},
        CondizioneErrata{"CampoEliminatoNellaCondizione",
                         {{1, "NOME", 1, ""}, {2, "ELIMINATO", 0, "(ELIMINATO = 1)"}},
                         "Condizione del campo ELIMINATO: il campo non c'è nella tabella CLIENTI."},
        CondizioneErrata{"CampoEliminatoDellaTabellaUnita",
                         {{1, "NOME", 1, ""}, {2, "ZONE = B", 9, ""}, {3, "B.CODICE", 8, "CODZONA"},
                          {4, "B.ELIMINATO", 1, ""}},
                         "Campo B.ELIMINATO: il campo non c'è nella tabella ZONE."},
        CondizioneErrata{"NessunCampoMostrato",
                         {{1, "NOME", 0, ""}},
                         "Nessun campo è scelto da mostrare: F3 su una riga la mostra nella risposta."},
        CondizioneErrata{"CommentoNonChiuso",
                         {{1, "NOME", 1, ""}, {2, "NOTE", 0, "(NOTE = 'x') /*"}},
                         "Condizione del campo NOTE: un commento aperto con /* non è chiuso con */: una condizione "
                         "non può finire dentro un commento."},
        CondizioneErrata{"DueTrattini",
                         {{1, "NOME", 1, ""}, {2, "NOTE", 0, "(NOTE = 'x' --)"}},
                         "Condizione del campo NOTE: due trattini (--) aprono un commento che nasconde il resto "
                         "della riga: non possono far parte di una condizione."},
        CondizioneErrata{"NumeroTroppoLungo",
                         {{1, "NOME", 1, ""}, {2, "IMPORTO", 0, "(IMPORTO > 99999999999999999999)"}},
                         "Condizione del campo IMPORTO: il numero 99999999999999999999 è troppo lungo: un numero "
                         "intero può avere al massimo 18 cifre."},
        CondizioneErrata{"PuntoDelleMigliaia",
                         {{1, "NOME", 1, ""}, {2, "IMPORTO", 0, "(IMPORTO >1.234,56)"}},
                         "Condizione del campo IMPORTO: il numero 1.234,56 va scritto senza il punto delle migliaia "
                         "e con il punto decimale: 1234.56."},
        CondizioneErrata{"EsponenteFuoriLimiti",
                         {{1, "NOME", 1, ""}, {2, "IMPORTO", 0, "(IMPORTO >1e999)"}},
                         "Condizione del campo IMPORTO: il numero 1e999 è fuori dai limiti di un numero "
                         "dell'archivio."},
        CondizioneErrata{"AggregatoSenzaRaggruppamento",
                         {{1, "NOME", 0, ""}, {2, "IMPORTO", 0, "(CALC (SUM(IMPORTO) + CODICE) AS T)"}},
                         "Formula del campo IMPORTO: con SUM, COUNT, MIN, MAX o AVG ogni altra colonna mostrata "
                         "deve essere un campo, che raggruppa le righe."},
        CondizioneErrata{"ParteDiUnUnioneConUnaDataInesistente",
                         {{1, "NOME", 1, ""}, {2, "Q", 7, "UNION"}, {3, "CLIENTI = X", 9, "UNION"},
                          {4, "NOME", 6, ""}, {5, "DATANASCITA", 0, "(DATANASCITA < '30/02/2020')"}},
                         "Condizione del campo DATANASCITA: la data 30/02/2020 non esiste.",
                         true},
        CondizioneErrata{"PartiDiUnUnioneConColonneDiverse",
                         {{1, "NOME", 1, ""}, {2, "Q", 7, "UNION"}, {3, "CLIENTI = X", 9, "UNION"},
                          {4, "NOME", 6, ""}, {5, "CODICE", 6, ""}},
                         "Le parti unite con UNION non mostrano lo stesso numero di colonne.",
                         true}),
    caseName<CondizioneErrata>);

// A joined table that is gone, read for a field's type while the statement
// is written: the run stops with the same two lines.
TEST_F(EngineTest, UnaTabellaUnitaCheNonCePiuFermaLaScritturaConLaSuaCausa)
{
    // The last row carries plain text, not a condition in parentheses, so the type of B.X is
    // needed to write the search and the missing table is met early. The TabellaEliminata case
    // above has no such text, and there the same cause comes as a message with a false result.
    righe({{1, "NOME", 1, ""}, {2, "ELIMINATA = B", 9, ""}, {3, "B.X", 8, "CODICE"}, {4, "B.X", 0, "testo"}});
    try {
        esegui(QStringLiteral("CLIENTI"));
        // Without this line a run that returned normally would skip the catch block and the test
        // would pass with nothing compared.
        FAIL() << "the run went on";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(),
                  kMessaggioSintassi + QStringLiteral("\nTabella ELIMINATA (B): la tabella non c'è nell'archivio."));
    }
    // The exception leaves the run halfway, and the row table must still come back with its
    // controls enabled, or a grid bound to it would stop following it.
    EXPECT_FALSE(m_tabIntTmp.ControlsDisabled());
}

struct CondizioneScritta
{
    const char *name;
    const char *condizione;
    const char *errore; // empty: nothing to say
};

// Derives from the plain parameter fixture and not from EngineTest, so these cases open no archive
// and need no engine.
class CondizioniScritte : public ::testing::TestWithParam<CondizioneScritta>
{
};

TEST_P(CondizioniScritte, SiLeggonoSenzaServer)
{
    // An empty result means the condition is accepted, so accepted and refused texts go through
    // the same comparison.
    EXPECT_EQ(ErroreNellaCondizione(QString::fromUtf8(GetParam().condizione)), QString::fromUtf8(GetParam().errore));
}

// Most cases come in near pairs. In "(A = 1)) AND ((B = 2)" three parentheses open and three
// close, yet the second close comes when none is open, so equal totals are not enough. The comma
// in IN (1,5) separates two values, while in BETWEEN 1 AND 2,5 it is a decimal comma. One point,
// as in 1.234, is a decimal point; two, as in 1.234.567, are thousands marks. The largest 64-bit
// integer, ending in 807, passes though it has 19 digits, and the next one is refused.
INSTANTIATE_TEST_SUITE_P(
    Casi, CondizioniScritte,
    ::testing::Values(
        CondizioneScritta{"Buona", "(NOME = 'ROSSI') AND (IMPORTO >= 1.5)", ""},
        CondizioneScritta{"ApiceRaddoppiato", "(NOME = 'D''ANGELO')", ""},
        CondizioneScritta{"ParentesiEPuntoEVirgolaNeiTesti", "(NOME = 'a;b(c')", ""},
        CondizioneScritta{"VirgolaInUnElenco", "(CODICE IN (1,5))", ""},
        CondizioneScritta{"VirgolaInUnaFunzione", "(COALESCE(IMPORTO,0) > 0)", ""},
        CondizioneScritta{"DataValida", "(DATA = '29/02/2024')", ""},
        CondizioneScritta{"DataDueCifre", "(DATA = '31/04/24')", "la data 31/04/24 non esiste."},
        CondizioneScritta{"DataAnnoPrima", "(DATA = '2023-02-29')", "la data 2023-02-29 non esiste."},
        CondizioneScritta{"ChiusaPrimaDiAprire", "(A = 1)) AND ((B = 2)",
                          "una parentesi si chiude prima di essere aperta."},
        CondizioneScritta{"UnaParentesiAperta", "((A = 1)", "le parentesi non si chiudono: 2 aperte e 1 chiusa."},
        CondizioneScritta{"VirgolaDopoBetween", "(IMPORTO BETWEEN 1 AND 2,5)",
                          "il numero 2,5 va scritto con il punto decimale: 2.5."},
        CondizioneScritta{"CommentoChiuso", "(A /* nota */ = 1)", ""},
        CondizioneScritta{"CommentoEUnTrattinoNeiTesti", "(NOME = '/* -- x')", ""},
        CondizioneScritta{"MenoDiUnNumeroNegativo", "(A - -1 > 0)", ""},
        CondizioneScritta{"PuntoDecimale", "(A = 1.234)", ""},
        CondizioneScritta{"IlPiuGrandeIntero", "(A < 9223372036854775807)", ""},
        CondizioneScritta{"EsponenteNeiLimiti", "(A < 1.5e308 AND A > 1E-999)", ""},
        CondizioneScritta{"CifreNelNomeDelCampo", "(A99999999999999999999 = 1)", ""},
        CondizioneScritta{"MigliaiaSenzaDecimali", "(A = 1.234.567)",
                          "il numero 1.234.567 va scritto senza il punto delle migliaia e con il punto decimale: "
                          "1234567."},
        CondizioneScritta{"InteroOltreIlLimite", "(A < 9223372036854775808)",
                          "il numero 9223372036854775808 è troppo lungo: un numero intero può avere al massimo 18 "
                          "cifre."}),
    caseName<CondizioneScritta>);

} // namespace
} // namespace korvaf::test
