#include "query/print/DecimaleEsatto.h"

#include <cmath>

namespace korvaf {

namespace {

constexpr int kScalaMassima = 30;

__int128 potenza(int esponente)
{
    __int128 p = 1;
    for (int i = 0; i < esponente; ++i)
        p *= 10;
    return p;
}

QString cifre(__int128 valore)
{
    if (valore == 0)
        return QStringLiteral("0");
    QString testo;
    while (valore > 0) {
        testo.prepend(QChar(u'0' + int(valore % 10)));
        valore /= 10;
    }
    return testo;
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
        if (!c.isDigit() || c.unicode() > 127 || d.m_scala >= kScalaMassima)
            return std::nullopt;
        d.m_unita = d.m_unita * 10 + (c.unicode() - u'0');
        unaCifra = true;
        if (decimali)
            ++d.m_scala;
    }
    if (!unaCifra)
        return std::nullopt;
    if (negativo)
        d.m_unita = -d.m_unita;
    return d;
}

void DecimaleEsatto::portaAScala(int Scala)
{
    if (Scala <= m_scala)
        return;
    m_unita *= potenza(Scala - m_scala);
    m_scala = Scala;
}

void DecimaleEsatto::Aggiungi(const DecimaleEsatto &Altro)
{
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
    if (m_unita == 0)
        return QString();
    const bool negativo = m_unita < 0;
    __int128 assoluto = negativo ? -m_unita : m_unita;
    if (m_scala > Decimali) {
        const __int128 divisore = potenza(m_scala - Decimali);
        const __int128 resto = assoluto % divisore;
        assoluto /= divisore;
        if (resto * 2 >= divisore)
            ++assoluto;
    } else {
        assoluto *= potenza(Decimali - m_scala);
    }
    QString testo = cifre(assoluto);
    if (testo.size() <= Decimali)
        testo = QString(Decimali + 1 - testo.size(), QLatin1Char('0')) + testo;
    QString intera = testo.left(testo.size() - Decimali);
    const QString parteDecimale = testo.right(Decimali);
    for (qsizetype p = intera.size() - 3; p > 0; p -= 3)
        intera.insert(p, QLatin1Char('.'));
    QString risultato = (negativo ? QStringLiteral("-") : QString()) + intera;
    if (Decimali > 0)
        risultato += QLatin1Char(',') + parteDecimale;
    return risultato;
}

QString DecimaleEsatto::Testo() const
{
    if (m_unita == 0)
        return QStringLiteral("0");
    QString testo = Formatta(m_scala);
    testo.remove(QLatin1Char('.'));
    return testo;
}

} // namespace korvaf
