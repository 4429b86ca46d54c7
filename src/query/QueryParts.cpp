/*
 * Splits a query's rows into its UNION parts and extracts the rows of one part. DividiInParti
 * scans once and yields 1-based inclusive ranges, which RigheDellaParte turns back into rows.
 */
#include "query/QueryParts.h"

namespace korvaf {

namespace {

bool holdsSomething(const QList<RigaQuery> &rows, qsizetype from)
{
    for (qsizetype i = from; i < rows.size(); ++i)
        if (EUnCampo(rows[i].Mostra) || EUnaTabella(rows[i].Mostra))
            return true;
    return false;
}

} // namespace

QList<IntervalloParte> DividiInParti(const QList<RigaQuery> &Righe)
{
    QList<IntervalloParte> parts;
    if (Righe.isEmpty())
        return parts;
    int start = 1;
    const int firstNumber = 1;
    qsizetype startIndex = 0;
    for (qsizetype i = 0; i < Righe.size(); ++i) {
        const RigaQuery &row = Righe[i];
        // A Catena row ends a part just when the current one starts past row 1.
        const bool closes = row.Mostra == tiporiga::FineParte
                            || (row.Mostra == tiporiga::Catena && start != firstNumber);
        if (!closes)
            continue;
        parts.append({start, int(i) + 1});
        qsizetype next = i + 1;
        // The table row after the end belongs to neither part: field, FineParte, table, field
        // gives {1, 2} and {4, 4}.
        if (next < Righe.size() && EUnaTabella(Righe[next].Mostra))
            ++next;
        startIndex = next;
        if (next >= Righe.size())
            return parts;
        start = int(next) + 1;
        // The loop's increment brings i to next.
        i = next - 1;
    }
    if (holdsSomething(Righe, startIndex))
        parts.append({start, int(Righe.size())});
    return parts;
}

QList<RigaQuery> RigheDellaParte(const QList<RigaQuery> &Righe, int Da, int A)
{
    // Out-of-range positions are clipped, and an empty or reversed range gives no rows.
    const int from = qMax(1, Da);
    const int to = qMin(int(Righe.size()), A);
    return to < from ? QList<RigaQuery>() : Righe.mid(from - 1, to - from + 1);
}

} // namespace korvaf
