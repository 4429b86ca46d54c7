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
// The program ini "ini_log_err/Kavrium.ini" gives the company's work and
// program folders inside the installation, and "esempi/" holds the sample
// scripts (CopioneQueryDemo); both are written when missing.
bool preparaDemo(const QString &Cartella, const QString &CartellaLibrerie);

// The sample query of the demo as a host script: the orders of 2024
// totalled by customer, the highest total first; the answer is left open
// until the user closes the query window.
QString CopioneQueryDemo();
// Its file in the installation.
QString FileCopioneQueryDemo(const QString &Cartella);

} // namespace korvafhost
