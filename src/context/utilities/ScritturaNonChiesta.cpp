#include "context/utilities/ScritturaNonChiesta.h"

#include "platform/firebird/CausaFileArchivio.h"
#include "platform/ui/ErrorPolicy.h"

namespace korvaf {

void ScritturaNonChiesta(const std::function<void()> &Lavoro) noexcept
{
    try {
        Lavoro();
    } catch (const std::exception &e) {
        if (ArchivioInSolaLettura(e))
            RegistraErroreMotore(QStringLiteral("scrittura della finestra"), e);
        else
            ui::MostraErrore(std::current_exception());
    } catch (...) {
        ui::MostraErrore(std::current_exception());
    }
}

} // namespace korvaf
