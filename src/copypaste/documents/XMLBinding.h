#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <iterator>

namespace korvaf {

// The typed access to one element of a Copia or Incolla document. A binding
// is a light handle: copies refer to the same element, and each keeps the
// document alive.
//
// The accessors follow one set of rules. A text child is found by its name
// (case counts), never by its position; reading one that is missing creates
// it empty as the last child, and writing one creates it there too. A
// container is created the same way when first read.
class TXMLNode
{
public:
    TXMLNode() = default;
    explicit TXMLNode(const QDomElement &Elemento);

    QDomElement DOMNode() const { return m_elemento; }
    bool IsNull() const { return m_elemento.isNull(); }
    // The element's markup: no declaration, no whitespace between elements.
    QString XML() const;

    friend bool operator==(const TXMLNode &a, const TXMLNode &b)
    {
        return a.m_elemento == b.m_elemento;
    }

protected:
    QString TestoFiglio(const QString &Nome);
    void SetTestoFiglio(const QString &Nome, const QString &Valore);
    // The child element of that name, created empty as the last child when
    // missing.
    QDomElement Figlio(const QString &Nome);
    QString Attributo(const QString &Nome) const;
    void SetAttributo(const QString &Nome, const QString &Valore);

    QDomDocument m_documento;
    QDomElement m_elemento;
};

// The child elements of one element that bear the item tag, in document
// order; other children are ignored. Items are bindings made from the
// element (Item(QDomElement)).
template <class Item>
class TXMLNodeCollection
{
public:
    TXMLNodeCollection() = default;
    TXMLNodeCollection(const QDomElement &Padre, const QString &TagVoce)
        : m_documento(Padre.ownerDocument()), m_padre(Padre), m_tag(TagVoce)
    {
    }

    int Count() const
    {
        int n = 0;
        for (QDomElement e = primo(); !e.isNull(); e = e.nextSiblingElement(m_tag))
            ++n;
        return n;
    }
    // Index counted from 0; a null binding past the end.
    Item Items(int Indice) const { return Item(voce(Indice)); }
    Item operator[](int Indice) const { return Items(Indice); }
    // A new empty item as the last child.
    Item Add()
    {
        QDomElement e = m_documento.createElement(m_tag);
        m_padre.appendChild(e);
        return Item(e);
    }
    // A new empty item at Indice (after the last item when Indice is Count
    // or beyond).
    Item Insert(int Indice)
    {
        QDomElement e = m_documento.createElement(m_tag);
        const QDomElement prima = voce(Indice);
        if (!prima.isNull()) {
            m_padre.insertBefore(e, prima);
            return Item(e);
        }
        QDomElement ultimo = m_padre.lastChildElement(m_tag);
        if (ultimo.isNull())
            m_padre.appendChild(e);
        else
            m_padre.insertAfter(e, ultimo);
        return Item(e);
    }
    void Clear()
    {
        for (QDomElement e = primo(); !e.isNull();) {
            QDomElement prossimo = e.nextSiblingElement(m_tag);
            m_padre.removeChild(e);
            e = prossimo;
        }
    }
    void Delete(int Indice)
    {
        const QDomElement e = voce(Indice);
        if (!e.isNull())
            m_padre.removeChild(e);
    }
    void Remove(const Item &Voce)
    {
        const QDomElement e = Voce.DOMNode();
        if (!e.isNull() && e.parentNode() == m_padre && e.tagName() == m_tag)
            m_padre.removeChild(e);
    }

    // A walk over the items in document order, with no count from the
    // start at each step.
    class iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Item;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Item;

        iterator() = default;
        iterator(const QDomElement &e, const QString *Tag) : m_e(e), m_tag(Tag) {}
        Item operator*() const { return Item(m_e); }
        iterator &operator++()
        {
            m_e = m_e.nextSiblingElement(*m_tag);
            return *this;
        }
        iterator operator++(int)
        {
            iterator prima = *this;
            ++*this;
            return prima;
        }
        friend bool operator==(const iterator &a, const iterator &b) { return a.m_e == b.m_e; }

    private:
        QDomElement m_e;
        const QString *m_tag = nullptr;
    };
    iterator begin() const { return iterator(primo(), &m_tag); }
    iterator end() const { return iterator(QDomElement(), &m_tag); }

protected:
    QDomElement primo() const { return m_padre.firstChildElement(m_tag); }
    QDomElement voce(int Indice) const
    {
        if (Indice < 0)
            return {};
        QDomElement e = primo();
        for (int i = 0; i < Indice && !e.isNull(); ++i)
            e = e.nextSiblingElement(m_tag);
        return e;
    }

    QDomDocument m_documento;
    QDomElement m_padre;
    QString m_tag;
};

// A list of bare text items (the element's content is the value).
class TXMLTextCollection
{
public:
    TXMLTextCollection() = default;
    TXMLTextCollection(const QDomElement &Padre, const QString &TagVoce);

    int Count() const;
    QString Items(int Indice) const;
    QString operator[](int Indice) const { return Items(Indice); }
    void Add(const QString &Testo);
    void Insert(int Indice, const QString &Testo);
    void Clear();
    void Delete(int Indice);
    // Removes the first item holding that text.
    void Remove(const QString &Testo);

private:
    QDomElement voce(int Indice) const;
    QDomElement nuova(const QString &Testo);

    QDomDocument m_documento;
    QDomElement m_padre;
    QString m_tag;
};

// The marker on a Valore whose text is the base64 of a binary value (a
// binary blob, a column of raw bytes): attribute Codifica="base64".
inline const QString &AttributoCodifica()
{
    static const QString nome = QStringLiteral("Codifica");
    return nome;
}
inline const QString &CodificaBase64()
{
    static const QString valore = QStringLiteral("base64");
    return valore;
}

// An item with Nome and Valore (fixed values).
class TXMLCampoNomeValore : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;

    QString Nome() { return TestoFiglio(QStringLiteral("Nome")); }
    void SetNome(const QString &Valore) { SetTestoFiglio(QStringLiteral("Nome"), Valore); }
    QString Valore() { return TestoFiglio(QStringLiteral("Valore")); }
    void SetValore(const QString &Valore) { SetTestoFiglio(QStringLiteral("Valore"), Valore); }
};

// An item with Nome, Tipo and Valore (a copied column). Its Valore may
// carry a binary value in base64 (see CodificaBase64).
class TXMLCampoTipizzato : public TXMLCampoNomeValore
{
public:
    using TXMLCampoNomeValore::TXMLCampoNomeValore;

    QString Tipo() { return TestoFiglio(QStringLiteral("Tipo")); }
    // A plain Valore (any marker removed).
    void SetValore(const QString &Valore);
    void SetTipo(const QString &Valore) { SetTestoFiglio(QStringLiteral("Tipo"), Valore); }

    // The Codifica attribute of Valore (empty: plain text).
    QString CodificaValore();
    // Valore as the base64 of Byte, marked.
    void SetValoreBinario(const QByteArray &Byte);
    // The bytes of a marked Valore, or the Windows-1252 bytes of a plain one.
    QByteArray ValoreBinario();

    // Nome, Valore and its marker read in one walk of the children, as
    // Nome(), Valore() and CodificaValore() give them (the first child of
    // each name; a missing one reads empty and is not created).
    struct Lettura
    {
        QString nome;
        QString valore;
        bool base64 = false;
    };
    Lettura Leggi() const;
};

} // namespace korvaf
