#include "context/exports/EsecuzioneExport.h"

#include "platform/core/FormatSettings.h"
#include "platform/dataset/ApplicationException.h"
#include "platform/ui/ErrorPolicy.h"

#include <QApplication>
#include <QThread>

#include <stdexcept>

namespace korvaf {

namespace {

// A host without Qt gets an application of the library's own, kept for the
// life of the process; a host with a non-graphical one, or a call from
// another thread, cannot have windows.
void assicuraApplicazione()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char nome[] = "KorvaF";
        static char *argv[] = {nome, nullptr};
        new QApplication(argc, argv);
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("il programma ospite non ha un'applicazione grafica");
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        throw std::runtime_error("chiamata fuori dal thread dell'interfaccia utente");
}

} // namespace

void InstallaGestoreEccezioniDataset()
{
    setApplicationExceptionHandler([](std::exception_ptr Errore) { ui::MostraErrore(Errore); });
}

std::int32_t EseguiExport(std::int32_t NienteFatto,
                          const std::function<std::int32_t()> &Corpo) noexcept
{
    // First of all, and whatever happens next: the host relies on them.
    forceLibraryFormats();
    try {
        InstallaGestoreEccezioniDataset();
        assicuraApplicazione();
        return Corpo();
    } catch (...) {
        ui::MostraErrore(std::current_exception());
    }
    return NienteFatto;
}

} // namespace korvaf
