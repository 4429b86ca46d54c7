#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvaf {

// One key of the grid's sort: the field (upper case), what the SQL orders
// by, the column it was on, and the direction (1 ascending, 2 descending).
struct ChiaveOrdinamento
{
    QString Campo;
    QString Espressione;
    int Colonna = -1;
    int Direzione = 1;
};

// The sort the grid keeps: undecided (0, before the first open), one field
// (1) or several keys (2). Title sorting changes it; the layout store
// keeps it as codes (CodiceOrdinamento) and reads it back.
struct StatoOrdinamento
{
    static constexpr int kMassimoChiavi = 65536;

    qint16 ModoOrdinamento = 0;
    ChiaveOrdinamento Singola;
    std::vector<ChiaveOrdinamento> ChiaviOrdinamento;

    // No sort, mode undecided.
    void Azzera()
    {
        ModoOrdinamento = 0;
        Singola = ChiaveOrdinamento();
        ChiaviOrdinamento.clear();
    }
    int NumeroChiavi() const { return int(ChiaviOrdinamento.size()); }

    // The code the layout table keeps for the column of the field: in
    // single mode the direction on the sorted field; with several keys
    // +(10k+10) ascending or -(10k+10) descending for key k; nothing
    // (NULL) for a field that is no key.
    std::optional<int> CodiceOrdinamento(const QString &campo) const
    {
        if (ModoOrdinamento == 1) {
            if (!Singola.Campo.isEmpty() && Singola.Campo.compare(campo, Qt::CaseInsensitive) == 0)
                return Singola.Direzione;
            return std::nullopt;
        }
        for (int k = 0; k < NumeroChiavi(); ++k) {
            const ChiaveOrdinamento &chiave = ChiaviOrdinamento[size_t(k)];
            if (chiave.Campo.compare(campo, Qt::CaseInsensitive) == 0) {
                const int codice = 10 * k + 10;
                return chiave.Direzione == 1 ? codice : -codice;
            }
        }
        return std::nullopt;
    }
};

} // namespace korvaf
