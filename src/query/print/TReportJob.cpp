/*
 * Drives one job of the List & Label engine through a table of function pointers, any of which may
 * be empty. Setters keep each value in the object and also send it to the engine as a numbered
 * option, because a change of language closes the job and the new one must be given the values
 * again. Print and design calls pass straight on, with texts turned into Windows-1252. In the
 * other direction the engine calls richiamo, which finds the object through the user parameter and
 * lets Notifica pick the event. When no job can be opened the object still exists, with a negative
 * m_job.
 */
#include "query/print/TReportJob.h"

#include "platform/text/Win1252.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <exception>

namespace korvaf {

namespace {

// The engine's options that the properties carry.
enum : std::int32_t {
    // These numbers go to the engine as they are, so the gaps must stay and nothing may be
    // renumbered.
    kOpzNuoveEspressioni = 0,
    kOpzUnaTabella = 1,
    kOpzColoriTabella = 2,
    kOpzSupervisore = 3,
    kOpzUnita = 4,
    kOpzTabulatori = 5,
    kOpzNotifiche = 6,
    kOpzParametroUtente = 7,
    kOpzAiuto = 8,
    kOpzOrdinaVariabili = 9,
    kOpzSaltoPagina = 10,
    kOpzVariabiliPredefinite = 11,
    kOpzStampanteOspite = 13,
    kOpzEspressioniAvanzate = 14,
    kOpzCodiceTab = 15,
    kOpzVariabiliNeiCampi = 19,
    kOpzRigheMultiple = 20,
    kOpzConvertiCRLF = 21,
    kOpzNuovoGuidato = 22,
    kOpzCodiceRet = 23,
    kOpzZoom = 25,
    kOpzSinistra = 26,
    kOpzAlto = 27,
    kOpzLarghezza = 28,
    kOpzAltezza = 29,
    kOpzArchivio = 30,
    kOpzComprimi = 31,
    kOpzNoControlloParametri = 32,
    kOpzNoControlloTabella = 33,
    kOpzPulsanteVariabili = 39,
    kOpzOttimizzaSpazi = 40,
    kOpzTempoReale = 41,
    kOpzMultipagina = 42,
    kOpzCodiciABarre = 43,
    kOpzMaiuscole = 46,
    kOpzRitardaIntestazione = 47,
    kOpzDialogoEsplora = 48,
    kOpzRisoluzioneEMF = 49,
    kOpzInformazioni = 50,
    kOpzTraduciNomi = 51,
};

// siNo indexes this table with its SiNo value, so the order must follow that enum entry by entry;
// a swapped pair would send a property to the wrong option.
constexpr std::int32_t kOpzioneSiNo[] = {
    kOpzRigheMultiple, kOpzVariabiliNeiCampi, kOpzSupervisore, kOpzConvertiCRLF, kOpzAiuto, kOpzMultipagina,
    kOpzRitardaIntestazione, kOpzDialogoEsplora, kOpzTempoReale, kOpzOttimizzaSpazi, kOpzCodiciABarre,
    kOpzStampanteOspite, kOpzMaiuscole, kOpzNuovoGuidato, kOpzSaltoPagina, kOpzOrdinaVariabili,
    kOpzVariabiliPredefinite, kOpzNoControlloParametri, kOpzNoControlloTabella, kOpzTraduciNomi,
    kOpzInformazioni,
};

// The last language number tried when the default one has no file.
constexpr int kUltimaLingua = 41;
// The first language value that SetLanguage refuses. The highest accepted one, 42, becomes engine
// number 41, the same as kUltimaLingua.
constexpr int kLingue = 43;

// The notification bits of option 6 that four event flags switch.
constexpr std::uint32_t kBitPagina = 0x40000000;
// Each of the four constants is a single bit, so bitOpzione6 can switch one without touching the
// rest of the option.
constexpr std::uint32_t kBitProgetto = 0x20000000;
constexpr std::uint32_t kBitOggetto = 0x10000000;
constexpr std::uint32_t kBitAiuto = 0x08000000;

// Reports without raising, so a constructor that finds no job still completes.
void scatola(const QString &Testo)
{
    ui::MessageRequest r;
    r.kind = ui::MessageKind::Information;
    r.text = Testo;
    r.caption = QStringLiteral("Error");
    ui::current().message(r);
}

// The result is a temporary. Its constData() is good only until the end of the full expression,
// which is why the calls below convert inside their argument lists.
QByteArray testo(const QString &Testo)
{
    return toWin1252(Testo);
}

// Paths get native separators and the encoding of QFile::encodeName, not the Windows-1252 of
// testo.
QByteArray percorso(const QString &File)
{
    return File.isEmpty() ? QByteArray() : QFile::encodeName(QDir::toNativeSeparators(File));
}

// Calls the function if its pointer is set, otherwise returns Mancante, which takes the function's
// own return type. The job number is not checked: a negative one is passed on to the engine.
template<typename Fn, typename... Args>
auto chiama(const Fn &Funzione, decltype(Funzione(std::declval<Args>()...)) Mancante, Args... Argomenti)
{
    return Funzione ? Funzione(Argomenti...) : Mancante;
}

// Utente is the object address that registraRichiamo stored in the job, so the object must not
// move while the job is open. Without an address, or after an exception has been shown, the engine
// gets 0, the same answer as for an unknown message.
std::intptr_t richiamo(std::int32_t Messaggio, std::intptr_t Parametro, std::intptr_t Utente)
{
    auto *job = reinterpret_cast<TReportJob *>(Utente);
    if (!job)
        return 0;
    // The engine is not ours: nothing raised in an event may reach it.
    try {
        return job->Notifica(Messaggio, Parametro);
    } catch (...) {
        ui::MostraErrore(std::current_exception(), QStringLiteral("Errore interno durante la stampa"));
    }
    return 0;
}

} // namespace

// --- TPrvAppearance

bool TPrvAppearance::imposta(int &Campo, int Valore, int Opzione, int Soglia)
{
    // -1 is accepted and means that nothing is sent; anything lower is refused and the old value
    // stays. Without an open job the value is not even stored.
    if (Valore < -1 || m_job < 0)
        return false;
    Campo = Valore;
    // Only values above Soglia reach the engine: a zoom of 0 is stored but not sent, while a left
    // position of 0 is sent.
    if (Valore > Soglia && m_motore.SetOption)
        m_motore.SetOption(m_job, Opzione, Valore);
    return true;
}

// Zoom and sizes must be above 0 to be sent. The two positions use -1 as threshold, because 0 is a
// real coordinate.
void TPrvAppearance::SetZoomPerc(int Valore) { imposta(m_zoom, Valore, kOpzZoom, 0); }
void TPrvAppearance::SetLeft(int Valore) { imposta(m_left, Valore, kOpzSinistra, -1); }
void TPrvAppearance::SetTop(int Valore) { imposta(m_top, Valore, kOpzAlto, -1); }
void TPrvAppearance::SetWidth(int Valore) { imposta(m_width, Valore, kOpzLarghezza, 0); }
void TPrvAppearance::SetHeight(int Valore) { imposta(m_height, Valore, kOpzAltezza, 0); }

// --- TReportJob: life

TReportJob::TReportJob(const FunzioniCM32L6 &Motore) : m_motore(Motore), m_anteprima(Motore)
{
    // The declared defaults; the constructor's values follow.
    for (SiNo p : {kHelpAvailable, kAutoMultipage, kOfnDialogExplorer, kSpaceOptimization, kVarsCaseSensitive,
                   kShowPredefVars, kXlatVarNames, kCreateInfo})
        m_si[p] = Yes;
    // Opened before any setter runs, since the setters send their option to m_job. The values
    // stored above did not need a job.
    ApriJob(false);
    // The constructor's value differs from the declared default.
    m_si[kSortVariables] = Yes;
    // These four are not in applicaValori, so they are sent here, and again singly in SetLanguage.
    SetHelpAvailable(Yes);
    SetAutoMultipage(Yes);
    SetSpaceOptimization(Yes);
    SetVarsCaseSensitive(Yes);
    SetMaxRTFVersion(256);
    // The style setters change one part of the word and send it whole, so it starts from no flags.
    m_flagStile = 0;
    inviaStile();
    SetDialogBoxMode(Win95);
    SetButtons3D(Yes);
    SetButtonsWithBitmaps(No);
    applicaValori();
}

// Passes each stored value through its own setter, which sends it to the current job. The
// constructor and SetLanguage share it: a new property must be added here or in SetLanguage, or it
// is lost when the language changes.
void TReportJob::applicaValori()
{
    SetXlatVarNames(m_si[kXlatVarNames]);
    SetCreateInfo(m_si[kCreateInfo]);
    SetAddVarsToFields(m_si[kAddVarsToFields]);
    SetConvertCRLF(m_si[kConvertCRLF]);
    SetDelayTableHeader(m_si[kDelayTableHeader]);
    SetEMFResolution(m_emf);
    SetMultipleTableLines(m_si[kMultipleTableLines]);
    SetNewExpressions(m_espressioni);
    SetNoNoTableCheck(m_si[kNoNoTableCheck]);
    SetNoParameterCheck(m_si[kNoParameterCheck]);
    SetOfnDialogExplorer(m_si[kOfnDialogExplorer]);
    SetOnlyOneTable(m_unaTabella);
    SetRealTime(m_si[kRealTime]);
    SetRetRepresentationCode(m_codiceRet);
    SetShowPredefVars(m_si[kShowPredefVars]);
    SetSortVariables(m_si[kSortVariables]);
    SetStorageSystem(m_archivio);
    SetSupportPageBreak(m_si[kSupportPageBreak]);
    SetTableColoringMode(m_colori);
    SetTabRepresentationCode(m_codiceTab);
    SetTabStops(m_tab);
    SetUseBarcodeSizes(m_si[kUseBarcodeSizes]);
    SetUseHostprinter(m_si[kUseHostprinter]);
    SetWizFileNew(m_si[kWizFileNew]);
}

// A negative m_job means that no job was opened, so there is nothing to close.
TReportJob::~TReportJob()
{
    if (m_job > -1 && m_motore.JobClose)
        m_motore.JobClose(m_job);
}

// The object address goes in first, so that a message sent as soon as the callback is set already
// finds it. Both belong to the job and must be set again for each new one.
void TReportJob::registraRichiamo()
{
    LlSetOption(kOpzParametroUtente, reinterpret_cast<std::intptr_t>(this));
    LlSetNotificationCallback(&richiamo);
}

// Tries the engine's default language, then the numbers 0 to 41 as long as the answer is exactly
// -1; another negative code ends the search. With ConMessaggio, m_job still holds the failure code
// of the caller's attempt, which chooses the first message.
void TReportJob::ApriJob(bool ConMessaggio)
{
    if (ConMessaggio && m_job < 0)
        scatola(m_job == cm32l6::kFileLinguaMancante ? QStringLiteral("List & Label Language file not found.")
                                                     : QStringLiteral("Can't open the List & Label job."));
    int lingua = -1;
    if (m_job < 0) {
        m_job = chiama(m_motore.JobOpen, -1, std::int32_t(-1));
        for (int l = 0; m_job == -1 && l <= kUltimaLingua; ++l) {
            m_job = chiama(m_motore.JobOpen, -1, std::int32_t(l));
            if (m_job != -1)
                lingua = l;
        }
    }
    // Handed over even when negative, so that the preview settings refuse values while there is no
    // job.
    m_anteprima.SetJob(m_job);
    if (m_job < 0) {
        scatola(QStringLiteral("Can't find the List & Label default language file."));
        return;
    }
    // The stored language is the engine number plus one: the default, -1, gives 0 and number 3
    // gives 4. SetLanguage undoes this with Valore - 1.
    m_lingua = TLanguageType(lingua + 1);
    registraRichiamo();
}

// --- properties

void TReportJob::siNo(SiNo Proprieta, TPropYesNo Valore)
{
    // The stored value is what a later SetLanguage sends to the new job.
    m_si[Proprieta] = Valore;
    LlSetOption(kOpzioneSiNo[Proprieta], Valore);
}

// The engine call takes no job, so this value is not among those sent again after a change of
// language.
void TReportJob::SetDebugMode(int Valore)
{
    m_debug = Valore;
    if (m_motore.SetDebug)
        m_motore.SetDebug(Valore);
}

// The value is read back, so m_emf holds what the engine reports and not what was asked for;
// without GetOption it becomes 0.
void TReportJob::SetEMFResolution(int Valore)
{
    LlSetOption(kOpzRisoluzioneEMF, Valore);
    m_emf = int(LlGetOption(kOpzRisoluzioneEMF));
}

// Closes the old job before the new one is tried, so there is no way back to it if the opening
// fails; ApriJob then reports and searches for another language.
void TReportJob::SetLanguage(TLanguageType Valore)
{
    if (m_job > -1 && m_motore.JobClose)
        m_motore.JobClose(m_job);
    // Values outside 1 to 42 mean the default: 0 and 43 give -1, 1 gives 0 and 42 gives 41.
    const int lingua = (Valore <= DefaultLang || Valore >= kLingue) ? -1 : int(Valore) - 1;
    m_job = chiama(m_motore.JobOpen, -1, std::int32_t(lingua));
    if (m_job >= 0) {
        m_lingua = TLanguageType(lingua + 1);
        registraRichiamo();
    } else {
        ApriJob(true);
    }
    // On the successful path this is the only place where the preview learns the new job, and it
    // must come before its values are sent again below.
    m_anteprima.SetJob(m_job);
    // What the old job had, the new one gets.
    SetHelpAvailable(m_si[kHelpAvailable]);
    SetAutoMultipage(m_si[kAutoMultipage]);
    SetSpaceOptimization(m_si[kSpaceOptimization]);
    SetVarsCaseSensitive(m_si[kVarsCaseSensitive]);
    inviaStile();
    applicaValori();
    // These three are missing from applicaValori. Compression comes after it because
    // SetCompressStorage looks at the storage system.
    SetSupervisor(m_si[kSupervisor]);
    SetUnitSystem(m_unita);
    SetCompressStorage(m_comprimi);
    // Must follow applicaValori: the host printer event and the yes/no property write the same
    // option, and an enabled event has to win.
    for (int f = 0; f < kEventiReport; ++f)
        if (m_abilitati[f])
            SetEnabled(TEventoReport(f), true);
    // Each value is set to itself, which sends it to the new job if it is above its threshold.
    m_anteprima.SetZoomPerc(m_anteprima.ZoomPerc());
    m_anteprima.SetLeft(m_anteprima.Left());
    m_anteprima.SetTop(m_anteprima.Top());
    m_anteprima.SetWidth(m_anteprima.Width());
    m_anteprima.SetHeight(m_anteprima.Height());
}

void TReportJob::SetNewExpressions(TExpressionMode Valore)
{
    m_espressioni = Valore;
    switch (Valore) {
    case Old:
        LlSetOption(kOpzNuoveEspressioni, 0);
        LlSetOption(kOpzEspressioniAvanzate, 0);
        break;
    case NewMode:
        LlSetOption(kOpzNuoveEspressioni, 1);
        break;
    case Enhanced:
        LlSetOption(kOpzEspressioniAvanzate, 1);
        break;
    }
}

void TReportJob::SetOnlyOneTable(bool Valore)
{
    m_unaTabella = Valore;
    LlSetOption(kOpzUnaTabella, Valore ? 1 : 0);
}

void TReportJob::SetTabStops(TTabMode Valore)
{
    m_tab = Valore;
    LlSetOption(kOpzTabulatori, Valore);
}

void TReportJob::SetTabRepresentationCode(unsigned char Valore)
{
    m_codiceTab = Valore;
    LlSetOption(kOpzCodiceTab, Valore);
}

void TReportJob::SetRetRepresentationCode(unsigned char Valore)
{
    m_codiceRet = Valore;
    LlSetOption(kOpzCodiceRet, Valore);
}

void TReportJob::SetTableColoringMode(TPropTableColoring Valore)
{
    m_colori = Valore;
    LlSetOption(kOpzColoriTabella, Valore);
}

// Only Inch sends 1; any other unit sends 0.
void TReportJob::SetUnitSystem(TPropUnitSystem Valore)
{
    m_unita = Valore;
    LlSetOption(kOpzUnita, Valore == Inch ? 1 : 0);
}

// Compat4 also stores No for compression, so going back to Storage later does not bring
// compression back by itself.
void TReportJob::SetStorageSystem(TPropStgSystem Valore)
{
    m_archivio = Valore;
    LlSetOption(kOpzArchivio, Valore);
    if (Valore == Compat4)
        SetCompressStorage(No);
}

// The wish is kept as given, but 1 is sent only with Storage: Yes under another system stores Yes
// and sends 0. Set the storage system first.
void TReportJob::SetCompressStorage(TPropYesNo Valore)
{
    m_comprimi = Valore;
    LlSetOption(kOpzComprimi, (Valore == Yes && m_archivio == Storage) ? 1 : 0);
}

// The base style and the flags travel in one word, so each change sends both.
void TReportJob::inviaStile()
{
    LlSetDlgboxMode(m_stile | m_flagStile);
}

// The base number is the enum value plus one, so the mode with value 0 is sent as 1.
void TReportJob::SetDialogBoxMode(TDialogboxMode Valore)
{
    m_stile = std::uint32_t(Valore) + 1;
    inviaStile();
}

void TReportJob::SetButtons3D(TPropYesNo Valore)
{
    m_flagStile = Valore == Yes ? (m_flagStile | kFlag3D) : (m_flagStile & ~kFlag3D);
    inviaStile();
}

// The flag has the opposite sense: it says that bitmaps are left out, so Yes clears it and No sets
// it.
void TReportJob::SetButtonsWithBitmaps(TPropYesNo Valore)
{
    m_flagStile = Valore == Yes ? (m_flagStile & ~kFlagSenzaBitmap) : (m_flagStile | kFlagSenzaBitmap);
    inviaStile();
}

// Reads the option, changes one bit and writes it back. With 0x40000000 set, switching on
// 0x20000000 gives 0x60000000, so the page event stays on.
void TReportJob::bitOpzione6(std::uint32_t Bit, bool Valore)
{
    std::uint32_t v = std::uint32_t(LlGetOption(kOpzNotifiche));
    v = Valore ? (v | Bit) : (v & ~Bit);
    LlSetOption(kOpzNotifiche, std::intptr_t(v));
}

// The stored flag alone decides whether Notifica calls a handler. The switch covers the events for
// which the engine must be told something as well; the others need only the flag. Disabling the
// table field event leaves the colouring mode as it is.
void TReportJob::SetEnabled(TEventoReport Flag, bool Valore)
{
    m_abilitati[Flag] = Valore;
    switch (Flag) {
    case EnablePageEvent:
        bitOpzione6(kBitPagina, Valore);
        break;
    case EnableProjectEvent:
        bitOpzione6(kBitProgetto, Valore);
        break;
    case EnableObjectEvent:
        bitOpzione6(kBitOggetto, Valore);
        break;
    case EnableHelpCallbackEvent:
        bitOpzione6(kBitAiuto, Valore);
        break;
    // Writes the same option as SetUseHostprinter without changing that property's stored value,
    // so the later of the two calls counts.
    case EnableHostPrinterEvent:
        LlSetOption(kOpzStampanteOspite, Valore ? 1 : 0);
        break;
    case EnableDlgExprVarBtnEvent:
        LlSetOption(kOpzPulsanteVariabili, Valore ? 1 : 0);
        break;
    case EnableTableFieldEvent:
        // Coloured fields need the user-defined colouring.
        if (Valore && m_colori == Normal)
            SetTableColoringMode(Userdefined);
        break;
    default:
        break;
    }
}

// --- the engine's calls

std::int32_t TReportJob::LlDefineVariableStart() { return chiama(m_motore.DefineVariableStart, -1, m_job); }

// Name, content and extra text are converted within the call, so the engine may read the pointers
// only while it runs.
std::int32_t TReportJob::LlDefineVariableExt(const QString &Nome, const QString &Contenuto, std::int32_t Tipo,
                                             const QString &Extra)
{
    if (!m_motore.DefineVariableExt)
        return -1;
    return m_motore.DefineVariableExt(m_job, testo(Nome).constData(), testo(Contenuto).constData(), Tipo,
                                      testo(Extra).constData());
}

std::int32_t TReportJob::LlDefineFieldStart() { return chiama(m_motore.DefineFieldStart, -1, m_job); }

std::int32_t TReportJob::LlDefineFieldExt(const QString &Nome, const QString &Contenuto, std::int32_t Tipo,
                                          const QString &Extra)
{
    if (!m_motore.DefineFieldExt)
        return -1;
    return m_motore.DefineFieldExt(m_job, testo(Nome).constData(), testo(Contenuto).constData(), Tipo,
                                   testo(Extra).constData());
}

// The engine's code comes back unchanged. As -1 also stands for a function that is not there, a
// caller cannot tell the two apart by that value.
std::int32_t TReportJob::LlPrint() { return chiama(m_motore.Print, -1, m_job); }
std::int32_t TReportJob::LlPrintFields() { return chiama(m_motore.PrintFields, -1, m_job); }
std::int32_t TReportJob::LlPrintFieldsEnd() { return chiama(m_motore.PrintFieldsEnd, -1, m_job); }
std::int32_t TReportJob::LlPrintEnd(std::int32_t Pagine) { return chiama(m_motore.PrintEnd, -1, m_job, Pagine); }

// The object type is cut to 16 bits here. The file goes through percorso and the title through
// testo, so the two may be encoded differently.
std::int32_t TReportJob::LlPrintWithBoxStart(int TipoOggetto, const QString &File, std::int32_t Modo,
                                             std::int32_t Box, std::intptr_t Finestra, const QString &Titolo)
{
    if (!m_motore.PrintWithBoxStart)
        return -1;
    return m_motore.PrintWithBoxStart(m_job, std::uint16_t(TipoOggetto), percorso(File).constData(), Modo, Box,
                                      Finestra, testo(Titolo).constData());
}

std::int32_t TReportJob::LlPrintSetBoxText(const QString &Testo, std::int32_t Percentuale)
{
    return m_motore.PrintSetBoxText ? m_motore.PrintSetBoxText(m_job, testo(Testo).constData(), Percentuale) : -1;
}

std::int32_t TReportJob::LlPrintSetOption(std::int32_t Opzione, std::int32_t Valore)
{
    return chiama(m_motore.PrintSetOption, -1, m_job, Opzione, Valore);
}

std::int32_t TReportJob::LlPrintOptionsDialog(std::intptr_t Finestra, const QString &Testo)
{
    return m_motore.PrintOptionsDialog ? m_motore.PrintOptionsDialog(m_job, Finestra, testo(Testo).constData())
                                       : -1;
}

std::int32_t TReportJob::LlPreviewDisplay(const QString &File, const QString &Percorso, std::intptr_t Finestra)
{
    return m_motore.PreviewDisplay
               ? m_motore.PreviewDisplay(m_job, percorso(File).constData(), percorso(Percorso).constData(), Finestra)
               : -1;
}

std::int32_t TReportJob::LlPreviewDeleteFiles(const QString &File, const QString &Percorso)
{
    return m_motore.PreviewDeleteFiles
               ? m_motore.PreviewDeleteFiles(m_job, percorso(File).constData(), percorso(Percorso).constData())
               : -1;
}

// The setters ignore this result: a refused option still leaves the new value stored in the
// object.
std::int32_t TReportJob::LlSetOption(std::int32_t Opzione, std::intptr_t Valore)
{
    return chiama(m_motore.SetOption, -1, m_job, Opzione, Valore);
}

// A missing function gives 0 and not -1, so bitOpzione6 starts from a word with no bits set
// instead of all of them.
std::intptr_t TReportJob::LlGetOption(std::int32_t Opzione)
{
    return m_motore.GetOption ? m_motore.GetOption(m_job, Opzione) : 0;
}

void TReportJob::LlSetNotificationCallback(LlNotificationCallback Funzione)
{
    if (m_motore.SetNotificationCallback)
        m_motore.SetNotificationCallback(m_job, Funzione);
}

// Takes no job, so the dialog style can be set even when none is open.
std::int32_t TReportJob::LlSetDlgboxMode(std::uint32_t Valore) { return chiama(m_motore.SetDlgboxMode, -1, Valore); }

// Optionally lets the user pick the file, then declares variables and fields, and only then opens
// the designer, which needs them declared. Returns the file dialog's code if that is not 0,
// otherwise the designer's.
std::int32_t TReportJob::Design(std::intptr_t Dati, std::intptr_t Finestra, const QString &Titolo, int TipoOggetto,
                                const QString &NomeFile, bool SceltaFile)
{
    QByteArray file = percorso(NomeFile);
    if (SceltaFile) {
        constexpr std::uint32_t kDimensione = 257;
        QByteArray buffer(kDimensione, '\0');
        // At most 256 of the 257 bytes are filled, so the last zero always ends the text: a path
        // of 300 bytes is cut to 256.
        std::memcpy(buffer.data(), file.constData(), size_t(std::min<qsizetype>(file.size(), kDimensione - 1)));
        const std::int32_t r =
            m_motore.SelectFileDlgTitleEx
                ? m_motore.SelectFileDlgTitleEx(m_job, Finestra, nullptr, std::uint32_t(TipoOggetto) | 0x800F,
                                                buffer.data(), kDimensione, nullptr)
                : -1;
        // Any code but 0 ends here, before anything has been declared to the engine.
        if (r != 0)
            return r;
        // Rebuilt from the C string, so the length stops at the first zero and the unused rest of
        // the buffer is dropped.
        file = QByteArray(buffer.constData());
    }
    int r1 = 0;
    int r2 = 0;
    int r3 = 0;
    // Both start calls run even when their event is off or has no handler; only the filling is
    // optional.
    LlDefineVariableStart();
    if (m_abilitati[EnableDefineVariablesEvent] && OnDefineVariables)
        OnDefineVariables(*this, Dati, true, r1, r2, r3);
    LlDefineFieldStart();
    if (m_abilitati[EnableDefineFieldsEvent] && OnDefineFields)
        OnDefineFields(*this, Dati, true, r1, r2, r3);
    if (!m_motore.DefineLayout)
        return -1;
    return m_motore.DefineLayout(m_job, Finestra, testo(Titolo).constData(), std::uint32_t(TipoOggetto) | 0x7FFF,
                                 file.constData());
}

// Maps each engine message to one event. A handler runs only if its flag is on and it is assigned;
// otherwise the engine gets the preset answer.
std::intptr_t TReportJob::Notifica(std::int32_t Messaggio, std::intptr_t Parametro)
{
    const auto semplice = [&](TEventoReport Flag, const Evento &E) -> std::intptr_t {
        if (m_abilitati[Flag] && E)
            E(*this, Parametro);
        return 0;
    };
    const auto conRisultato = [&](TEventoReport Flag, const EventoRisultato &E, std::intptr_t Preset) {
        std::intptr_t r = Preset;
        if (m_abilitati[Flag] && E)
            E(*this, Parametro, r);
        return r;
    };
    // Some messages pack two 16-bit numbers into the parameter: 0x00050003 gives alto 5 and basso
    // 3.
    const int alto = int((std::uint32_t(Parametro) >> 16) & 0xFFFF);
    const int basso = int(std::uint32_t(Parametro) & 0xFFFF);
    switch (Messaggio) {
    case 0: return semplice(EnableDrawUserobjEvent, OnDrawUserobj);
    case 1: return semplice(EnableEditUserobjEvent, OnEditUserobj);
    case 10: return semplice(EnableTableLineEvent, OnTableLine);
    case 11: return semplice(EnableTableFieldEvent, OnTableField);
    case 12: return semplice(EnableExtFctEvent, OnExtFct);
    case 20: return conRisultato(EnableObjectEvent, OnObject, 0);
    case 21: return semplice(EnablePageEvent, OnPage);
    case 22: return semplice(EnableProjectEvent, OnProject);
    // The group begin and group line events answer 2 when no handler runs, unlike the others with
    // a result, which answer 0. A handler that leaves r alone gives the same answer.
    case 23: return conRisultato(EnableGroupBeginEvent, OnGroupBegin, 2);
    case 24: return conRisultato(EnableGroupEndEvent, OnGroupEnd, 0);
    case 25: return conRisultato(EnableGroupLineEvent, OnGroupLine, 2);
    // Both messages carry two numbers and want a result, so they differ only in flag and handler.
    // The handler is taken by reference to avoid copying it.
    case 30:
    case 34: {
        const bool aiuto = Messaggio == 30;
        std::intptr_t r = 0;
        const EventoDueParti &e = aiuto ? OnHelp : OnGetViewerButtonState;
        if (m_abilitati[aiuto ? EnableHelpCallbackEvent : EnableGetViewerButtonStateEvent] && e)
            e(*this, alto, basso, r);
        return r;
    }
    case 31: return semplice(EnableEnableMenuEvent, OnEnableMenu);
    case 32: return semplice(EnableModifyMenuEvent, OnModifyMenu);
    case 33: return conRisultato(EnableSelectMenuEvent, OnSelectMenu, 0);
    case 35: {
        QString t;
        if (m_abilitati[EnableVarHelpTextEvent] && OnVarHelpText)
            OnVarHelpText(*this, Parametro, t);
        // Kept in a member because the engine reads the text after this method has returned. The
        // pointer holds until the next message of this kind, and with no handler it points to an
        // empty string, not to null.
        m_testoAiuto = toWin1252(t);
        return reinterpret_cast<std::intptr_t>(m_testoAiuto.constData());
    }
    case 37: return semplice(EnableNtfyProgressEvent, OnNtfyProgress);
    case 38: {
        std::intptr_t r = 0;
        // Only the low half of the parameter is handed to the handler.
        if (m_abilitati[EnableViewerButtonClickedEvent] && OnViewerButtonClicked)
            OnViewerButtonClicked(*this, basso, r);
        return r;
    }
    case 39: return conRisultato(EnableDlgExprVarBtnEvent, OnDlgExprVarBtn, 0);
    case 40: return conRisultato(EnableHostPrinterEvent, OnHostPrinter, 0);
    case 1000: return semplice(EnableFailsFilterEvent, OnFailsFilter);
    // A message not listed here is answered with 0 and raises nothing.
    default: return 0;
    }
}

} // namespace korvaf
