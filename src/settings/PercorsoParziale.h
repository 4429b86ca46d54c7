#pragma once

#include <QString>

namespace korvaf {

// A folder below a base path, as the PDF settings keep it: the part after
// the base path and one "/", compared on whole path components of the
// cleaned paths ("/srv/pdf2" is not below "/srv/pdf").

// The base path joined with the partial path ("" gives the base path).
QString PercorsoCompleto(const QString &Base, const QString &Parziale);

// Whether the folder is the base path itself or below it.
bool DentroPercorsoBase(const QString &Base, const QString &Cartella);

// The partial path of a folder inside the base path ("" for the base path
// itself); empty as well for a folder outside it (DentroPercorsoBase tells).
QString PercorsoParzialeDi(const QString &Base, const QString &Cartella);

// Why the folder picked cannot be taken for the base path: outside it, or
// with an apostrophe; empty when it can.
QString RifiutoCartellaScelta(const QString &Base, const QString &Cartella);

} // namespace korvaf
