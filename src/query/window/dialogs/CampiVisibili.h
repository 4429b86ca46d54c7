#pragma once

#include "memdata/MemoryData.h"
#include "query/QueryRows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvaf {

// The rules of "Elaborazione Campi Visibili": the tables of the query
// (TabCVTmp1), the fields of the tables picked with their state
// (TabCVTmp2) and the query rows rebuilt from them (TabIntTmp2), which
// then take the place of the window's rows.
class CampiVisibili
{
public:
    // A table of the query: the main table (no letter) or one joined
    // "Left" under its letter.
    struct Tabella
    {
        QString NomeTabella;
        QString PercorsoTabella;
        QString Lettera;
        int Selezione = 0; // 1 picked

        bool operator==(const Tabella &) const = default;
    };
    // A field of a picked table, or the table's header.
    enum Stato { Assente = 0, Presente = 1, Fisso = 2, Intestazione = 9 };
    struct Campo
    {
        QString NomeCampo;
        int Selezione = Assente;

        bool operator==(const Campo &) const = default;
    };
    // The columns of a table, in their order.
    using CampiDi = std::function<QStringList(const QString &NomeTabella)>;

    static const QString kSelezionaTabella; // "Selezionare almeno una tabella per proseguire"

    // The main table first, then every table joined "Left" (header of kind
    // 9 with a letter), in row order; nothing picked. A header's path is the
    // base path followed by its Condizione, when that is a path (not "P"
    // and without ":" as second character).
    static QList<Tabella> TabelleQuery(const QString &TabellaPrincipale, const QString &PercorsoBase,
                                       const QList<RigaQuery> &Righe);
    // The header text of a table in the field list and in the query rows:
    // "CLIENTI = A", or the main table's bare name.
    static QString TestoIntestazione(const Tabella &T);
    // For each picked table, in list order, its header and its fields with
    // their state in the query: fixed when shown or holding a condition,
    // present when hidden without a condition, absent when not in the
    // query.
    static QList<Campo> CampiTabelle(const QList<Tabella> &Tabelle, const QList<RigaQuery> &Righe,
                                     const CampiDi &Campi);
    // The query rows rebuilt: the block of a picked table gets its fields
    // in the table's order (present ones hidden, fixed ones as they were,
    // absent ones left out), after its header and links; every other block
    // (a table not picked, one joined "Right (con buchi)", what follows the
    // first part) is carried over unchanged, in place. Renumbered 1, 2, 3...
    static QList<RigaQuery> RigheRicostruite(const QList<Tabella> &Tabelle, const QList<Campo> &Campi,
                                             const QList<RigaQuery> &Righe);

    // Defines and opens the three tables, empty: TabCVTmp1 NomeTabella
    // (String 40), PercorsoTabella (String 255, hidden), Lettera (String 1,
    // "L"), Selezione (Smallint, "S"); TabCVTmp2 NomeCampo (String 40),
    // Selezione ("S"); TabIntTmp2 as the query rows. The grids cannot add
    // rows to the first two.
    CampiVisibili();

    TMemoryData TabCVTmp1;
    TMemoryData TabCVTmp2;
    TMemoryData TabIntTmp2;

    void RiempiTabCVTmp1(const QString &TabellaPrincipale, const QString &PercorsoBase, TMemoryData &TabIntTmp);
    // Toggles the current table between picked and not.
    void SelezionaRiga();
    // Fills the field list of the tables picked; false (nothing done) when
    // none is picked.
    bool RiempiTabCVTmp2(TMemoryData &TabIntTmp, const CampiDi &Campi);
    // Toggles the current field between present and absent (fixed fields
    // and headers stay).
    void SelezionaRiga2();
    // Every absent field present (true), or every present one absent.
    void RendiTutto(bool Visibili);
    // Builds the new rows into TabIntTmp2.
    void RiempiTabIntTmp2(TMemoryData &TabIntTmp);
    // "Aggiorna e chiudi": the new rows, built whole first, take the place
    // of the query rows (which are put back should that fail).
    void Aggiorna(TMemoryData &TabIntTmp);

    QList<Tabella> Tabelle();
    QList<Campo> Campi();

private:
    void toggle(TMemoryData &Tabella, const std::function<int(int)> &Nuovo);
    bool m_riempimento = false;
};

} // namespace korvaf
