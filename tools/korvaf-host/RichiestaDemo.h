#pragma once

#include <QString>

namespace korvafhost {

// The request of the table window on the demo's customers (one line). The
// grids and the windows have codes of their own, as in an installation:
// a grid keeps its search window's place and choices in the same table,
// under the same kind of key, as a window keeps its place.
QString RichiestaClientiDemo();

} // namespace korvafhost
