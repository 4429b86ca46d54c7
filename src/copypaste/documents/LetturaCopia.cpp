/*
 * Reads a copied document, trying the quick scan first and falling back to the streaming reader.
 * There, each element start goes through a position tracker, which opens a table or claims a row;
 * a claimed row is then consumed field by field into the last table opened. The tracker keeps
 * state, so it must see the elements in document order.
 */
#include "copypaste/documents/LetturaCopia.h"

#include "copypaste/documents/XmlDocumento.h"

#include <QXmlStreamReader>

namespace korvaf {

bool PostoRighe::Riga(int Profondita, QStringView Nome, bool &NuovaTabella)
{
    NuovaTabella = false;
    switch (Profondita) {
    case 1:
        // Tested before m_visteTabelle is updated, or even the first TabelleDettagli would fail. A
        // second one leaves m_inTabelle false, so its tables and rows are passed over.
        m_inTabelle = !m_visteTabelle && Nome == u"TabelleDettagli";
        m_visteTabelle = m_visteTabelle || m_inTabelle;
        m_inTabella = false;
        return false;
    case 2:
        m_inTabella = m_inTabelle && Nome == u"TabellaDettagli";
        NuovaTabella = m_inTabella;
        return false;
    case 3:
        return m_inTabella && Nome == u"CampiDettagli";
    default:
        return false;
    }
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
        // Never empty here: a row is claimed only after its TabellaDettagli has added an entry.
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
            // Both branches above consume their child's end tag, so this one closes the row
            // itself.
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
        // The buffer is shared by all fields; without this, a field lacking Nome would take the
        // previous one's name.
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
                    // Read before the text, because the reader holds attributes only while it
                    // stands on the start tag.
                    for (const QXmlStreamAttribute &a : Lettore.attributes())
                        if (a.qualifiedName() == AttributoCodifica())
                            base64 = a.value() == CodificaBase64();
                    // Values share one buffer: if it holds 10 characters and this value adds 3,
                    // inizio stays 10 and the size becomes 13.
                    inizio = Tabella.Valori().size();
                    AggiungiTestoElemento(Lettore, Tabella.Valori());
                } else {
                    Lettore.skipCurrentElement();
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                // With no Valore, inizio is still -1 and the field starts at the buffer's end, so
                // its value is empty.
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
    // Moved only after the parse above, which fills the rows as it runs.
    letta.Righe = std::move(righe.righe);
    return letta;
}

} // namespace korvaf
