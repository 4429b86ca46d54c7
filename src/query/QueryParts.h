#pragma once

#include "query/QueryRows.h"

#include <QList>

namespace korvaf {

// The rows (1-based positions, from and to, both included) of one part of
// a query.
struct IntervalloParte
{
    int Da = 0;
    int A = 0;
    bool operator==(const IntervalloParte &) const = default;
};

// The parts of a query with UNION parts: a row of kind 7 ends a part (so
// does a row of kind 4 after the first part); a further part starts after
// its first table row (kind 9, "UNION"). The end of the rows ends the
// last part when it holds a field or a table.
QList<IntervalloParte> DividiInParti(const QList<RigaQuery> &Righe);

// The rows at positions Da..A.
QList<RigaQuery> RigheDellaParte(const QList<RigaQuery> &Righe, int Da, int A);

} // namespace korvaf
