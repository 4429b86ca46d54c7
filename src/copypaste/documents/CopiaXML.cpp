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

} // namespace korvaf
