#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace korvaf {

// Runs the body of one of the host's functions: forces the library's
// formats first, makes sure a QApplication exists, and catches whatever
// the body raises, since an error that crossed into the host would end
// it. A failure is shown ("Errore interno: " and the reason) and gives
// NienteFatto, the function's "nothing done" result.
std::int32_t EseguiExport(std::int32_t NienteFatto,
                          const std::function<std::int32_t()> &Corpo) noexcept;

// Shows "Errore interno: " + Motivo as an error box; where no box can be
// shown (no graphical application, another thread) it goes to the
// standard error. Never raises.
void MostraErroreInterno(const QString &Motivo) noexcept;

} // namespace korvaf
