#pragma once

#include "copypaste/documents/XMLBinding.h"

#include <QStringView>

#include <span>
#include <vector>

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

// The rows (CampiDettagli) of one TabellaDettagli read apart from their
// document, in order: each row's fields (CampoDettagli) as
// TXMLCampoTipizzato::Leggi gives them, their Nome, their Valore and
// whether it is marked base64. A row's other children (Riga) are not kept.
class RigheCopiate
{
public:
    struct Campo
    {
        int nome = 0;          // in the list of the names met
        bool base64 = false;
        qsizetype inizio = 0;  // of the value in the texts of the values
        qsizetype lunghezza = 0;
    };

    qsizetype Count() const { return qsizetype(m_inizi.size()) - 1; }
    // The fields of row Riga (from 0).
    std::span<const Campo> Riga(qsizetype Riga) const
    {
        return std::span<const Campo>(m_campi).subspan(size_t(m_inizi[size_t(Riga)]),
                                                       size_t(m_inizi[size_t(Riga) + 1]
                                                              - m_inizi[size_t(Riga)]));
    }
    const QString &Nome(const Campo &C) const { return m_nomi[size_t(C.nome)]; }
    QStringView Valore(const Campo &C) const
    {
        return QStringView(m_valori).mid(C.inizio, C.lunghezza);
    }

    // Filled by the reading (LeggiCopiaDaIncollare).
    void IniziaRiga();
    // The field begun: its value is appended to Valori() from here.
    void AggiungiCampo(QStringView Nome, qsizetype InizioValore, bool Base64);
    QString &Valori() { return m_valori; }

private:
    std::vector<QString> m_nomi;
    // The name of each position of the last row, to find it again without
    // a search when rows repeat their names.
    std::vector<int> m_nomePosto;
    int m_campiRiga = 0;
    QString m_valori;
    std::vector<Campo> m_campi;
    std::vector<qsizetype> m_inizi{0}; // first field of each row, then the end
};

// A Copia read for a paste, in one pass of a streaming reader: the document
// without the rows of the detail tables of its TabelleDettagli, bound as any
// Copia, and those rows apart (a copy of many rows holds little else, and
// as nodes they would take many times the memory and time of their text).
struct CopiaDaIncollare
{
    TXMLCopiaType Copia;
    // The rows of each TabellaDettagli of Copia.TabelleDettagli(), by index.
    std::vector<RigheCopiate> Righe;

    // Those of table Indice; none past the end.
    const RigheCopiate &RigheDi(int Indice) const;
};

} // namespace korvaf
