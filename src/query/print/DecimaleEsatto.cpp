/*
 * Keeps a decimal as a whole number of units and a scale, so that adding is integer arithmetic
 * with no binary rounding. Values enter from an integer, from units with a scale, or from text;
 * Aggiungi brings both operands to the larger scale before it sums. Rounding happens only on the
 * way out, in Formatta and in the conversion to double.
 */
#include "query/print/DecimaleEsatto.h"

#include "platform/core/NumberFormat.h"

#include <cmath>

namespace korvaf {

namespace {

constexpr int kScalaMassima = 30;

// An exponent of zero or less gives 1.
__int128 potenza(int esponente)
{
    __int128 p = 1;
    for (int i = 0; i < esponente; ++i)
        p *= 10;
    return p;
}

} // namespace

DecimaleEsatto DecimaleEsatto::DaIntero(qint64 Valore)
{
    DecimaleEsatto d;
    d.m_unita = Valore;
    return d;
}

DecimaleEsatto DecimaleEsatto::DaScalato(__int128 Unita, int Scala)
{
    DecimaleEsatto d;
    d.m_unita = Unita;
    d.m_scala = Scala;
    return d;
}

// "-12,5" is gathered as 125 with scale 1 and then negated. "1.234,56" is refused at its second
// separator, while "1.234" reads as one and 234 thousandths.
std::optional<DecimaleEsatto> DecimaleEsatto::DaTesto(const QString &Testo)
{
    const QString t = Testo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negativo = false;
    if (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')) {
        negativo = t.at(0) == QLatin1Char('-');
        ++i;
    }
    DecimaleEsatto d;
    bool decimali = false;
    bool unaCifra = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (decimali)
                return std::nullopt;
            decimali = true;
            continue;
        }
        // isDigit also accepts digits of other scripts, whose codes would break the subtraction of
        // '0' below. Thirty decimals are read; a further digit refuses the text.
        if (!c.isDigit() || c.unicode() > 127 || d.m_scala >= kScalaMassima)
            return std::nullopt;
        d.m_unita = d.m_unita * 10 + (c.unicode() - u'0');
        unaCifra = true;
        if (decimali)
            ++d.m_scala;
    }
    // Refuses a lone sign or separator, though ",5" and "5," both pass.
    if (!unaCifra)
        return std::nullopt;
    if (negativo)
        d.m_unita = -d.m_unita;
    return d;
}

// Only raises the scale, since lowering it would drop digits: 15 at scale 1 becomes 1500 at scale
// 3, the same value.
void DecimaleEsatto::portaAScala(int Scala)
{
    if (Scala <= m_scala)
        return;
    m_unita *= potenza(Scala - m_scala);
    m_scala = Scala;
}

void DecimaleEsatto::Aggiungi(const DecimaleEsatto &Altro)
{
    // The copy leaves Altro unchanged and also makes adding a number to itself work. With 1,5 and
    // 0,25 the units become 150 and 25 at scale 2, and the sum is 175.
    DecimaleEsatto b = Altro;
    portaAScala(b.m_scala);
    b.portaAScala(m_scala);
    m_unita += b.m_unita;
}

double DecimaleEsatto::Valore() const
{
    return double(m_unita) / std::pow(10.0, m_scala);
}

QString DecimaleEsatto::Formatta(int Decimali) const
{
    return formatDecimal(ExactDecimal{m_unita, m_scala}, {Decimali, true, true});
}

QString DecimaleEsatto::Testo() const
{
    // A zero of any scale gives the same plain text, without decimals.
    if (m_unita == 0)
        return QStringLiteral("0");
    return formatDecimal(ExactDecimal{m_unita, m_scala}, {NumberFormat::kAllDecimals, false, false});
}

} // namespace korvaf
