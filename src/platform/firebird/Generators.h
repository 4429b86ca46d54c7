#pragma once

#include <QString>

namespace korvaf {

class TIBDatabase;
class TIBTransaction;

// Adds increment to the generator and returns its new value (increment 0
// reads it). Generators stand outside transactions: the value is consumed
// even when the transaction that asked is rolled back. Raises EIBError
// (a missing generator, a closed database).
qint64 GEN_ID(TIBTransaction &transaction, const QString &generator, qint64 increment = 1);
// The same in a short transaction of its own.
qint64 GEN_ID(TIBDatabase &database, const QString &generator, qint64 increment = 1);

} // namespace korvaf
