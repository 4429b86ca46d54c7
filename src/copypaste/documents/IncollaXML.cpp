/*
 * Binds an Incolla document to its typed node: text is parsed first, then the root's name is
 * checked before the node wraps it; a new document skips that check.
 */
#include "copypaste/documents/IncollaXML.h"

#include "copypaste/documents/XmlDocumento.h"

namespace korvaf {

TXMLIncollaType GetIncolla(const QDomDocument &Documento)
{
    const QDomElement radice = Documento.documentElement();
    // An empty document is refused here too: its root is a null element, whose tag name is empty.
    if (radice.tagName() != QLatin1String("Incolla"))
        throw EXmlNonValido(QStringLiteral("l'elemento radice non è Incolla"));
    return TXMLIncollaType(radice);
}

TXMLIncollaType NewIncolla()
{
    return TXMLIncollaType(NuovoDocumentoXml(QStringLiteral("Incolla")).documentElement());
}

TXMLIncollaType LeggiIncolla(const QString &Testo)
{
    return GetIncolla(LeggiDocumentoXml(Testo));
}

} // namespace korvaf
