#pragma once

#include "copypaste/documents/XMLBinding.h"

namespace korvaf {

// The Copia document: one master row of a table (its key, every column with
// its type and value) and the rows of chosen detail tables. A request (the
// skeleton) holds TabellaMaster and ChiavePrimaria, and may hold fixed
// values and the detail tables with their links; the copy completes it.

class TXMLCampoChiaveType : public TXMLCampoTipizzato
{
public:
    using TXMLCampoTipizzato::TXMLCampoTipizzato;
};

class TXMLChiavePrimariaType : public TXMLNode, public TXMLNodeCollection<TXMLCampoChiaveType>
{
public:
    TXMLChiavePrimariaType() = default;
    explicit TXMLChiavePrimariaType(const QDomElement &e)
        : TXMLNode(e), TXMLNodeCollection(e, QStringLiteral("CampoChiave"))
    {
    }
};

class TXMLCampoMasterType : public TXMLCampoTipizzato
{
public:
    using TXMLCampoTipizzato::TXMLCampoTipizzato;
};

class TXMLCampiMasterType : public TXMLNode, public TXMLNodeCollection<TXMLCampoMasterType>
{
public:
    TXMLCampiMasterType() = default;
    explicit TXMLCampiMasterType(const QDomElement &e)
        : TXMLNode(e), TXMLNodeCollection(e, QStringLiteral("CampoMaster"))
    {
    }
};

class TXMLCampoFissoMType : public TXMLCampoNomeValore
{
public:
    using TXMLCampoNomeValore::TXMLCampoNomeValore;
};

class TXMLCampiFissiMType : public TXMLNode, public TXMLNodeCollection<TXMLCampoFissoMType>
{
public:
    TXMLCampiFissiMType() = default;
    explicit TXMLCampiFissiMType(const QDomElement &e)
        : TXMLNode(e), TXMLNodeCollection(e, QStringLiteral("CampoFissoM"))
    {
    }
};

class TXMLCampoCollegamentoType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;

    // The column of the master table and the column of the detail table.
    QString TabMaster() { return TestoFiglio(QStringLiteral("TabMaster")); }
    void SetTabMaster(const QString &v) { SetTestoFiglio(QStringLiteral("TabMaster"), v); }
    QString TabDettagli() { return TestoFiglio(QStringLiteral("TabDettagli")); }
    void SetTabDettagli(const QString &v) { SetTestoFiglio(QStringLiteral("TabDettagli"), v); }
};

class TXMLCampiCollegamentoType : public TXMLNode,
                                  public TXMLNodeCollection<TXMLCampoCollegamentoType>
{
public:
    TXMLCampiCollegamentoType() = default;
    explicit TXMLCampiCollegamentoType(const QDomElement &e)
        : TXMLNode(e), TXMLNodeCollection(e, QStringLiteral("CampoCollegamento"))
    {
    }
};

class TXMLCampoFissoType : public TXMLCampoNomeValore
{
public:
    using TXMLCampoNomeValore::TXMLCampoNomeValore;
};

class TXMLCampiFissiType : public TXMLNode, public TXMLNodeCollection<TXMLCampoFissoType>
{
public:
    TXMLCampiFissiType() = default;
    explicit TXMLCampiFissiType(const QDomElement &e)
        : TXMLNode(e), TXMLNodeCollection(e, QStringLiteral("CampoFisso"))
    {
    }
};

class TXMLCampoDettagliType : public TXMLCampoTipizzato
{
public:
    using TXMLCampoTipizzato::TXMLCampoTipizzato;
};

// The CampoDettagli children of one CampiDettagli.
class TXMLCampoDettagliTypeList : public TXMLNodeCollection<TXMLCampoDettagliType>
{
public:
    TXMLCampoDettagliTypeList() = default;
    explicit TXMLCampoDettagliTypeList(const QDomElement &Padre)
        : TXMLNodeCollection(Padre, QStringLiteral("CampoDettagli"))
    {
    }
};

// One copied detail row.
class TXMLCampiDettagliType : public TXMLNode
{
public:
    TXMLCampiDettagliType() = default;
    explicit TXMLCampiDettagliType(const QDomElement &e) : TXMLNode(e), m_campi(e) {}

    // The row number, written as decimal digits; text that is no number
    // reads as 0.
    int Riga();
    void SetRiga(int Valore);
    TXMLCampoDettagliTypeList &CampoDettagli() { return m_campi; }

private:
    TXMLCampoDettagliTypeList m_campi;
};

// The CampiDettagli children of one TabellaDettagli.
class TXMLCampiDettagliTypeList : public TXMLNodeCollection<TXMLCampiDettagliType>
{
public:
    TXMLCampiDettagliTypeList() = default;
    explicit TXMLCampiDettagliTypeList(const QDomElement &Padre)
        : TXMLNodeCollection(Padre, QStringLiteral("CampiDettagli"))
    {
    }
};

class TXMLTabellaDettagliType : public TXMLNode
{
public:
    TXMLTabellaDettagliType() = default;
    explicit TXMLTabellaDettagliType(const QDomElement &e) : TXMLNode(e), m_righe(e) {}

    QString Nome() { return TestoFiglio(QStringLiteral("Nome")); }
    void SetNome(const QString &v) { SetTestoFiglio(QStringLiteral("Nome"), v); }
    TXMLCampiCollegamentoType CampiCollegamento()
    {
        return TXMLCampiCollegamentoType(Figlio(QStringLiteral("CampiCollegamento")));
    }
    TXMLCampiFissiType CampiFissi()
    {
        return TXMLCampiFissiType(Figlio(QStringLiteral("CampiFissi")));
    }
    TXMLCampiDettagliTypeList &CampiDettagli() { return m_righe; }

private:
    TXMLCampiDettagliTypeList m_righe;
};

class TXMLTabelleDettagliType : public TXMLNode,
                                public TXMLNodeCollection<TXMLTabellaDettagliType>
{
public:
    TXMLTabelleDettagliType() = default;
    explicit TXMLTabelleDettagliType(const QDomElement &e)
        : TXMLNode(e), TXMLNodeCollection(e, QStringLiteral("TabellaDettagli"))
    {
    }
};

// The root, Copia.
class TXMLCopiaType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;

    // Informational attributes of the skeleton: the date and time it was
    // written.
    QString data() const { return Attributo(QStringLiteral("data")); }
    void Setdata(const QString &v) { SetAttributo(QStringLiteral("data"), v); }
    QString ora() const { return Attributo(QStringLiteral("ora")); }
    void Setora(const QString &v) { SetAttributo(QStringLiteral("ora"), v); }

    QString Ditta() { return TestoFiglio(QStringLiteral("Ditta")); }
    void SetDitta(const QString &v) { SetTestoFiglio(QStringLiteral("Ditta"), v); }
    QString TabellaMaster() { return TestoFiglio(QStringLiteral("TabellaMaster")); }
    void SetTabellaMaster(const QString &v) { SetTestoFiglio(QStringLiteral("TabellaMaster"), v); }

    TXMLTabelleDettagliType TabelleDettagli()
    {
        return TXMLTabelleDettagliType(Figlio(QStringLiteral("TabelleDettagli")));
    }
    TXMLChiavePrimariaType ChiavePrimaria()
    {
        return TXMLChiavePrimariaType(Figlio(QStringLiteral("ChiavePrimaria")));
    }
    TXMLCampiMasterType CampiMaster()
    {
        return TXMLCampiMasterType(Figlio(QStringLiteral("CampiMaster")));
    }
    TXMLCampiFissiMType CampiFissiM()
    {
        return TXMLCampiFissiMType(Figlio(QStringLiteral("CampiFissiM")));
    }
};

// The root of a parsed document bound as Copia. Raises EXmlNonValido when
// the root is not a Copia element.
TXMLCopiaType GetCopia(const QDomDocument &Documento);
// A new document, XML version "1.0", whose root is an empty Copia.
TXMLCopiaType NewCopia();
// The text parsed (LeggiDocumentoXml) and bound.
TXMLCopiaType LeggiCopia(const QString &Testo);

} // namespace korvaf
