#pragma once

#include "copypaste/documents/XMLBinding.h"

namespace korvaf {

// The Incolla document: which table receives a pasted record, the generator
// of its new keys, the columns the paste dialog shows and how each value is
// carried over, and the columns that must stay unique.

class TXMLCampoPersIType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;

    QString CampoI() { return TestoFiglio(QStringLiteral("CampoI")); }
    void SetCampoI(const QString &v) { SetTestoFiglio(QStringLiteral("CampoI"), v); }
    QString EtichettaI() { return TestoFiglio(QStringLiteral("EtichettaI")); }
    void SetEtichettaI(const QString &v) { SetTestoFiglio(QStringLiteral("EtichettaI"), v); }
    QString RiportoI() { return TestoFiglio(QStringLiteral("RiportoI")); }
    void SetRiportoI(const QString &v) { SetTestoFiglio(QStringLiteral("RiportoI"), v); }
};

class TXMLCampiPersIType : public TXMLNode, public TXMLNodeCollection<TXMLCampoPersIType>
{
public:
    TXMLCampiPersIType() = default;
    explicit TXMLCampiPersIType(const QDomElement &e)
        : TXMLNode(e), TXMLNodeCollection(e, QStringLiteral("CampoPersI"))
    {
    }
};

// Bare text items CampoUnivoco, each holding a column name.
class TXMLCampiUnivociType : public TXMLNode, public TXMLTextCollection
{
public:
    TXMLCampiUnivociType() = default;
    explicit TXMLCampiUnivociType(const QDomElement &e)
        : TXMLNode(e), TXMLTextCollection(e, QStringLiteral("CampoUnivoco"))
    {
    }
};

// The root, Incolla.
class TXMLIncollaType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;

    QString TabellaMasterI() { return TestoFiglio(QStringLiteral("TabellaMasterI")); }
    void SetTabellaMasterI(const QString &v)
    {
        SetTestoFiglio(QStringLiteral("TabellaMasterI"), v);
    }
    QString GeneratoreI() { return TestoFiglio(QStringLiteral("GeneratoreI")); }
    void SetGeneratoreI(const QString &v) { SetTestoFiglio(QStringLiteral("GeneratoreI"), v); }
    TXMLCampiPersIType CampiPersI()
    {
        return TXMLCampiPersIType(Figlio(QStringLiteral("CampiPersI")));
    }
    TXMLCampiUnivociType CampiUnivoci()
    {
        return TXMLCampiUnivociType(Figlio(QStringLiteral("CampiUnivoci")));
    }
};

// The root of a parsed document bound as Incolla. Raises EXmlNonValido
// when the root is not an Incolla element.
TXMLIncollaType GetIncolla(const QDomDocument &Documento);
// A new document, XML version "1.0", whose root is an empty Incolla.
TXMLIncollaType NewIncolla();
// The text parsed (LeggiDocumentoXml) and bound.
TXMLIncollaType LeggiIncolla(const QString &Testo);

} // namespace korvaf
