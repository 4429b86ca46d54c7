#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace korvaf {

// A text that should be a whole number and is not: the call stops before
// any window shows. The message is the run-time library's.
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString &Messaggio);
};

// A request that is not well-formed XML.
class EXmlRichiesta : public std::runtime_error
{
public:
    explicit EXmlRichiesta(const QString &Messaggio);
};

// StrToInt of the run-time library: optional blanks before, a sign, decimal
// digits, within 32 bits; anything else raises EConvertError with
// "'<text>' is not a valid integer value".
int ConvertiIntero(const QString &Testo);

// The decode row of a field: a lookup of CampoDec in TabellaCol where
// CampoCol equals the field's value.
struct DecodificaDEZ
{
    bool Presente = false;
    QString Etichetta;
    QString TabellaCol;
    QString CampoCol;
    QString CampoDec;
    // The search window looks up on the price-list database.
    bool SuListino = false;
};

// An item of CampiRic (search window) or CampiVis (table window, record
// dialog); each reader takes what it needs.
struct CampoDEZ
{
    QString Nome;
    QString Etichetta;
    QString ValoreDefault;
    QString Tipo;
    QStringList Valori;
    // The nested request of the second-level search, as XML text with its
    // own tags; empty when the element is absent or has no child.
    QString RicercaSecLiv;
    DecodificaDEZ Decodifica;

    bool HaRicercaSecLiv() const { return !RicercaSecLiv.isEmpty(); }
    // Tipo "Combo" with at least one value.
    bool ECombo() const { return Tipo == QLatin1String("Combo") && !Valori.isEmpty(); }
};

// The fixed condition of a window's query.
struct FiltroDEZ
{
    bool Presente = false;
    QString QueryRaw;
    QString Query;
    QString CampoFiltro;
    QString ValoreContenuto;
};

// Where the call opens its database, first rule that applies.
struct SceltaDatabaseDEZ
{
    enum class Tipo {
        Listino,           // the user parameter "Directory listino", in IBDatabase2
        ParametroArchivio, // the archive from the user parameter named by Valore
        PercorsoArchivio,  // the archive at the path Valore
        Archivio,          // the archive from the user parameter "Archivio"
    };
    Tipo Scelta = Tipo::Archivio;
    QString Valore;
};

// The request that configures a table or search window: one root element
// (of any name) whose children are the settings, looked up by name, the
// first of each name. An absent element reads as empty text, an absent
// list as no items; list items are read by position whatever their tags.
// Nested requests (RicercaSecLiv, Ricerche, Stampa) are handed on as their
// XML text, tags included.
class RichiestaDEZ
{
public:
    // Raises EXmlRichiesta when Xml is not well-formed.
    explicit RichiestaDEZ(const QString &Xml);

    const QString &TestoOriginale() const { return m_testo; }
    QDomElement Radice() const { return m_radice; }

    // The text of the root's first child element of that name; empty when
    // there is none.
    QString Testo(const QString &Nome) const;
    // The root's first child element of that name (null when absent).
    QDomElement Elemento(const QString &Nome) const;
    // The texts of the child nodes of that element, in order.
    QStringList Lista(const QString &Nome) const;
    // The element's XML text on one line, tags included; an absent element
    // gives the empty element "<Nome/>".
    QString TestoXml(const QString &Nome) const;

    // An element counts as present when it has at least one child node.
    static bool HaFigli(const QDomElement &Elemento);
    static QString TestoXmlDi(const QDomElement &Elemento);

    QString NomeTabella() const { return Testo(QStringLiteral("NomeTabella")); }
    // IBDatabase exactly "2": the price-list database.
    bool UsaListino() const { return Testo(QStringLiteral("IBDatabase")) == QLatin1String("2"); }
    SceltaDatabaseDEZ SceltaDatabase() const;

    // The four codes: whole numbers, else EConvertError.
    int CodiceProgetto() const;
    int SituazioneDEZGrid() const;
    int CodiceProgettoForm() const;
    int SituazioneForm() const;

    QString TitoloForm() const { return Testo(QStringLiteral("TitoloForm")); }
    QList<CampoDEZ> CampiRic() const { return Campi(QStringLiteral("CampiRic")); }
    QList<CampoDEZ> CampiVis() const { return Campi(QStringLiteral("CampiVis")); }
    // Leaves out of CampiVis the items whose Nome is none of Colonne
    // (letter case aside) and gives their names, in order.
    QStringList TogliCampiVisAssenti(const QStringList &Colonne);
    QStringList CampiRitorno() const { return Lista(QStringLiteral("CampiRitorno")); }
    QString FocusIniziale() const { return Testo(QStringLiteral("FocusIniziale")); }
    QString CampoFile() const { return Testo(QStringLiteral("CampoFile")); }
    QString CampoFoto() const { return Testo(QStringLiteral("CampoFoto")); }
    FiltroDEZ Filtro() const;
    // PosizionaCampo: the NomeCampo texts joined by ";" and the ValoreCampo
    // texts in the same order; empty when the list has no items.
    QString PosizionaCampi() const;
    QStringList PosizionaValori() const;
    QString GeneratoreCampo() const { return Testo(QStringLiteral("GeneratoreCampo")); }
    QString GeneratoreNome() const { return Testo(QStringLiteral("GeneratoreNome")); }
    bool NascondiNuovoEditaDuplicaElimina() const
    {
        return !Testo(QStringLiteral("NascondiNuovoEditaDuplicaElimina")).isEmpty();
    }
    QString CreaTabella() const { return Testo(QStringLiteral("CreaTabella")); }
    // The nested requests as XML text; "<Ricerche/>" and "<Stampa/>" when
    // absent, so that the presence tests compare with those.
    QString Ricerche() const { return TestoXml(QStringLiteral("Ricerche")); }
    QString Stampa() const { return TestoXml(QStringLiteral("Stampa")); }
    bool HaRicerche() const { return Ricerche() != QLatin1String("<Ricerche/>"); }
    bool HaStampa() const { return Stampa() != QLatin1String("<Stampa/>"); }

private:
    QList<CampoDEZ> Campi(const QString &Nome) const;
    int Codice(const QString &Nome) const;

    QString m_testo;
    QDomDocument m_documento;
    QDomElement m_radice;
};

} // namespace korvaf
