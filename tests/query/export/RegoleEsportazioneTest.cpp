/*
 * Pins down the rules behind an export window without opening a window or a database: the name
 * proposed, the controls a kind shows, the separators taken, where the output goes and which file
 * is left. Rules that only map arguments to a result are checked from tables: a struct holds input
 * and expected value, a TEST_P body makes the call and an instantiation lists the rows. The two
 * checks that talk to the user run against a scripted service and files in a temporary folder.
 * They change arguments passed by reference, so in those tests the order of the calls matters.
 */
#include "query/export/EsportaFogli.h"
#include "query/export/RegoleEsportazione.h"
#include "query/export/TSofficeConvertTo.h"

#include "platform/ui/ScriptedUiService.h"

#include "support/CaseName.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace korvaf::test {

namespace R = RegoleEsportazione;

namespace {

// The strings are UTF-8 pointers to literals, so googletest can copy a row freely and the pointers
// stay valid; the test body turns them into QString.
struct CasoNome
{
    // Not read by the test body: it is the case's label. Googletest wants parameter names unique
    // within the suite and made of letters and digits, so keep blanks and dots out of it.
    const char *name;
    int tipo;
    const char *base;
    const char *proposto;
};

class NomePropostoCasi : public ::testing::TestWithParam<CasoNome>
{
};

TEST_P(NomePropostoCasi, FollowsTheKind)
{
    EXPECT_EQ(R::NomeProposto(GetParam().tipo, QString::fromUtf8(GetParam().base)),
              QString::fromUtf8(GetParam().proposto));
}

// The spreadsheet kinds replace only what follows the last dot, so A.B.CSV gives A.B.xls, and they
// add the extension where there is none, CLIENTI giving CLIENTI.xls. The table kind does not strip
// an extension: a name with a dot gives way to the fixed EXPORT, and one without is kept.
INSTANTIATE_TEST_SUITE_P(
    Casi, NomePropostoCasi,
    ::testing::Values(CasoNome{"TextKeepsTheName", R::Testo, "CLIENTI.CSV", "CLIENTI.CSV"},
                      CasoNome{"TableWithExtensionIsExport", R::TabellaIB, "CLIENTI.CSV", "EXPORT"},
                      CasoNome{"TableWithoutExtensionKeepsIt", R::TabellaIB, "CLIENTI", "CLIENTI"},
                      CasoNome{"ExcelGetsXls", R::Excel, "CLIENTI.CSV", "CLIENTI.xls"},
                      CasoNome{"ExcelXGetsXlsx", R::ExcelX, "CLIENTI.CSV", "CLIENTI.xlsx"},
                      CasoNome{"ExcelLGetsXls", R::ExcelL, "CLIENTI.CSV", "CLIENTI.xls"},
                      CasoNome{"ExcelLTestoGetsXls", R::ExcelLTesto, "CLIENTI", "CLIENTI.xls"},
                      CasoNome{"LibreOfficeXls", R::LibreOfficeXLS, "A.B.CSV", "A.B.xls"},
                      CasoNome{"LibreOfficeXlsx", R::LibreOfficeXLSX, "CLIENTI.CSV", "CLIENTI.xlsx"}),
    caseName<CasoNome>);

TEST(RegoleEsportazione, KindsShowTheirControls)
{
    const R::Aspetto testo = R::AspettoPerTipo(R::Testo);
    // All four flags must be set; when this fails the message does not tell which one is off.
    EXPECT_TRUE(testo.Separatore && testo.SaltaIntestazioni && testo.PercorsoAbilitato && testo.OpzioniMemo);
    EXPECT_FALSE(testo.ApriFoglio || testo.ApriConUnione);
    EXPECT_EQ(testo.EtichettaNome, QStringLiteral("Nome del File"));
    const R::Aspetto tabella = R::AspettoPerTipo(R::TabellaIB);
    // EXPECT_FALSE over an || chain asks that every flag in it be off, not just one.
    EXPECT_FALSE(tabella.Separatore || tabella.PercorsoVisibile || tabella.PercorsoAbilitato);
    EXPECT_EQ(tabella.EtichettaNome, QStringLiteral("Nome Tabella"));
    // The kind is streamed into the message because each turn of the loop fails on the same line.
    for (int tipo : {R::Excel, R::ExcelX, R::LibreOfficeXLSX})
        EXPECT_TRUE(R::AspettoPerTipo(tipo).ApriConUnione) << tipo;
    for (int tipo : {R::ExcelL, R::ExcelLTesto, R::LibreOfficeXLS})
        EXPECT_FALSE(R::AspettoPerTipo(tipo).ApriConUnione) << tipo;
    // The memo options do not go together with the merge: ExcelL has no merge but keeps them,
    // while LibreOfficeXLS has neither.
    EXPECT_FALSE(R::AspettoPerTipo(R::LibreOfficeXLS).OpzioniMemo);
    EXPECT_TRUE(R::AspettoPerTipo(R::ExcelL).OpzioniMemo);
    EXPECT_TRUE(R::AspettoPerTipo(R::Excel).ApriFoglio);
}

struct CasoSeparatore
{
    const char *name;
    // The state of the fixed length choice after the change, not before it.
    bool fissa;
    const char *prima;
    const char *dopo;
};

class SeparatoreCasi : public ::testing::TestWithParam<CasoSeparatore>
{
};

TEST_P(SeparatoreCasi, SwapsOnlySemicolonAndBar)
{
    EXPECT_EQ(R::SeparatoreDopoLunghezzaFissa(GetParam().fissa, QString::fromUtf8(GetParam().prima)),
              QString::fromUtf8(GetParam().dopo));
}

// Turning fixed length on maps ";" to "|" and turning it off maps "|" back to ";". A comma passes
// through untouched, and so does a ";" when the choice is already off, so repeating the call
// changes nothing.
INSTANTIATE_TEST_SUITE_P(Casi, SeparatoreCasi,
                         ::testing::Values(CasoSeparatore{"CheckedSemicolonBecomesBar", true, ";", "|"},
                                           CasoSeparatore{"UncheckedBarBecomesSemicolon", false, "|", ";"},
                                           CasoSeparatore{"CheckedCommaStays", true, ",", ","},
                                           CasoSeparatore{"UncheckedSemicolonStays", false, ";", ";"}),
                         caseName<CasoSeparatore>);

// For the kinds that write a file the expected value is folder, one separator and name; for the
// table kind it is the bare name.
struct CasoDestinazione
{
    const char *name;
    int tipo;
    const char *percorso;
    const char *nome;
    const char *destinazione; // empty: refused
};

class DestinazioneCasi : public ::testing::TestWithParam<CasoDestinazione>
{
};

TEST_P(DestinazioneCasi, JoinsWithOneSeparatorOrRefuses)
{
    QString errore;
    const QString destinazione = R::Destinazione(GetParam().tipo, QString::fromUtf8(GetParam().percorso),
                                                 QString::fromUtf8(GetParam().nome), &errore);
    EXPECT_EQ(destinazione, QString::fromUtf8(GetParam().destinazione));
    // Result and error exclude each other: a refusal must give a reason, and a destination must
    // leave the error empty. A caller can therefore test either one.
    EXPECT_EQ(errore.isEmpty(), !destinazione.isEmpty()) << errore.toStdString();
}

// A folder with or without its final slash gives the same path. A name holding a slash is refused,
// since "/tmp" and "x/A.CSV" would land in another folder than the one given, and a name of one
// blank counts as empty. An empty folder is refused for a file kind but accepted for TabellaIB.
INSTANTIATE_TEST_SUITE_P(
    Casi, DestinazioneCasi,
    ::testing::Values(CasoDestinazione{"FolderWithoutSeparator", R::Testo, "/tmp/x", "A.CSV", "/tmp/x/A.CSV"},
                      CasoDestinazione{"FolderWithSeparator", R::Testo, "/tmp/x/", "A.CSV", "/tmp/x/A.CSV"},
                      CasoDestinazione{"EmptyFolderRefused", R::LibreOfficeXLSX, "", "A.xlsx", ""},
                      CasoDestinazione{"NameWithSlashRefused", R::Testo, "/tmp", "x/A.CSV", ""},
                      CasoDestinazione{"EmptyNameRefused", R::Testo, "/tmp", " ", ""},
                      CasoDestinazione{"TableHasNoFolder", R::TabellaIB, "", "TMPX", "TMPX"}),
    caseName<CasoDestinazione>);

struct CasoSimboloSeparatore
{
    const char *name;
    const char *separatore;
    const char *perche;    // "" taken, else why it is refused
    bool nelFile;          // refused by the writer too: the file cannot hold it
};

class SimboloSeparatoreCasi : public ::testing::TestWithParam<CasoSimboloSeparatore>
{
};

// The window refuses a sign the data hold too (every value holding it would
// go between quotes) and what the Windows-1252 text file cannot hold or what
// would make its values unreadable; the writer refuses only the latter.
TEST_P(SimboloSeparatoreCasi, RefusesWhatTheDataOrTheFileCannotTake)
{
    const CasoSimboloSeparatore &caso = GetParam();
    const QString separatore = QString::fromUtf8(caso.separatore);
    // The first character of perche decides: a terminating zero means the sign is taken and no
    // message is expected. Otherwise the full sentence is built, with the sign itself between
    // quotes.
    const QString atteso = *caso.perche
        ? QStringLiteral("Il simbolo di separazione campi \"%1\" non è valido: %2.\rScegliere un segno come \";\" o \"|\".")
              .arg(separatore, QString::fromUtf8(caso.perche))
        : QString();
    EXPECT_EQ(R::MotivoSeparatoreRifiutato(separatore), atteso);
    // When both functions refuse a sign they must give the same sentence, which is why one
    // expected text serves for both.
    EXPECT_EQ(R::MotivoSeparatoreNonScrivibile(separatore), caso.nelFile ? atteso : QString());
}

// The pieces are joined as adjacent literals by the compiler, so the argument must be a string
// literal and not a variable. The macro is dropped again right after the table.
#define NEI_DATI(genere) "è " genere ", che si trova anche nei dati, e i valori che lo contengono andrebbero scritti tra virgolette"

// The emoji takes two UTF-16 units, so the rule has to look at a whole string and not at one
// QChar. Being outside ASCII is not what counts: the euro and section signs exist in Windows-1252
// and are taken, while the Polish letter does not and is refused by both functions. The accented
// letter and the apostrophes can be written, so only the window refuses them.
INSTANTIATE_TEST_SUITE_P(
    Casi, SimboloSeparatoreCasi,
    ::testing::Values(
        CasoSimboloSeparatore{"Emoji", "\U0001F600", "non si può scrivere nel file, che usa la codifica Windows-1252", true},
        CasoSimboloSeparatore{"PolishL", "\u0142", "non si può scrivere nel file, che usa la codifica Windows-1252", true},
        CasoSimboloSeparatore{"DoubleQuote", "\"", "è il segno che racchiude i valori che contengono il separatore", true},
        CasoSimboloSeparatore{"LineBreak", "\n", "è un ritorno a capo, che separa le righe", true},
        CasoSimboloSeparatore{"LowerLetter", "e", NEI_DATI("una lettera"), false},
        CasoSimboloSeparatore{"UpperLetter", "X", NEI_DATI("una lettera"), false},
        CasoSimboloSeparatore{"AccentedLetter", "\u00E0", NEI_DATI("una lettera"), false},
        CasoSimboloSeparatore{"Digit", "0", NEI_DATI("una cifra"), false},
        CasoSimboloSeparatore{"Apostrophe", "'", NEI_DATI("un apostrofo"), false},
        CasoSimboloSeparatore{"AcuteAccentOfTheArchive", "\u00B4", NEI_DATI("un apostrofo"), false},
        CasoSimboloSeparatore{"TypographicApostrophe", "\u2019", NEI_DATI("un apostrofo"), false},
        CasoSimboloSeparatore{"Euro", "\u20AC", "", false}, CasoSimboloSeparatore{"Section", "\u00A7", "", false},
        CasoSimboloSeparatore{"Slash", "/", "", false}, CasoSimboloSeparatore{"Semicolon", ";", "", false},
        CasoSimboloSeparatore{"Bar", "|", "", false}, CasoSimboloSeparatore{"Comma", ",", "", false},
        CasoSimboloSeparatore{"Tab", "\t", "", false}, CasoSimboloSeparatore{"Blank", " ", "", false}),
    caseName<CasoSimboloSeparatore>);

#undef NEI_DATI

TEST(RegoleEsportazione, EmptySeparatorIsAskedFor)
{
    // An empty separator gets its own request instead of the usual sentence with nothing between
    // the quotes.
    EXPECT_EQ(R::MotivoSeparatoreRifiutato(QString()), QStringLiteral("Indicare il simbolo di separazione dei campi"));
}

struct CasoProdotto
{
    const char *name;
    int tipo;
    const char *destinazione;
    const char *prodotto;
};

class FileProdottoCasi : public ::testing::TestWithParam<CasoProdotto>
{
};

TEST_P(FileProdottoCasi, IsTheFileTheKindLeaves)
{
    EXPECT_EQ(R::FileProdotto(GetParam().tipo, QString::fromUtf8(GetParam().destinazione)),
              QString::fromUtf8(GetParam().prodotto));
}

// Only the last extension gives way, so for ExcelLTesto "/d/a.b.csv" leaves "/d/a.b.xls": the file
// left is not the one at the destination. The table kind leaves no file, which is told by an empty
// string.
INSTANTIATE_TEST_SUITE_P(
    Casi, FileProdottoCasi,
    ::testing::Values(CasoProdotto{"Text", R::Testo, "/d/CLIENTI.CSV", "/d/CLIENTI.CSV"},
                      CasoProdotto{"ExcelLLeavesTheXls", R::ExcelL, "/d/CLIENTI.xls", "/d/CLIENTI.xls"},
                      CasoProdotto{"ExcelLTextFromACsvName", R::ExcelLTesto, "/d/a.b.csv", "/d/a.b.xls"},
                      CasoProdotto{"Olbex", R::ExcelX, "/d/CLIENTI.xlsx", "/d/CLIENTI.xlsx"},
                      CasoProdotto{"LibreOffice", R::LibreOfficeXLS, "/d/C.xls", "/d/C.xls"},
                      CasoProdotto{"TableNone", R::TabellaIB, "TMPX", ""}),
    caseName<CasoProdotto>);

TEST(RegoleEsportazione, ExecutableCheckProposesSoffice)
{
    ui::ScriptedUiService service;
    // Declared after the service, so it is destroyed before it and never outlives the object it
    // was given.
    ui::ScopedService scoped(service);
    TempDir dir;
    const QString proposto = dir.file(QStringLiteral("soffice"));
    writeBytes(proposto, "#!/bin/sh\n");

    QString eseguibile;
    // The executable is still empty here, yet a text export passes and shows no message: the check
    // concerns only kinds that need the program.
    EXPECT_TRUE(R::VerificaEseguibileExcel(R::Testo, eseguibile, proposto)); // other kinds pass
    EXPECT_TRUE(service.records.isEmpty());

    // The answer must be queued before the call, because the question is asked and answered inside
    // it.
    service.answers.enqueue(ui::Answer::Yes);
    eseguibile = QStringLiteral("/manca/scalc");
    EXPECT_TRUE(R::VerificaEseguibileExcel(R::LibreOfficeXLSX, eseguibile, proposto));
    // Accepting the proposal writes it into the argument passed by reference.
    EXPECT_EQ(eseguibile, proposto);
    // ASSERT and not EXPECT, since first() on an empty list would be invalid.
    ASSERT_EQ(service.messages(QStringLiteral("warning")).size(), 1);
    EXPECT_EQ(service.messages(QStringLiteral("warning")).first(),
              QStringLiteral("Eseguibile Excel \"/manca/scalc\" non trovato\rPropongo di assegnare \"%1\"\rProcedo?")
                  .arg(proposto));

    // After a No the call fails and the argument stays as it was, here empty; the proposal must
    // not slip in.
    service.answers.enqueue(ui::Answer::No);
    eseguibile.clear();
    EXPECT_FALSE(R::VerificaEseguibileExcel(R::LibreOfficeXLS, eseguibile, proposto));
    EXPECT_TRUE(eseguibile.isEmpty());

    // With neither a program nor a proposal there is nothing to accept, so no answer is queued and
    // the text only asks the user to set one.
    EXPECT_FALSE(R::VerificaEseguibileExcel(R::LibreOfficeXLS, eseguibile, QString()));
    EXPECT_EQ(service.messages(QStringLiteral("warning")).last(),
              QStringLiteral("Eseguibile Excel non indicato\rSi prega di impostare un programma valido eseguibile "
                             "Excel da aprire (Libre Office Calc) nell'apposita sezione"));
}

TEST(RegoleEsportazione, MergeChecksTemplateAndTarget)
{
    ui::ScriptedUiService service;
    ui::ScopedService scoped(service);
    TempDir dir;
    const QString programma = dir.file(QStringLiteral("prog/bin"));
    // Both folders are made before the files, as writing a file does not create the folders above
    // it. The template folder lies beside the program's folder, under "prog", not inside it.
    QDir().mkpath(programma);
    QDir().mkpath(dir.file(QStringLiteral("prog/dati/macro_libre_office")));
    const QString dentro = dir.file(QStringLiteral("prog/dati/macro_libre_office/modello.xlsm"));
    const QString fuori = dir.file(QStringLiteral("modello.xlsm"));
    writeBytes(dentro, "x");
    writeBytes(fuori, "x");

    QString percorso = dir.path() + QStringLiteral("/out/");
    QString nome = QStringLiteral("CLIENTI.xlsx");
    // A missing template is reported by its full path, before any rule on where it lies comes into
    // play.
    EXPECT_FALSE(R::VerificaUnione(R::LibreOfficeXLSX, dir.file(QStringLiteral("manca.xlsm")), programma, percorso, nome));
    EXPECT_EQ(service.messages().last(),
              QStringLiteral("Excel preimpostato \"%1\" non trovato").arg(dir.file(QStringLiteral("manca.xlsm"))));

    EXPECT_FALSE(R::VerificaUnione(R::LibreOfficeXLSX, fuori, programma, percorso, nome));
    EXPECT_TRUE(service.messages().last().startsWith(
        QStringLiteral("Attenzione: l'unione con LibreOffice funziona solo con template salvati in")));
    // A refusal must leave the chosen name alone, so that the user can correct the template and
    // try again.
    EXPECT_EQ(nome, QStringLiteral("CLIENTI.xlsx"));

    // Outside LibreOffice the template may lie anywhere.
    EXPECT_TRUE(R::VerificaUnione(R::Excel, fuori, programma, percorso, nome));

    // On success with LibreOffice both references are rewritten: the user's folder and
    // CLIENTI.xlsx give way to the one fixed file of the merge. This call comes last because the
    // earlier ones need the user's own values.
    EXPECT_TRUE(R::VerificaUnione(R::LibreOfficeXLSX, dentro, programma, percorso, nome));
    const QString obiettivo = R::FileUnioneLibreOffice(programma);
    EXPECT_EQ(obiettivo, QDir::cleanPath(dir.file(QStringLiteral("prog/dati/export_xls/temp_export.xlsx"))));
    // The two parts are joined with nothing between them, so the returned folder must end with its
    // separator.
    EXPECT_EQ(percorso + nome, obiettivo);
    EXPECT_TRUE(service.messages().last().contains(obiettivo));
}

struct CasoLettere
{
    const char *name;
    int n;
    const char *lettere;
};

class LettereColonnaCasi : public ::testing::TestWithParam<CasoLettere>
{
};

TEST_P(LettereColonnaCasi, NamesTheColumn)
{
    EXPECT_EQ(LettereColonna(GetParam().n), QString::fromUtf8(GetParam().lettere));
}

// Columns count from 1 and there is no letter for zero, so 26 is Z and not a carry. 52 is 1 * 26 +
// 26, giving AZ; 703 is 1 * 676 + 1 * 26 + 1, giving AAA. Zero and negative numbers give an empty
// string.
INSTANTIATE_TEST_SUITE_P(Casi, LettereColonnaCasi,
                         ::testing::Values(CasoLettere{"Zero", 0, ""}, CasoLettere{"Negative", -3, ""},
                                           CasoLettere{"One", 1, "A"}, CasoLettere{"TwentySix", 26, "Z"},
                                           CasoLettere{"TwentySeven", 27, "AA"}, CasoLettere{"FiftyTwo", 52, "AZ"},
                                           CasoLettere{"FiftyThree", 53, "BA"}, CasoLettere{"SevenHundredTwo", 702, "ZZ"},
                                           CasoLettere{"SevenHundredThree", 703, "AAA"}),
                         caseName<CasoLettere>);

TEST(RegoleEsportazione, ImportFormatsCountWrittenColumns)
{
    EXPECT_EQ(FormatiColonneTesto(3), QStringLiteral("1/2/2/2/3/2"));
    // The list holds indexes from 0 while the text numbers columns from 1: indexes 0 and 2 give
    // the pairs 1/1 and 3/1, and columns 2 and 4 get 2.
    EXPECT_EQ(FormatiColonneNumeriche(4, {0, 2}), QStringLiteral("1/1/2/2/3/1/4/2"));
    // The sheet sizes are 65536 and 1048576 rows, and one row is always set aside: 65536 - 1 =
    // 65535. The second argument set to true takes one more, leaving 65534.
    EXPECT_EQ(RigheDatiMassime(0, false), 65535);
    EXPECT_EQ(RigheDatiMassime(0, true), 65534);
    EXPECT_EQ(RigheDatiMassime(1, false), 1048575);
}

} // namespace

} // namespace korvaf::test
