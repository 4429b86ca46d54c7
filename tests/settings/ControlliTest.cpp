// The checks of a base path and of a program path, as tables of cases.
#include "settings/ArchivioPercorsiProgrammi.h"
#include "settings/CausaErroreArchivio.h"
#include "settings/ControlliPercorsiBase.h"
#include "platform/firebird/EIBError.h"
#include "support/CaseName.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

// One base path with the message it must give; an empty message means that the path is accepted.
struct CasoPercorso
{
    const char *name;
    const char *cartella; // made below the temporary folder first; nullptr for none
    const char *percorso; // below the temporary folder ("" as it is)
    const char *messaggio;
};

// The folders with a forbidden character are really made, so a message about a missing path cannot
// take the place of the one expected. This needs a file system that allows such names, as on
// Linux.
const CasoPercorso casiPercorso[] = {
    {"Vuoto", nullptr, "", "Specificare un percorso prima di memorizzare"},
    {"Mancante", nullptr, "/manca", "Specificare un percorso esistente prima di memorizzare"},
    {"Asterisco", "a*b", "/a*b", "Non è possibile utilizzare il carattere * in un percorso"},
    {"Interrogativo", "a?b", "/a?b", "Non è possibile utilizzare il carattere ? in un percorso"},
    {"Virgolette", "a\"b", "/a\"b", "Non è possibile utilizzare il carattere \" in un percorso"},
    {"Minore", "a<b", "/a<b", "Non è possibile utilizzare il carattere < in un percorso"},
    {"Maggiore", "a>b", "/a>b", "Non è possibile utilizzare il carattere > in un percorso"},
    {"Barra", "a|b", "/a|b", "Non è possibile utilizzare il carattere | in un percorso"},
    {"Apostrofo", "l'archivio", "/l'archivio",
     "Non è possibile utilizzare il carattere ' in un percorso"},
    // The first forbidden character in the order of the checks is named.
    {"PrimoNellOrdine", "a|b*c", "/a|b*c",
     "Non è possibile utilizzare il carattere * in un percorso"},
    {"BarraRovesciataFinale", "dati\\", "/dati\\",
     "Il carattere \\ alla fine del percorso non va inserito"},
    {"BarraFinale", "dati", "/dati/", "Il carattere / alla fine del percorso non va inserito"},
    {"Buono", "dati", "/dati", ""},
};

class ControlloPercorsoBaseTest : public ::testing::TestWithParam<CasoPercorso>
{
protected:
    // The fixture is built anew for each case, so a folder made for one is never found by another.
    TempDir dir;
};

TEST_P(ControlloPercorsoBaseTest, GivesTheFirstFailingCheck)
{
    const CasoPercorso &c = GetParam();
    // The empty and the missing path make no folder, the second because its absence is what it
    // checks.
    if (c.cartella) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromUtf8(c.cartella)));
    }
    // An empty path must stay empty: with the temporary folder put before it, it would become a
    // path that exists and the first check would not be reached.
    const QString percorso = QString::fromUtf8(c.percorso).isEmpty()
                                 ? QString()
                                 : dir.path() + QString::fromUtf8(c.percorso);
    // The message is compared whole, so it must also name the right character. For "/a|b*c" that
    // is *, though | comes first in the path.
    EXPECT_EQ(ControlloPercorsoBase(percorso), QString::fromUtf8(c.messaggio));
}

INSTANTIATE_TEST_SUITE_P(Casi, ControlloPercorsoBaseTest, ::testing::ValuesIn(casiPercorso),
                         caseName<CasoPercorso>);

// Values of one program entry, and the message expected for them. An empty message means that the
// entry is accepted.
struct CasoProgramma
{
    const char *name;
    const char *idUtente;
    const char *programma;
    const char *nomeContenuto;
    const char *percorsoProgramma; // "@" stands for the temporary folder
    const char *percorsoContenuto;
    const char *messaggio;
};

// Each refused entry has a single wrong value, so its message points to one check. A folder given
// as program counts as not found. For the content only the folder must exist: "@/a.xls" is
// accepted as a path though no such file is made. The last two cases show that the user -1, an
// apostrophe in the content name and an empty program path are allowed.
const CasoProgramma casiProgramma[] = {
    {"IDVuoto", "", "EXCEL", "ARC", "", "@/a.xls", "E' necessario specificare l'ID utente"},
    {"IDNonNumerico", "12a", "EXCEL", "ARC", "", "@/a.xls",
     "E' necessario specificare un ID utente valido"},
    {"ProgrammaVuoto", "1", "", "ARC", "", "@/a.xls", "E' necessario specificare il programma"},
    {"NomeContenutoVuoto", "1", "EXCEL", "", "", "@/a.xls",
     "E' necessario specificare il nome contenuto"},
    {"ProgrammaMancante", "1", "EXCEL", "ARC", "@/nope/excel", "@/a.xls",
     "Programma \"@/nope/excel\" non trovato"},
    {"ProgrammaCartella", "1", "EXCEL", "ARC", "@", "@/a.xls", "Programma \"@\" non trovato"},
    {"ContenutoVuoto", "1", "EXCEL", "ARC", "", "",
     "E' necessario specificare il percorso contenuto"},
    {"CartellaContenutoMancante", "1", "EXCEL", "ARC", "", "/nope/a.xls",
     "Il percorso (contenuto) \"/nope/\" non è stato trovato"},
    {"ContenutoSenzaCartella", "1", "EXCEL", "ARC", "", "a.xls",
     "Il percorso (contenuto) \"\" non è stato trovato"},
    {"TuttiGliUtenti", "-1", "WORD", "L'ARCHIVIO", "@/programma", "@/a.doc", ""},
    {"SenzaProgramma", "7", "NOTEPAD", "STPARTITARIO", "", "@/nuovo/../a.txt", ""},
};

class ControlloProgrammaTest : public ::testing::TestWithParam<CasoProgramma>
{
protected:
    TempDir dir;
    // Applied to the expected message as well as to the paths, because the messages quote the path
    // and the temporary folder is known only at run time.
    QString conCartella(const char *testo) const
    {
        return QString::fromUtf8(testo).replace(QLatin1Char('@'), dir.path());
    }
};

TEST_P(ControlloProgrammaTest, GivesTheFirstFailingCheck)
{
    const CasoProgramma &c = GetParam();
    // Needed by the last case: "@/nuovo/../a.txt" has "@/nuovo/../" as its folder, which exists
    // only if nuovo does.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("nuovo")));
    // Creates the file that "@/programma" refers to. It stays empty, since the check asks only for
    // a file at that path.
    QFile programma(dir.file(QStringLiteral("programma")));
    ASSERT_TRUE(programma.open(QIODevice::WriteOnly));
    programma.close();
    DatiPercorsoProgramma d;
    d.IDUtente = QString::fromUtf8(c.idUtente);
    d.Programma = QString::fromUtf8(c.programma);
    d.NomeContenuto = QString::fromUtf8(c.nomeContenuto);
    d.PercorsoProgramma = conCartella(c.percorsoProgramma);
    d.PercorsoContenuto = conCartella(c.percorsoContenuto);
    EXPECT_EQ(ArchivioPercorsiProgrammi::Controllo(d), conCartella(c.messaggio));
}

INSTANTIATE_TEST_SUITE_P(Casi, ControlloProgrammaTest, ::testing::ValuesIn(casiProgramma),
                         caseName<CasoProgramma>);

// The slash stays in the result, so "/nope/a.xls" gives "/nope/", as quoted in the message for a
// missing folder. A name without a slash gives an empty folder, which is the case
// ContenutoSenzaCartella above.
TEST(CartellaContenuto, EndsAtTheLastSlash)
{
    EXPECT_EQ(ArchivioPercorsiProgrammi::CartellaContenuto("/nope/a.xls"), "/nope/");
    EXPECT_EQ(ArchivioPercorsiProgrammi::CartellaContenuto("/a/b/c"), "/a/b/");
    EXPECT_EQ(ArchivioPercorsiProgrammi::CartellaContenuto("a.xls"), "");
    EXPECT_EQ(ArchivioPercorsiProgrammi::CartellaContenuto("/"), "/");
}

} // namespace
} // namespace korvaf::test

namespace korvaf::test {
namespace {

struct CasoCausa
{
    const char *name;
    // The codes of one error, which may be several: the cause can depend on which of them occur
    // together.
    QList<qint64> codici;
    const char *inizio; // how the cause begins
};

// One code appears in three cases: alone it gives the number out of limits, but with a second code
// it gives the unsuitable characters or the text too long. The accompanying code must therefore be
// looked at first. A code without wording of its own falls back to "errore del database: " and the
// database's message.
const CasoCausa casiCausa[] = {
    {"SolaLettura", {335544765}, "l'archivio è aperto in sola lettura"},
    {"InUso", {335544345, 335544336}, "il record è in uso"},
    {"ModificatoDaAltri", {335544451}, "il record è in uso o è stato modificato"},
    {"Caratteri", {335544321, 335544565}, "il testo contiene caratteri"},
    {"TroppoLungo", {335544321, 335544914}, "un testo è più lungo di quanto il suo campo ammetta"},
    {"NumeroFuoriLimiti", {335544321}, "un numero è fuori dai limiti del suo campo"},
    {"RegolaCheck", {335544558, 335544842}, "un valore non rispetta le regole della tabella"},
    {"ChiaveDoppia", {335544665}, "un record con la stessa chiave"},
    {"Permessi", {335544352}, "l'utente non ha i permessi"},
    {"Connessione", {335544721}, "la connessione all'archivio si è interrotta"},
    {"Altro", {335544580}, "errore del database: Table unknown"},
};

class CausaErroreArchivioTest : public ::testing::TestWithParam<CasoCausa>
{
};

TEST_P(CausaErroreArchivioTest, WordsTheDatabasesCodes)
{
    const CasoCausa &c = GetParam();
    const QString causa = CausaErroreArchivio(c.codici, QStringLiteral("Table unknown"));
    // Only the beginning is compared, so the rest of the sentence can be reworded without touching
    // the table.
    EXPECT_TRUE(causa.startsWith(QString::fromUtf8(c.inizio))) << causa.toStdString();
    // The overload for an exception must give the same text as the one taking codes and message,
    // since callers hold one or the other.
    EXPECT_EQ(CausaErroreArchivio(EIBError(QStringLiteral("Table unknown"), c.codici, 0, 0, {})),
              causa);
}

INSTANTIATE_TEST_SUITE_P(Casi, CausaErroreArchivioTest, ::testing::ValuesIn(casiCausa),
                         caseName<CasoCausa>);

TEST(CausaErroreArchivio, AnErrorOfThisProgramAndALineBreakBeforeTheCause)
{
    // An exception that does not come from the database has no codes, so its own text follows a
    // general opening.
    EXPECT_EQ(CausaErroreArchivio(std::runtime_error("guasto")), "errore imprevisto: guasto");
    // The message and its cause are joined by a single carriage return, without a line feed; the
    // exact comparison fixes that too.
    EXPECT_EQ(ConCausa("Errore interno: impossibile memorizzare le modifiche",
                       EIBError("x", {335544765}, 0, 0, {})),
              "Errore interno: impossibile memorizzare le modifiche\r"
              "l'archivio è aperto in sola lettura: non è possibile modificarlo.");
}

} // namespace
} // namespace korvaf::test
