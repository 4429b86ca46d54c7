#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace korvaf {

class TIBDatabase;
class TIBTransaction;
class TMemoryData;

// The two lists of the situations of one base path: the situations it
// serves ("incluse", as PERCORSIBASESITUAZIONI holds them, in name order,
// names outside the nine included) and those still available (the nine
// fixed names it does not serve, in their fixed order). Each list is a
// TMemoryData with the fields Nome (20 characters) and S (1 character:
// "1" flagged). Moving takes the flagged rows of one list to the end of
// the other, unflagged.
class SituazioniPercorso
{
public:
    // "OrdC", "OrdF", "Corr", "DDT", "DDTCar", "Fatture", "FattureCar",
    // "CONTATTI", "FileCli".
    static const QStringList &NomiSituazioni();

    explicit SituazioniPercorso(QObject *Owner = nullptr);
    ~SituazioniPercorso();
    SituazioniPercorso(const SituazioniPercorso &) = delete;
    SituazioniPercorso &operator=(const SituazioniPercorso &) = delete;

    TMemoryData &Incluse() const { return *m_incluse; }
    TMemoryData &Disponibili() const { return *m_disponibili; }

    // The lists made afresh from the names stored for the path.
    void Riempi(const QStringList &Memorizzate);
    QStringList Nomi(const TMemoryData &Lista) const;
    // The names whose flag is up.
    QStringList Segnati(const TMemoryData &Lista) const;

    // Toggles the flag of the current row (nothing on a closed or empty
    // list).
    static void Segna(TMemoryData &Lista);
    static void SelezionaTutto(TMemoryData &Lista, bool Seleziona);
    // The flagged rows of Da appended to A (unflagged) and deleted from Da;
    // both lists back on their first row.
    static void Sposta(TMemoryData &Da, TMemoryData &A);

    // The names stored for the path ID, in name order.
    static QStringList LeggiMemorizzate(TIBDatabase &Database, TIBTransaction &Transazione,
                                        const QString &ID);
    // The path's rows replaced by Nomi in one transaction, committed. On a
    // failure the transaction is rolled back, IstruzioneFallita gets the
    // text of the failing statement with its values, and the error raises.
    static void Scrivi(TIBDatabase &Database, TIBTransaction &Transazione, const QString &ID,
                       const QStringList &Nomi, QString &IstruzioneFallita);

private:
    TMemoryData *m_incluse;
    TMemoryData *m_disponibili;
};

} // namespace korvaf
