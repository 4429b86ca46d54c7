#include "copypaste/documents/XmlDocumento.h"

#include <QDomText>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <QList>

#include <algorithm>
#include <cstring>
#include <stdexcept>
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

namespace {

// The reader's error in Italian: its own texts are in English.
QString causaErrore(const QXmlStreamReader &Lettore)
{
    switch (Lettore.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return QStringLiteral("il testo finisce prima che il documento sia chiuso");
    case QXmlStreamReader::NotWellFormedError:
        return QStringLiteral("il testo non è XML ben formato");
    case QXmlStreamReader::CustomError:
        return Lettore.errorString(); // ours
    default:
        return QStringLiteral("il testo non è un documento XML valido");
    }
}

QDomDocument leggi(const QString &Testo, LetturaAParte *AParte)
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
            if (!aperti.empty() && AParte && AParte->Prendi(int(aperti.size()), lettore.name())) {
                Aperto &padre = aperti.back();
                padre.haFigli = true;
                padre.spazi.clear();
                AParte->Leggi(lettore);
                break;
            }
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
                                .arg(causaErrore(lettore)));
    }
    if (!radiceLetta)
        throw EXmlNonValido(QStringLiteral("il documento è vuoto"));
    return documento;
}

// What AggiungiTestoElemento keeps of an element while it is read: the
// rules of leggi above, without the nodes.
struct StatoTesto
{
    bool haFigli = false;
    bool haTesto = false;
    QString spazi;
};

} // namespace

QDomDocument LeggiDocumentoXml(const QString &Testo)
{
    return leggi(Testo, nullptr);
}

QDomDocument LeggiDocumentoXml(const QString &Testo, LetturaAParte &AParte)
{
    return leggi(Testo, &AParte);
}

void AggiungiTestoElemento(QXmlStreamReader &Lettore, QString &Uscita)
{
    // The element's own state, and that of the elements within it (rare:
    // the stack is allocated only for them).
    StatoTesto proprio;
    std::vector<StatoTesto> dentro;
    while (!Lettore.atEnd()) {
        switch (Lettore.readNext()) {
        case QXmlStreamReader::StartElement: {
            StatoTesto &padre = dentro.empty() ? proprio : dentro.back();
            padre.haFigli = true;
            padre.spazi.clear();
            dentro.emplace_back();
            break;
        }
        case QXmlStreamReader::EndElement: {
            StatoTesto &chiuso = dentro.empty() ? proprio : dentro.back();
            if (!chiuso.haFigli && !chiuso.haTesto)
                Uscita += chiuso.spazi;
            if (dentro.empty())
                return;
            dentro.pop_back();
            break;
        }
        case QXmlStreamReader::Characters: {
            StatoTesto &corrente = dentro.empty() ? proprio : dentro.back();
            if (Lettore.isWhitespace() && !Lettore.isCDATA()) {
                if (!corrente.haFigli && !corrente.haTesto)
                    corrente.spazi += Lettore.text();
                break;
            }
            Uscita += corrente.spazi;
            corrente.spazi.clear();
            corrente.haTesto = true;
            Uscita += Lettore.text();
            break;
        }
        default:
            break;
        }
    }
}

namespace {

// The target of the node that holds markup written ahead.
const QString &destinazioneMarkup()
{
    static const QString nome = QStringLiteral("korvaf-markup");
    return nome;
}

// The node's data holds the UTF-8 bytes two to a character, after one
// character that tells whether the last byte is only filling.
QString impacchetta(QByteArrayView Utf8)
{
    const qsizetype unita = (Utf8.size() + 1) / 2;
    QString dati(1 + unita, Qt::Uninitialized);
    dati[0] = QChar(ushort(Utf8.size() % 2));
    dati[unita] = QChar(); // the filling byte, if any, is zero
    std::memcpy(dati.data() + 1, Utf8.data(), size_t(Utf8.size()));
    return dati;
}

QByteArrayView spacchetta(const QString &Dati)
{
    if (Dati.isEmpty())
        return {};
    return QByteArrayView(reinterpret_cast<const char *>(Dati.constData() + 1),
                          2 * (Dati.size() - 1) - Dati.at(0).unicode());
}

// UTF-16 code units of a UTF-8 text: one per byte that starts a
// character, two for a character beyond the basic plane.
qsizetype unitaUtf16(QByteArrayView Utf8)
{
    qsizetype unita = 0;
    for (const char c : Utf8) {
        const auto b = static_cast<unsigned char>(c);
        unita += ((b & 0xC0) != 0x80) + (b >= 0xF0);
    }
    return unita;
}

constexpr QStringConverter::Flags flagsUtf8 =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// What a text would count, with the calls of QString that the writing
// below makes: the text is sized once before it is written.
struct Misura
{
    qsizetype caratteri = 0;
    void append(const QChar *, qsizetype n) { caratteri += n; }
    void append(QStringView t) { caratteri += t.size(); }
    void append(QLatin1StringView t) { caratteri += t.size(); }
    void append(QChar) { ++caratteri; }
};

void aggiungiUtf8(Misura &Out, QByteArrayView Utf8)
{
    Out.caratteri += unitaUtf16(Utf8);
}

// Decoded in place, in the room the text was sized with.
void aggiungiUtf8(QString &Out, QByteArrayView Utf8)
{
    const qsizetype prima = Out.size();
    Out.resize(prima + unitaUtf16(Utf8));
    QStringDecoder decodifica(QStringDecoder::Utf8, flagsUtf8);
    const QChar *fine = decodifica.appendToBuffer(Out.data() + prima, Utf8);
    Out.truncate(fine - Out.constData());
}

// Runs of characters that need nothing are copied whole.
template <class Uscita>
void scriviEscape(Uscita &Out, QStringView Testo, bool Attributo)
{
    const QChar *inizio = Testo.data();
    const QChar *const fine = inizio + Testo.size();
    for (const QChar *p = inizio; p != fine; ++p) {
        QStringView sostituto;
        switch (p->unicode()) {
        case '&': sostituto = u"&amp;"; break;
        case '<': sostituto = u"&lt;"; break;
        case '>': sostituto = u"&gt;"; break;
        case '\r': sostituto = u"&#13;"; break;
        case '"':
            if (Attributo)
                sostituto = u"&quot;";
            break;
        case '\n':
            if (Attributo)
                sostituto = u"&#10;";
            break;
        case '\t':
            if (Attributo)
                sostituto = u"&#9;";
            break;
        default: break;
        }
        if (sostituto.isNull())
            continue;
        Out.append(inizio, p - inizio);
        Out.append(sostituto);
        inizio = p + 1;
    }
    Out.append(inizio, fine - inizio);
}

template <class Uscita>
void scriviElemento(Uscita &Out, const QDomElement &Elemento)
{
    Out.append(QLatin1Char('<'));
    Out.append(QStringView(Elemento.tagName()));
    // In the order of their names: the DOM keeps no order of its own.
    const QDomNamedNodeMap mappa = Elemento.attributes();
    QList<QDomAttr> attributi;
    for (int i = 0; i < mappa.count(); ++i)
        attributi << mappa.item(i).toAttr();
    std::sort(attributi.begin(), attributi.end(),
              [](const QDomAttr &a, const QDomAttr &b) { return a.name() < b.name(); });
    for (const QDomAttr &a : attributi) {
        Out.append(QLatin1Char(' '));
        Out.append(QStringView(a.name()));
        Out.append(QLatin1String("=\""));
        scriviEscape(Out, a.value(), true);
        Out.append(QLatin1Char('"'));
    }
    QDomNode figlio = Elemento.firstChild();
    if (figlio.isNull()) {
        Out.append(QLatin1String("/>"));
        return;
    }
    Out.append(QLatin1Char('>'));
    for (; !figlio.isNull(); figlio = figlio.nextSibling()) {
        if (figlio.isElement())
            scriviElemento(Out, figlio.toElement());
        else if (figlio.isText() || figlio.isCDATASection())
            scriviEscape(Out, figlio.toCharacterData().data(), false);
        else if (figlio.isProcessingInstruction()
                 && figlio.toProcessingInstruction().target() == destinazioneMarkup())
            aggiungiUtf8(Out, spacchetta(figlio.toProcessingInstruction().data()));
    }
    Out.append(QLatin1String("</"));
    Out.append(QStringView(Elemento.tagName()));
    Out.append(QLatin1Char('>'));
}

} // namespace

void ScriviTestoXml(QString &Uscita, QStringView Testo)
{
    scriviEscape(Uscita, Testo, false);
}

void AggiungiMarkup(QDomElement Elemento, QByteArrayView MarkupUtf8)
{
    if (MarkupUtf8.isEmpty())
        return;
    // The text is later sized by its characters and decoded into that room.
    if (!MarkupUtf8.isValidUtf8())
        throw std::invalid_argument("markup che non è UTF-8 valido");
    Elemento.appendChild(Elemento.ownerDocument().createProcessingInstruction(
        destinazioneMarkup(), impacchetta(MarkupUtf8)));
}

QString TestoElementoXml(const QDomElement &Elemento)
{
    QString uscita;
    if (Elemento.isNull())
        return uscita;
    // Sized once: the text of a copy of many rows is tens of megabytes, and
    // one grown as it is written would hold up to twice that, and both the
    // old and the new block at each growth.
    Misura misura;
    scriviElemento(misura, Elemento);
    uscita.reserve(misura.caratteri);
    scriviElemento(uscita, Elemento);
    return uscita;
}

} // namespace korvaf
