#pragma once

#include <QString>

namespace korvaf {

// Two exact decimals as their texts hold them ("-12,50", "7.3"), compared
// as numbers: negative, 0 or positive.
int ConfrontaDecimali(const QString &A, const QString &B);

} // namespace korvaf
