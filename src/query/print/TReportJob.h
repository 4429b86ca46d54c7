/*
 * Wraps one job of the list print engine, whose functions come in through a FunzioniCM32L6
 * reference held for the object's whole life. The getters answer from values stored in the object,
 * while the yes/no setters mostly go through one private function indexed by property.
 * Notifications come in through Notifica and are offered to the outside as std::function events,
 * each with a flag of its own in m_abilitati. The preview's zoom and place live in a separate
 * object inside the job, which carries its own copy of the job number. Both numbers start at -1.
 */
#pragma once

#include "query/print/FunzioniCM32L6.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace korvaf {

// No must stay 0: m_si is value-initialised, and that is what makes every property in it start as
// No.
enum TPropYesNo { No, Yes };
enum TExpressionMode { Old, NewMode, Enhanced };
enum TTabMode { Replace, Expand };
enum TPropTableColoring { Normal, Userdefined, Mixed };
enum TPropUnitSystem { Inch, Metric };
enum TPropStgSystem { Compat4, Storage };
// The order matters, because the position plus one is what m_stile holds: Win16 is 0 and is held
// as 1, Win95 is 8 and is held as 9, Office97 is 9 and is held as 10.
enum TDialogboxMode { Win16, Sepio1, Sepio2, Sepio3, Sepio4, Sepio5, Sepio6, Sepio7, Win95, Office97 };
// 0 the engine's default language; v the engine's language v - 1.
enum TLanguageType {
    // Deutsch is 1 here and so the engine's language 0, English is 2 and so its language 1.
    // Inserting a name in the middle would shift the engine number of all those after it.
    DefaultLang, Deutsch, English, Arab, Afrikaans, Albanian, Basque, Bulgarian, Belorussian, Catalan, Chinese,
    Croatian, Czech, Danish, Dutch, Estonian, Faeroese, Farsi, Finnish, French, Greek, Hebrew, Hungarian,
    Icelandic, Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese,
    Romanian, Russian, Slovak, Slovenian, Serbian, Spanish, Swedish, Thai, Turkish, Ukrainian
};

// The flags that let the engine's notifications reach the events.
enum TEventoReport {
    // Each value is also an index into m_abilitati, from 0 for EnableTableFieldEvent to 23 for
    // EnableDefineFieldsEvent.
    EnableTableFieldEvent, EnableTableLineEvent, EnableDrawUserobjEvent, EnableEditUserobjEvent,
    EnablePageEvent, EnableProjectEvent, EnableObjectEvent, EnableGroupBeginEvent, EnableGroupEndEvent,
    EnableGroupLineEvent, EnableExtFctEvent, EnableFailsFilterEvent, EnableHelpCallbackEvent,
    EnableEnableMenuEvent, EnableModifyMenuEvent, EnableSelectMenuEvent, EnableGetViewerButtonStateEvent,
    EnableViewerButtonClickedEvent, EnableVarHelpTextEvent, EnableNtfyProgressEvent, EnableHostPrinterEvent,
    EnableDlgExprVarBtnEvent, EnableDefineVariablesEvent, EnableDefineFieldsEvent
};
// Must equal the number of flags above, since it sizes m_abilitati and neither Enabled nor the
// array's operator[] checks the index. A flag added to the enum needs this raised with it.
constexpr int kEventiReport = 24;

class TReportJob;

// The preview window's zoom and place, sent to the owner's job once it is
// open and the value means something.
class TPrvAppearance
{
public:
    // Keeps a reference and not a copy, so the function table must live longer than this object.
    explicit TPrvAppearance(const FunzioniCM32L6 &Motore) : m_motore(Motore) {}

    int ZoomPerc() const { return m_zoom; }
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetZoomPerc(int Valore);
    void SetLeft(int Valore);
    void SetTop(int Valore);
    void SetWidth(int Valore);
    void SetHeight(int Valore);

    std::int32_t Job() const { return m_job; }
    // Only records the number; the values already held are not sent from here.
    void SetJob(std::int32_t Job) { m_job = Job; }

private:
    // Takes the field by reference, so that one function can serve different fields, with the
    // engine option and the threshold given by the caller.
    bool imposta(int &Campo, int Valore, int Opzione, int Soglia);

    const FunzioniCM32L6 &m_motore;
    // -1 stands for no job until SetJob gives a number.
    std::int32_t m_job = -1;
    // The zoom starts at an ordinary value, while the four place fields start at -1, which the
    // getters return as it is until a setter changes it. A caller must not take that -1 for a real
    // width or height.
    int m_zoom = 100;
    int m_left = -1;
    int m_top = -1;
    int m_width = -1;
    int m_height = -1;
};

// One job of the list print engine: its options as properties, its
// notifications as events, and the calls the query's prints make. The
// functions it calls must outlive it.
class TReportJob
{
public:
    // Events. Sender is the job; the message's parameter is passed on.
    using Evento = std::function<void(TReportJob &Sender, std::intptr_t Parametro)>;
    using EventoRisultato = std::function<void(TReportJob &Sender, std::intptr_t Parametro, std::intptr_t &Risultato)>;
    using EventoDueParti = std::function<void(TReportJob &Sender, int Alto, int Basso, std::intptr_t &Risultato)>;
    using EventoPulsante = std::function<void(TReportJob &Sender, int Basso, std::intptr_t &Risultato)>;
    using EventoTestoAiuto = std::function<void(TReportJob &Sender, std::intptr_t Parametro, QString &Testo)>;
    using EventoDefinisci =
        std::function<void(TReportJob &Sender, std::intptr_t Dati, bool Design, int &Ris1, int &Ris2, int &Ris3)>;

    explicit TReportJob(const FunzioniCM32L6 &Motore);
    ~TReportJob();
    // Not copyable: a copy would hold the same engine job number as the original, and two
    // destructors would then answer for one job.
    TReportJob(const TReportJob &) = delete;
    TReportJob &operator=(const TReportJob &) = delete;

    // Gives -1 as long as no job number has been stored.
    std::int32_t hLlJob() const { return m_job; }
    // Hands out the member itself, so changes act on this job's preview and the reference is good
    // only while the job lives. The preview has its own job number: code that changes m_job must
    // pass the new one on with SetJob, or the two drift apart.
    TPrvAppearance &PreviewAppearance() { return m_anteprima; }

    // Properties.
    int DebugMode() const { return m_debug; }
    void SetDebugMode(int Valore);
    int EMFResolution() const { return m_emf; }
    void SetEMFResolution(int Valore);
    TLanguageType Language() const { return m_lingua; }
    void SetLanguage(TLanguageType Valore);
    TExpressionMode NewExpressions() const { return m_espressioni; }
    void SetNewExpressions(TExpressionMode Valore);
    bool OnlyOneTable() const { return m_unaTabella; }
    void SetOnlyOneTable(bool Valore);
    TPropYesNo MultipleTableLines() const { return m_si[kMultipleTableLines]; }
    // The pattern of the yes/no properties: the getter reads m_si and the setter hands the same
    // index to siNo. Getter and setter must name the same index, which the compiler cannot check.
    void SetMultipleTableLines(TPropYesNo v) { siNo(kMultipleTableLines, v); }
    TPropYesNo AddVarsToFields() const { return m_si[kAddVarsToFields]; }
    void SetAddVarsToFields(TPropYesNo v) { siNo(kAddVarsToFields, v); }
    TPropYesNo Supervisor() const { return m_si[kSupervisor]; }
    void SetSupervisor(TPropYesNo v) { siNo(kSupervisor, v); }
    TTabMode TabStops() const { return m_tab; }
    void SetTabStops(TTabMode Valore);
    TPropYesNo ConvertCRLF() const { return m_si[kConvertCRLF]; }
    void SetConvertCRLF(TPropYesNo v) { siNo(kConvertCRLF, v); }
    unsigned char TabRepresentationCode() const { return m_codiceTab; }
    void SetTabRepresentationCode(unsigned char Valore);
    unsigned char RetRepresentationCode() const { return m_codiceRet; }
    void SetRetRepresentationCode(unsigned char Valore);
    TPropYesNo HelpAvailable() const { return m_si[kHelpAvailable]; }
    void SetHelpAvailable(TPropYesNo v) { siNo(kHelpAvailable, v); }
    TPropYesNo AutoMultipage() const { return m_si[kAutoMultipage]; }
    void SetAutoMultipage(TPropYesNo v) { siNo(kAutoMultipage, v); }
    TPropYesNo DelayTableHeader() const { return m_si[kDelayTableHeader]; }
    void SetDelayTableHeader(TPropYesNo v) { siNo(kDelayTableHeader, v); }
    TPropYesNo OfnDialogExplorer() const { return m_si[kOfnDialogExplorer]; }
    void SetOfnDialogExplorer(TPropYesNo v) { siNo(kOfnDialogExplorer, v); }
    TPropYesNo RealTime() const { return m_si[kRealTime]; }
    void SetRealTime(TPropYesNo v) { siNo(kRealTime, v); }
    TPropYesNo SpaceOptimization() const { return m_si[kSpaceOptimization]; }
    void SetSpaceOptimization(TPropYesNo v) { siNo(kSpaceOptimization, v); }
    TPropYesNo UseBarcodeSizes() const { return m_si[kUseBarcodeSizes]; }
    void SetUseBarcodeSizes(TPropYesNo v) { siNo(kUseBarcodeSizes, v); }
    TPropYesNo UseHostprinter() const { return m_si[kUseHostprinter]; }
    void SetUseHostprinter(TPropYesNo v) { siNo(kUseHostprinter, v); }
    TPropYesNo VarsCaseSensitive() const { return m_si[kVarsCaseSensitive]; }
    void SetVarsCaseSensitive(TPropYesNo v) { siNo(kVarsCaseSensitive, v); }
    TPropYesNo WizFileNew() const { return m_si[kWizFileNew]; }
    void SetWizFileNew(TPropYesNo v) { siNo(kWizFileNew, v); }
    int MaxRTFVersion() const { return m_maxRtf; }
    // Only stores the value, with no call to the engine here. The field has 16 bits, so only
    // -32768 to 32767 come back from the getter unchanged.
    void SetMaxRTFVersion(int Valore) { m_maxRtf = std::int16_t(Valore); }
    TPropYesNo SupportPageBreak() const { return m_si[kSupportPageBreak]; }
    void SetSupportPageBreak(TPropYesNo v) { siNo(kSupportPageBreak, v); }
    TPropYesNo SortVariables() const { return m_si[kSortVariables]; }
    void SetSortVariables(TPropYesNo v) { siNo(kSortVariables, v); }
    TPropYesNo ShowPredefVars() const { return m_si[kShowPredefVars]; }
    void SetShowPredefVars(TPropYesNo v) { siNo(kShowPredefVars, v); }
    TPropTableColoring TableColoringMode() const { return m_colori; }
    void SetTableColoringMode(TPropTableColoring Valore);
    TPropUnitSystem UnitSystem() const { return m_unita; }
    void SetUnitSystem(TPropUnitSystem Valore);
    TPropStgSystem StorageSystem() const { return m_archivio; }
    void SetStorageSystem(TPropStgSystem Valore);
    TPropYesNo CompressStorage() const { return m_comprimi; }
    void SetCompressStorage(TPropYesNo Valore);
    TPropYesNo NoParameterCheck() const { return m_si[kNoParameterCheck]; }
    void SetNoParameterCheck(TPropYesNo v) { siNo(kNoParameterCheck, v); }
    TPropYesNo NoNoTableCheck() const { return m_si[kNoNoTableCheck]; }
    void SetNoNoTableCheck(TPropYesNo v) { siNo(kNoNoTableCheck, v); }
    // Undoes the one-based storage: the initial 9 gives 8, which is Win95. m_stile must therefore
    // stay within 1 to 10 for the result to be a named mode.
    TDialogboxMode DialogBoxMode() const { return TDialogboxMode(m_stile - 1); }
    void SetDialogBoxMode(TDialogboxMode Valore);
    // Has no field of its own: the answer is one bit of m_flagStile, so the flags and this
    // property cannot disagree.
    TPropYesNo Buttons3D() const { return (m_flagStile & kFlag3D) ? Yes : No; }
    void SetButtons3D(TPropYesNo Valore);
    // The bit has the opposite sense to the property: set means no bitmaps. With m_flagStile at
    // its initial 0 the answer is therefore Yes, and a setter has to clear the bit for Yes.
    TPropYesNo ButtonsWithBitmaps() const { return (m_flagStile & kFlagSenzaBitmap) ? No : Yes; }
    void SetButtonsWithBitmaps(TPropYesNo Valore);
    TPropYesNo XlatVarNames() const { return m_si[kXlatVarNames]; }
    void SetXlatVarNames(TPropYesNo v) { siNo(kXlatVarNames, v); }
    TPropYesNo CreateInfo() const { return m_si[kCreateInfo]; }
    void SetCreateInfo(TPropYesNo v) { siNo(kCreateInfo, v); }

    // Flag is used as an index without a check, so it must be one of the named enum values.
    bool Enabled(TEventoReport Flag) const { return m_abilitati[Flag]; }
    void SetEnabled(TEventoReport Flag, bool Valore);

    // An event nobody assigned is an empty std::function, and calling one throws
    // std::bad_function_call, so it has to be tested before the call. These handlers get the
    // parameter and have no way to return a result.
    Evento OnTableField, OnTableLine, OnDrawUserobj, OnEditUserobj, OnPage, OnProject, OnExtFct, OnEnableMenu,
        OnModifyMenu, OnNtfyProgress, OnFailsFilter;
    // These handlers answer through Risultato, which they receive by reference.
    EventoRisultato OnObject, OnGroupBegin, OnGroupEnd, OnGroupLine, OnSelectMenu, OnDlgExprVarBtn, OnHostPrinter;
    // These handlers get two int parts, Alto and Basso, in place of the whole parameter.
    EventoDueParti OnHelp, OnGetViewerButtonState;
    EventoPulsante OnViewerButtonClicked;
    EventoTestoAiuto OnVarHelpText;
    // Design tells the handler whether it is defining for the designer or for a print; the three
    // results go back by reference.
    EventoDefinisci OnDefineVariables, OnDefineFields;

    // The engine's calls on this job; results as the engine gives them.
    std::int32_t LlDefineVariableStart();
    std::int32_t LlDefineVariableExt(const QString &Nome, const QString &Contenuto, std::int32_t Tipo,
                                     const QString &Extra = QString());
    std::int32_t LlDefineFieldStart();
    std::int32_t LlDefineFieldExt(const QString &Nome, const QString &Contenuto, std::int32_t Tipo,
                                  const QString &Extra = QString());
    std::int32_t LlPrint();
    std::int32_t LlPrintFields();
    std::int32_t LlPrintFieldsEnd();
    std::int32_t LlPrintEnd(std::int32_t Pagine);
    std::int32_t LlPrintWithBoxStart(int TipoOggetto, const QString &File, std::int32_t Modo, std::int32_t Box,
                                     std::intptr_t Finestra, const QString &Titolo);
    std::int32_t LlPrintSetBoxText(const QString &Testo, std::int32_t Percentuale);
    std::int32_t LlPrintSetOption(std::int32_t Opzione, std::int32_t Valore);
    std::int32_t LlPrintOptionsDialog(std::intptr_t Finestra, const QString &Testo);
    std::int32_t LlPreviewDisplay(const QString &File, const QString &Percorso, std::intptr_t Finestra);
    std::int32_t LlPreviewDeleteFiles(const QString &File, const QString &Percorso);
    // The value is as wide as a pointer, unlike the 32 bits of LlPrintSetOption, and LlGetOption
    // returns the same width. Storing it in an int could cut it on a 64-bit build.
    std::int32_t LlSetOption(std::int32_t Opzione, std::intptr_t Valore);
    std::intptr_t LlGetOption(std::int32_t Opzione);
    void LlSetNotificationCallback(LlNotificationCallback Funzione);
    std::int32_t LlSetDlgboxMode(std::uint32_t Valore);

    // The designer on a project: the file dialog first when SceltaFile,
    // then the define events (design flag set) and the layout.
    std::int32_t Design(std::intptr_t Dati, std::intptr_t Finestra, const QString &Titolo, int TipoOggetto,
                        const QString &NomeFile, bool SceltaFile);

    // The engine's notification, as the registered callback passes it on.
    std::intptr_t Notifica(std::int32_t Messaggio, std::intptr_t Parametro);

    // Both flags lie far above the style numbers 1 to 10, so style and flags can share one 32-bit
    // word without touching: style 9 with both flags is 0xA009.
    static constexpr std::uint32_t kFlag3D = 0x8000;
    static constexpr std::uint32_t kFlagSenzaBitmap = 0x2000;

private:
    // The yes/no properties that go to one engine option each.
    enum SiNo {
        // kSiNo comes last and is the count, 21, which sizes m_si. A new property goes before it,
        // or its index would fall outside the array.
        kMultipleTableLines, kAddVarsToFields, kSupervisor, kConvertCRLF, kHelpAvailable, kAutoMultipage,
        kDelayTableHeader, kOfnDialogExplorer, kRealTime, kSpaceOptimization, kUseBarcodeSizes,
        kUseHostprinter, kVarsCaseSensitive, kWizFileNew, kSupportPageBreak, kSortVariables, kShowPredefVars,
        kNoParameterCheck, kNoNoTableCheck, kXlatVarNames, kCreateInfo, kSiNo
    };
    // The one way in for the setters of the properties kept in m_si. CompressStorage and the two
    // button properties are yes/no as well but have their own storage and do not pass here.
    void siNo(SiNo Proprieta, TPropYesNo Valore);
    void ApriJob(bool ConMessaggio);
    void registraRichiamo();
    void applicaValori();
    void inviaStile();
    void bitOpzione6(std::uint32_t Bit, bool Valore);

    // Declared before m_anteprima on purpose of order: members are initialised in the order of
    // declaration, and the preview needs a function table when it is built.
    const FunzioniCM32L6 &m_motore;
    std::int32_t m_job = -1;
    TPrvAppearance m_anteprima;
    int m_debug = 0;
    int m_emf = 0;
    TLanguageType m_lingua = DefaultLang;
    TExpressionMode m_espressioni = NewMode;
    bool m_unaTabella = false;
    // The empty braces set every entry to 0, that is to No.
    std::array<TPropYesNo, kSiNo> m_si{};
    TTabMode m_tab = Replace;
    unsigned char m_codiceTab = 247;
    unsigned char m_codiceRet = 182;
    std::int16_t m_maxRtf = 256;
    TPropTableColoring m_colori = Normal;
    TPropUnitSystem m_unita = Metric;
    TPropStgSystem m_archivio = Storage;
    TPropYesNo m_comprimi = No;
    // One-based style number: 9 is Win95.
    std::uint32_t m_stile = 9;
    // With no bit set, Buttons3D reads No and ButtonsWithBitmaps reads Yes.
    std::uint32_t m_flagStile = 0;
    // Every event starts disabled, so assigning a handler does not by itself set its flag.
    std::array<bool, kEventiReport> m_abilitati{};
    QByteArray m_testoAiuto;
};

} // namespace korvaf
