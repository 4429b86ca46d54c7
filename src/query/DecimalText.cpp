/*
 * Compares decimal texts without converting them to a number, so length and precision have no
 * limit. parse reduces each text to a sign, whole digits and fraction digits without superfluous
 * zeros, and ConfrontaDecimali compares these in that order.
 */
#include "query/DecimalText.h"

namespace korvaf {

namespace {

struct Decimal
{
    bool negative = false;
    QString whole;
    QString fraction;
};

Decimal parse(const QString &text)
{
    Decimal d;
    QString t = text.trimmed();
    d.negative = t.startsWith(QLatin1Char('-'));
    if (d.negative || t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    qsizetype point = t.indexOf(QLatin1Char(','));
    if (point < 0)
        point = t.indexOf(QLatin1Char('.'));
    d.whole = point < 0 ? t : t.left(point);
    d.fraction = point < 0 ? QString() : t.mid(point + 1);
    // "007,50" becomes "7" and "5"; the length comparison of whole parts relies on this.
    while (d.whole.startsWith(QLatin1Char('0')))
        d.whole.remove(0, 1);
    while (d.fraction.endsWith(QLatin1Char('0')))
        d.fraction.chop(1);
    if (d.whole.isEmpty() && d.fraction.isEmpty())
        d.negative = false; // -0 is 0
    return d;
}

} // namespace

int ConfrontaDecimali(const QString &A, const QString &B)
{
    Decimal a = parse(A);
    Decimal b = parse(B);
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    int magnitude = 0;
    // Without leading zeros the longer whole part is the larger: 100 beats 99.
    if (a.whole.size() != b.whole.size()) {
        magnitude = a.whole.size() < b.whole.size() ? -1 : 1;
    } else if (const int c = QString::compare(a.whole, b.whole); c != 0) {
        magnitude = c < 0 ? -1 : 1;
    } else {
        const qsizetype n = qMax(a.fraction.size(), b.fraction.size());
        // Padding makes text order match numeric order: .5 against .45 compares "50" with "45".
        a.fraction = a.fraction.leftJustified(n, QLatin1Char('0'));
        b.fraction = b.fraction.leftJustified(n, QLatin1Char('0'));
        const int f = QString::compare(a.fraction, b.fraction);
        magnitude = f < 0 ? -1 : (f > 0 ? 1 : 0);
    }
    return a.negative ? -magnitude : magnitude;
}

} // namespace korvaf
