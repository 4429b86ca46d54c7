#pragma once

#include <QString>

namespace korvaf {

class TIBDatabase;

// Adds Incremento to the generator and returns its new value, in a short
// transaction of its own on Database. Database errors (a missing
// generator) raise EIBError; so does a value beyond the 32-bit range.
int ValoreGenId(const QString &NomeGeneratore, TIBDatabase *Database, int Incremento);

} // namespace korvaf
