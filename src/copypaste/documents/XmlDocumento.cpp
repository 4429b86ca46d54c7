#include "copypaste/documents/XmlDocumento.h"

#include <QDomText>
#include <QXmlStreamReader>

#include <QList>

#include <algorithm>
#include <vector>

namespace korvaf {

EXmlNonValido::EXmlNonValido(const QString &Motivo)
    : std::runtime_error(Motivo.toStdString()), m_motivo(Motivo)
{
}

namespace {

// An element being read: whether it already has element children, and the
// blank text seen while it had none (kept if it never gets any).
struct Aperto
{
    QDomElement elemento;
    bool haFigli = false;
    bool haTesto = false;
    QString spazi;
};

} // namespace

QDomDocument NuovoDocumentoXml(const QString &Radice)
{
    QDomDocument documento;
    documento.appendChild(documento.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\"")));
    documento.appendChild(documento.createElement(Radice));
    return documento;
}

QDomDocument LeggiDocumentoXml(const QString &Testo)
{
    QDomDocument documento;
    QXmlStreamReader lettore(Testo);
    std::vector<Aperto> aperti;
    bool radiceLetta = false;
    while (!lettore.atEnd()) {
        switch (lettore.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (aperti.empty() && radiceLetta)
                lettore.raiseError(QStringLiteral("più di un elemento radice"));
            QDomElement e = documento.createElement(lettore.name().toString());
            for (const QXmlStreamAttribute &a : lettore.attributes())
                e.setAttribute(a.qualifiedName().toString(), a.value().toString());
            if (aperti.empty()) {
                documento.appendChild(e);
                radiceLetta = true;
            } else {
                Aperto &padre = aperti.back();
                padre.haFigli = true;
                padre.spazi.clear();
                padre.elemento.appendChild(e);
            }
            Aperto nuovo;
            nuovo.elemento = e;
            aperti.push_back(nuovo);
            break;
        }
        case QXmlStreamReader::EndElement: {
            Aperto &chiuso = aperti.back();
            if (!chiuso.haFigli && !chiuso.haTesto && !chiuso.spazi.isEmpty())
                chiuso.elemento.appendChild(documento.createTextNode(chiuso.spazi));
            aperti.pop_back();
            break;
        }
        case QXmlStreamReader::Characters: {
            if (aperti.empty())
                break; // blanks around the root
            Aperto &corrente = aperti.back();
            if (lettore.isWhitespace() && !lettore.isCDATA()) {
                if (!corrente.haFigli && !corrente.haTesto)
                    corrente.spazi += lettore.text();
                break;
            }
            if (!corrente.spazi.isEmpty()) {
                corrente.elemento.appendChild(documento.createTextNode(corrente.spazi));
                corrente.spazi.clear();
            }
            corrente.haTesto = true;
            corrente.elemento.appendChild(documento.createTextNode(lettore.text().toString()));
            break;
        }
        default:
            break; // declaration, comments, processing instructions
        }
    }
    if (lettore.hasError()) {
        throw EXmlNonValido(QStringLiteral("riga %1, colonna %2: %3")
                                .arg(lettore.lineNumber())
                                .arg(lettore.columnNumber())
                                .arg(lettore.errorString()));
    }
    if (!radiceLetta)
        throw EXmlNonValido(QStringLiteral("il documento è vuoto"));
    return documento;
}

namespace {

void scriviEscape(QString &Uscita, const QString &Testo, bool Attributo)
{
    for (const QChar c : Testo) {
        switch (c.unicode()) {
        case '&': Uscita += QLatin1String("&amp;"); break;
        case '<': Uscita += QLatin1String("&lt;"); break;
        case '>': Uscita += QLatin1String("&gt;"); break;
        case '\r': Uscita += QLatin1String("&#13;"); break;
        case '"':
            Uscita += Attributo ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case '\n':
            Uscita += Attributo ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case '\t':
            Uscita += Attributo ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        default: Uscita += c; break;
        }
    }
}

void scriviElemento(QString &Uscita, const QDomElement &Elemento)
{
    Uscita += QLatin1Char('<');
    Uscita += Elemento.tagName();
    // In the order of their names: the DOM keeps no order of its own.
    const QDomNamedNodeMap mappa = Elemento.attributes();
    QList<QDomAttr> attributi;
    for (int i = 0; i < mappa.count(); ++i)
        attributi << mappa.item(i).toAttr();
    std::sort(attributi.begin(), attributi.end(),
              [](const QDomAttr &a, const QDomAttr &b) { return a.name() < b.name(); });
    for (const QDomAttr &a : attributi) {
        Uscita += QLatin1Char(' ');
        Uscita += a.name();
        Uscita += QLatin1String("=\"");
        scriviEscape(Uscita, a.value(), true);
        Uscita += QLatin1Char('"');
    }
    QDomNode figlio = Elemento.firstChild();
    if (figlio.isNull()) {
        Uscita += QLatin1String("/>");
        return;
    }
    Uscita += QLatin1Char('>');
    for (; !figlio.isNull(); figlio = figlio.nextSibling()) {
        if (figlio.isElement())
            scriviElemento(Uscita, figlio.toElement());
        else if (figlio.isText() || figlio.isCDATASection())
            scriviEscape(Uscita, figlio.toCharacterData().data(), false);
    }
    Uscita += QLatin1String("</");
    Uscita += Elemento.tagName();
    Uscita += QLatin1Char('>');
}

} // namespace

QString TestoElementoXml(const QDomElement &Elemento)
{
    QString uscita;
    if (!Elemento.isNull())
        scriviElemento(uscita, Elemento);
    return uscita;
}

} // namespace korvaf
