#include "copypaste/documents/XmlDocumento.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

QString giro(const QString &testo)
{
    return TestoElementoXml(LeggiDocumentoXml(testo).documentElement());
}

} // namespace

TEST(XmlDocumento, TextHasNoDeclarationAndNoWhitespaceBetweenElements)
{
    QDomDocument d = NuovoDocumentoXml(QStringLiteral("Copia"));
    QDomElement radice = d.documentElement();
    QDomElement a = d.createElement(QStringLiteral("TabellaMaster"));
    a.appendChild(d.createTextNode(QStringLiteral("CLIENTI")));
    radice.appendChild(a);
    radice.appendChild(d.createElement(QStringLiteral("ChiavePrimaria")));
    EXPECT_EQ(TestoElementoXml(radice),
              QStringLiteral("<Copia><TabellaMaster>CLIENTI</TabellaMaster><ChiavePrimaria/></Copia>"));
    EXPECT_TRUE(d.firstChild().isProcessingInstruction());
}

TEST(XmlDocumento, ReaderDropsWhitespaceBetweenElementsButKeepsBlankValues)
{
    const QDomDocument d = LeggiDocumentoXml(QStringLiteral(
        "<?xml version=\"1.0\"?>\n<Copia>\n  <Valore>   </Valore>\n  <Altro>\r\n</Altro>\n</Copia>\n"));
    const QDomElement radice = d.documentElement();
    EXPECT_EQ(radice.childNodes().count(), 2);
    EXPECT_EQ(radice.firstChildElement(QStringLiteral("Valore")).text(), QStringLiteral("   "));
    EXPECT_EQ(radice.firstChildElement(QStringLiteral("Altro")).text(), QStringLiteral("\n"));
}

TEST(XmlDocumento, SpecialCharactersAndCarriageReturnsRoundTrip)
{
    const QString valori[] = {
        QStringLiteral("<&'\">"),
        QStringLiteral("riga 1\r\nriga 2\r\n"),
        QStringLiteral("  spazi ai lati  "),
        QStringLiteral("Caffè € ü"),
        QStringLiteral("\t"),
    };
    for (const QString &valore : valori) {
        QDomDocument d = NuovoDocumentoXml(QStringLiteral("R"));
        QDomElement v = d.createElement(QStringLiteral("Valore"));
        v.appendChild(d.createTextNode(valore));
        v.setAttribute(QStringLiteral("a"), valore);
        d.documentElement().appendChild(v);
        const QString testo = TestoElementoXml(d.documentElement());
        const QDomElement letto =
            LeggiDocumentoXml(testo).documentElement().firstChildElement(QStringLiteral("Valore"));
        EXPECT_EQ(letto.text(), valore) << testo.toStdString();
        EXPECT_EQ(letto.attribute(QStringLiteral("a")), valore) << testo.toStdString();
    }
}

TEST(XmlDocumento, MixedTextAroundBlanksKeepsTheBlanks)
{
    EXPECT_EQ(giro(QStringLiteral("<R><V> a </V></R>")), QStringLiteral("<R><V> a </V></R>"));
}

TEST(XmlDocumento, TextThatIsNotWellFormedRaisesWithItsPlace)
{
    const QString cattivi[] = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral("<Copia><TabellaMaster>X</Copia>"),
        QStringLiteral("<Copia>a & b</Copia>"),
        QStringLiteral("<Copia/><Copia/>"),
        QStringLiteral("Copiato"),
    };
    for (const QString &testo : cattivi) {
        EXPECT_THROW(LeggiDocumentoXml(testo), EXmlNonValido) << testo.toStdString();
    }
    try {
        LeggiDocumentoXml(QStringLiteral("<Copia>\n<A></B></Copia>"));
        FAIL();
    } catch (const EXmlNonValido &e) {
        EXPECT_TRUE(e.Motivo().startsWith(QStringLiteral("riga 2"))) << e.what();
    }
}

TEST(XmlDocumento, MarkupWrittenAheadMustBeUtf8)
{
    QDomDocument d = NuovoDocumentoXml(QStringLiteral("R"));
    // A lone continuation byte, a Latin-1 letter, an encoded surrogate.
    for (const QByteArray &cattivo : {QByteArray("<A>\x80</A>"), QByteArray("<A>caff\xe8</A>"),
                                      QByteArray("<A>\xed\xa0\x80</A>")}) {
        EXPECT_THROW(AggiungiMarkup(d.documentElement(), cattivo), std::invalid_argument);
    }
    EXPECT_EQ(TestoElementoXml(d.documentElement()), QStringLiteral("<R/>"));
    AggiungiMarkup(d.documentElement(), QByteArray("<A>caff\xc3\xa8 \xe2\x82\xac</A>"));
    EXPECT_EQ(TestoElementoXml(d.documentElement()), QStringLiteral("<R><A>caffè €</A></R>"));
}
