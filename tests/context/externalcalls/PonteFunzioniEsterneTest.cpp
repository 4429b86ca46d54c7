// The external-function bridge against the DravoPX stand-in: what each
// purpose passes and gets back, the configuration read from
// CHIAMATEESTERNE, and every failure shown with its own text.
#include "support/CallContextFixture.h"

#include "context/datamodule/TDataModuleKorvaF.h"
#include "context/externalcalls/PonteFunzioniEsterne.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <functional>

using namespace korvaf;
using namespace korvaf::test;

namespace {

class PonteTest : public CallContextTest
{
protected:
    void SetUp() override
    {
        // The base goes first, since the steps below already use the program folder. If the copy
        // fails, the assertion leaves SetUp with ponte still null, which the resets in TearDown
        // accept.
        CallContextTest::SetUp();
        // The libraries of the installation lie in the program folder.
        ASSERT_TRUE(QFile::copy(QStringLiteral(DRAVOPX_FILE), dravoPX()));
        m_context = context(1, true);
        m_cella = m_context.get();
        m_modulo = std::make_unique<TDataModuleKorvaF>(nullptr, m_cella);
        ponte = std::make_unique<PonteFunzioniEsterne>(*m_modulo);
    }

    // Frees the objects by hand in the reverse order of their making. Left to the destructor, the
    // module and the context would go before ponte, which is declared ahead of them, although the
    // bridge was built on the module.
    void TearDown() override
    {
        ponte.reset();
        m_modulo.reset();
        m_context.reset();
        CallContextTest::TearDown();
    }

    // A purpose served by a function; dll and funzione may be NULL.
    void configura(int id, const char *status, const char *dll, const char *funzione)
    {
        // NULL must reach the statement without quotes, or the column would hold the four-letter
        // text instead of no value. Other text goes between quotes as it is, so the names passed
        // here must not contain an apostrophe.
        const auto testo = [](const char *s) {
            return s ? QStringLiteral("'%1'").arg(QString::fromUtf8(s)) : QStringLiteral("NULL");
        };
        // The old row goes first, so one test can configure the same ID several times, as the loop
        // over refused library names does.
        runOn(archive(), {QStringLiteral("DELETE FROM CHIAMATEESTERNE WHERE ID='%1'").arg(id),
                          QStringLiteral("INSERT INTO CHIAMATEESTERNE "
                                         "(ID,NOMEOPZIONE,STATUS,NOMEDLL,NOMEFUNZIONE) "
                                         "VALUES ('%1','Prova','%2',%3,%4)")
                              .arg(id)
                              .arg(QString::fromUtf8(status), testo(dll), testo(funzione))});
    }

    // The file on disk is libDravoPX.so while the rows say DravoPX.dll. The bridge turns the
    // configured name into the platform's own, and the tests rely on that.
    QString dravoPX() const { return programFolder() + QStringLiteral("/libDravoPX.so"); }

    // The texts of the error messages shown so far, in order. Other kinds of message are left out,
    // so tests that expect complete silence look at scripted.records instead.
    QStringList errori() const { return scripted.messages(QStringLiteral("error")); }

    // The context reads the configuration afresh in a new transaction.
    void rileggi() { m_context->IBTransaction1->SetActive(false); }

    std::unique_ptr<PonteFunzioniEsterne> ponte;

private:
    std::unique_ptr<TTabXForm> m_context;
    // Does not own the context: it points to what m_context holds and is of no use after TearDown.
    TTabXForm *m_cella = nullptr;
    std::unique_ptr<TDataModuleKorvaF> m_modulo;
};

// One purpose with the DravoPX function that serves it by default.
struct Scopo
{
    // Also becomes the name of the test case, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char *nome;
    // The ID of the row in CHIAMATEESTERNE. Several purposes may share one: 4, 6, 8, 9 and 27 each
    // serve two entries.
    int id;
    const char *funzione;
    // Makes the call on the bridge and turns whatever it answers, a text or a yes/no, into a text
    // that can be compared with atteso.
    std::function<QString(PonteFunzioniEsterne &)> chiama;
    QString atteso;
    QString vuoto = {}; // the answer when nothing is called
};

// Calls an operation that answers through its second argument. The argument starts as "non
// toccato", so an empty result proves that the bridge cleared it and did not merely leave it
// alone.
QString testo(void (PonteFunzioniEsterne::*op)(const QString &, QString &),
              PonteFunzioniEsterne &p, const QString &codice)
{
    QString r = QStringLiteral("non toccato");
    (p.*op)(codice, r);
    return r;
}

using P = PonteFunzioniEsterne;

// Entries with the same ID go through the same library function and differ in the field they ask
// for. With ID 4, code "10" gives the rate "10", while code "N2" gives the short description "Non
// soggetta art.7".
const Scopo scopi[] = {
    {"RicercaFornitoEst", 1, "RicercaFornitoE",
     [](P &p) { return testo(&P::RicercaFornitoEst, p, "f000"); }, "F0001"},
    {"DecodificaRagSocFornitoEst", 2, "DecodificaCampoFornitoE",
     [](P &p) { return testo(&P::DecodificaRagSocFornitoEst, p, "F0003"); },
     QStringLiteral("Trasporti Esposito Società Cooperativa")},
    {"RicercaCodIvaEst", 3, "RicercaCodIvaE",
     [](P &p) { return testo(&P::RicercaCodIvaEst, p, "N"); }, "N2"},
    {"DecodificaAliquotaCodIvaEst", 4, "DecodificaCampoCodIvaE",
     [](P &p) { return testo(&P::DecodificaAliquotaCodIvaEst, p, "10"); }, "10"},
    {"DecodificaDescrizioneRidottaCodIvaEst", 4, "DecodificaCampoCodIvaE",
     [](P &p) { return testo(&P::DecodificaDescrizioneRidottaCodIvaEst, p, "N2"); },
     "Non soggetta art.7"},
    {"RicercaPagamentEst", 5, "RicercaPagamentE",
     [](P &p) { return testo(&P::RicercaPagamentEst, p, "RB30"); }, "RB3060"},
    {"DecodificaDescrizionePagamentEst", 6, "DecodificaCampoPagamentE",
     [](P &p) { return testo(&P::DecodificaDescrizionePagamentEst, p, "BB30"); },
     "Bonifico bancario 30 gg d.f."},
    {"DecodificaPercScontoSulPagamentoPagamentEst", 6, "DecodificaCampoPagamentE",
     [](P &p) { return testo(&P::DecodificaPercScontoSulPagamentoPagamentEst, p, "RD"); }, "2"},
    {"RicercaPContiEst", 7, "RicercaPContiE",
     [](P &p) { return testo(&P::RicercaPContiEst, p, "401"); }, "4010001"},
    {"DecodificaDescrizionePContiEst", 8, "DecodificaCampoPContiE",
     [](P &p) { return testo(&P::DecodificaDescrizionePContiEst, p, "1010099"); },
     "Clienti cessati"},
    {"VerificaEsistenzaCodicePContiEst", 8, "DecodificaCampoPContiE",
     [](P &p) {
         // Asks for an account that exists and one that does not, giving "1 0". A bridge that
         // answered the same for any code would fail. Without the row both answers are 0, hence
         // the separate vuoto.
         return QStringLiteral("%1 %2").arg(p.VerificaEsistenzaCodicePContiEst("4010001"))
             .arg(p.VerificaEsistenzaCodicePContiEst("9999999"));
     },
     "1 0", "0 0"},
    {"ImpostaPContiCliEst", 9, "ImpostaPContiE",
     [](P &p) {
         // Customers and suppliers share ID 9 and the function ImpostaPContiE: here C0042 gets
         // account 1010042, and in the next entry F0003 gets 4010003.
         QString r;
         p.ImpostaPContiCliEst("C0042", "Rossi Mario", r);
         return r;
     },
     "1010042"},
    {"ImpostaPContiForEst", 9, "ImpostaPContiE",
     [](P &p) {
         QString r;
         p.ImpostaPContiForEst("F0003", "Trasporti Esposito", r);
         return r;
     },
     "4010003"},
    {"NormalizzaPContiEst", 10, "NormPContiE",
     [](P &p) { return testo(&P::NormalizzaPContiEst, p, "401.00-01"); }, "4010001"},
    {"VerificaDelPContiCliEst", 27, "VerificaDelPContiE",
     [](P &p) {
         // The two accounts must give opposite answers, 1 for 1010099 and 0 for 1010001, so a
         // constant answer cannot pass.
         return QStringLiteral("%1 %2").arg(p.VerificaDelPContiCliEst("1010099"))
             .arg(p.VerificaDelPContiCliEst("1010001"));
     },
     "1 0", "0 0"},
    {"VerificaDelPContiForEst", 27, "VerificaDelPContiE",
     [](P &p) { return QString::number(p.VerificaDelPContiForEst("4010099")); }, "1", "0"},
    {"RicercaCausaliEst", 28, "RicercaCausaleE",
     [](P &p) { return testo(&P::RicercaCausaliEst, p, "n"); }, "NC"},
    {"DecodificaDescrizioneCausaliEst", 29, "DecodificaCampoCausaleE",
     [](P &p) { return testo(&P::DecodificaDescrizioneCausaliEst, p, "FA"); },
     "Fattura di acquisto"},
};

// PonteTest is also used by the plain TEST_F cases, so the parameter is added through
// WithParamInterface. TestWithParam would bring in a second ::testing::Test base.
class OgniScopo : public PonteTest, public ::testing::WithParamInterface<Scopo>
{
};

} // namespace

TEST_P(OgniScopo, CallsTheConfiguredFunctionAndTakesItsAnswer)
{
    // Writes the row before the first call on the bridge, so the configuration is there when the
    // bridge reads it and no rileggi is needed.
    configura(GetParam().id, "1", "DravoPX.dll", GetParam().funzione);
    EXPECT_EQ(GetParam().chiama(*ponte), GetParam().atteso);
    EXPECT_TRUE(scripted.records.isEmpty());
}

// Leaves out configura on purpose: the archive of the fixture has no row for the ID, and that
// counts as a normal state, not as an error to show.
TEST_P(OgniScopo, WithoutItsRowNothingIsCalledAndNothingShown)
{
    EXPECT_EQ(GetParam().chiama(*ponte), GetParam().vuoto);
    EXPECT_TRUE(scripted.records.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Scopi, OgniScopo, ::testing::ValuesIn(scopi),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(PonteTest, TheFixedFunctionsOfDravoPXNeedNoConfiguration)
{
    // The document is passed as date, semicolon and amount, the amount with a point for thousands
    // and a comma for decimals.
    const QString documento = QStringLiteral("15/01/2024;1.000,00");
    EXPECT_EQ(ponte->RiceviNumeroRateEst("RB306090", documento), 3);
    QString r = QStringLiteral("vecchio");
    ponte->RiceviDataScadenzaEst("RB306090", documento, 2, r);
    EXPECT_EQ(r, "15/03/2024");
    // Instalments count from 1, so 3 is the last one. A third of 1000,00 is 333,33, and the last
    // takes the remaining cent: 333,33 + 333,33 + 333,34 = 1000,00.
    ponte->RiceviImportoScadenzaEst("RB306090", documento, 3, r);
    EXPECT_EQ(r, "333,34");
    // The total comes back without the thousands separator, so the text differs from the one
    // passed in the document.
    ponte->RiceviImportoScadenzeTotEst("RB306090", documento, r);
    EXPECT_EQ(r, "1000,00");
    // An instalment the payment does not have: nothing.
    ponte->RiceviDataScadenzaEst("RB306090", documento, 4, r);
    EXPECT_TRUE(r.isEmpty());
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(PonteTest, AMissingDravoPXIsToldForTheFixedFunctions)
{
    // Removed before the bridge has made a call, so no earlier load of the library can serve the
    // ones below.
    ASSERT_TRUE(QFile::remove(dravoPX()));
    EXPECT_EQ(ponte->RiceviNumeroRateEst("RB306090", "15/01/2024;100,00"), 0);
    QString r = QStringLiteral("vecchio");
    ponte->RiceviImportoScadenzeTotEst("RB306090", "15/01/2024;100,00", r);
    EXPECT_TRUE(r.isEmpty());
    // Builds a list of two equal texts: each of the two calls shows its own message, and the
    // second is not suppressed as a repeat.
    EXPECT_EQ(errori(), QStringList(2, QStringLiteral("Non trovato il file DravoPX.dll")));
}

TEST_F(PonteTest, AMissingLibraryIsToldByItsName)
{
    configura(1, "1", "Contabilita.dll", "RicercaFornitoE");
    QString r = QStringLiteral("vecchio");
    ponte->RicercaFornitoEst("F0", r);
    EXPECT_TRUE(r.isEmpty());
    // The message carries the name as it stands in the row, not the file name the platform would
    // look for.
    EXPECT_EQ(errori(), QStringList{QStringLiteral("Non trovato il file Contabilita.dll")});
}

TEST_F(PonteTest, ALibraryNameFromTheArchiveThatIsNoBareFileNameIsRefusedAndNothingLoads)
{
    // A real library outside the program folder: before the rule, every one
    // of these names loaded it.
    TempDir altrove;
    const QString copia = altrove.path() + QStringLiteral("/libDravoPX.so");
    ASSERT_TRUE(QFile::copy(dravoPX(), copia));
    const QString relativo =
        QDir(programFolder()).relativeFilePath(copia); // "../.../libDravoPX.so"
    // Makes sure the relative case really climbs out of the program folder; otherwise it would not
    // test what it is listed for.
    ASSERT_TRUE(relativo.startsWith(QStringLiteral("..")));
    struct Caso
    {
        QString nome;
        QString perche;
    };
    // The expected reasons also fix the order of the checks. "..\libDravoPX.so" has both a
    // separator and "..", and is told as a path; "..libDravoPX.so" also begins with a dot, but is
    // told for its "..". Changing the order changes the text the user sees.
    const Caso casi[] = {
        {copia, "il nome contiene un percorso"},
        {relativo, "il nome contiene un percorso"},
        {QStringLiteral("..\\libDravoPX.so"), "il nome contiene un percorso"},
        {QStringLiteral("..libDravoPX.so"), "il nome contiene \"..\""},
        {QStringLiteral("C:DravoPX.dll"), "il nome contiene un'unità disco"},
        {QStringLiteral(".libDravoPX.so"), "il nome inizia con un punto"},
        {QStringLiteral(" DravoPX.dll"), "il nome inizia o finisce con spazi"},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome.toStdString());
        // Each pass expects exactly one message, so those of the pass before must go.
        scripted.records.clear();
        const QByteArray nome = caso.nome.toUtf8();
        configura(1, "1", nome.constData(), "RicercaFornitoE");
        // Without a new transaction the bridge could still go by the name read in the pass before.
        rileggi();
        QString r = QStringLiteral("vecchio");
        ponte->RicercaFornitoEst("f000", r);
        EXPECT_TRUE(r.isEmpty()) << "the library was called: " << r.toStdString();
        EXPECT_EQ(errori(),
                  QStringList{QStringLiteral("La libreria esterna \"%1\" non può essere caricata: "
                                             "%2. Indicare solo il nome del file (ad esempio "
                                             "\"DravoPX.dll\"), che viene cercato nella cartella "
                                             "del programma.")
                                  .arg(caso.nome, caso.perche)});
    }
    // The bare names still load from the program folder.
    scripted.records.clear();
    // The extension may be missing: "DravoPX" finds the same libDravoPX.so as "DravoPX.dll".
    configura(1, "1", "DravoPX", "RicercaFornitoE");
    rileggi();
    QString r;
    ponte->RicercaFornitoEst("f000", r);
    EXPECT_EQ(r, QStringLiteral("F0001"));
    EXPECT_TRUE(errori().isEmpty());
}

TEST_F(PonteTest, AMissingFunctionIsToldWithItsLibrary)
{
    // Here the library is found and loaded and only the function is missing, so the message names
    // both, spelled as in the row.
    configura(5, "1", "DravoPX.dll", "RicercaPagamentiNuova");
    QString r = QStringLiteral("vecchio");
    ponte->RicercaPagamentEst("RB", r);
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(errori(), QStringList{QStringLiteral(
                            "Non trovata funzione RicercaPagamentiNuova nel file DravoPX.dll")});
}

TEST_F(PonteTest, AFunctionThatFailsIsToldWithItsMessageWhenItHasOne)
{
    // Purposes 1 and 8 get a function that fails with a message, purpose 3 one that fails without.
    // The text shown is a fixed phrase for the purpose, followed by two carriage returns and the
    // message when there is one.
    configura(1, "1", "DravoPX.dll", "ErroreConMessaggioE");
    configura(3, "1", "DravoPX.dll", "ErroreSenzaMessaggioE");
    configura(8, "1", "DravoPX.dll", "ErroreConMessaggioE");
    QString r;
    ponte->RicercaFornitoEst("F0", r);
    EXPECT_TRUE(r.isEmpty());
    ponte->RicercaCodIvaEst("22", r);
    EXPECT_TRUE(r.isEmpty());
    // A check that could not be made answers false, the same as for an account that does not
    // exist; the message is what tells them apart.
    EXPECT_FALSE(ponte->VerificaEsistenzaCodicePContiEst("4010001"));
    EXPECT_EQ(errori(),
              (QStringList{QStringLiteral("Errore nell'accesso alla DLL esterna per le ricerche "
                                          "fornitori\r\rservizio contabile non raggiungibile"),
                           QStringLiteral("Errore nell'accesso alla DLL esterna per le ricerche "
                                          "codici IVA"),
                           QStringLiteral("Errore nell'accesso alla DLL esterna per la verifica "
                                          "esistenza conti:\r\rservizio contabile non "
                                          "raggiungibile")}));
}

TEST_F(PonteTest, AnAnswerLongerThanTheBufferIsCutToIt)
{
    // The function fills its 11 bytes and claims 1000 characters.
    configura(1, "1", "DravoPX.dll", "ContaEccessivaE");
    QString r;
    ponte->RicercaFornitoEst("F0", r);
    // The count claimed by the function does not decide how much is read: of the 11 bytes, 10 can
    // hold characters and the last is kept for the terminator.
    EXPECT_EQ(r, "ABCDEFGHIJ");
}

TEST_F(PonteTest, ACodeLongerThanTheBufferIsCutBeforeTheCall)
{
    // A 30-character code in the 11 bytes of the search: the function gets
    // its first 10, which start no supplier's code.
    configura(1, "1", "DravoPX.dll", "RicercaFornitoE");
    QString r = QStringLiteral("vecchio");
    // The function sees "F0001F0001", the first 10 of 30 characters. The call below with plain
    // "F0001" shows that the code itself is found, so the empty answer comes from the cut.
    ponte->RicercaFornitoEst(QStringLiteral("F0001").repeated(6), r);
    EXPECT_TRUE(r.isEmpty());
    ponte->RicercaFornitoEst(QStringLiteral("F0001"), r);
    EXPECT_EQ(r, "F0001");
}

TEST_F(PonteTest, ZeroOrANegativeCountGivesAnEmptyAnswer)
{
    // One function returns a negative count and the other 0. Neither counts as a failure: the old
    // text is cleared and no message appears.
    configura(1, "1", "DravoPX.dll", "ContaNegativaE");
    configura(3, "1", "DravoPX.dll", "RicercaCodIvaE");
    QString r = QStringLiteral("vecchio");
    ponte->RicercaFornitoEst("F0", r);
    EXPECT_TRUE(r.isEmpty());
    r = QStringLiteral("vecchio");
    ponte->RicercaCodIvaEst("X", r); // no VAT code starts with X: 0
    EXPECT_TRUE(r.isEmpty());
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(PonteTest, ARowWithoutTheFunctionNameCountsAsNotConfigured)
{
    // The row exists and names its library, but the function is NULL. GestisciFunzioneEsterna then
    // returns false, and the decoding behaves as if there were no row.
    configura(2, "1", "DravoPX.dll", nullptr);
    QString nome, funzione;
    EXPECT_FALSE(ponte->GestisciFunzioneEsterna(2, nome, funzione));
    QString r = QStringLiteral("vecchio");
    ponte->DecodificaRagSocFornitoEst("F0001", r);
    EXPECT_TRUE(r.isEmpty());
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(PonteTest, ADisabledRowIsStillCalledOnlyTheCheckTellsIt)
{
    // STATUS 0 makes FunzioneEsternaAbilitata answer false, as does a missing row such as 99, but
    // the search below still calls the function. A caller that wants to respect the status has to
    // ask first.
    configura(7, "0", "DravoPX.dll", "RicercaPContiE");
    configura(8, "1", "DravoPX.dll", "DecodificaCampoPContiE");
    EXPECT_FALSE(ponte->FunzioneEsternaAbilitata(7));
    EXPECT_TRUE(ponte->FunzioneEsternaAbilitata(8));
    EXPECT_FALSE(ponte->FunzioneEsternaAbilitata(99));
    QString nome, funzione;
    EXPECT_TRUE(ponte->GestisciFunzioneEsterna(7, nome, funzione));
    EXPECT_EQ(nome, "DravoPX.dll");
    EXPECT_EQ(funzione, "RicercaPContiE");
    QString r;
    ponte->RicercaPContiEst("101", r);
    EXPECT_EQ(r, "1010001");
}

TEST_F(PonteTest, TheDecodingsDoNothingWithoutACode)
{
    // Even a library that does not exist is not looked for.
    configura(2, "1", "Mancante.dll", "DecodificaCampoFornitoE");
    configura(8, "1", "Mancante.dll", "DecodificaCampoPContiE");
    QString r = QStringLiteral("vecchio");
    // An empty code returns before the library is looked for, yet the old text in r is still
    // cleared.
    ponte->DecodificaRagSocFornitoEst(QString(), r);
    EXPECT_TRUE(r.isEmpty());
    EXPECT_FALSE(ponte->VerificaEsistenzaCodicePContiEst(QString()));
    EXPECT_TRUE(scripted.records.isEmpty());
    // A search with an empty code does call.
    configura(1, "1", "Mancante.dll", "RicercaFornitoE");
    ponte->RicercaFornitoEst(QString(), r);
    // The missing library is reported once, by the search alone, which proves that the search went
    // as far as looking for it with an empty code.
    EXPECT_EQ(errori(), QStringList{QStringLiteral("Non trovato il file Mancante.dll")});
}
