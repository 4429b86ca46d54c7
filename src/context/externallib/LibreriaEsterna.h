#pragma once

#include <QLibrary>
#include <QString>

#include <memory>

namespace korvaf {

// Loads a library named as the host's settings name it: a path, or a bare
// name with or without the ".dll" of the original platform ("Nirp",
// "DravoPX.dll"). It is looked for in the program folder first, then where
// the system looks: the name as given, then the name without ".dll" as the
// system writes library files ("libNirp.so", "Nirp.so"). nullptr when none
// loads.
std::unique_ptr<QLibrary> CaricaLibreriaEsterna(const QString &Nome);

} // namespace korvaf
