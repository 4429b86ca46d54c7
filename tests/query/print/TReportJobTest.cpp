// The list print engine's job component, through an engine that records.
#include "FintoCM32L6.h"

#include "platform/ui/ScriptedUiService.h"
#include "query/print/TReportJob.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// Each test gets a fresh recording engine and a scripted user interface. The interface is
// installed globally for the test and removed in TearDown, before the member it points to is
// destroyed. A job is built from m_motore.funzioni, so its engine calls end up as text in chiamate
// and the last value of each option in opzioni.
class TReportJobTest : public ::testing::Test
{
protected:
    void SetUp() override { ui::install(&m_ui); }
    void TearDown() override { ui::install(nullptr); }

    ui::ScriptedUiService m_ui;
    test::FintoCM32L6 m_motore;
};

TEST_F(TReportJobTest, ConstructorOpensTheJobAndSendsTheOptionsInOrder)
{
    {
        // The scope ends the job before the log is compared, which is how LlJobClose comes to be
        // its last entry.
        TReportJob job(m_motore.funzioni);
        EXPECT_EQ(job.hLlJob(), 1);
        EXPECT_EQ(job.Language(), DefaultLang);
        EXPECT_EQ(job.PreviewAppearance().Job(), 1);
    }
    // The first number after LlSetOption is the job, then come the option and its value. For
    // option 7 the value is the job object itself, logged as the word job; the callback gets it
    // back later.
    const QStringList atteso{
        "LlJobOpen -1",
        "LlSetOption 1 7 job",
        "LlSetNotificationCallback 1",
        "LlSetOption 1 8 1",   // HelpAvailable
        "LlSetOption 1 42 1",  // AutoMultipage
        "LlSetOption 1 40 1",  // SpaceOptimization
        "LlSetOption 1 46 1",  // VarsCaseSensitive
        "LlSetDlgboxMode 0x9", // flags cleared
        "LlSetDlgboxMode 0x9", // DialogBoxMode 8
        "LlSetDlgboxMode 0x8009",
        "LlSetDlgboxMode 0xa009",
        "LlSetOption 1 51 1", // XlatVarNames
        "LlSetOption 1 50 1", // CreateInfo
        "LlSetOption 1 19 0", // AddVarsToFields
        "LlSetOption 1 21 0", // ConvertCRLF
        "LlSetOption 1 47 0", // DelayTableHeader
        "LlSetOption 1 49 0", // EMFResolution, read back
        "LlGetOption 1 49",
        "LlSetOption 1 20 0", // MultipleTableLines
        "LlSetOption 1 0 1",  // NewExpressions
        "LlSetOption 1 33 0", // NoNoTableCheck
        "LlSetOption 1 32 0", // NoParameterCheck
        "LlSetOption 1 48 1", // OfnDialogExplorer
        "LlSetOption 1 1 0",  // OnlyOneTable
        "LlSetOption 1 41 0", // RealTime
        "LlSetOption 1 23 182",
        "LlSetOption 1 11 1", // ShowPredefVars
        "LlSetOption 1 9 1",  // SortVariables
        "LlSetOption 1 30 1", // StorageSystem
        "LlSetOption 1 10 0", // SupportPageBreak
        "LlSetOption 1 2 0",  // TableColoringMode
        "LlSetOption 1 15 247",
        "LlSetOption 1 5 0",  // TabStops
        "LlSetOption 1 43 0", // UseBarcodeSizes
        "LlSetOption 1 13 0", // UseHostprinter
        "LlSetOption 1 22 0", // WizFileNew
        "LlJobClose 1",
    };
    EXPECT_EQ(m_motore.chiamate, atteso);
    EXPECT_TRUE(m_ui.records.isEmpty());
}

// These values must agree with the options sent in the constructor test: 247 is sent as option 15
// and 182 as option 23. Left at -1 counts as unset and nothing is sent for it.
TEST_F(TReportJobTest, PropertiesKeepTheirConstructorValues)
{
    TReportJob job(m_motore.funzioni);
    EXPECT_EQ(job.DialogBoxMode(), Win95);
    EXPECT_EQ(job.Buttons3D(), Yes);
    EXPECT_EQ(job.ButtonsWithBitmaps(), No);
    EXPECT_EQ(job.SortVariables(), Yes);
    EXPECT_EQ(job.NewExpressions(), NewMode);
    EXPECT_EQ(job.UnitSystem(), Metric);
    EXPECT_EQ(job.StorageSystem(), Storage);
    EXPECT_EQ(job.CompressStorage(), No);
    EXPECT_EQ(job.MaxRTFVersion(), 256);
    EXPECT_EQ(job.TabRepresentationCode(), 247);
    EXPECT_EQ(job.RetRepresentationCode(), 182);
    EXPECT_EQ(job.PreviewAppearance().ZoomPerc(), 100);
    EXPECT_EQ(job.PreviewAppearance().Left(), -1);
}

TEST_F(TReportJobTest, DialogStyleCombinesTheModeWithTheButtonFlags)
{
    TReportJob job(m_motore.funzioni);
    m_motore.chiamate.clear();
    job.SetButtons3D(No);
    job.SetButtonsWithBitmaps(Yes);
    job.SetDialogBoxMode(Office97);
    // The constructor leaves 0xa009. Turning off 3D buttons removes 0x8000 and gives 0x2009;
    // turning on bitmaps removes 0x2000, a bit that is set while they are off, and gives 0x9;
    // Office97 then changes the low part from 9 to 0xa.
    EXPECT_EQ(m_motore.chiamate, (QStringList{"LlSetDlgboxMode 0x2009", "LlSetDlgboxMode 0x9", "LlSetDlgboxMode 0xa"}));
}

// Option 31 carries compression and option 30 the storage system. Leaving Storage switches
// compression off in both the property and the engine. Asking for it again under Compat4 changes
// the property only, so property and option may differ from then on.
TEST_F(TReportJobTest, CompressStorageTakesEffectOnlyUnderStorage)
{
    TReportJob job(m_motore.funzioni);
    job.SetCompressStorage(Yes);
    EXPECT_EQ(m_motore.opzioni.value(31), 1);
    job.SetStorageSystem(Compat4);
    EXPECT_EQ(m_motore.opzioni.value(31), 0);
    EXPECT_EQ(job.CompressStorage(), No);
    job.SetCompressStorage(Yes);
    EXPECT_EQ(job.CompressStorage(), Yes);
    EXPECT_EQ(m_motore.opzioni.value(31), 0);
    EXPECT_EQ(m_motore.opzioni.value(30), 0);
}

TEST_F(TReportJobTest, ExpressionModesSetTheirOptions)
{
    TReportJob job(m_motore.funzioni);
    m_motore.chiamate.clear();
    job.SetNewExpressions(Old);
    job.SetNewExpressions(Enhanced);
    job.SetNewExpressions(NewMode);
    // Option 14 is cleared before it is set, and the return to NewMode turns option 0 on again
    // without clearing option 14, which ends at 1.
    EXPECT_EQ(m_motore.chiamate, (QStringList{"LlSetOption 1 0 0", "LlSetOption 1 14 0", "LlSetOption 1 14 1",
                                              "LlSetOption 1 0 1"}));
}

TEST_F(TReportJobTest, WithoutTheDefaultLanguageTheFirstThatOpensDecides)
{
    // Each pair is an engine language code and the job handle its opening returns, a negative
    // handle being a failure. After the default, -1, the codes are tried upward from 0 until 2
    // gives job 5.
    m_motore.lingue = {{-1, -1}, {0, -1}, {1, -1}, {2, 5}};
    TReportJob job(m_motore.funzioni);
    EXPECT_EQ(job.hLlJob(), 5);
    // The property is one more than the engine's code: code 2 opened, so the language reads as 3.
    EXPECT_EQ(job.Language(), TLanguageType(3));
    EXPECT_EQ(m_motore.chiamateDi("LlJobOpen"),
              (QStringList{"LlJobOpen -1", "LlJobOpen 0", "LlJobOpen 1", "LlJobOpen 2"}));
    EXPECT_TRUE(m_ui.records.isEmpty());
}

TEST_F(TReportJobTest, LanguageZeroGivesLanguageOne)
{
    m_motore.lingue = {{-1, -1}, {0, 4}};
    TReportJob job(m_motore.funzioni);
    EXPECT_EQ(job.Language(), Deutsch);
}

TEST_F(TReportJobTest, NoLanguageAtAllIsToldAndTheJobStaysUnopened)
{
    m_motore.lingue = {{-1, -1}};
    {
        TReportJob job(m_motore.funzioni);
        EXPECT_EQ(job.hLlJob(), -1);
        EXPECT_EQ(m_motore.chiamateDi("LlJobOpen").size(), 43);
        // Calls still reach the engine, with no job.
        job.LlPrint();
    }
    EXPECT_EQ(m_ui.messages(), QStringList{"Can't find the List & Label default language file."});
    EXPECT_TRUE(m_motore.chiamateDi("LlJobClose").isEmpty());
    EXPECT_TRUE(m_motore.chiamateDi("LlSetNotificationCallback").isEmpty());
}

TEST_F(TReportJobTest, LanguageSetterReopensTheJobWithTheSameOptions)
{
    m_motore.lingue = {{-1, 1}, {24, 7}};
    TReportJob job(m_motore.funzioni);
    job.SetCompressStorage(Yes);
    job.SetEnabled(EnablePageEvent, true);
    // Cleared so that any option found below was sent for the new job and not left over from the
    // constructor.
    m_motore.opzioni.clear();
    m_motore.chiamate.clear();
    job.SetLanguage(Italian);
    EXPECT_EQ(job.hLlJob(), 7);
    EXPECT_EQ(job.Language(), Italian);
    ASSERT_GE(m_motore.chiamate.size(), 3);
    // The old job is closed before the new one is opened. The object pointer goes in before the
    // callback is registered, so a notification can find its job from the start.
    EXPECT_EQ(m_motore.chiamate.mid(0, 4), (QStringList{"LlJobClose 1", "LlJobOpen 24", "LlSetOption 7 7 job",
                                                        "LlSetNotificationCallback 7"}));
    EXPECT_EQ(m_motore.opzioni.value(31), 1);
    EXPECT_EQ(m_motore.opzioni.value(9), 1);
    EXPECT_EQ(m_motore.opzioni.value(6), 0x40000000);
    EXPECT_EQ(job.PreviewAppearance().Job(), 7);
}

TEST_F(TReportJobTest, LanguageThatDoesNotOpenFallsBackWithTheMessage)
{
    m_motore.lingue = {{-1, 1}, {24, -101}};
    TReportJob job(m_motore.funzioni);
    // The default now opens as 3 instead of 1, which shows that the fallback opens a new job
    // rather than keeping the closed one.
    m_motore.lingue[-1] = 3;
    job.SetLanguage(Italian);
    EXPECT_EQ(m_ui.messages(), QStringList{"List & Label Language file not found."});
    EXPECT_EQ(job.hLlJob(), 3);
    EXPECT_EQ(job.Language(), DefaultLang);
}

TEST_F(TReportJobTest, EventFlagsSwitchTheNotificationBits)
{
    TReportJob job(m_motore.funzioni);
    job.SetEnabled(EnablePageEvent, true);
    job.SetEnabled(EnableProjectEvent, true);
    job.SetEnabled(EnableObjectEvent, true);
    job.SetEnabled(EnableHelpCallbackEvent, true);
    // The four events share option 6, one bit each: page is 0x40000000, as the reopening test
    // shows, and project is 0x20000000, the difference between 0x78000000 and the 0x58000000
    // below.
    EXPECT_EQ(m_motore.opzioni.value(6), 0x78000000);
    job.SetEnabled(EnableProjectEvent, false);
    EXPECT_EQ(m_motore.opzioni.value(6), 0x58000000);
    job.SetEnabled(EnableHostPrinterEvent, true);
    job.SetEnabled(EnableDlgExprVarBtnEvent, true);
    EXPECT_EQ(m_motore.opzioni.value(13), 1);
    EXPECT_EQ(m_motore.opzioni.value(39), 1);
    EXPECT_EQ(job.TableColoringMode(), Normal);
    job.SetEnabled(EnableTableLineEvent, true);
    // The line event alone leaves the coloring mode at Normal; once the field event is on too it
    // becomes Userdefined, sent as 1 in option 2.
    EXPECT_EQ(job.TableColoringMode(), Normal);
    job.SetEnabled(EnableTableFieldEvent, true);
    EXPECT_EQ(job.TableColoringMode(), Userdefined);
    EXPECT_EQ(m_motore.opzioni.value(2), 1);
}

TEST_F(TReportJobTest, PreviewAppearanceSendsMeaningfulValuesOnly)
{
    TReportJob job(m_motore.funzioni);
    m_motore.chiamate.clear();
    TPrvAppearance &a = job.PreviewAppearance();
    // Zero is kept in the property but not sent: the log checked below starts at 150. For the
    // position, 0 is a real value and is sent, while negative ones are not, and -5 reads back as
    // -1. A width of 0 is not sent either.
    a.SetZoomPerc(0);
    EXPECT_EQ(a.ZoomPerc(), 0);
    a.SetZoomPerc(150);
    a.SetLeft(-1);
    a.SetLeft(-5);
    EXPECT_EQ(a.Left(), -1);
    a.SetLeft(0);
    a.SetTop(10);
    a.SetWidth(0);
    a.SetHeight(300);
    EXPECT_EQ(m_motore.chiamate, (QStringList{"LlSetOption 1 25 150", "LlSetOption 1 26 0", "LlSetOption 1 27 10",
                                              "LlSetOption 1 29 300"}));
    test::FintoCM32L6 altro;
    // Without a job the setter is ignored altogether: the zoom stays at 100 and no call is logged.
    TPrvAppearance senzaJob(altro.funzioni);
    senzaJob.SetZoomPerc(50);
    EXPECT_EQ(senzaJob.ZoomPerc(), 100);
    EXPECT_TRUE(altro.chiamate.isEmpty());
}

// One code of the notification callback.
struct CasoRichiamo
{
    const char *name;
    int codice;
    TEventoReport flag;
    std::intptr_t preset;   // the result when the event leaves it
    std::intptr_t parametro;
    QString atteso;          // what the event saw
};

class Richiamo : public TReportJobTest, public ::testing::WithParamInterface<CasoRichiamo>
{
};

// Gives the notification events handlers that write their name and arguments into visto, so one
// string tells which event ran and with what. The handlers hold visto by reference, and it must
// exist whenever the callback may run.
void collegaEventi(TReportJob &job, QString &visto)
{
    const auto semplice = [&visto](const char *Nome) {
        return [&visto, Nome](TReportJob &, std::intptr_t p) { visto = QStringLiteral("%1 %2").arg(Nome).arg(p); };
    };
    // For events that return something: r is written down as it arrives and left alone, so the
    // callback must hand the preset back unchanged.
    const auto risultato = [&visto](const char *Nome) {
        return [&visto, Nome](TReportJob &, std::intptr_t p, std::intptr_t &r) {
            visto = QStringLiteral("%1 %2 %3").arg(Nome).arg(p).arg(r);
        };
    };
    job.OnDrawUserobj = semplice("DrawUserobj");
    job.OnEditUserobj = semplice("EditUserobj");
    job.OnTableLine = semplice("TableLine");
    job.OnTableField = semplice("TableField");
    job.OnExtFct = semplice("ExtFct");
    job.OnPage = semplice("Page");
    job.OnProject = semplice("Project");
    job.OnEnableMenu = semplice("EnableMenu");
    job.OnModifyMenu = semplice("ModifyMenu");
    job.OnNtfyProgress = semplice("NtfyProgress");
    job.OnFailsFilter = semplice("FailsFilter");
    job.OnObject = risultato("Object");
    job.OnGroupBegin = risultato("GroupBegin");
    job.OnGroupEnd = risultato("GroupEnd");
    job.OnGroupLine = risultato("GroupLine");
    job.OnSelectMenu = risultato("SelectMenu");
    job.OnDlgExprVarBtn = risultato("DlgExprVarBtn");
    job.OnHostPrinter = risultato("HostPrinter");
    job.OnHelp = [&visto](TReportJob &, int a, int b, std::intptr_t &r) {
        visto = QStringLiteral("Help %1 %2 %3").arg(a).arg(b).arg(r);
    };
    job.OnGetViewerButtonState = [&visto](TReportJob &, int a, int b, std::intptr_t &r) {
        visto = QStringLiteral("GetViewerButtonState %1 %2 %3").arg(a).arg(b).arg(r);
    };
    job.OnViewerButtonClicked = [&visto](TReportJob &, int b, std::intptr_t &r) {
        visto = QStringLiteral("ViewerButtonClicked %1 %2").arg(b).arg(r);
    };
    job.OnVarHelpText = [&visto](TReportJob &, std::intptr_t p, QString &t) {
        visto = QStringLiteral("VarHelpText %1 [%2]").arg(p).arg(t);
        // The accented letter shows the conversion: the engine must receive è as the single byte
        // 0xe8.
        t = QStringLiteral("Aiuto è qui");
    };
}

TEST_P(Richiamo, CallsItsEventOnlyWhenEnabled)
{
    const CasoRichiamo &c = GetParam();
    TReportJob job(m_motore.funzioni);
    ASSERT_NE(m_motore.richiamo, nullptr);
    // The engine hands option 7 back with each notification, and the callback recovers the job
    // from it; the tests play the engine by passing it themselves.
    const std::intptr_t utente = m_motore.opzioni.value(7);
    EXPECT_EQ(utente, reinterpret_cast<std::intptr_t>(&job));
    QString visto;
    collegaEventi(job, visto);

    // Not enabled: no event, result 0 (a code 35 gives the buffer anyway).
    const std::intptr_t spento = m_motore.richiamo(c.codice, c.parametro, utente);
    EXPECT_TRUE(visto.isEmpty());
    if (c.codice != 35) {
        // A disabled event gives its preset too, which is 2 for GroupBegin and GroupLine and 0 for
        // the other codes compared here.
        EXPECT_EQ(spento, c.preset);
    }

    job.SetEnabled(c.flag, true);
    const std::intptr_t r = m_motore.richiamo(c.codice, c.parametro, utente);
    EXPECT_EQ(visto, c.atteso);
    if (c.codice == 35)
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(r)), QByteArray("Aiuto \xe8 qui"));
    else
        EXPECT_EQ(r, c.preset);
}

// The packed parameters are split high half first: 0x00030004 reaches the help event as 3 and 4,
// 0x00070008 the button state event as 7 and 8. For ViewerButtonClicked, 0x00090002 passes on only
// its low half, 2.
INSTANTIATE_TEST_SUITE_P(
    Codici, Richiamo,
    ::testing::Values(
        CasoRichiamo{"DrawUserobj", 0, EnableDrawUserobjEvent, 0, 5, "DrawUserobj 5"},
        CasoRichiamo{"EditUserobj", 1, EnableEditUserobjEvent, 0, 5, "EditUserobj 5"},
        CasoRichiamo{"TableLine", 10, EnableTableLineEvent, 0, 5, "TableLine 5"},
        CasoRichiamo{"TableField", 11, EnableTableFieldEvent, 0, 5, "TableField 5"},
        CasoRichiamo{"ExtFct", 12, EnableExtFctEvent, 0, 5, "ExtFct 5"},
        CasoRichiamo{"Object", 20, EnableObjectEvent, 0, 5, "Object 5 0"},
        CasoRichiamo{"Page", 21, EnablePageEvent, 0, 5, "Page 5"},
        CasoRichiamo{"Project", 22, EnableProjectEvent, 0, 5, "Project 5"},
        CasoRichiamo{"GroupBegin", 23, EnableGroupBeginEvent, 2, 5, "GroupBegin 5 2"},
        CasoRichiamo{"GroupEnd", 24, EnableGroupEndEvent, 0, 5, "GroupEnd 5 0"},
        CasoRichiamo{"GroupLine", 25, EnableGroupLineEvent, 2, 5, "GroupLine 5 2"},
        CasoRichiamo{"Help", 30, EnableHelpCallbackEvent, 0, 0x00030004, "Help 3 4 0"},
        CasoRichiamo{"EnableMenu", 31, EnableEnableMenuEvent, 0, 5, "EnableMenu 5"},
        CasoRichiamo{"ModifyMenu", 32, EnableModifyMenuEvent, 0, 5, "ModifyMenu 5"},
        CasoRichiamo{"SelectMenu", 33, EnableSelectMenuEvent, 0, 5, "SelectMenu 5 0"},
        CasoRichiamo{"ViewerButtonState", 34, EnableGetViewerButtonStateEvent, 0, 0x00070008,
                     "GetViewerButtonState 7 8 0"},
        CasoRichiamo{"VarHelpText", 35, EnableVarHelpTextEvent, 0, 5, "VarHelpText 5 []"},
        CasoRichiamo{"NtfyProgress", 37, EnableNtfyProgressEvent, 0, 5, "NtfyProgress 5"},
        CasoRichiamo{"ViewerButtonClicked", 38, EnableViewerButtonClickedEvent, 0, 0x00090002,
                     "ViewerButtonClicked 2 0"},
        CasoRichiamo{"DlgExprVarBtn", 39, EnableDlgExprVarBtnEvent, 0, 5, "DlgExprVarBtn 5 0"},
        CasoRichiamo{"HostPrinter", 40, EnableHostPrinterEvent, 0, 5, "HostPrinter 5 0"},
        CasoRichiamo{"FailsFilter", 1000, EnableFailsFilterEvent, 0, 5, "FailsFilter 5"}),
    test::caseName<CasoRichiamo>);

TEST_F(TReportJobTest, EventResultsGoBackToTheEngine)
{
    TReportJob job(m_motore.funzioni);
    job.SetEnabled(EnableGroupBeginEvent, true);
    job.OnGroupBegin = [](TReportJob &, std::intptr_t, std::intptr_t &r) { r = 17; };
    EXPECT_EQ(m_motore.richiamo(23, 0, m_motore.opzioni.value(7)), 17);
    EXPECT_EQ(m_motore.richiamo(99, 0, m_motore.opzioni.value(7)), 0);
}

TEST_F(TReportJobTest, AnEventThatRaisesIsToldAndTheEngineGetsZero)
{
    TReportJob job(m_motore.funzioni);
    job.SetEnabled(EnableGroupBeginEvent, true);
    job.OnGroupBegin = [](TReportJob &, std::intptr_t, std::intptr_t &) { throw std::runtime_error("guasto"); };
    // The exception must not leave the callback, since its caller is the engine. The result is 0
    // and not the 2 that GroupBegin normally starts with, and the text goes to the user as an
    // error.
    EXPECT_EQ(m_motore.richiamo(23, 0, m_motore.opzioni.value(7)), 0);
    ASSERT_EQ(m_ui.messages("error").size(), 1);
    EXPECT_TRUE(m_ui.messages("error").first().contains("guasto"));
}

TEST_F(TReportJobTest, DesignDefinesThenOpensTheLayout)
{
    TReportJob job(m_motore.funzioni);
    job.SetEnabled(EnableDefineVariablesEvent, true);
    job.SetEnabled(EnableDefineFieldsEvent, true);
    // The value built here records the caller's data and the design flag, so 42 1 in the log
    // proves that both passed through Design.
    job.OnDefineVariables = [&](TReportJob &j, std::intptr_t dati, bool design, int &, int &, int &) {
        j.LlDefineVariableExt(QStringLiteral("V"), QStringLiteral("%1 %2").arg(dati).arg(design), cm32l6::kTipoTesto);
    };
    job.OnDefineFields = [&](TReportJob &j, std::intptr_t dati, bool design, int &, int &, int &) {
        j.LlDefineFieldExt(QStringLiteral("F"), QStringLiteral("%1 %2").arg(dati).arg(design), cm32l6::kTipoTesto);
    };
    m_motore.chiamate.clear();
    m_motore.risultatoLayout = 3;
    // Returns what the layout call returned, 3 here. Each definition event runs right after its
    // own start call, variables first, and the layout opens last.
    EXPECT_EQ(job.Design(42, 0, QStringLiteral("Design Lists"), 2, QStringLiteral("/r/DEZ.lst"), false), 3);
    EXPECT_EQ(m_motore.chiamate,
              (QStringList{"LlDefineVariableStart 1", "LlDefineVariableExt V=42 1 0x10000000", "LlDefineFieldStart 1",
                           "LlDefineFieldExt F=42 1 0x10000000", "LlDefineLayout Design Lists 0x7fff /r/DEZ.lst"}));
}

TEST_F(TReportJobTest, DesignWithoutEnabledEventsOnlyStartsTheDefinitions)
{
    TReportJob job(m_motore.funzioni);
    bool chiamato = false;
    // Assigning a handler is not enough: without SetEnabled it is not called, while the two start
    // calls are still made.
    job.OnDefineVariables = [&](TReportJob &, std::intptr_t, bool, int &, int &, int &) { chiamato = true; };
    m_motore.chiamate.clear();
    job.Design(0, 0, QStringLiteral("T"), 2, QStringLiteral("/r/a.lst"), false);
    EXPECT_FALSE(chiamato);
    EXPECT_EQ(m_motore.nomi(), (QStringList{"LlDefineVariableStart", "LlDefineFieldStart", "LlDefineLayout"}));
}

TEST_F(TReportJobTest, DesignWithFileChoice)
{
    TReportJob job(m_motore.funzioni);
    m_motore.chiamate.clear();
    m_motore.risultatoSceltaFile = -1;
    // A -1 from the file dialog is returned as it is and the design stops there: the log holds the
    // dialog call alone, with no definitions and no layout.
    EXPECT_EQ(job.Design(0, 0, QStringLiteral("T"), 2, QStringLiteral("/r/a.lst"), true), -1);
    EXPECT_EQ(m_motore.chiamate, QStringList{"LlSelectFileDlgTitleEx (null) 0x800f /r/a.lst 257"});

    m_motore.chiamate.clear();
    m_motore.risultatoSceltaFile = 0;
    m_motore.fileScelto = "/r/b.lst";
    job.Design(0, 0, QStringLiteral("T"), 2, QStringLiteral("/r/a.lst"), true);
    // The chosen file replaces the one passed in, which only served as the dialog's starting
    // value.
    EXPECT_EQ(m_motore.chiamate.last(), QStringLiteral("LlDefineLayout T 0x7fff /r/b.lst"));
}

TEST_F(TReportJobTest, CallsPassTheJobAndTheirArguments)
{
    TReportJob job(m_motore.funzioni);
    m_motore.chiamate.clear();
    // A queued result comes back unchanged, so callers can see the engine's negative codes.
    m_motore.risultatiPrintFields.enqueue(-998);
    EXPECT_EQ(job.LlPrintFields(), -998);
    // The first argument, 0x10002, is logged as 2: just its low 16 bits get through.
    job.LlPrintWithBoxStart(0x10002, QStringLiteral("/r/x.lst"), 512, 2, 0, QStringLiteral("Stampa in corso..."));
    job.LlPrintSetBoxText(QStringLiteral("Più"), 33);
    job.LlPreviewDisplay(QStringLiteral("/r/x.lst"), QString(), 0);
    EXPECT_EQ(m_motore.chiamate, (QStringList{"LlPrintFields", "LlPrintWithBoxStart 2 /r/x.lst 512 2 Stampa in corso...",
                                              "LlPrintSetBoxText 33 Più", "LlPreviewDisplay /r/x.lst []"}));
}

} // namespace
