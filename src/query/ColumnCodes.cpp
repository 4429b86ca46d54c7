/*
 * Packs each answer column's sort place, direction, total and grouping into one integer, read and
 * changed through its five decimal digits. Setters turn the code into text with Cifre, replace
 * digits and store it back, so the other digits survive. ChiaviOrdinamento then gathers the sort
 * columns, whose numbers LineeOrderBy writes as SQL lines and TogliOrderBy removes again.
 */
#include "query/ColumnCodes.h"

#include <map>

namespace korvaf {

void CodiciColonne::Azzera(int Colonne)
{
    m_codes = QList<int>(qMax(Colonne, kMinimo), 0);
}

int CodiciColonne::Codice(int Colonna) const
{
    return Colonna >= 0 && Colonna < m_codes.size() ? m_codes[Colonna] : 0;
}

void CodiciColonne::ImpostaCodice(int Colonna, int Codice)
{
    if (Colonna < 0)
        return;
    // The new places in between get code 0, which means no sort and no total.
    if (Colonna >= m_codes.size())
        m_codes.resize(Colonna + 1, 0);
    m_codes[Colonna] = Codice;
}

QString CodiciColonne::Cifre(int Codice)
{
    // Pads on the left and keeps the last five digits: 110 becomes 00110, ascending, first sort
    // key, with total.
    return (QStringLiteral("00000") + QString::number(Codice)).right(5);
}

int CodiciColonne::EstraiPosizioneOrdinamento(int Codice)
{
    return Cifre(Codice).mid(1, 2).toInt();
}

bool CodiciColonne::ControlloSuTotali(int Colonna) const
{
    return Cifre(Codice(Colonna)).at(3) == QLatin1Char('1');
}

int CodiciColonne::TipoRaggruppamento(int Colonna) const
{
    return Cifre(Codice(Colonna)).mid(4, 1).toInt();
}

void CodiciColonne::setDigit(int Colonna, int Cifra, QChar Valore)
{
    // Cifra counts from 1 at the left, so it must be 1 to 5.
    QString digits = Cifre(Codice(Colonna));
    digits[Cifra - 1] = Valore;
    ImpostaCodice(Colonna, digits.toInt());
}

void CodiciColonne::AggTipoRaggruppamento(int Colonna, const QString &Tipo)
{
    // Only the first character counts; without a digit there the code stays unchanged.
    if (Tipo.isEmpty() || !Tipo.at(0).isDigit())
        return;
    setDigit(Colonna, 5, Tipo.at(0));
}

void CodiciColonne::ImpostaOrdinamento(int Colonna, int Posizione, bool Discendente)
{
    QString digits = Cifre(Codice(Colonna));
    // The place must fill exactly two digits, or the total and grouping digits would shift: place
    // 5 descending turns 00010 into 10510.
    const QString place = QStringLiteral("%1").arg(qBound(0, Posizione, 31), 2, 10, QLatin1Char('0'));
    digits.replace(0, 3, (Discendente ? QStringLiteral("1") : QStringLiteral("0")) + place);
    ImpostaCodice(Colonna, digits.toInt());
}

void CodiciColonne::ImpostaTotale(int Colonna, bool Totale)
{
    setDigit(Colonna, 4, Totale ? QLatin1Char('1') : QLatin1Char('0'));
}

bool CodiciColonne::Discendente() const
{
    for (int code : m_codes)
        if (code > 9999)
            return true;
    return false;
}

bool CodiciColonne::HaOrdinamento() const
{
    for (int code : m_codes)
        if (code > 99)
            return true;
    return false;
}

QList<int> CodiciColonne::ChiaviOrdinamento() const
{
    // The map sorts by place, and when two columns share a place the first keeps it. Codes 200, 0,
    // 100 give columns 3, 1.
    std::map<int, int> keys; // place -> column number
    for (qsizetype i = 0; i < m_codes.size(); ++i) {
        const int place = EstraiPosizioneOrdinamento(m_codes[i]);
        if (place >= 1 && place <= 31 && !keys.count(place))
            keys[place] = int(i) + 1;
    }
    QList<int> columns;
    for (const auto &[place, column] : keys)
        columns << column;
    return columns;
}

QStringList LineeOrderBy(const QList<int> &Colonne, bool Discendente)
{
    // An empty Colonne still gives the bare ORDER BY line.
    QStringList lines{QStringLiteral("ORDER BY")};
    for (qsizetype i = 0; i < Colonne.size(); ++i) {
        QString line = QString::number(Colonne[i]);
        if (Discendente)
            line += QStringLiteral(" DESCENDING");
        if (i + 1 < Colonne.size())
            line += QStringLiteral(", ");
        lines << line;
    }
    return lines;
}

bool TogliOrderBy(QStringList &Linee)
{
    // Searches from the end, so an earlier ORDER BY stays.
    for (qsizetype i = Linee.size() - 1; i >= 0; --i) {
        if (Linee[i].contains(QStringLiteral("ORDER BY"), Qt::CaseInsensitive)) {
            Linee.erase(Linee.begin() + i, Linee.end());
            return true;
        }
    }
    return false;
}

} // namespace korvaf
