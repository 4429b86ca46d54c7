/*
 * Carries the look of an answer's columns (width, visibility, position, grouping) between the
 * dataset, a list of rows and a temporary memory table, and turns the current record into text
 * rows. AspettoDi reads the look from the fields, ScriviAspetto and LeggiAspetto move it into and
 * out of the table, and ApplicaAspetto puts it back on the fields, matched by name. AspettoBase
 * undoes this and returns to the order of the definitions. The record functions share the test for
 * memo fields and the splitting of long text.
 */
#include "query/window/AspettoRisposta.h"

#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/core/NumberFormat.h"
#include "query/ColumnCodes.h"
#include "query/NumeroCampo.h"
#include "query/TestoValore.h"
#include "query/TextFormatting.h"

#include <algorithm>

namespace korvaf {

namespace {

// Used both to define the columns and to reach them, so writing and reading cannot disagree on a
// name.
const QString kNCampo = QStringLiteral("NCampo");
const QString kNomeCampo = QStringLiteral("NomeCampo");
const QString kDim = QStringLiteral("Dim");
const QString kVis = QStringLiteral("Vis");
const QString kPos = QStringLiteral("Pos");
const QString kRaggruppa = QStringLiteral("Raggruppa");

} // namespace

// Closes the table before redefining its columns and leaves it open, ready for Append. The name
// column is declared for 40 characters.
void PreparaTabAspRTmp(TMemoryData &TabAspRTmp)
{
    TabAspRTmp.Close();
    TabAspRTmp.FieldDefs().Clear();
    TabAspRTmp.FieldDefs().Add(kNCampo, ftSmallint, 0, false);
    TabAspRTmp.FieldDefs().Add(kNomeCampo, ftString, 40, false);
    TabAspRTmp.FieldDefs().Add(kDim, ftSmallint, 0, false);
    TabAspRTmp.FieldDefs().Add(kVis, ftSmallint, 0, false);
    TabAspRTmp.FieldDefs().Add(kPos, ftSmallint, 0, false);
    TabAspRTmp.FieldDefs().Add(kRaggruppa, ftSmallint, 0, false);
    TabAspRTmp.Open();
}

// Finds a name among the definitions, not the fields, whose order can be changed by
// ApplicaAspetto. Case is ignored, the first match wins, and -1 means that no definition has the
// name.
int PostoDefinizione(TDataSet &DataSet, const QString &NomeCampo)
{
    const QList<TFieldDef *> defs = DataSet.FieldDefList();
    for (qsizetype i = 0; i < defs.size(); ++i)
        if (defs[i]->Name().compare(NomeCampo, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Takes one row per field in the current order, hidden ones included. NCampo and Pos both start as
// that index; the grouping code is looked up by the place in the definitions.
QList<RigaAspettoRisposta> AspettoDi(TDataSet &Risposta, const CodiciColonne &Codici)
{
    QList<RigaAspettoRisposta> righe;
    const QList<TField *> campi = Risposta.FieldList();
    for (qsizetype i = 0; i < campi.size(); ++i) {
        TField *campo = campi[i];
        RigaAspettoRisposta riga;
        riga.NCampo = int(i);
        riga.NomeCampo = campo->FieldName();
        riga.Dim = campo->DisplayWidth();
        riga.Vis = campo->Visible() ? 1 : 0;
        riga.Pos = int(i);
        riga.Raggruppa = Codici.Codice(PostoDefinizione(Risposta, campo->FieldName()));
        righe << riga;
    }
    return righe;
}

// Rebuilds the table first, then adds the rows in list order and leaves the cursor on the first
// one.
void ScriviAspetto(TMemoryData &TabAspRTmp, const QList<RigaAspettoRisposta> &Righe)
{
    PreparaTabAspRTmp(TabAspRTmp);
    for (const RigaAspettoRisposta &riga : Righe) {
        TabAspRTmp.Append();
        TabAspRTmp.FieldByName(kNCampo)->SetAsInteger(riga.NCampo);
        TabAspRTmp.FieldByName(kNomeCampo)->SetAsString(riga.NomeCampo);
        TabAspRTmp.FieldByName(kDim)->SetAsInteger(riga.Dim);
        TabAspRTmp.FieldByName(kVis)->SetAsInteger(riga.Vis);
        TabAspRTmp.FieldByName(kPos)->SetAsInteger(riga.Pos);
        TabAspRTmp.FieldByName(kRaggruppa)->SetAsInteger(riga.Raggruppa);
        TabAspRTmp.Post();
    }
    TabAspRTmp.First();
}

// A closed table gives an empty list. Otherwise the cursor is moved through all the rows and ends
// on the first, not where it was.
QList<RigaAspettoRisposta> LeggiAspetto(TMemoryData &TabAspRTmp)
{
    QList<RigaAspettoRisposta> righe;
    if (!TabAspRTmp.Active())
        return righe;
    // The values are given by position, so their order must follow the order of the members of
    // RigaAspettoRisposta.
    for (TabAspRTmp.First(); !TabAspRTmp.Eof(); TabAspRTmp.Next())
        righe << RigaAspettoRisposta{TabAspRTmp.FieldByName(kNCampo)->AsInteger(),
                                     TabAspRTmp.FieldByName(kNomeCampo)->AsString(),
                                     TabAspRTmp.FieldByName(kDim)->AsInteger(),
                                     TabAspRTmp.FieldByName(kVis)->AsInteger(),
                                     TabAspRTmp.FieldByName(kPos)->AsInteger(),
                                     TabAspRTmp.FieldByName(kRaggruppa)->AsInteger()};
    TabAspRTmp.First();
    return righe;
}

// Works in two passes: width, label and visibility first, then the order. Rows whose field is not
// in the answer are skipped, and the grouping is not applied here.
void ApplicaAspetto(TDataSet &Risposta, const QList<RigaAspettoRisposta> &Righe)
{
    QList<QPair<int, TField *>> posti;
    for (const RigaAspettoRisposta &riga : Righe) {
        TField *campo = Risposta.FindField(riga.NomeCampo);
        if (!campo)
            continue;
        // A label is set only when the name does not fit: Descrizione with width 5 becomes Descr,
        // with width 20 the label is left empty.
        campo->SetDisplayLabel(riga.NomeCampo.size() > riga.Dim ? riga.NomeCampo.left(riga.Dim) : QString());
        campo->SetDisplayWidth(riga.Dim);
        campo->SetVisible(riga.Vis == 1);
        posti.append({riga.Pos, campo});
    }
    // Fields are placed from the lowest position up, so a later move does not disturb places
    // already filled. With equal positions the stable sort keeps the order of the rows.
    std::stable_sort(posti.begin(), posti.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // A position outside the answer is brought to its nearest end: with 4 fields, 9 becomes 3 and
    // -1 becomes 0.
    for (const auto &[posto, campo] : posti)
        campo->SetIndex(qBound(0, posto, Risposta.FieldCount() - 1));
}

// Clears label and width, shows every field and puts them back in the order of the definitions,
// going upwards for the same reason as ApplicaAspetto.
void AspettoBase(TDataSet &Risposta)
{
    const QList<TFieldDef *> defs = Risposta.FieldDefList();
    for (qsizetype i = 0; i < defs.size(); ++i) {
        TField *campo = Risposta.FindField(defs[i]->Name());
        if (!campo)
            continue;
        campo->SetDisplayLabel(QString());
        campo->SetDisplayWidth(0);
        campo->SetVisible(true);
        campo->SetIndex(int(i));
    }
}

// Descrizione with width 5 gives Descr. Width 0 gives an empty title, while a negative width
// leaves the name whole.
QString TitoloColonnaRisposta(const QString &NomeCampo, int Larghezza)
{
    return NomeCampo.size() > Larghezza && Larghezza >= 0 ? NomeCampo.left(Larghezza) : NomeCampo;
}

bool CampoRaggruppabile(const TField &Campo)
{
    return CampoConTipoNumero(Campo);
}

QString TestoRaggruppato(const TField &Campo, int Raggruppamento)
{
    return TestoValore(Campo, Raggruppamento);
}

// Goes round 0, 1, 2 and back to 0; any other value also returns to 0.
int ProssimoRaggruppamento(int Raggruppamento)
{
    return Raggruppamento == 0 ? 1 : Raggruppamento == 1 ? 2 : 0;
}

bool CampoMemo(const TField &Campo)
{
    switch (Campo.DataType()) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftTypedBinary:
        return true;
    default:
        return false;
    }
}

namespace {

// The pair must go first: replaced one by one, its two characters would give two substitutes for a
// single line break.
QString sostituisciACapo(QString testo, const QString &sostituzione)
{
    testo.replace(QStringLiteral("\r\n"), sostituzione);
    testo.replace(QLatin1Char('\r'), sostituzione);
    testo.replace(QLatin1Char('\n'), sostituzione);
    return testo;
}

} // namespace

// Describes the current record without moving the cursor, visible fields only. A memo gives one
// row for each piece of at most the data width, all with the same name; any other field gives a
// single row, cut to that width.
QList<RigaUnRecord> RigheUnRecord(TDataSet &Risposta, const std::function<int(const TField &)> &Raggruppamento,
                                  const QString &SostituzioneACapo)
{
    QList<RigaUnRecord> righe;
    for (TField *campo : Risposta.FieldList()) {
        if (!campo->Visible())
            continue;
        const QString nome = campo->FieldName();
        if (CampoMemo(*campo)) {
            const QStringList pezzi = SpezzaTesto(campo->AsString(), kLarghezzaDato);
            // An empty memo still gets a row, so its name appears.
            if (pezzi.isEmpty())
                righe << RigaUnRecord{nome, QString()};
            for (const QString &pezzo : pezzi)
                righe << RigaUnRecord{
                    nome, SostituzioneACapo.isEmpty() ? pezzo : sostituisciACapo(pezzo, SostituzioneACapo)};
            continue;
        }
        // Without a grouping function every field is taken as not grouped; calling an empty
        // std::function would throw.
        const int raggruppamento = Raggruppamento ? Raggruppamento(*campo) : 0;
        QString dato = TestoValore(*campo, raggruppamento).left(kLarghezzaDato);
        // One character replaces one character, so the length does not change and a CR LF pair
        // becomes two spaces.
        dato.replace(QLatin1Char('\r'), QLatin1Char(' '));
        dato.replace(QLatin1Char('\n'), QLatin1Char(' '));
        righe << RigaUnRecord{nome, dato.left(kLarghezzaDato)};
    }
    return righe;
}

// Gives the largest number of text lines a memo field of the current record needs, or 0 when there
// is no memo. Hidden fields count too, as visibility is not tested.
int NumeroMassimoRighe(TDataSet &DataSet, int LarghezzaSecondo)
{
    int massimo = 0;
    const QList<TField *> campi = DataSet.FieldList();
    for (qsizetype i = 0; i < campi.size(); ++i) {
        TField *campo = campi[i];
        if (!CampoMemo(*campo))
            continue;
        // LarghezzaSecondo replaces the width of the second field only, and only when it is above
        // 0.
        int larghezza = i == 1 && LarghezzaSecondo > 0 ? LarghezzaSecondo : campo->DisplayWidth();
        // The column is at least as wide as its label: width 10 with a label of 14 characters
        // splits at 14. The qMax below keeps the width at 1 or more when both are 0.
        larghezza = qMax(larghezza, int(campo->DisplayLabel().size()));
        int conta = 0;
        // Empty pieces are not counted, so blank lines in the memo do not raise the result.
        for (const QString &pezzo : SpezzaTesto(campo->AsString(), qMax(1, larghezza)))
            if (!pezzo.isEmpty())
                ++conta;
        massimo = qMax(massimo, conta);
    }
    return massimo;
}

} // namespace korvaf
