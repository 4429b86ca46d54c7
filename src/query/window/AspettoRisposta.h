#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace korvaf {

class CodiciColonne;
class TDataSet;
class TField;
class TMemoryData;

// One row of the answer's aspect (TabAspRTmp).
struct RigaAspettoRisposta
{
    int NCampo = 0;     // place in the field list
    QString NomeCampo;
    int Dim = 0;        // display width
    int Vis = 1;        // 1 visible
    int Pos = 0;        // field index (display order)
    int Raggruppa = 0;  // the column's order and totals code

    bool operator==(const RigaAspettoRisposta &) const = default;
};

// Defines and opens TabAspRTmp (NCampo, NomeCampo String 40, Dim, Vis,
// Pos, Raggruppa; all but NomeCampo Smallint). The table must be closed.
void PreparaTabAspRTmp(TMemoryData &TabAspRTmp);

// The aspect of the open answer, one row per field in field-list order;
// each code is the one of the field's place among the definitions.
QList<RigaAspettoRisposta> AspettoDi(TDataSet &Risposta, const CodiciColonne &Codici);
void ScriviAspetto(TMemoryData &TabAspRTmp, const QList<RigaAspettoRisposta> &Righe);
QList<RigaAspettoRisposta> LeggiAspetto(TMemoryData &TabAspRTmp);
// Gives each field of the answer its row, found by NomeCampo (a field
// moved keeps its own caption and width): a label cut to the width when
// the name is longer, the width, the visibility; then the fields take
// their places in Pos order.
void ApplicaAspetto(TDataSet &Risposta, const QList<RigaAspettoRisposta> &Righe);
// The basic aspect: every field visible, its own width and label, the
// fields in the order of their definitions.
void AspettoBase(TDataSet &Risposta);

// A column's title: the first Larghezza characters of the field name when
// it is longer, else the whole name.
QString TitoloColonnaRisposta(const QString &NomeCampo, int Larghezza);

// The place of a field among the dataset's definitions (-1 when none):
// the key of its order and totals code.
int PostoDefinizione(TDataSet &DataSet, const QString &NomeCampo);

// The fields that take the digit grouping (F5): those that take a number
// kind in print and export too (CampoConTipoNumero).
bool CampoRaggruppabile(const TField &Campo);
// The cell's text with the digit grouping of its column, as every print
// and export writes it (TestoValore).
QString TestoRaggruppato(const TField &Campo, int Raggruppamento);
// The next grouping of F5: 0, 1, 2, 0...
int ProssimoRaggruppamento(int Raggruppamento);

// Memos and blobs (the memo viewer, the one-record view).
bool CampoMemo(const TField &Campo);

// The one-record view: the visible fields of the current record, a memo
// or blob cut in pieces of at most 100 characters (one row each, its line
// breaks replaced by SostituzioneACapo when that is not empty), any other
// value its first 100 characters with CR and LF as blanks. An empty memo
// gives one empty row.
struct RigaUnRecord
{
    QString NomeCampo;
    QString Dato;

    bool operator==(const RigaUnRecord &) const = default;
};
QList<RigaUnRecord> RigheUnRecord(TDataSet &Risposta, const std::function<int(const TField &)> &Raggruppamento,
                                  const QString &SostituzioneACapo = QString());
constexpr int kLarghezzaDato = 100;

// The lines a memo or blob needs at its width (its display width, at
// least its label's length; LarghezzaSecondo for the second field when
// not 0): the largest count of non-empty pieces, 0 without such fields.
int NumeroMassimoRighe(TDataSet &DataSet, int LarghezzaSecondo = 0);

} // namespace korvaf
