/*
 * Loads the print library by name and fills a table of callable functions from its exports.
 * Loading comes first, and each name is then looked up on its own, so one absent export leaves the
 * others usable. If the library cannot be loaded, the table stays empty and Caricata tells the
 * caller. The table points into the library's code, which ties its use to the life of the
 * LibreriaCM32L6 object.
 */
#include "query/print/FunzioniCM32L6.h"

#include "context/externallib/LibreriaEsterna.h"

#include <QLibrary>

namespace korvaf {

namespace {

// QLibrary::resolve gives a null pointer for a name it does not find. The cast checks nothing, so
// Fn must match the export's real parameters and calling convention.
template<typename Fn>
Fn risolvi(QLibrary &Libreria, const char *Nome)
{
    return reinterpret_cast<Fn>(Libreria.resolve(Nome));
}

} // namespace

LibreriaCM32L6::LibreriaCM32L6(const QString &Nome) : m_libreria(CaricaLibreriaEsterna(Nome))
{
    // No exception is raised here: the object is still built, with every function empty.
    if (!m_libreria)
        return;
    QLibrary &l = *m_libreria;
    using namespace cm32l6;
    FunzioniCM32L6 &f = m_funzioni;
    // Each export found goes into the table; a missing one stays empty.
    const auto metti = [](auto &Voce, auto Puntatore) {
        if (Puntatore)
            Voce = Puntatore;
    };
    metti(f.JobOpen, risolvi<LlJobOpenFn>(l, kLlJobOpen));
    metti(f.JobClose, risolvi<LlJobCloseFn>(l, kLlJobClose));
    metti(f.SetDebug, risolvi<LlSetDebugFn>(l, kLlSetDebug));
    metti(f.SetOption, risolvi<LlSetOptionFn>(l, kLlSetOption));
    metti(f.GetOption, risolvi<LlGetOptionFn>(l, kLlGetOption));
    // This one is wrapped in a lambda that ignores any result of the export. The pointer is
    // captured by value, as registra is gone after this statement.
    if (auto registra = risolvi<LlSetNotificationCallbackFn>(l, kLlSetNotificationCallback))
        f.SetNotificationCallback = [registra](std::int32_t Job, LlNotificationCallback Fn) { registra(Job, Fn); };
    metti(f.SetDlgboxMode, risolvi<LlSetDlgboxModeFn>(l, kLlSetDlgboxMode));
    metti(f.DefineVariableStart, risolvi<LlDefineVariableStartFn>(l, kLlDefineVariableStart));
    metti(f.DefineVariableExt, risolvi<LlDefineVariableExtFn>(l, kLlDefineVariableExt));
    metti(f.DefineFieldStart, risolvi<LlDefineFieldStartFn>(l, kLlDefineFieldStart));
    metti(f.DefineFieldExt, risolvi<LlDefineFieldExtFn>(l, kLlDefineFieldExt));
    metti(f.Print, risolvi<LlPrintFn>(l, kLlPrint));
    metti(f.PrintFields, risolvi<LlPrintFieldsFn>(l, kLlPrintFields));
    metti(f.PrintFieldsEnd, risolvi<LlPrintFieldsEndFn>(l, kLlPrintFieldsEnd));
    metti(f.PrintEnd, risolvi<LlPrintEndFn>(l, kLlPrintEnd));
    metti(f.PrintWithBoxStart, risolvi<LlPrintWithBoxStartFn>(l, kLlPrintWithBoxStart));
    metti(f.PrintSetBoxText, risolvi<LlPrintSetBoxTextFn>(l, kLlPrintSetBoxText));
    metti(f.PrintSetOption, risolvi<LlPrintSetOptionFn>(l, kLlPrintSetOption));
    metti(f.PrintOptionsDialog, risolvi<LlPrintOptionsDialogFn>(l, kLlPrintOptionsDialog));
    metti(f.PreviewDisplay, risolvi<LlPreviewDisplayFn>(l, kLlPreviewDisplay));
    metti(f.PreviewDeleteFiles, risolvi<LlPreviewDeleteFilesFn>(l, kLlPreviewDeleteFiles));
    metti(f.SelectFileDlgTitleEx, risolvi<LlSelectFileDlgTitleExFn>(l, kLlSelectFileDlgTitleEx));
    metti(f.DefineLayout, risolvi<LlDefineLayoutFn>(l, kLlDefineLayout));
}

// Defined in this file because unique_ptr needs the complete QLibrary type to delete it, and the
// header only declares that class.
LibreriaCM32L6::~LibreriaCM32L6()
{
    // The functions point into the library: gone before it is.
    m_funzioni = FunzioniCM32L6{};
}

} // namespace korvaf
