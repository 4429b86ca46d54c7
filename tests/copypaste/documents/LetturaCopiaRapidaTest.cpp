// The copy read by scanning its text (LeggiCopiaRapida) against the full
// streaming reader: the same rows and the same document whenever the scan
// takes a text, and nothing taken from a text the full reader refuses.

#include "copypaste/documents/CopiaXML.h"
#include "copypaste/documents/LetturaCopia.h"
#include "copypaste/documents/MarkupRighe.h"
#include "copypaste/documents/XmlDocumento.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <optional>

using namespace korvaf;
using namespace Qt::StringLiterals;

namespace {

// What a reading gives, in a form to compare: each table's rows, each
// field as "name=value" with "[b64]" for base64, then the document.
struct Esito
{
    std::vector<std::vector<QStringList>> tabelle;
    QString documento;

    bool operator==(const Esito &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Esito &e)
{
    for (const auto &t : e.tabelle) {
        os << "[";
        for (const QStringList &r : t)
            os << "(" << r.join(u'|').toStdString() << ")";
        os << "]";
    }
    return os << " " << e.documento.toStdString();
}

Esito esito(const CopiaDaIncollare &Copia)
{
    Esito e;
    for (const RigheCopiate &t : Copia.Righe) {
        std::vector<QStringList> righe;
        for (qsizetype i = 0; i < t.Count(); ++i) {
            QStringList campi;
            for (const RigheCopiate::Campo &c : t.Riga(i))
                campi << t.Nome(c) + u'=' + t.Valore(c).toString() + (c.base64 ? u"[b64]"_s : QString());
            righe.push_back(campi);
        }
        e.tabelle.push_back(righe);
    }
    e.documento = Copia.Copia.XML();
    return e;
}

// The full reader's result, or its message.
std::optional<Esito> completa(const QString &Testo, QString &Motivo)
{
    try {
        return esito(LeggiCopiaCompleta(Testo));
    } catch (const EXmlNonValido &e) {
        Motivo = e.Motivo();
        return std::nullopt;
    }
}

// A copy as the copy writes it: a master row, then two detail tables
// whose rows are written by MarkupRighe, with values that need every
// escape.
QString copiaScritta()
{
    TXMLCopiaType copia = NewCopia();
    copia.SetTabellaMaster(u"ORDINI"_s);
    TXMLCampoMasterType m = copia.CampiMaster().Add();
    m.SetNome(u"CLIENTE"_s);
    m.SetTipo(u"TStringField"_s);
    m.SetValore(u"Rossi & C. <srl>"_s);
    const QString valori[] = {
        u"semplice"_s,
        u"a & b < c > d \"e\" 'f'"_s,
        u"riga 1\r\nriga 2\rfine\n"_s,
        u"\tcon tab"_s,
        u"   "_s,
        QString(),
        u"Caffè città €"_s,
        u"𝄞 😀"_s,
        u"]]> e ]] e ]>"_s,
        u"12,5000"_s,
    };
    for (const QString &tabella : {u"RIGHEORDINI"_s, u"NOTE"_s}) {
        TXMLTabellaDettagliType t = copia.TabelleDettagli().Add();
        t.SetNome(tabella);
        MarkupRighe righe;
        for (int r = 0; r < 12; ++r) {
            righe.IniziaRiga(r);
            righe.Campo(u"RIGA"_s, u"TIntegerField"_s, QString::number(r));
            righe.Campo(u"TESTO"_s, u"TStringField"_s, valori[r % std::size(valori)]);
            righe.Campo(u"DATI"_s, u"TBlobField"_s, u"AAEC/w=="_s, true);
            righe.Campo(r % 3 ? u"ALTRO"_s : u"A&B"_s, u"TStringField"_s, valori[(r + 3) % std::size(valori)]);
            righe.FineRiga();
        }
        righe.Aggiungi(t.DOMNode());
    }
    return copia.XML();
}

void confronta(const QString &Testo, bool DeveEssereRapida)
{
    QString motivo;
    const std::optional<Esito> atteso = completa(Testo, motivo);
    const std::optional<CopiaDaIncollare> rapida = LeggiCopiaRapida(Testo);
    if (!atteso) {
        EXPECT_FALSE(rapida.has_value()) << "taken, yet the full reader refuses it: " << motivo.toStdString();
        return;
    }
    if (DeveEssereRapida) {
        ASSERT_TRUE(rapida.has_value());
    }
    if (rapida) {
        EXPECT_EQ(esito(*rapida), *atteso);
    }
}

} // namespace

TEST(LetturaCopiaRapida, TheCopysOwnTextIsScannedAndReadAsTheFullReaderReadsIt)
{
    const QString testo = copiaScritta();
    ASSERT_TRUE(testo.contains(u"&#13;"_s)); // the fixture holds what needs escaping
    confronta(testo, true);
    // As the paste gets it from the clipboard: with a declaration and a
    // final line break; and laid out with blanks and line breaks.
    confronta(u"<?xml version=\"1.0\"?>\n"_s + testo + u"\n"_s, true);
    QString disposto = testo;
    disposto.replace(u"><"_s, u">\n  <"_s);
    confronta(disposto, true);
    const std::optional<CopiaDaIncollare> letta = LeggiCopiaRapida(testo);
    ASSERT_TRUE(letta);
    ASSERT_EQ(letta->Righe.size(), 2u);
    EXPECT_EQ(letta->Righe[0].Count(), 12);
    const RigheCopiate &r = letta->Righe[0];
    EXPECT_EQ(r.Valore(r.Riga(2)[1]), u"riga 1\r\nriga 2\rfine\n"_s);
    EXPECT_EQ(r.Nome(r.Riga(0)[3]), u"A&B"_s);
    EXPECT_TRUE(r.Riga(0)[2].base64);
}

TEST(LetturaCopiaRapida, TextsTheScanLeavesAreReadByTheFullReader)
{
    // Each is well formed; the scan must leave it or read it as the full
    // reader does, and LeggiCopiaDaIncollare gives the full reader's result.
    const QString righe = u"<CampiDettagli><Riga>0</Riga><CampoDettagli><Nome>A</Nome><Valore>%1</Valore>"
                          "</CampoDettagli></CampiDettagli>"_s;
    auto copia = [&](const QString &valore) {
        return u"<Copia><TabellaMaster>M</TabellaMaster><TabelleDettagli><TabellaDettagli><Nome>D</Nome>"_s
               + righe.arg(valore) + u"</TabellaDettagli></TabelleDettagli></Copia>"_s;
    };
    const QString casi[] = {
        copia(u"a<![CDATA[<b>]]>"_s),
        copia(u"a<!-- c -->b"_s),
        copia(u"a<?pi x?>b"_s),
        copia(u"a\r\nb"_s),
        copia(u"a<b>c</b>"_s),
        copia(u"&#x1F600;&#65;&#0065;"_s),
        u"<!DOCTYPE Copia [<!ENTITY e \"x\">]>"_s + copia(u"&e;"_s),
        u"\uFEFF"_s + copia(u"a"_s),
        u"<Copia xmlns:k=\"urn:k\"><TabelleDettagli><TabellaDettagli><CampiDettagli><k:CampoDettagli/>"
        "</CampiDettagli></TabellaDettagli></TabelleDettagli></Copia>"_s,
        u"<Copia><TabelleDettagli><TabellaDettagli><!-- <CampiDettagli><CampoDettagli><Nome>X</Nome>"
        "</CampoDettagli></CampiDettagli> --><![CDATA[<CampiDettagli>]]>"_s
            + righe.arg(u"1"_s) + u"</TabellaDettagli></TabelleDettagli></Copia>"_s,
        u"<Copia a='>' b=\"/>\"><TabelleDettagli x='<'/></Copia>"_s,
        copia(u"&#x20;"_s),
        copia(u"\u00e8\u20ac \U0001F600"_s),
    };
    for (const QString &testo : casi) {
        SCOPED_TRACE(testo.toStdString());
        confronta(testo, false);
        QString motivo;
        const std::optional<Esito> atteso = completa(testo, motivo);
        try {
            const Esito letto = esito(LeggiCopiaDaIncollare(testo));
            ASSERT_TRUE(atteso) << motivo.toStdString();
            EXPECT_EQ(letto, *atteso);
        } catch (const EXmlNonValido &e) {
            EXPECT_FALSE(atteso);
            EXPECT_EQ(e.Motivo(), motivo);
        }
    }
}

TEST(LetturaCopiaRapida, ACommentEndsAtTheFirstEndAfterItsWholeOpener)
{
    // "<!-->" and "<!--->" open a comment that the next "-->" ends: the row
    // written inside it is not a row, and both readers read only the one
    // after it. A comment holding "--", or ending in "--->", is refused by
    // both.
    auto riga = [](const QString &Valore) {
        return u"<CampiDettagli><CampoDettagli><Nome>A</Nome><Valore>"_s + Valore
               + u"</Valore></CampoDettagli></CampiDettagli>"_s;
    };
    auto copia = [&](const QString &Dettagli) {
        return u"<Copia><TabelleDettagli><TabellaDettagli><Nome>D</Nome>"_s + Dettagli
               + u"</TabellaDettagli></TabelleDettagli></Copia>"_s;
    };
    struct Caso
    {
        QString testo;
        QStringList valori; // the rows read, or none when the text is refused
        bool letta;
    };
    const Caso casi[] = {
        {copia(u"<!-->"_s + riga(u"nascosta"_s) + u"-->"_s + riga(u"vera"_s)), {u"A=vera"_s}, true},
        {copia(u"<!--->"_s + riga(u"nascosta"_s) + u"-->"_s + riga(u"vera"_s)), {u"A=vera"_s}, true},
        {copia(riga(u"prima"_s) + u"<!-->-->"_s + riga(u"dopo"_s)), {u"A=prima"_s, u"A=dopo"_s}, true},
        {copia(u"<!-- a -- b -->"_s + riga(u"x"_s)), {}, false},
        {copia(u"<!-- a --->"_s + riga(u"x"_s)), {}, false},
        {copia(u"<!-->"_s + riga(u"x"_s)), {}, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.testo.toStdString());
        confronta(c.testo, false);
        QString motivo;
        const std::optional<Esito> completo = completa(c.testo, motivo);
        ASSERT_EQ(completo.has_value(), c.letta) << motivo.toStdString();
        const std::optional<CopiaDaIncollare> rapida = LeggiCopiaRapida(c.testo);
        if (!c.letta) {
            EXPECT_FALSE(rapida.has_value());
            EXPECT_THROW(LeggiCopiaDaIncollare(c.testo), EXmlNonValido);
            continue;
        }
        // Texts the copy writes around its rows: the scan takes them.
        ASSERT_TRUE(rapida.has_value());
        for (const Esito &e : {*completo, esito(*rapida)}) {
            ASSERT_EQ(e.tabelle.size(), 1u);
            QStringList letti;
            for (const QStringList &r : e.tabelle[0])
                letti << r;
            EXPECT_EQ(letti, c.valori);
        }
    }
}

TEST(LetturaCopiaRapida, LongValuesWithBlanksAndReferencesReadWhole)
{
    // Values longer than the reader's buffers, blanks at their ends and
    // references at every distance.
    QString valore;
    for (int i = 0; i < 3000; ++i)
        valore += (i % 7 == 0) ? u"&amp; "_s : (i % 11 == 0 ? u"&#233;   "_s : u"abc   "_s);
    const QString testo = u"<Copia><TabelleDettagli><TabellaDettagli><CampiDettagli><CampoDettagli><Nome>A</Nome>"
                          "<Valore>"_s
                          + valore + u"</Valore></CampoDettagli><CampoDettagli><Nome>B</Nome><Valore>"_s
                          + QString(20000, u' ') + u"</Valore></CampoDettagli></CampiDettagli>"
                                                   "</TabellaDettagli></TabelleDettagli></Copia>"_s;
    confronta(testo, true);
}

TEST(LetturaCopiaRapida, AnyEditOfACopyIsReadAsTheFullReaderReadsItOrLeftToIt)
{
    // Small copies edited at random places with the characters that make
    // markup: whatever the scan takes, the full reader reads alike; what
    // the full reader refuses, the scan never takes.
    const QString basi[] = {
        u"<?xml version=\"1.0\"?><Copia data=\"1\"><TabellaMaster>M</TabellaMaster><CampiMaster><CampoMaster>"
        "<Nome>ID</Nome><Valore>1</Valore></CampoMaster></CampiMaster><TabelleDettagli><TabellaDettagli>"
        "<Nome>D</Nome><CampiDettagli><Riga>0</Riga><CampoDettagli><Nome>A</Nome><Tipo>T</Tipo>"
        "<Valore>x &amp; y</Valore></CampoDettagli><CampoDettagli><Nome>B</Nome><Valore Codifica=\"base64\">"
        "AAE=</Valore></CampoDettagli></CampiDettagli><CampiDettagli><Riga>1</Riga><CampoDettagli><Nome>A"
        "</Nome><Valore/></CampoDettagli></CampiDettagli></TabellaDettagli><TabellaDettagli><Nome>E</Nome>"
        "<CampiDettagli><CampoDettagli><Valore>&#233;</Valore><Nome>C</Nome></CampoDettagli>"
        "</CampiDettagli></TabellaDettagli></TabelleDettagli></Copia>"_s,
        u"<Copia>\n <TabelleDettagli>\n  <TabellaDettagli>\n   <CampiDettagli>\n    <CampoDettagli>\n"
        "     <Nome>A</Nome>\n     <Valore> v </Valore>\n    </CampoDettagli>\n   </CampiDettagli>\n"
        "   <CampiDettagli/>\n  </TabellaDettagli>\n </TabelleDettagli>\n</Copia>\n"_s,
    };
    const QString pezzi[] = {u"<"_s,  u">"_s,  u"&"_s,  u";"_s,      u"#"_s,     u"/"_s,   u"\""_s,
                             u"'"_s,  u"="_s,  u" "_s,  u"\r"_s,     u"\n"_s,    u"]]>"_s, u"!"_s,
                             u"?"_s,  u"-"_s,  u"x"_s,  u"\u0001"_s, QString(QChar(0xD800)), u"\uFFFF"_s, u":"_s,
                             u"&#0;"_s, u"&lt;"_s, u"<a>"_s, u"</a>"_s, u"<!--c-->"_s, u"é"_s,
                             // Comments, CDATA and instructions, whole and in pieces.
                             u"<!--"_s, u"-->"_s, u"<!-->"_s, u"<!--->"_s, u"--"_s, u"<![CDATA["_s,
                             u"<![CDATA[x]]>"_s, u"<?"_s, u"?>"_s, u"<?pi x?>"_s, u"<?\?>"_s, u"<?xml?>"_s};
    QRandomGenerator caso(40);
    int prese = 0, rifiutate = 0;
    for (const QString &base : basi) {
        confronta(base, true);
        for (int i = 0; i < 4000; ++i) {
            QString testo = base;
            for (int n = 1 + int(caso.bounded(2)); n > 0; --n) {
                const qsizetype dove = caso.bounded(testo.size() + 1);
                switch (caso.bounded(3)) {
                case 0:
                    testo.insert(dove, pezzi[caso.bounded(int(std::size(pezzi)))]);
                    break;
                case 1:
                    testo.remove(dove, 1 + caso.bounded(3));
                    break;
                default:
                    testo.insert(dove, testo.mid(caso.bounded(testo.size()), 1 + caso.bounded(12)));
                    break;
                }
            }
            SCOPED_TRACE(testo.toStdString());
            QString motivo;
            const bool leggibile = completa(testo, motivo).has_value();
            const bool presa = LeggiCopiaRapida(testo).has_value();
            prese += presa;
            rifiutate += !leggibile;
            confronta(testo, false);
            if (HasFailure())
                return;
        }
    }
    // Both sides of the comparison were reached many times.
    EXPECT_GT(prese, 500);
    EXPECT_GT(rifiutate, 500);
}
