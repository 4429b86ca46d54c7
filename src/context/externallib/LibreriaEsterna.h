#pragma once

#include <QLibrary>
#include <QString>

#include <memory>

namespace korvaf {

// Why the name of an outside library is refused, in Italian; empty when it
// is accepted. Only a bare file name is accepted ("Nirp", "DravoPX.dll"):
// a path, a name holding "..", a drive or a control character is refused,
// so that the archive, which names the libraries, cannot make the program
// load a file of its choice from anywhere.
QString MotivoRifiutoLibreria(const QString &Nome);

// Loads a library named as the host's settings name it: a bare name with
// or without the ".dll" that settings written for Windows peers carry
// ("Nirp", "DravoPX.dll").
// It is looked for in the program folder first, then where the system
// looks for libraries: the name as given, then the name without ".dll" as
// the system writes library files ("libNirp.so", "Nirp.so"). nullptr when
// the name is refused (Motivo, when given, says why) or none loads
// (Motivo left empty).
std::unique_ptr<QLibrary> CaricaLibreriaEsterna(const QString &Nome, QString *Motivo = nullptr);

} // namespace korvaf
