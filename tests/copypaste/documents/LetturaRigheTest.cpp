// The rows of a Copia read apart by the streaming reader, against the same
// text read whole into a document and walked through the bindings.

#include "copypaste/documents/LetturaCopia.h"
#include "copypaste/documents/XmlDocumento.h"

#include <gtest/gtest.h>

using namespace korvaf;
using namespace Qt::StringLiterals;

namespace {

struct CampoLetto
{
    QString nome;
    QString valore;
    bool base64 = false;

    bool operator==(const CampoLetto &) const = default;
};

using Righe = std::vector<std::vector<CampoLetto>>;

std::ostream &operator<<(std::ostream &os, const CampoLetto &c)
{
    return os << '{' << c.nome.toStdString() << '=' << c.valore.toStdString()
              << (c.base64 ? " base64" : "") << '}';
}

// The rows of each detail table as the bindings give them.
std::vector<Righe> righeDocumento(TXMLCopiaType copia)
{
    std::vector<Righe> tabelle;
    for (TXMLTabellaDettagliType t : copia.TabelleDettagli()) {
        Righe righe;
        for (TXMLCampiDettagliType r : t.CampiDettagli()) {
            std::vector<CampoLetto> campi;
            for (TXMLCampoDettagliType f : r.CampoDettagli()) {
                const TXMLCampoTipizzato::Lettura l = f.Leggi();
                campi.push_back({l.nome, l.valore, l.base64});
            }
            righe.push_back(campi);
        }
        tabelle.push_back(righe);
    }
    return tabelle;
}

// The same, read apart.
std::vector<Righe> righeLette(const CopiaDaIncollare &copia, int tabelle)
{
    std::vector<Righe> lette;
    for (int t = 0; t < tabelle; ++t) {
        const RigheCopiate &righe = copia.RigheDi(t);
        Righe r;
        for (qsizetype i = 0; i < righe.Count(); ++i) {
            std::vector<CampoLetto> campi;
            for (const RigheCopiate::Campo &c : righe.Riga(i))
                campi.push_back({righe.Nome(c), righe.Valore(c).toString(), c.base64});
            r.push_back(campi);
        }
        lette.push_back(r);
    }
    return lette;
}

// A Copia whose only detail table holds these rows' markup.
QString copiaConRighe(const QString &righe)
{
    return QStringLiteral("<Copia><TabellaMaster>M</TabellaMaster><TabelleDettagli><TabellaDettagli>"
                          "<Nome>D</Nome>")
           + righe + QStringLiteral("</TabellaDettagli></TabelleDettagli></Copia>");
}

QString riga(const QString &campi)
{
    return QStringLiteral("<CampiDettagli><Riga>0</Riga>") + campi + QStringLiteral("</CampiDettagli>");
}

QString campo(const QString &nome, const QString &valore)
{
    return QStringLiteral("<CampoDettagli><Nome>") + nome + QStringLiteral("</Nome><Tipo>T</Tipo><Valore>")
           + valore + QStringLiteral("</Valore></CampoDettagli>");
}

} // namespace

TEST(LetturaRighe, RowsReadApartAreTheRowsTheBindingsGive)
{
    struct Caso
    {
        const char *titolo;
        QString testo;
        // The first field of the first row, as it must read.
        CampoLetto primo;
    };
    const Caso casi[] = {
        {"entities", copiaConRighe(riga(campo(u"A&amp;B"_s, u"&lt;x&gt; &quot;y&quot; &apos;z&apos; &amp;"_s))),
         {u"A&B"_s, u"<x> \"y\" 'z' &"_s}},
        {"character references", copiaConRighe(riga(campo(u"A"_s, u"&#65;&#x42;&#233;"_s))),
         {u"A"_s, u"ABé"_s}},
        {"CDATA", copiaConRighe(riga(campo(u"A"_s, u"<![CDATA[<b>&amp;</b>]]>"_s))),
         {u"A"_s, u"<b>&amp;</b>"_s}},
        {"CDATA between text", copiaConRighe(riga(campo(u"A"_s, u"a<![CDATA[ ]]>b<![CDATA[]]>"_s))),
         {u"A"_s, u"a b"_s}},
        {"CDATA of blanks", copiaConRighe(riga(campo(u"A"_s, u"<![CDATA[  ]]>"_s))), {u"A"_s, u"  "_s}},
        {"CR as character reference", copiaConRighe(riga(campo(u"A"_s, u"riga 1&#13;&#10;riga 2&#13;"_s))),
         {u"A"_s, u"riga 1\r\nriga 2\r"_s}},
        {"raw CR LF and CR", copiaConRighe(riga(campo(u"A"_s, u"a\r\nb\rc"_s))), {u"A"_s, u"a\nb\nc"_s}},
        {"encoding attribute", copiaConRighe(riga(
             u"<CampoDettagli><Nome>X</Nome><Valore Codifica=\"base64\">AAE=</Valore></CampoDettagli>"_s
             + campo(u"Y"_s, u"t"_s))),
         {u"X"_s, u"AAE="_s, true}},
        {"another encoding word", copiaConRighe(riga(
             u"<CampoDettagli><Nome Codifica=\"base64\">X</Nome><Valore Codifica=\"testo\">AAE=</Valore>"
             "</CampoDettagli>"_s)),
         {u"X"_s, u"AAE="_s, false}},
        {"declaration with an encoding",
         u"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"_s
             + copiaConRighe(riga(campo(u"A"_s, u"Caffè €"_s))),
         {u"A"_s, u"Caffè €"_s}},
        {"empty element", copiaConRighe(riga(u"<CampoDettagli><Nome>A</Nome><Valore/></CampoDettagli>"_s)),
         {u"A"_s, QString()}},
        {"empty value", copiaConRighe(riga(campo(u"A"_s, QString()))), {u"A"_s, QString()}},
        {"no value", copiaConRighe(riga(u"<CampoDettagli><Nome>A</Nome><Tipo>T</Tipo></CampoDettagli>"_s)),
         {u"A"_s, QString()}},
        {"blank value kept", copiaConRighe(riga(campo(u"A"_s, u"   "_s))), {u"A"_s, u"   "_s}},
        {"line break value kept", copiaConRighe(riga(campo(u"A"_s, u"\n  "_s))), {u"A"_s, u"\n  "_s}},
        {"characters beyond the basic plane",
         copiaConRighe(riga(campo(u"😀"_s, u"𝄞 &#x1F600; 😀"_s))), {u"😀"_s, u"𝄞 😀 😀"_s}},
        {"value before name",
         copiaConRighe(riga(u"<CampoDettagli><Valore>v</Valore><Tipo>T</Tipo><Nome>B</Nome></CampoDettagli>"_s)),
         {u"B"_s, u"v"_s}},
        {"no name", copiaConRighe(riga(u"<CampoDettagli><Valore>v</Valore></CampoDettagli>"_s)),
         {QString(), u"v"_s}},
        {"first of each name, other names ignored",
         copiaConRighe(riga(u"<CampoDettagli><nome>x</nome><Nome>E</Nome><Nome>F</Nome><Valore> a b </Valore>"
                            "<Valore>2</Valore><Altro>3</Altro></CampoDettagli>"_s)),
         {u"E"_s, u" a b "_s}},
        {"elements within a value",
         copiaConRighe(riga(campo(u"A"_s, u"a<b>c<i> </i></b> <e/>d"_s))), {u"A"_s, u"ac d"_s}},
        {"comments and instructions within a value",
         copiaConRighe(riga(campo(u"A"_s, u"a<!-- c -->b<?pi x?>c"_s))), {u"A"_s, u"abc"_s}},
        {"blanks after text dropped as the document drops them",
         copiaConRighe(riga(campo(u"A"_s, u"a<![CDATA[b]]>  "_s))), {u"A"_s, u"ab"_s}},
        {"blanks alone between comments after text dropped",
         copiaConRighe(riga(campo(u"A"_s, u"a<!--x--> <!--y-->b"_s))), {u"A"_s, u"ab"_s}},
        {"blanks alone between comments before text kept",
         copiaConRighe(riga(campo(u"A"_s, u"<!--x--> <!--y-->b"_s))), {u"A"_s, u" b"_s}},
        {"whitespace between elements",
         u"<Copia>\n  <TabellaMaster>M</TabellaMaster>\n  <TabelleDettagli>\n    <TabellaDettagli>\n"
         "      <Nome>D</Nome>\n      <CampiDettagli>\n        <Riga>0</Riga>\n        <CampoDettagli>\n"
         "          <Nome>A</Nome>\n          <Valore>1</Valore>\n        </CampoDettagli>\n"
         "        <CampoDettagli>\n          <Nome>B</Nome>\n          <Valore> </Valore>\n"
         "        </CampoDettagli>\n      </CampiDettagli>\n    </TabellaDettagli>\n"
         "  </TabelleDettagli>\n</Copia>\n"_s,
         {u"A"_s, u"1"_s}},
        {"rows of other names, a row without fields, other children of a row",
         copiaConRighe(riga(campo(u"A"_s, u"1"_s) + campo(u"B"_s, u"2"_s))
                       + riga(campo(u"B"_s, u"3"_s) + u"<Altro><CampoDettagli/></Altro>"_s
                              + campo(u"A"_s, u"4"_s) + campo(u"C"_s, u"5"_s))
                       + riga(QString()) + u"<Altro/>"_s + riga(campo(u"A"_s, u"6"_s))),
         {u"A"_s, u"1"_s}},
        {"two tables, a second list of tables and rows elsewhere left in the document",
         u"<Copia><CampiMaster><CampiDettagli><CampoDettagli><Nome>Z</Nome></CampoDettagli></CampiDettagli>"
         "</CampiMaster><TabelleDettagli><TabellaDettagli><Nome>D</Nome>"_s
             + riga(campo(u"A"_s, u"1"_s))
             + u"</TabellaDettagli><Altra>"_s + riga(campo(u"Q"_s, u"q"_s))
             + u"</Altra><TabellaDettagli><Nome>E</Nome></TabellaDettagli><TabellaDettagli>"_s
             + riga(campo(u"B"_s, u"2"_s)) + riga(campo(u"B"_s, u"3"_s))
             + u"</TabellaDettagli></TabelleDettagli><TabelleDettagli><TabellaDettagli><Nome>X</Nome>"_s
             + riga(campo(u"C"_s, u"4"_s)) + u"</TabellaDettagli></TabelleDettagli></Copia>"_s,
         {u"A"_s, u"1"_s}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.titolo);
        TXMLCopiaType documento = LeggiCopia(c.testo);
        const CopiaDaIncollare letta = LeggiCopiaDaIncollare(c.testo);
        const std::vector<Righe> attese = righeDocumento(documento);
        ASSERT_FALSE(attese.empty());
        ASSERT_FALSE(attese[0].empty());
        ASSERT_FALSE(attese[0][0].empty());
        EXPECT_EQ(attese[0][0][0], c.primo);
        EXPECT_EQ(righeLette(letta, int(attese.size())), attese);
        EXPECT_EQ(letta.Righe.size(), attese.size());

        // The rest of the document is the document without those rows.
        for (TXMLTabellaDettagliType t : documento.TabelleDettagli())
            t.CampiDettagli().Clear();
        EXPECT_EQ(letta.Copia.XML(), documento.XML());
    }
}

TEST(LetturaRighe, ATableWithoutRowsAndACopiaWithoutTablesHaveNone)
{
    const CopiaDaIncollare senza = LeggiCopiaDaIncollare(u"<Copia><TabellaMaster>M</TabellaMaster></Copia>"_s);
    EXPECT_TRUE(senza.Righe.empty());
    EXPECT_EQ(senza.RigheDi(0).Count(), 0);
    EXPECT_EQ(senza.RigheDi(-1).Count(), 0);
    const CopiaDaIncollare vuota = LeggiCopiaDaIncollare(copiaConRighe(QString()));
    ASSERT_EQ(vuota.Righe.size(), 1u);
    EXPECT_EQ(vuota.RigheDi(0).Count(), 0);
}

TEST(LetturaRighe, ADocumentBrokenWithinItsRowsIsRefusedInItalianWithItsPlace)
{
    const QString cattivi[] = {
        copiaConRighe(riga(campo(u"A"_s, u"a & b"_s))),
        copiaConRighe(riga(campo(u"A"_s, u"&nbsp;"_s))),
        copiaConRighe(riga(u"<CampoDettagli><Nome>A</Nome><Valore>x</Nome></CampoDettagli>"_s)),
        copiaConRighe(riga(campo(u"A"_s, u"1"_s))).chopped(20),
        copiaConRighe(riga(u"<CampoDettagli><Nome>A</Nome><Valore a=\"1\" a=\"2\">x</Valore></CampoDettagli>"_s)),
    };
    for (const QString &testo : cattivi) {
        SCOPED_TRACE(testo.toStdString());
        QString motivoDocumento, motivoRighe;
        try {
            LeggiCopia(testo);
        } catch (const EXmlNonValido &e) {
            motivoDocumento = e.Motivo();
        }
        try {
            LeggiCopiaDaIncollare(testo);
        } catch (const EXmlNonValido &e) {
            motivoRighe = e.Motivo();
        }
        EXPECT_EQ(motivoRighe, motivoDocumento);
        EXPECT_TRUE(motivoRighe.startsWith(u"riga 1, colonna "_s)) << motivoRighe.toStdString();
        EXPECT_TRUE(motivoRighe.contains(u"il testo non è XML ben formato"_s)
                    || motivoRighe.contains(u"il testo finisce prima che il documento sia chiuso"_s))
            << motivoRighe.toStdString();
    }
}
