#include "copypaste/documents/CopiaXML.h"

#include "copypaste/documents/LetturaCopiaRapida.h"
#include "copypaste/documents/XmlDocumento.h"

#include <QHash>
#include <QXmlStreamReader>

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
    m_inizi.push_back(qsizetype(m_campi.size()));
    m_campiRiga = 0;
}

void RigheCopiate::AggiungiCampo(QStringView Nome, qsizetype InizioValore, bool Base64)
{
    const size_t posto = size_t(m_campiRiga++);
    int nome = -1;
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
        m_nomePosto[posto] = nome;
    }
    m_campi.push_back({nome, Base64, InizioValore, m_valori.size() - InizioValore});
    m_inizi.back() = qsizetype(m_campi.size());
}

const RigheCopiate &CopiaDaIncollare::RigheDi(int Indice) const
{
    static const RigheCopiate nessuna;
    if (Indice < 0 || size_t(Indice) >= Righe.size())
        return nessuna;
    return Righe[size_t(Indice)];
}

namespace {

// Takes the CampiDettagli of each TabellaDettagli of the first
// TabelleDettagli of the root, the elements the bindings reach as rows.
class LetturaRighe : public LetturaAParte
{
public:
    std::vector<RigheCopiate> righe;

    bool Prendi(int Profondita, QStringView Nome) override
    {
        bool nuovaTabella = false;
        const bool riga = m_posto.Riga(Profondita, Nome, nuovaTabella);
        if (nuovaTabella)
            righe.emplace_back();
        return riga;
    }

    void Leggi(QXmlStreamReader &Lettore) override
    {
        RigheCopiate &tabella = righe.back();
        tabella.IniziaRiga();
        while (!Lettore.atEnd()) {
            switch (Lettore.readNext()) {
            case QXmlStreamReader::StartElement:
                if (Lettore.name() == u"CampoDettagli")
                    leggiCampo(Lettore, tabella);
                else
                    Lettore.skipCurrentElement();
                break;
            case QXmlStreamReader::EndElement:
                return;
            default:
                break;
            }
        }
    }

private:
    // One CampoDettagli: the first Nome and the first Valore, as Leggi
    // takes them from the node.
    void leggiCampo(QXmlStreamReader &Lettore, RigheCopiate &Tabella)
    {
        bool nome = false, valore = false, base64 = false;
        m_nome.clear();
        qsizetype inizio = -1;
        while (!Lettore.atEnd()) {
            switch (Lettore.readNext()) {
            case QXmlStreamReader::StartElement: {
                const QStringView n = Lettore.name();
                if (!nome && n == u"Nome") {
                    nome = true;
                    AggiungiTestoElemento(Lettore, m_nome);
                } else if (!valore && n == u"Valore") {
                    valore = true;
                    for (const QXmlStreamAttribute &a : Lettore.attributes())
                        if (a.qualifiedName() == AttributoCodifica())
                            base64 = a.value() == CodificaBase64();
                    inizio = Tabella.Valori().size();
                    AggiungiTestoElemento(Lettore, Tabella.Valori());
                } else {
                    Lettore.skipCurrentElement();
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                Tabella.AggiungiCampo(m_nome, inizio < 0 ? Tabella.Valori().size() : inizio, base64);
                return;
            default:
                break;
            }
        }
    }

    PostoRighe m_posto;
    QString m_nome;
};

} // namespace

CopiaDaIncollare LeggiCopiaDaIncollare(const QString &Testo)
{
    if (std::optional<CopiaDaIncollare> letta = LeggiCopiaRapida(Testo))
        return std::move(*letta);
    return LeggiCopiaCompleta(Testo);
}

CopiaDaIncollare LeggiCopiaCompleta(const QString &Testo)
{
    LetturaRighe righe;
    CopiaDaIncollare letta;
    letta.Copia = GetCopia(LeggiDocumentoXml(Testo, righe));
    letta.Righe = std::move(righe.righe);
    return letta;
}

} // namespace korvaf
