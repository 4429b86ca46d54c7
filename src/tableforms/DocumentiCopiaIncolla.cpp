/*
 * Builds the two XML requests of the duplicate command as text. Both functions start from a new
 * document with its root, hang children on it through one helper and write the tree out with no
 * indentation. Elements are handles on shared nodes, so what is added to a returned element ends
 * up in the document.
 */
#include "tableforms/DocumentiCopiaIncolla.h"

#include "platform/core/FormatSettings.h"

#include <QDomDocument>

namespace korvaf {

namespace {

// A null testo, the default, makes an element without a text node, ready to take children; an
// empty text that is not null still gets its node.
QDomElement figlio(QDomDocument &doc, QDomElement &padre, const QString &nome, const QString &testo = {})
{
    QDomElement e = doc.createElement(nome);
    if (!testo.isNull())
        e.appendChild(doc.createTextNode(testo));
    padre.appendChild(e);
    return e;
}

QDomDocument nuovoDocumento(const QString &radice)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\"")));
    doc.appendChild(doc.createElement(radice));
    return doc;
}

} // namespace

// A key of two fields, say ANNO 2024 and NUMERO 7, gives one ChiavePrimaria holding two
// CampoChiave, each with its own Nome and Valore, in the order of Chiave.
QString DocumentoCopia(const QString &TabellaMaster, const QList<QPair<QString, QString>> &Chiave,
                       const QDateTime &Quando)
{
    QDomDocument doc = nuovoDocumento(QStringLiteral("Copia"));
    QDomElement radice = doc.documentElement();
    radice.setAttribute(QStringLiteral("data"), Quando.date().toString(formatSettings().shortDateFormat));
    radice.setAttribute(QStringLiteral("ora"), Quando.time().toString(formatSettings().longTimeFormat));
    figlio(doc, radice, QStringLiteral("TabellaMaster"), TabellaMaster);
    QDomElement chiave = figlio(doc, radice, QStringLiteral("ChiavePrimaria"));
    for (const auto &[nome, valore] : Chiave) {
        QDomElement campo = figlio(doc, chiave, QStringLiteral("CampoChiave"));
        figlio(doc, campo, QStringLiteral("Nome"), nome);
        figlio(doc, campo, QStringLiteral("Valore"), valore);
    }
    return doc.toString(-1);
}

QString DocumentoIncolla(const QString &TabellaMaster, const QStringList &CampiChiave,
                         const QString &GeneratoreNome, const QString &GeneratoreCampo)
{
    QDomDocument doc = nuovoDocumento(QStringLiteral("Incolla"));
    QDomElement radice = doc.documentElement();
    figlio(doc, radice, QStringLiteral("TabellaMasterI"), TabellaMaster);
    if (!GeneratoreNome.isEmpty())
        figlio(doc, radice, QStringLiteral("GeneratoreI"), GeneratoreNome);
    QDomElement campi = figlio(doc, radice, QStringLiteral("CampiPersI"));
    for (const QString &campo : CampiChiave) {
        QDomElement voce = figlio(doc, campi, QStringLiteral("CampoPersI"));
        figlio(doc, voce, QStringLiteral("CampoI"), campo);
        figlio(doc, voce, QStringLiteral("EtichettaI"), campo);
        // The field name must match GeneratoreCampo exactly, letter case included; without a
        // generator name neither GeneratoreI nor RiportoI is written.
        if (!GeneratoreNome.isEmpty() && campo == GeneratoreCampo)
            figlio(doc, voce, QStringLiteral("RiportoI"), QStringLiteral("RiportaValoreDaGeneratore"));
    }
    return doc.toString(-1);
}

} // namespace korvaf
