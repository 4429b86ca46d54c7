#include "copypaste/documents/XMLBinding.h"

#include "copypaste/documents/XmlDocumento.h"
#include "platform/text/Win1252.h"

#include <QDomText>

namespace korvaf {

TXMLNode::TXMLNode(const QDomElement &Elemento)
    : m_documento(Elemento.ownerDocument()), m_elemento(Elemento)
{
}

QString TXMLNode::XML() const
{
    return TestoElementoXml(m_elemento);
}

QDomElement TXMLNode::Figlio(const QString &Nome)
{
    QDomElement figlio = m_elemento.firstChildElement(Nome);
    if (figlio.isNull()) {
        figlio = m_documento.createElement(Nome);
        m_elemento.appendChild(figlio);
    }
    return figlio;
}

QString TXMLNode::TestoFiglio(const QString &Nome)
{
    return Figlio(Nome).text();
}

void TXMLNode::SetTestoFiglio(const QString &Nome, const QString &Valore)
{
    QDomElement figlio = Figlio(Nome);
    while (!figlio.firstChild().isNull())
        figlio.removeChild(figlio.firstChild());
    if (!Valore.isEmpty())
        figlio.appendChild(m_documento.createTextNode(Valore));
}

QString TXMLNode::Attributo(const QString &Nome) const
{
    return m_elemento.attribute(Nome);
}

void TXMLNode::SetAttributo(const QString &Nome, const QString &Valore)
{
    m_elemento.setAttribute(Nome, Valore);
}

TXMLTextCollection::TXMLTextCollection(const QDomElement &Padre, const QString &TagVoce)
    : m_documento(Padre.ownerDocument()), m_padre(Padre), m_tag(TagVoce)
{
}

int TXMLTextCollection::Count() const
{
    int n = 0;
    for (QDomElement e = m_padre.firstChildElement(m_tag); !e.isNull();
         e = e.nextSiblingElement(m_tag))
        ++n;
    return n;
}

QDomElement TXMLTextCollection::voce(int Indice) const
{
    if (Indice < 0)
        return {};
    QDomElement e = m_padre.firstChildElement(m_tag);
    for (int i = 0; i < Indice && !e.isNull(); ++i)
        e = e.nextSiblingElement(m_tag);
    return e;
}

QString TXMLTextCollection::Items(int Indice) const
{
    return voce(Indice).text();
}

QDomElement TXMLTextCollection::nuova(const QString &Testo)
{
    QDomElement e = m_documento.createElement(m_tag);
    if (!Testo.isEmpty())
        e.appendChild(m_documento.createTextNode(Testo));
    return e;
}

void TXMLTextCollection::Add(const QString &Testo)
{
    m_padre.appendChild(nuova(Testo));
}

void TXMLTextCollection::Insert(int Indice, const QString &Testo)
{
    QDomElement e = nuova(Testo);
    const QDomElement prima = voce(Indice);
    if (!prima.isNull()) {
        m_padre.insertBefore(e, prima);
        return;
    }
    const QDomElement ultimo = m_padre.lastChildElement(m_tag);
    if (ultimo.isNull())
        m_padre.appendChild(e);
    else
        m_padre.insertAfter(e, ultimo);
}

void TXMLTextCollection::Clear()
{
    for (QDomElement e = m_padre.firstChildElement(m_tag); !e.isNull();) {
        QDomElement prossimo = e.nextSiblingElement(m_tag);
        m_padre.removeChild(e);
        e = prossimo;
    }
}

void TXMLTextCollection::Delete(int Indice)
{
    const QDomElement e = voce(Indice);
    if (!e.isNull())
        m_padre.removeChild(e);
}

void TXMLTextCollection::Remove(const QString &Testo)
{
    for (QDomElement e = m_padre.firstChildElement(m_tag); !e.isNull();
         e = e.nextSiblingElement(m_tag)) {
        if (e.text() == Testo) {
            m_padre.removeChild(e);
            return;
        }
    }
}

void TXMLCampoTipizzato::SetValore(const QString &Valore)
{
    Figlio(QStringLiteral("Valore")).removeAttribute(AttributoCodifica());
    TXMLCampoNomeValore::SetValore(Valore);
}

QString TXMLCampoTipizzato::CodificaValore()
{
    return Figlio(QStringLiteral("Valore")).attribute(AttributoCodifica());
}

void TXMLCampoTipizzato::SetValoreBinario(const QByteArray &Byte)
{
    SetValore(QString::fromLatin1(Byte.toBase64()));
    Figlio(QStringLiteral("Valore")).setAttribute(AttributoCodifica(), CodificaBase64());
}

QByteArray TXMLCampoTipizzato::ValoreBinario()
{
    const QString testo = Valore();
    if (CodificaValore() == CodificaBase64())
        return QByteArray::fromBase64(testo.toLatin1());
    return toWin1252(testo);
}

namespace {

// The element's text; most elements hold a single text node, read without
// walking the subtree as QDomElement::text() does.
QString testoDi(const QDomNode &e)
{
    const QDomNode figlio = e.firstChild();
    if (figlio.isText() && figlio.nextSibling().isNull())
        return figlio.nodeValue();
    return e.toElement().text();
}

} // namespace

TXMLCampoTipizzato::Lettura TXMLCampoTipizzato::Leggi() const
{
    Lettura l;
    bool nome = false, valore = false;
    // Walked as plain nodes: an element's node name is its tag name.
    for (QDomNode n = m_elemento.firstChild(); !n.isNull() && !(nome && valore); n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        const QString tag = n.nodeName();
        if (!nome && tag == QLatin1String("Nome")) {
            l.nome = testoDi(n);
            nome = true;
        } else if (!valore && tag == QLatin1String("Valore")) {
            l.valore = testoDi(n);
            l.base64 = n.hasAttributes()
                       && n.toElement().attribute(AttributoCodifica()) == CodificaBase64();
            valore = true;
        }
    }
    return l;
}

} // namespace korvaf
