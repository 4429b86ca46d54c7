#pragma once

#include <QString>

namespace korvafhost {

// The demo installation in Cartella (its program folder): user 1 of the
// company "DEMO", whose archive "archivi/demo/archivio.fdb" holds customers
// (CLIENTI), items (ARTICOLI), orders (ORDINI) and order rows
// (RIGHEORDINI), a few thousand rows of Italian data always the same; the
// external functions configured on the DravoPX library, which is copied
// into the program folder with the other sibling libraries from
// CartellaLibrerie, and the print engine's reports in its folder "Report"
// (the text report and the chart templates). Made once: a second run finds it and changes nothing.
// True when this run made the data. Database errors raise.
bool preparaDemo(const QString &Cartella, const QString &CartellaLibrerie);

} // namespace korvafhost
