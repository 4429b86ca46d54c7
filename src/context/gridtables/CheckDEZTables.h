#pragma once

namespace korvaf {

class TIBDatabase;
class TIBTransaction;

// Creates the grid settings tables of the database when they are missing,
// in this order: STOASP1 (column layouts), STOPOS1 (window positions) and
// SETGRID (colours and search switches). Runs in Transazione, started when
// inactive, and commits it at the end. The table and search windows call it
// once, on the database they work on, before their grid reads its settings.
// A failing statement (no right to create tables) raises EIBError.
void CheckDEZTables(TIBDatabase &Database, TIBTransaction &Transazione);

} // namespace korvaf
