#pragma once

#include "platform/dataset/DataSetTypes.h"
#include "query/ColumnCodes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvaf {

class TDataSet;

// One answer field as the order and totals lists see it.
struct CampoRisposta
{
    QString Nome;
    TFieldType Tipo = ftUnknown;
    int Colonna = 0; // place among the answer's field definitions (from 0)
};

// The lists of the order and totals dialog and the codes they write: the
// fields that may join the sort key and the key itself (in order), the
// numeric fields without a total and those with one, and the direction.
class OrdineETotali
{
public:
    static constexpr int kMassimoChiavi = 31;
    static const QString kTroppiCampi; // "Attenzione: Troppi campi in Chiave di ordinamento"

    OrdineETotali(const QList<CampoRisposta> &Campi, const CodiciColonne &Codici);

    // The answer's fields in field-list order.
    static QList<CampoRisposta> CampiDi(const TDataSet &Risposta);
    // Fields that can be sort keys: all but blobs, memos and pictures.
    static bool Ordinabile(TFieldType Tipo);
    // Fields that can get a total: the numeric ones, 64-bit integers too.
    static bool Numerico(TFieldType Tipo);

    const QStringList &Disponibili() const { return m_disponibili; }
    const QStringList &Chiave() const { return m_chiave; }
    const QStringList &Numerici() const { return m_numerici; }
    const QStringList &ConTotali() const { return m_conTotali; }
    bool Decrescente() const { return m_decrescente; }
    void SetDecrescente(bool Decrescente) { m_decrescente = Decrescente; }

    // Moves an item to the end of the other list of its pair; an index
    // outside the list does nothing. InChiave refuses (false, nothing
    // moved) when the key already holds 31 fields.
    bool InChiave(int Indice);
    void FuoriChiave(int Indice);
    void InTotali(int Indice);
    void FuoriTotali(int Indice);

    // Rewrites digits 1-4 of every answer field's code; digit 5 stays.
    void Aggiorna(CodiciColonne &Codici) const;

private:
    QList<CampoRisposta> m_campi;
    QStringList m_disponibili;
    QStringList m_chiave;
    QStringList m_numerici;
    QStringList m_conTotali;
    bool m_decrescente = false;
};

} // namespace korvaf
