#pragma once

#include <QString>

#include <exception>

namespace korvaf {

// Whether a failed read or write of the settings is a fault of the program
// itself: an error the archive gives that the program does not word. A
// read-only archive, a row in use or changed by another user, a key
// already there, a text the archive cannot keep, a fault of the archive's
// file and the like are the archive's answer to the user's work.
bool ColpaDelProgramma(const std::exception &Errore);

// The cause of Errore in words: CausaErroreArchivio, or what is wrong with
// the archive's file.
QString CausaRifiuto(const std::exception &Errore);

// Testo (the window's message, starting "Errore interno"), a line break and
// the cause of Errore, as ConCausa gives them; for a failure that is no
// fault of the program the heading says "Errore" alone.
QString ConCausaRifiuto(const QString &Testo, const std::exception &Errore);

} // namespace korvaf
