#include "context/utilities/ScritturaAllaChiusura.h"

#include "platform/firebird/CausaFileArchivio.h"
#include "platform/ui/ErrorPolicy.h"

namespace korvaf {

void ScritturaAllaChiusura(const std::function<void()> &Lavoro) noexcept
{
    try {
        Lavoro();
    } catch (const std::exception &e) {
        if (ArchivioInSolaLettura(e))
            RegistraErroreMotore(QStringLiteral("chiusura di una finestra"), e);
        else
            ui::MostraErrore(std::current_exception());
    } catch (...) {
        ui::MostraErrore(std::current_exception());
    }
}

} // namespace korvaf
