#pragma once

#include <QString>

namespace korvaf {

class TMemoryData;

// The work tables of the program-computed columns, below the work folder.
QString CartellaLavoro(const QString &CartellaBase, const QString &Sottocartella);

// Writes the rows of Dati as the Paradox table Nome in Cartella (made with
// its parents when missing), in one pass of appends: an existing free
// table is replaced; one that another holds is left alone and the next
// free numbered name is used. Returns the path of the file written.
//
// A field the table cannot hold stops the whole step with an error naming
// it (nothing is cut or dropped): texts longer than 255 characters, memos
// and blobs, exact decimals and large integers whose value a Paradox
// number would not keep, names longer than 25 characters.
QString ScriviTabellaLavoro(TMemoryData &Dati, const QString &Cartella, const QString &Nome);

} // namespace korvaf
