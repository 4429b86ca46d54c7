/*
 * Opens and creates Copia documents, and stores detail rows compactly for a paste. In RigheCopiate
 * the values of all rows share one string, and each field keeps only a name index, a start and a
 * length. The reader calls IniziaRiga for each row and then AggiungiCampo for each of its fields,
 * in document order.
 */
#include "copypaste/documents/CopiaXML.h"

#include "copypaste/documents/XmlDocumento.h"

namespace korvaf {

int TXMLCampiDettagliType::Riga()
{
    return TestoFiglio(QStringLiteral("Riga")).trimmed().toInt();
}

void TXMLCampiDettagliType::SetRiga(int Valore)
{
    SetTestoFiglio(QStringLiteral("Riga"), QString::number(Valore));
}

TXMLCopiaType GetCopia(const QDomDocument &Documento)
{
    const QDomElement radice = Documento.documentElement();
    // An empty document has a null root with an empty tag name, so it is refused here too.
    if (radice.tagName() != QLatin1String("Copia"))
        throw EXmlNonValido(QStringLiteral("l'elemento radice non è Copia"));
    return TXMLCopiaType(radice);
}

TXMLCopiaType NewCopia()
{
    return TXMLCopiaType(NuovoDocumentoXml(QStringLiteral("Copia")).documentElement());
}

TXMLCopiaType LeggiCopia(const QString &Testo)
{
    return GetCopia(LeggiDocumentoXml(Testo));
}

void RigheCopiate::IniziaRiga()
{
    // The list always ends with the end of the last row, so a new row starts out empty. Rows of
    // three and two fields give 0, 3, 5.
    m_inizi.push_back(qsizetype(m_campi.size()));
    m_campiRiga = 0;
}

void RigheCopiate::AggiungiCampo(QStringView Nome, qsizetype InizioValore, bool Base64)
{
    const size_t posto = size_t(m_campiRiga++);
    int nome = -1;
    // Rows usually repeat their names in the same order, so the name last seen at this position is
    // tried before the search.
    if (posto < m_nomePosto.size() && m_nomi[size_t(m_nomePosto[posto])] == Nome)
        nome = m_nomePosto[posto];
    if (nome < 0) {
        for (size_t i = 0; i < m_nomi.size(); ++i)
            if (m_nomi[i] == Nome) {
                nome = int(i);
                break;
            }
        if (nome < 0) {
            nome = int(m_nomi.size());
            m_nomi.push_back(Nome.toString());
        }
        if (posto >= m_nomePosto.size())
            m_nomePosto.resize(posto + 1);
        // Remembered for the next row, also when this row has its fields in another order.
        m_nomePosto[posto] = nome;
    }
    // The length is whatever Valori() has gained since InizioValore, so the value must be appended
    // in full before this call.
    m_campi.push_back({nome, Base64, InizioValore, m_valori.size() - InizioValore});
    // Moves the end of the current row past the new field; without an IniziaRiga first, this would
    // overwrite the leading 0.
    m_inizi.back() = qsizetype(m_campi.size());
}

const RigheCopiate &CopiaDaIncollare::RigheDi(int Indice) const
{
    // One shared empty object, so the returned reference stays valid for an index out of range.
    static const RigheCopiate nessuna;
    if (Indice < 0 || size_t(Indice) >= Righe.size())
        return nessuna;
    return Righe[size_t(Indice)];
}

} // namespace korvaf
