#pragma once

#include <QList>
#include <QStringList>

namespace korvaf {

// The order and totals code of each answer column, indexed by the column's
// place among the answer's field definitions. A code is read as the last
// five digits of its decimal text: 1 descending sort, 2-3 place among the
// sort keys (00 none), 4 total at the end of a printed list, 5 grouping
// type.
class CodiciColonne
{
public:
    static constexpr int kMinimo = 256;

    CodiciColonne() { Azzera(0); }

    // All codes 0, as many as the columns (at least 256).
    void Azzera(int Colonne);
    int Conta() const { return int(m_codes.size()); }
    // 0 for a column beyond the codes.
    int Codice(int Colonna) const;
    // Grows the codes as far as the column.
    void ImpostaCodice(int Colonna, int Codice);

    static QString Cifre(int Codice); // the five digits
    static int EstraiPosizioneOrdinamento(int Codice);
    bool ControlloSuTotali(int Colonna) const;
    int TipoRaggruppamento(int Colonna) const;
    void AggTipoRaggruppamento(int Colonna, const QString &Tipo);
    // Digit 1 and digits 2-3 of a column.
    void ImpostaOrdinamento(int Colonna, int Posizione, bool Discendente);
    void ImpostaTotale(int Colonna, bool Totale);

    bool Discendente() const;    // a code above 9999
    bool HaOrdinamento() const;  // a code above 99
    // Column numbers (place + 1) of the sort keys, in key order (at most 31).
    QList<int> ChiaviOrdinamento() const;

private:
    void setDigit(int Colonna, int Cifra, QChar Valore);

    QList<int> m_codes;
};

// The lines that order an answer by column numbers: "ORDER BY", then one
// key a line, each but the last followed by ", ", each followed by
// " DESCENDING" when the order is descending.
QStringList LineeOrderBy(const QList<int> &Colonne, bool Discendente);

// Takes away the lines from the end up to and including the last line
// holding "ORDER BY"; false when there is none (nothing changes).
bool TogliOrderBy(QStringList &Linee);

} // namespace korvaf
