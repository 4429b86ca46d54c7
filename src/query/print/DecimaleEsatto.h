#pragma once

#include <QString>

#include <optional>

namespace korvaf {

// An exact decimal number, for the totals of exact columns (NUMERIC,
// integers): sums lose nothing and print rounded half away from zero.
class DecimaleEsatto
{
public:
    DecimaleEsatto() = default;
    static DecimaleEsatto DaIntero(qint64 Valore);
    // Unita units of the Scala-th decimal place.
    static DecimaleEsatto DaScalato(__int128 Unita, int Scala);
    // "1234,56", "-12.5", "7": the comma or the point before the decimals,
    // no thousands separators; nothing for any other text.
    static std::optional<DecimaleEsatto> DaTesto(const QString &Testo);

    void Aggiungi(const DecimaleEsatto &Altro);
    bool Zero() const { return m_unita == 0; }
    double Valore() const;
    // With Decimali decimals, rounded half away from zero, thousands
    // separated (the separators of the format settings); empty text for
    // zero (as the number formats print it).
    QString Formatta(int Decimali) const;
    // The whole value with all its decimals, the decimal separator and no
    // thousands separators ("0" for zero), as the engines read numbers.
    QString Testo() const;

private:
    void portaAScala(int Scala);

    __int128 m_unita = 0; // the value times 10^m_scala
    int m_scala = 0;
};

} // namespace korvaf
