#pragma once

namespace korvaf::ui {

// Whether the host program is ending (it has set KORVAF_FINE_PROGRAMMA on
// its application, see KorvaF.h) and is closing the windows: a window then
// closes without asking, giving up a change in progress as its Annulla
// would, where the user's close would be refused.
bool FineProgramma();

} // namespace korvaf::ui
