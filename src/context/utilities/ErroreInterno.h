#pragma once

#include <QString>

namespace korvaf {

// Shows "Errore interno: " + Motivo as an error box; where no box can be
// shown (no graphical application, another thread) it goes to the
// standard error. Never raises.
void MostraErroreInterno(const QString &Motivo) noexcept;

} // namespace korvaf
