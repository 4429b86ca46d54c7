#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QString>
#include <QStringList>

namespace korvaf {

class TDataSet;
class TField;

// The sum of one answer column. Integers (64-bit ones too) and exact
// decimals (NUMERIC) are added exactly, floating-point fields in extended
// precision.
class SommaColonna
{
public:
    // Fields whose sum is offered: integers, floats, currency, NUMERIC.
    static bool Sommabile(TFieldType Tipo);
    static QStringList CampiSommabili(const TDataSet &Risposta);

    // Adds every row's value from the first row of the answer; the current
    // row is restored and the grids are not repainted meanwhile. The exact
    // sum as decimal text with a point, without trailing zeros ("-1234.5").
    static QString Calcola(TDataSet &Risposta, const QString &NomeCampo);

    // A decimal text (point or comma) with two decimals and thousands
    // separators, as the sum is shown: "1.234,50"; zero shows "0,00".
    static QString Formatta(const QString &Decimale);

    // The accumulator. A value that is no exact number turns the whole sum
    // into floating point.
    class Accumulatore
    {
    public:
        void Aggiungi(const TField &Campo); // a null value adds nothing
        void AggiungiDecimale(const QString &Testo);
        void AggiungiIntero(qint64 Valore);
        void AggiungiFloat(double Valore);
        QString Testo() const; // decimal text with a point, no trailing zeros

    private:
        // The exact sum is m_mantissa / 10^m_scala.
        __int128 m_mantissa = 0;
        int m_scala = 0;
        bool m_float = false;
        long double m_sommaFloat = 0;
    };
};

} // namespace korvaf
