#pragma once

#include <cstdint>
#include <functional>

namespace korvaf {

// Runs the body of one of the host's functions: forces the library's
// formats first, makes sure a QApplication exists, and catches whatever
// the body raises, since an error that crossed into the host would end
// it. A failure is told by the windows' one error policy
// (platform/ui/ErrorPolicy.h) and gives NienteFatto, the function's
// "nothing done" result.
std::int32_t EseguiExport(std::int32_t NienteFatto,
                          const std::function<std::int32_t()> &Corpo) noexcept;

// Sends what the datasets report instead of raising (a filter handler that
// fails) to the same error policy. EseguiExport installs it.
void InstallaGestoreEccezioniDataset();

} // namespace korvaf
