/*
 * Puts a fixed prefix before the reason and delegates the showing.
 */
#include "context/utilities/ErroreInterno.h"

#include "platform/ui/ErrorPolicy.h"

namespace korvaf {

void MostraErroreInterno(const QString &Motivo) noexcept
{
    ui::MostraTestoErrore(QStringLiteral("Errore interno: ") + Motivo);
}

} // namespace korvaf
