#pragma once

#include "memdata/MemoryData.h"
#include "query/QueryRows.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace korvaf {

// The rules of "Aggiungi tabella": the fields of the query offered for a
// link, the check of the chosen table, the links (TabQuTmp1), the fields
// of the table to be shown (TabQuTmp2) and the rows "&Riporta" appends to
// the query rows.
class AggiuntaTabella
{
public:
    // The items of "Modalità Join", in order.
    enum Modalita { Left = 0, Right = 1, LeftCondizioniPrima = 2 };

    static const QString kTabellaPresente;   // "Tabella gia presente nella Query!"
    static const QString kScegliTabella;     // "Si prega di scegliere una tabella da collegare!!"
    static const QString kCreaCollegamento;  // "Si prega di creare almeno un collegamento!!"
    static const QString kScegliCampo;       // "Si prega di scegliere almeno un campo da visualizzare!!"

    // Defines and opens both tables, empty: TabQuTmp1 NomeCampo1 and
    // NomeCampo2 (String 40, shown 25 wide), TabQuTmp2 NomeCampo (String
    // 40) and Mostra (Smallint, "M"). Rows are added only through these
    // routines.
    AggiuntaTabella();

    TMemoryData TabQuTmp1;
    TMemoryData TabQuTmp2;

    // The Nome of every query row of kind 0 or 1, in row order.
    static QStringList CampiTabellaPrincipale(const QList<RigaQuery> &Righe);
    // A table joined "Left" (header kind 9) with the same path is there
    // already.
    static bool TabellaGiaPresente(const QList<RigaQuery> &Righe, const QString &Tabella,
                                   const QString &Percorso);
    // "" and "*.db" name no table.
    static bool NessunaTabella(const QString &Tabella);

    // Empties the links and lists the fields of the table, none marked.
    void RiempiTabQuTmp2(const QStringList &Campi);
    // Appends the pair unless one of the two is empty or the pair is
    // there already; true when appended.
    bool AggiungiCollegamento(const QString &Campo1, const QString &Campo2);
    // Toggles the mark of the current field.
    void SelezionaRigaInt();
    // Every field marked (1) or none (0).
    void MarcaTutti(int Mostra);
    void Svuota();

    QList<QPair<QString, QString>> Collegamenti();
    QStringList CampiMarcati();

    // The rows that join the table to the query: the header, one row per
    // link, one per marked field, numbered on from the last row. A refusal
    // (the message) when a step is missing or every alias letter is taken.
    struct Righe
    {
        QString Rifiuto;
        QList<RigaQuery> Nuove;
    };
    static Righe RigheDaRiportare(const QList<RigaQuery> &Query, const QString &Tabella, const QString &Percorso,
                                  Modalita Modo, const QList<QPair<QString, QString>> &Collegamenti,
                                  const QStringList &CampiMostrati);

    // "&Riporta": appends the rows of the links and marked fields to the
    // query rows, whole or not at all. The refusal, empty when appended.
    QString Riporta(TMemoryData &TabIntTmp, const QString &Tabella, const QString &Percorso, Modalita Modo);

private:
    bool m_riempimento = false;
};

} // namespace korvaf
