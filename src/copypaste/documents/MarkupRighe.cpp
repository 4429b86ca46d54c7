#include "copypaste/documents/MarkupRighe.h"

#include "copypaste/documents/XmlDocumento.h"

namespace korvaf {

namespace {

// The markup of one text element: "<T>text</T>", or "<T/>" when empty.
struct Elemento
{
    QStringView apertura, chiusura, vuoto;
};
constexpr Elemento riga{u"<Riga>", u"</Riga>", u"<Riga/>"};
constexpr Elemento nome{u"<Nome>", u"</Nome>", u"<Nome/>"};
constexpr Elemento tipo{u"<Tipo>", u"</Tipo>", u"<Tipo/>"};
constexpr Elemento valore{u"<Valore>", u"</Valore>", u"<Valore/>"};
constexpr Elemento binario{u"<Valore Codifica=\"base64\">", u"</Valore>", u"<Valore Codifica=\"base64\"/>"};

void scrivi(QString &Testo, const Elemento &E, const QString &Valore)
{
    if (Valore.isEmpty()) {
        Testo += E.vuoto;
        return;
    }
    Testo += E.apertura;
    ScriviTestoXml(Testo, Valore);
    Testo += E.chiusura;
}

} // namespace

void MarkupRighe::IniziaRiga(int Riga)
{
    m_testo += u"<CampiDettagli>";
    scrivi(m_testo, riga, QString::number(Riga));
}

void MarkupRighe::Campo(const QString &Nome, const QString &Tipo, const QString &Valore, bool Base64)
{
    m_testo += u"<CampoDettagli>";
    scrivi(m_testo, nome, Nome);
    scrivi(m_testo, tipo, Tipo);
    scrivi(m_testo, Base64 ? binario : valore, Valore);
    m_testo += u"</CampoDettagli>";
}

void MarkupRighe::FineRiga()
{
    m_testo += u"</CampiDettagli>";
    // Pieces of some tens of kilobytes: a large text would be one fresh
    // block of memory, grown by copies, beside the document's text.
    if (m_testo.size() >= DimensionePezzo) {
        // A piece is kept to the end of the copy: without the room left for
        // its last row.
        m_testo.squeeze();
        m_pezzi << m_testo;
        m_testo = QString();
        m_testo.reserve(DimensionePezzo + DimensionePezzo / 4);
    }
}

void MarkupRighe::Aggiungi(QDomElement Elemento)
{
    for (const QString &pezzo : std::as_const(m_pezzi))
        AggiungiMarkup(Elemento, pezzo);
    AggiungiMarkup(Elemento, m_testo);
    m_pezzi.clear();
    m_testo.clear();
}

} // namespace korvaf
