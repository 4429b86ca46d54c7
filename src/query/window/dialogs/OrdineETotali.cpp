/*
 * Turns the column codes of an answer into four editable lists and back again. The constructor
 * reads each field's sort place, direction and total flag from the codes; the move functions then
 * shift names within two pairs of lists, available/key and numeric/with total. Nothing reaches the
 * codes until Aggiorna writes the whole state back. Fields are tracked by name between those two
 * steps, so the names must be distinct.
 */
#include "query/window/dialogs/OrdineETotali.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QHash>

#include <array>

namespace korvaf {

const QString OrdineETotali::kTroppiCampi =
    QStringLiteral("Attenzione: Troppi campi in Chiave di ordinamento");

OrdineETotali::OrdineETotali(const QList<CampoRisposta> &Campi, const CodiciColonne &Codici)
    : m_campi(Campi)
{
    m_decrescente = Codici.Discendente();

    // One slot per sort place, place p at index p - 1, so the key comes out in place order
    // although the fields are visited in field order.
    std::array<QString, kMassimoChiavi> posti;
    for (const CampoRisposta &campo : m_campi) {
        const int p = CodiciColonne::EstraiPosizioneOrdinamento(Codici.Codice(campo.Colonna));
        // A place outside 1-31, or one another field already holds, is no
        // key: the field stays available rather than vanish from both lists.
        if (p >= 1 && p <= kMassimoChiavi && posti[p - 1].isEmpty())
            posti[p - 1] = campo.Nome;
        else if (Ordinabile(campo.Tipo))
            m_disponibili << campo.Nome;
    }
    // Gaps close up here: fields at places 2 and 5 become the first and second of the key, and
    // Aggiorna will write them as 1 and 2.
    for (const QString &nome : posti)
        if (!nome.isEmpty())
            m_chiave << nome;

    // An existing total puts the field among those with totals whatever its type; the type is
    // tested only for the rest.
    for (const CampoRisposta &campo : m_campi) {
        if (Codici.ControlloSuTotali(campo.Colonna))
            m_conTotali << campo.Nome;
        else if (Numerico(campo.Tipo))
            m_numerici << campo.Nome;
    }
}

QList<CampoRisposta> OrdineETotali::CampiDi(const TDataSet &Risposta)
{
    // Codes follow the field definitions, which moving a column leaves alone.
    QHash<QString, int> colonne;
    // Names are matched in upper case. A field without a definition of its name falls back on its
    // own position in the field list.
    const QList<TFieldDef *> defs = Risposta.FieldDefList();
    for (qsizetype i = 0; i < defs.size(); ++i)
        colonne.insert(defs[i]->Name().toUpper(), int(i));

    QList<CampoRisposta> campi;
    const TFields &fields = Risposta.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const TField *field = fields[i];
        campi.append({field->FieldName(), field->DataType(),
                      colonne.value(field->FieldName().toUpper(), i)});
    }
    return campi;
}

bool OrdineETotali::Ordinabile(TFieldType Tipo)
{
    return Tipo != ftBlob && Tipo != ftMemo && Tipo != ftGraphic;
}

bool OrdineETotali::Numerico(TFieldType Tipo)
{
    switch (Tipo) {
    case ftFloat:
    case ftSmallint:
    case ftInteger:
    case ftCurrency:
    case ftBCD:
    case ftLargeint: // COUNT, and SUM of integers, give these
        return true;
    default:
        return false;
    }
}

namespace {

// Removes before appending, so a name is in exactly one list of the pair; the others keep their
// order.
bool sposta(QStringList &Da, QStringList &A, int Indice)
{
    if (Indice < 0 || Indice >= Da.size())
        return false;
    A << Da.takeAt(Indice);
    return true;
}

} // namespace

bool OrdineETotali::InChiave(int Indice)
{
    // A bad index is tested first and reported as true, so that false means only a full key.
    if (Indice < 0 || Indice >= m_disponibili.size())
        return true;
    if (m_chiave.size() >= kMassimoChiavi)
        return false;
    sposta(m_disponibili, m_chiave, Indice);
    return true;
}

void OrdineETotali::FuoriChiave(int Indice)
{
    sposta(m_chiave, m_disponibili, Indice);
}

void OrdineETotali::InTotali(int Indice)
{
    sposta(m_numerici, m_conTotali, Indice);
}

void OrdineETotali::FuoriTotali(int Indice)
{
    sposta(m_conTotali, m_numerici, Indice);
}

void OrdineETotali::Aggiorna(CodiciColonne &Codici) const
{
    for (const CampoRisposta &campo : m_campi) {
        // A name not in the key gives indexOf -1 and so place 0; the third key field gives 2 and
        // so place 3. The single direction is set on key fields only.
        const int posto = int(m_chiave.indexOf(campo.Nome)) + 1;
        Codici.ImpostaOrdinamento(campo.Colonna, posto, posto > 0 && m_decrescente);
        Codici.ImpostaTotale(campo.Colonna, m_conTotali.contains(campo.Nome));
    }
}

} // namespace korvaf
