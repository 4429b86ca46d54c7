// The host's functions called as the host calls them: the routine each one
// hands over to, its arguments, its result, the formats forced, and the
// errors kept from the host.
#include "KorvaF.h"

#include "context/exports/ApritoriFinestre.h"
#include "context/exports/BufferHost.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/ScriptedUiService.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <thread>

using namespace korvaf;

namespace {

// Every routine records its call as one line and raises when asked to.
class ExportsTest : public ::testing::Test
{
protected:
    // Replaces every routine the exports hand over to with a recorder, so no window opens and no
    // archive is needed. Each recorder adds one line to chiamate, and the ones that return
    // something give fixed values: C0042 for the search, the 7 characters of Copiato for the copy,
    // 1 for the paste routines.
    void SetUp() override
    {
        // The table is shared by the whole process and the recorders capture this, so the saved
        // copy must go back in TearDown; otherwise later calls would reach a destroyed fixture.
        m_salvati = apritoriFinestre();
        ApritoriFinestre &a = apritoriFinestre();
        // Builds the recorder for routines that take two numbers. The name is captured as a
        // pointer, which stays valid because only string literals are passed; a call gives, for
        // instance, ApriKorvaForm(3,13).
        auto finestra = [this](const char *nome) {
            return [this, nome](int u, int id) {
                chiamata(QStringLiteral("%1(%2,%3)").arg(nome).arg(u).arg(id));
            };
        };
        a.ApriPercorsiProgrammiArcForm = finestra("ApriPercorsiProgrammiArcForm");
        a.ApriPercorsiProgrammiForm = finestra("ApriPercorsiProgrammiForm");
        a.ApriKorvaForm = finestra("ApriKorvaForm");
        a.ApriSalvaPDFForm = finestra("ApriSalvaPDFForm");
        a.ApriPercorsiBaseForm = finestra("ApriPercorsiBaseForm");
        a.ApriOpzChEstForm = finestra("ApriOpzChEstForm");
        a.ApriDEZForm = [this](int u, int id, const QString &xml) {
            chiamata(QStringLiteral("ApriDEZForm(%1,%2,%3)").arg(u).arg(id).arg(xml));
        };
        a.ApriDEZFormStatico = [this](const QString &p, int id, const QString &xml) {
            chiamata(QStringLiteral("ApriDEZFormStatico(%1,%2,%3)").arg(p).arg(id).arg(xml));
        };
        a.ApriDEZRicercheForm = [this](int u, int id, const QString &xml) {
            chiamata(QStringLiteral("ApriDEZRicercheForm(%1,%2,%3)").arg(u).arg(id).arg(xml));
            return QStringLiteral("C0042");
        };
        a.CopiaRecord = [this](int u, BufferHost &b, const QString &par) {
            // Recorded before Scrivi puts the answer over the request. Passing both texts in one
            // arg() call replaces them together, so a percent sign followed by a digit in the
            // request is not taken for a place marker.
            chiamata(QStringLiteral("CopiaRecord(%1,%2,%3)").arg(u).arg(b.Richiesta(), par));
            return b.Scrivi(QStringLiteral("Copiato"));
        };
        a.IncollaRecord = [this](int u, const QString &xml, const QString &par) {
            chiamata(QStringLiteral("IncollaRecord(%1,%2,%3)").arg(u).arg(xml, par));
            return 1;
        };
        a.IncollaDocumentoDaFatture = [this](int u, const QString &xml) {
            chiamata(QStringLiteral("IncollaDocumentoDaFatture(%1,%2)").arg(u).arg(xml));
            return 1;
        };
        a.IncollaDocumentoDaOrdiniClienti = [this](int u, const QString &xml) {
            chiamata(QStringLiteral("IncollaDocumentoDaOrdiniClienti(%1,%2)").arg(u).arg(xml));
            return 1;
        };
        // Formats the host might have left otherwise.
        formatSettings().decimalSeparator = QLatin1Char('.');
        formatSettings().thousandSeparator = QLatin1Char(',');
        formatSettings().shortDateFormat = QStringLiteral("MM/dd/yy");
    }

    void TearDown() override { apritoriFinestre() = m_salvati; }

    // Shared by all recorders. The line is stored before anything is thrown, so a call that fails
    // is still recorded. The thrown 7 is not a std::exception, so only a catch for everything can
    // stop it at the export.
    void chiamata(const QString &riga)
    {
        chiamate << riga;
        // The formats are already forced when the routine runs.
        EXPECT_EQ(formatSettings().decimalSeparator, QLatin1Char(','));
        if (errore == 1)
            throw std::runtime_error("tabella UTENTI non trovata");
        if (errore == 2)
            throw 7;
    }

    // Called after the export has returned: the forced formats stay in place and are not put back
    // to what SetUp had left.
    void formatiForzati()
    {
        EXPECT_EQ(formatSettings().decimalSeparator, QLatin1Char(','));
        EXPECT_EQ(formatSettings().thousandSeparator, QLatin1Char('.'));
        EXPECT_EQ(formatSettings().shortDateFormat, QStringLiteral("dd/MM/yyyy"));
    }

    ui::ScriptedUiService ui;
    ui::ScopedService guard{ui};
    QStringList chiamate;
    int errore = 0; // 1: the routine raises an error, 2: something else

private:
    ApritoriFinestre m_salvati;
};

// One row per exported function: a call with fixed arguments, the line its routine must record and
// the value returned. The row of CopiaE expects Archivio at the end, which the function adds
// itself while CopiaE2 takes that text from the caller, and 7, the length of Copiato.
struct Caso
{
    const char *nome;
    std::function<int32_t()> chiama;
    const char *attesa;   // the routine's call as recorded
    int32_t risultato;    // when the routine succeeds
};

// A writable array because the copy functions write their answer over the request, and global so
// that the lambdas of the table can name it without capturing anything.
char copia[] = "<Copia><TabellaMaster>CLIENTI</TabellaMaster></Copia>";

// Texts in Windows-1252: "à" is 0xE0.
const Caso casi[] = {
    {"ShowPercorsiProgrammiArcFormX", [] { return ShowPercorsiProgrammiArcFormX(3, 11); },
     "ApriPercorsiProgrammiArcForm(3,11)", 0},
    {"ShowPercorsiProgrammiFormX", [] { return ShowPercorsiProgrammiFormX(3, 12); },
     "ApriPercorsiProgrammiForm(3,12)", 0},
    {"IncollaE2", [] { return IncollaE2(3, "<Incolla/>", "ArchivioStorico"); },
     "IncollaRecord(3,<Incolla/>,ArchivioStorico)", 1},
    {"CopiaE2", [] { return CopiaE2(3, copia, "ArchivioStorico"); },
     "CopiaRecord(3,<Copia><TabellaMaster>CLIENTI</TabellaMaster></Copia>,ArchivioStorico)", 7},
    {"ShowKorvaFormX", [] { return ShowKorvaFormX(3, 13); }, "ApriKorvaForm(3,13)", 0},
    {"ShowDEZFormStatic",
     [] { return ShowDEZFormStatic("/dati/citt\xe0.fdb", 14, "<DEZForm/>"); },
     "ApriDEZFormStatico(/dati/città.fdb,14,<DEZForm/>)", 0},
    {"ShowSalvaPDFFormX", [] { return ShowSalvaPDFFormX(3, 15); }, "ApriSalvaPDFForm(3,15)", 0},
    {"ShowPercorsiBaseFormX", [] { return ShowPercorsiBaseFormX(3, 16); },
     "ApriPercorsiBaseForm(3,16)", 0},
    {"ShowDEZRicercheFormY",
     [] {
         // No memory and no room for the result: the routine must be called all the same.
         KorvaFTesto r{nullptr, 0, 0};
         return ShowDEZRicercheFormY(3, 17, "<DEZForm/>", &r);
     },
     "ApriDEZRicercheForm(3,17,<DEZForm/>)", 0},
    {"ShowDEZFormY",
     [] { return ShowDEZFormY(3, 18, "<DEZForm><Tabella>CLIENTI</Tabella></DEZForm>"); },
     "ApriDEZForm(3,18,<DEZForm><Tabella>CLIENTI</Tabella></DEZForm>)", 0},
    {"IncollaOrdCSuFtE", [] { return IncollaOrdCSuFtE(3, "<Incolla/>"); },
     "IncollaDocumentoDaOrdiniClienti(3,<Incolla/>)", 1},
    {"IncollaFtE", [] { return IncollaFtE(3, "<Incolla/>"); },
     "IncollaDocumentoDaFatture(3,<Incolla/>)", 1},
    {"IncollaE", [] { return IncollaE(3, "<Incolla/>"); },
     "IncollaRecord(3,<Incolla/>,Archivio)", 1},
    {"CopiaE", [] { return CopiaE(3, copia); },
     "CopiaRecord(3,<Copia><TabellaMaster>CLIENTI</TabellaMaster></Copia>,Archivio)", 7},
    {"ShowOpzChEstFormX", [] { return ShowOpzChEstFormX(3, 19); }, "ApriOpzChEstForm(3,19)", 0},
};

// Runs each of its tests once for every row of the table, on top of the recorders set up by
// ExportsTest.
class OgniExport : public ExportsTest, public ::testing::WithParamInterface<Caso>
{
protected:
    void SetUp() override
    {
        ExportsTest::SetUp();
        // A copy leaves Copiato in the buffer, and the next one would read that as its request.
        // The text is the one the array was made from, so it fits exactly.
        std::strcpy(copia, "<Copia><TabellaMaster>CLIENTI</TabellaMaster></Copia>");
    }
};

} // namespace

TEST_P(OgniExport, HandsOverToItsRoutineWithTheFormatsForced)
{
    EXPECT_EQ(GetParam().chiama(), GetParam().risultato);
    // The expected line is UTF-8 while the argument holds à as the single byte 0xE0, so a match
    // shows that the export decoded Windows-1252. Comparing the whole list also rules out a second
    // call.
    EXPECT_EQ(chiamate, QStringList{QString::fromUtf8(GetParam().attesa)});
    EXPECT_TRUE(ui.records.isEmpty());
    formatiForzati();
}

TEST_P(OgniExport, AnErrorOfTheRoutineIsShownAndNothingIsDone)
{
    errore = 1;
    // The result is 0 for every function after an error, even for those that return 1 or 7 when
    // they succeed.
    EXPECT_EQ(GetParam().chiama(), 0);
    EXPECT_EQ(ui.messages(QStringLiteral("error")),
              QStringList{QStringLiteral("Errore interno: tabella UTENTI non trovata")});
    formatiForzati();
}

TEST_P(OgniExport, SomethingRaisedThatIsNotAnErrorIsCaughtToo)
{
    errore = 2;
    EXPECT_EQ(GetParam().chiama(), 0);
    // Nothing can be read from a thrown number, so the message falls back on a fixed text.
    EXPECT_EQ(ui.messages(QStringLiteral("error")),
              QStringList{QStringLiteral("Errore interno: errore sconosciuto")});
    formatiForzati();
}

// The function names serve as test names; they must be unique and made of letters, digits and
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Export, OgniExport, ::testing::ValuesIn(casi),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(ExportsTest, TheSearchResultReachesTheHostsVariable)
{
    char16_t buffer[16];
    // Filled with a visible character, so that the zero ending the text can only come from the
    // export.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // The size is given in 16-bit units, not bytes. The length starts at -1, a value that a
    // written result must replace.
    KorvaFTesto r{reinterpret_cast<uint16_t *>(buffer), 16, -1};
    EXPECT_EQ(ShowDEZRicercheFormY(1, 2, "<DEZForm/>", &r), 0);
    EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("C0042"));
    // Counts the characters of C0042 without the closing zero.
    EXPECT_EQ(r.Lunghezza, 5);
}

TEST_F(ExportsTest, AFailedSearchStillOverwritesTheHostsVariableWithAnEmptyText)
{
    errore = 1;
    // The seven letters and their zero fill all 8 units, like a result left by an earlier search.
    char16_t buffer[8] = u"vecchio";
    KorvaFTesto r{reinterpret_cast<uint16_t *>(buffer), 8, 7};
    // The return value is 0 after a success as well, so only the emptied text keeps the host from
    // taking vecchio for the outcome of this search.
    EXPECT_EQ(ShowDEZRicercheFormY(1, 2, "<DEZForm/>", &r), 0);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(r.Lunghezza, 0);
}

TEST_F(ExportsTest, ACopyNeverWritesPastTheRequestItsBufferHeld)
{
    // "<C/>" and its zero: five bytes, then the host's other data.
    char memoria[12] = "<C/>\0XXXXXX";
    // Of the 5 bytes one goes to the zero, so 4 of the 7 letters of Copiato are written.
    EXPECT_EQ(CopiaE(1, memoria), 4);
    EXPECT_STREQ(memoria, "Copi");
    // Built with an explicit length from behind the zero, to see the host's bytes that a plain
    // string comparison would miss.
    EXPECT_EQ(std::string(memoria + 5, 6), "XXXXXX");
}

TEST_F(ExportsTest, ACallFromAnotherThreadOpensNothing)
{
    // Starts at -1, so that the 0 checked below must have come from the call.
    int32_t esito = -1;
    std::thread altro([&esito] { esito = ShowDEZFormY(1, 2, "<DEZForm/>"); });
    // The join comes before the checks, so that esito and chiamate are read only when the other
    // thread has finished with them.
    altro.join();
    EXPECT_EQ(esito, 0);
    EXPECT_TRUE(chiamate.isEmpty());
    // SetUp had left other formats, so the export forces them even for a call it then turns away.
    formatiForzati();
}

TEST_F(ExportsTest, NullTextsCountAsEmpty)
{
    EXPECT_EQ(ShowDEZFormY(1, 2, nullptr), 0);
    // A null last argument arrives as an empty text and is not replaced with Archivio; the CopiaE
    // line below has that word because the function supplies it itself.
    EXPECT_EQ(IncollaE2(1, nullptr, nullptr), 1);
    // With no buffer there is nowhere to write, so the count is 0 although the routine did run.
    EXPECT_EQ(CopiaE(1, nullptr), 0);
    // Without a place for the result the search still runs, and the code it returns is dropped.
    EXPECT_EQ(ShowDEZRicercheFormY(1, 2, nullptr, nullptr), 0);
    EXPECT_EQ(chiamate, (QStringList{QStringLiteral("ApriDEZForm(1,2,)"),
                                     QStringLiteral("IncollaRecord(1,,)"),
                                     QStringLiteral("CopiaRecord(1,,Archivio)"),
                                     QStringLiteral("ApriDEZRicercheForm(1,2,)")}));
}
