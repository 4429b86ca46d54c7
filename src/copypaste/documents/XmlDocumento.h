#pragma once

#include <QByteArrayView>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <stdexcept>

class QXmlStreamReader;

namespace korvaf {

// A text that is not a well-formed XML document.
class EXmlNonValido : public std::runtime_error
{
public:
    explicit EXmlNonValido(const QString &Motivo);
    QString Motivo() const { return m_motivo; }

private:
    QString m_motivo;
};

// A new document, XML version "1.0", whose root is an empty element of
// that name.
QDomDocument NuovoDocumentoXml(const QString &Radice);

// Parses a document. Whitespace between elements is dropped; the content of
// an element that holds only text is kept exactly, blanks and line breaks
// included. Raises EXmlNonValido, with the line and column, on a text that
// is not well-formed.
QDomDocument LeggiDocumentoXml(const QString &Testo);

// Elements a reading keeps out of the document, to read them itself as
// they come (the many rows of a copy, which as nodes would take many times
// their text's memory and time).
class LetturaAParte
{
public:
    virtual ~LetturaAParte() = default;
    // At the start of each element below the root that would become a
    // node, its depth (1 for a child of the root) and its name: whether it
    // is read here instead. An element lies within the last one started at
    // each depth above its own.
    virtual bool Prendi(int Profondita, QStringView Nome) = 0;
    // Reads an element taken, from the reader on its start through its
    // end (or the reader's error).
    virtual void Leggi(QXmlStreamReader &Lettore) = 0;
};

// As LeggiDocumentoXml, handing the elements AParte takes to it; the
// document holds the rest. The whole text is still checked.
QDomDocument LeggiDocumentoXml(const QString &Testo, LetturaAParte &AParte);

// Appends to Uscita the text that the element begun at the reader's
// position has once read into a document (QDomElement::text() of its
// node: its text and that of the elements within, blank text kept only
// where LeggiDocumentoXml keeps it), reading through its end.
void AggiungiTestoElemento(QXmlStreamReader &Lettore, QString &Uscita);

// The markup of Elemento and its descendants, with no declaration and no
// whitespace between elements. Text is escaped so that it reads back as it
// was: "&", "<", ">" always, a carriage return as a character reference
// (a parser would turn a raw one into a line feed), quotes and line breaks
// in attribute values. Attributes come in the order of their names.
QString TestoElementoXml(const QDomElement &Elemento);

// Appends Testo to Uscita escaped as an element's text is by
// TestoElementoXml.
void ScriviTestoXml(QString &Uscita, QStringView Testo);

// Markup written ahead for the end of Elemento (the items of many rows,
// whose elements would take many times its memory), in UTF-8: held as one
// node, that the binding's accessors do not see, in about half the memory
// of the same text in UTF-16, and written by TestoElementoXml as the text
// it encodes; the document read back from that text has the items as
// elements. The markup must be well formed (see MarkupRighe); bytes that
// are not UTF-8 raise std::invalid_argument. A document that is read never
// holds such a node.
void AggiungiMarkup(QDomElement Elemento, QByteArrayView MarkupUtf8);

} // namespace korvaf
