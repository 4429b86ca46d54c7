#pragma once

namespace korvaf {

// What the host's ShowOpzChEstFormX opens: the options window of the
// external functions, modeless, on the user's archive.
void ApriOpzChEstForm(int UserNum, int IdFinestra);

} // namespace korvaf
