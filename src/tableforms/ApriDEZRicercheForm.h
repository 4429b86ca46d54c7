#pragma once

#include <QString>

namespace korvaf {

// The search window for the host's user, on the database the request
// chooses; the text of the row chosen, empty when the window closed
// without one. What fails before the window shows raises (no window, no
// handle written).
QString ApriDEZRicercheForm(int UserNum, int IdFinestra, const QString &Xml);

} // namespace korvaf
