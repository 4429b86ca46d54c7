#pragma once

#include "context/utilities/ErroreInterno.h"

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

} // namespace korvaf
