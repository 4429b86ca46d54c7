#pragma once

#include <QString>

#include <exception>

namespace korvaf {

class EIBError;

// What is wrong with a database file itself, in plain Italian for the line
// under a message: a file cut short or empty, a file that is no database
// (overwritten, damaged, of another version), a folder in its place, a
// file that is gone or may not be read or written.
// NominaIlFile puts the file the engine names into the text, for a
// message that does not name it already. Empty when the failure is not
// about the file.
QString CausaFileArchivio(const EIBError &Errore, bool NominaIlFile = true);

// The file the engine's message names ("... for file "/a/b.fdb"", "...
// access to database /a/b.fdb"), empty when none.
QString FileDellErrore(const EIBError &Errore);

// A table the statement needs that the archive does not have (an archive
// created empty, or of another program), in words; empty for any other
// failure.
QString CausaTabellaAssente(const EIBError &Errore);

// Whether the failure lies in the archive's file (CausaFileArchivio), in a
// table it lacks (CausaTabellaAssente) or in its being a read-only
// database: no fault of the program.
bool GuastoDelFileArchivio(const EIBError &Errore);

// Whether the archive refused a write because it is a read-only database.
bool ArchivioInSolaLettura(const std::exception &Errore);

// Leaves the engine's own text of a failure in the log (Qt's category
// "korvaf.archivio"), for whoever looks into it: the user reads its cause
// in words. Dove says what was being done. Never raises.
void RegistraErroreMotore(const QString &Dove, const std::exception &Errore) noexcept;

} // namespace korvaf
