#include "copypaste/documents/MarkupRighe.h"

#include "copypaste/documents/XmlDocumento.h"

#include <QStringEncoder>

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
    m_riga.truncate(0); // keeps its room for the next row
    m_riga += u"<CampiDettagli>";
    scrivi(m_riga, riga, QString::number(Riga));
}

void MarkupRighe::Campo(const QString &Nome, const QString &Tipo, const QString &Valore, bool Base64)
{
    m_riga += u"<CampoDettagli>";
    scrivi(m_riga, nome, Nome);
    scrivi(m_riga, tipo, Tipo);
    scrivi(m_riga, Base64 ? binario : valore, Valore);
    m_riga += u"</CampoDettagli>";
}

void MarkupRighe::FineRiga()
{
    m_riga += u"</CampiDettagli>";
    // The row is whole, so no character is split between two calls.
    QStringEncoder codifica(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const qsizetype prima = m_testo.size();
    m_testo.resize(prima + codifica.requiredSpace(m_riga.size()));
    char *fine = codifica.appendToBuffer(m_testo.data() + prima, m_riga);
    m_testo.truncate(fine - m_testo.constData());
    m_riga.truncate(0);
    // Pieces of some tens of kilobytes: a large text would be one fresh
    // block of memory, grown by copies, beside the document's text.
    if (m_testo.size() >= DimensionePezzo) {
        // A piece is kept to the end of the copy: without the room left for
        // its last row.
        m_testo.squeeze();
        m_pezzi << m_testo;
        m_testo = QByteArray();
        m_testo.reserve(DimensionePezzo + DimensionePezzo / 4);
    }
}

void MarkupRighe::Aggiungi(QDomElement Elemento)
{
    // Each piece goes as soon as the document holds it.
    while (!m_pezzi.isEmpty())
        AggiungiMarkup(Elemento, m_pezzi.takeFirst());
    AggiungiMarkup(Elemento, m_testo);
    m_testo.clear();
    m_riga.truncate(0);
}

} // namespace korvaf
