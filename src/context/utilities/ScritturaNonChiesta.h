#pragma once

#include <functional>

namespace korvaf {

// Runs what a window stores for itself, which the user did not ask for
// (its place and its grid's layout as it closes, the layout rows a grid
// makes as it opens): an archive that is read-only keeps none of it, and
// that goes to the log only, never to one more box. Any other failure is
// shown by the error policy. Never raises.
void ScritturaNonChiesta(const std::function<void()> &Lavoro) noexcept;

} // namespace korvaf
