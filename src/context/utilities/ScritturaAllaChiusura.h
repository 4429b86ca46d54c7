#pragma once

#include <functional>

namespace korvaf {

// Runs what a window stores for itself as it closes (its place, its
// grid's layout), which the user did not ask for: an archive that is
// read-only keeps none of it, and that goes to the log only, never to one
// more box as each window closes. Any other failure is shown by the error
// policy. Never raises.
void ScritturaAllaChiusura(const std::function<void()> &Lavoro) noexcept;

} // namespace korvaf
