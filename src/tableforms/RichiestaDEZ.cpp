/*
 * Parses a request's XML once, in the constructor, and keeps the tree; the getters read it again
 * at each call and build their results from it. Missing elements flow through as null nodes and
 * end as empty texts or lists, so lookups are chained without checks. The exceptions are malformed
 * XML and codes that are not whole numbers, which raise. TogliCampiVisAssenti changes the tree, so
 * later reads of CampiVis see the shorter list, while the original text stays as received.
 */
#include "tableforms/RichiestaDEZ.h"

#include <QTextStream>

#include <limits>

namespace korvaf {

// The message is stored as UTF-8, so what() must be decoded as such to show accented letters; the
// same holds for EXmlRichiesta.
EConvertError::EConvertError(const QString &Messaggio)
    : std::runtime_error(Messaggio.toStdString())
{
}

EXmlRichiesta::EXmlRichiesta(const QString &Messaggio)
    : std::runtime_error(Messaggio.toStdString())
{
}

int ConvertiIntero(const QString &Testo)
{
    qsizetype i = 0;
    while (i < Testo.size() && Testo.at(i) == QLatin1Char(' '))
        ++i;
    bool negativo = false;
    if (i < Testo.size() && (Testo.at(i) == QLatin1Char('-') || Testo.at(i) == QLatin1Char('+'))) {
        negativo = Testo.at(i) == QLatin1Char('-');
        ++i;
    }
    // Blanks are accepted only before the sign: "  -12" gives -12, while "- 12" and "12 " are
    // refused.
    const qsizetype inizioCifre = i;
    qint64 valore = 0;
    bool valido = i < Testo.size();
    for (; valido && i < Testo.size(); ++i) {
        const QChar c = Testo.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            valido = false;
            break;
        }
        valore = valore * 10 + (c.unicode() - '0');
        // The limit is one above the largest int, 2147483648, so that the digits of the smallest
        // int can pass. Stopping there also keeps a long run of digits from overflowing the 64-bit
        // total.
        if (valore > qint64(std::numeric_limits<int>::max()) + 1)
            valido = false;
    }
    // At least one digit is needed, so an empty text or a lone sign raises. The sign is applied
    // before the range check: 2147483648 is refused with a plus and accepted with a minus.
    if (valido && i > inizioCifre) {
        const qint64 firmato = negativo ? -valore : valore;
        if (firmato >= std::numeric_limits<int>::min() && firmato <= std::numeric_limits<int>::max())
            return int(firmato);
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Testo));
}

namespace {

QString testoNodo(const QDomNode &Nodo)
{
    // The text of an element includes that of the elements nested in it.
    if (Nodo.isElement())
        return Nodo.toElement().text();
    if (Nodo.isText() || Nodo.isCDATASection())
        return Nodo.toCharacterData().data();
    return {};
}

// List items: elements and texts, in order; comments are not items.
QList<QDomNode> elementiLista(const QDomElement &Lista)
{
    // A null list has no first child and gives no items. The nodes are gathered before the caller
    // walks them, so it can remove them from the tree meanwhile.
    QList<QDomNode> voci;
    for (QDomNode n = Lista.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.isElement() || n.isText() || n.isCDATASection())
            voci.append(n);
    return voci;
}

// A null Padre, such as a text item turned into an element, gives an empty text just as a missing
// child does.
QString testoFiglio(const QDomElement &Padre, const QString &Nome)
{
    return Padre.firstChildElement(Nome).text();
}

} // namespace

RichiestaDEZ::RichiestaDEZ(const QString &Xml)
    : m_testo(Xml)
{
    QString errore;
    int riga = 0;
    int colonna = 0;
    // When parsing fails the message carries the parser's error with its row and column, and no
    // object is built.
    if (!m_documento.setContent(Xml, &errore, &riga, &colonna))
        throw EXmlRichiesta(QStringLiteral("Richiesta XML non valida: %1 (riga %2, colonna %3)")
                                .arg(errore)
                                .arg(riga)
                                .arg(colonna));
    m_radice = m_documento.documentElement();
}

QDomElement RichiestaDEZ::Elemento(const QString &Nome) const
{
    // Only direct children of the root are searched, with the exact letter case; an element of
    // that name deeper in a nested request is not found.
    return m_radice.firstChildElement(Nome);
}

QString RichiestaDEZ::Testo(const QString &Nome) const
{
    return Elemento(Nome).text();
}

QStringList RichiestaDEZ::Lista(const QString &Nome) const
{
    QStringList testi;
    for (const QDomNode &voce : elementiLista(Elemento(Nome)))
        testi.append(testoNodo(voce));
    return testi;
}

bool RichiestaDEZ::HaFigli(const QDomElement &Elemento)
{
    // An element written as an empty tag counts as absent even if it has attributes, because these
    // are not child nodes.
    return !Elemento.isNull() && Elemento.hasChildNodes();
}

QString RichiestaDEZ::TestoXmlDi(const QDomElement &Elemento)
{
    QString testo;
    QTextStream flusso(&testo);
    Elemento.save(flusso, -1);
    flusso.flush();
    return testo;
}

QString RichiestaDEZ::TestoXml(const QString &Nome) const
{
    const QDomElement elemento = Elemento(Nome);
    // This is also how the tree writes an element with neither children nor attributes, so an
    // empty Ricerche and a missing one compare equal in HaRicerche.
    if (elemento.isNull())
        return QLatin1Char('<') + Nome + QLatin1String("/>");
    return TestoXmlDi(elemento);
}

SceltaDatabaseDEZ RichiestaDEZ::SceltaDatabase() const
{
    using T = SceltaDatabaseDEZ::Tipo;
    if (UsaListino())
        return {T::Listino, QStringLiteral("Directory listino")};
    // The order of the tests is the priority: when a request gives both ParametroArchivio and
    // PercorsoArchivio, the parameter wins and the path is not read.
    const QString parametro = Testo(QStringLiteral("ParametroArchivio"));
    if (!parametro.isEmpty())
        return {T::ParametroArchivio, parametro};
    const QString percorso = Testo(QStringLiteral("PercorsoArchivio"));
    if (!percorso.isEmpty())
        return {T::PercorsoArchivio, percorso};
    return {T::Archivio, QStringLiteral("Archivio")};
}

int RichiestaDEZ::Codice(const QString &Nome) const
{
    // A missing element reads as empty text, which is no number, so asking for an absent code
    // raises EConvertError instead of giving 0.
    return ConvertiIntero(Testo(Nome));
}

int RichiestaDEZ::CodiceProgetto() const { return Codice(QStringLiteral("CodiceProgetto")); }
int RichiestaDEZ::SituazioneDEZGrid() const { return Codice(QStringLiteral("SituazioneDEZGrid")); }
int RichiestaDEZ::CodiceProgettoForm() const { return Codice(QStringLiteral("CodiceProgettoForm")); }
int RichiestaDEZ::SituazioneForm() const { return Codice(QStringLiteral("SituazioneForm")); }

QList<CampoDEZ> RichiestaDEZ::Campi(const QString &Nome) const
{
    QList<CampoDEZ> campi;
    for (const QDomNode &voce : elementiLista(Elemento(Nome))) {
        // A text item becomes a null element here and gives a field with every value empty, which
        // keeps the place of the items after it.
        const QDomElement e = voce.toElement();
        CampoDEZ campo;
        campo.Nome = testoFiglio(e, QStringLiteral("Nome"));
        campo.Etichetta = testoFiglio(e, QStringLiteral("Etichetta"));
        campo.ValoreDefault = testoFiglio(e, QStringLiteral("ValoreDefault"));
        campo.Tipo = testoFiglio(e, QStringLiteral("Tipo"));
        for (const QDomNode &valore : elementiLista(e.firstChildElement(QStringLiteral("Valori"))))
            campo.Valori.append(testoNodo(valore));
        const QDomElement secLiv = e.firstChildElement(QStringLiteral("RicercaSecLiv"));
        if (HaFigli(secLiv))
            campo.RicercaSecLiv = TestoXmlDi(secLiv);
        const QDomElement dec = e.firstChildElement(QStringLiteral("Decodifica"));
        // The reference fills the decode data inside campo, so this must come before campo is
        // copied into the list. The texts are read even when Presente stays false; they are then
        // empty.
        DecodificaDEZ &d = campo.Decodifica;
        d.Presente = HaFigli(dec);
        d.Etichetta = testoFiglio(dec, QStringLiteral("Etichetta"));
        d.TabellaCol = testoFiglio(dec, QStringLiteral("TabellaCol"));
        d.CampoCol = testoFiglio(dec, QStringLiteral("CampoCol"));
        d.CampoDec = testoFiglio(dec, QStringLiteral("CampoDec"));
        d.SuListino = testoFiglio(dec, QStringLiteral("IBDatabase")) == QLatin1String("2");
        campi.append(campo);
    }
    return campi;
}

QStringList RichiestaDEZ::TogliCampiVisAssenti(const QStringList &Colonne)
{
    QStringList tolti;
    // This is a handle on the node in the document, not a copy, so each removal below changes the
    // request itself.
    QDomElement lista = Elemento(QStringLiteral("CampiVis"));
    for (const QDomNode &voce : elementiLista(lista)) {
        const QString nome = testoFiglio(voce.toElement(), QStringLiteral("Nome"));
        // With items A, B and C and columns a and C, only B is removed and returned, since case is
        // ignored.
        if (!nome.isEmpty() && Colonne.contains(nome, Qt::CaseInsensitive))
            continue;
        // Blanks between the items name nothing and are left out quietly.
        if (!voce.isElement() && voce.nodeValue().trimmed().isEmpty()) {
            lista.removeChild(voce);
            continue;
        }
        // An element without a Nome is removed too and leaves an empty name in the result.
        tolti << nome;
        lista.removeChild(voce);
    }
    return tolti;
}

FiltroDEZ RichiestaDEZ::Filtro() const
{
    const QDomElement f = Elemento(QStringLiteral("Filtro"));
    FiltroDEZ filtro;
    // Presente tells a filter that has content from a missing one, which would otherwise look the
    // same as a filter whose texts are all empty.
    filtro.Presente = HaFigli(f);
    filtro.QueryRaw = testoFiglio(f, QStringLiteral("QueryRaw"));
    filtro.Query = testoFiglio(f, QStringLiteral("Query"));
    filtro.CampoFiltro = testoFiglio(f, QStringLiteral("CampoFiltro"));
    filtro.ValoreContenuto = testoFiglio(f, QStringLiteral("ValoreContenuto"));
    return filtro;
}

QString RichiestaDEZ::PosizionaCampi() const
{
    QStringList nomi;
    for (const QDomNode &voce : elementiLista(Elemento(QStringLiteral("PosizionaCampo"))))
        nomi.append(testoFiglio(voce.toElement(), QStringLiteral("NomeCampo")));
    return nomi.join(QLatin1Char(';'));
}

QStringList RichiestaDEZ::PosizionaValori() const
{
    QStringList valori;
    for (const QDomNode &voce : elementiLista(Elemento(QStringLiteral("PosizionaCampo"))))
        valori.append(testoFiglio(voce.toElement(), QStringLiteral("ValoreCampo")));
    return valori;
}

} // namespace korvaf
