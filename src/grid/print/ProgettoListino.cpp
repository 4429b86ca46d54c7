/*
 * Writes the text of a print project for a column list: page layout, one table, a heading and a
 * page number. The caller first gets the printable width from LarghezzaDisponibile, has
 * ColonneStampate count the columns that fit, and passes that count to TestoProgettoListino or
 * ByteProgettoListino. The text is built top down by one Scrittore handed from function to
 * function, each adding its own part, so the order of the calls is the order of the project.
 * Orientation picks one of two constant sets of values that the parts share.
 */
#include "grid/print/ProgettoListino.h"

#include "platform/text/Win1252.h"

#include <cmath>
#include <functional>

namespace korvaf {

namespace {

// The values in which a portrait project differs from a landscape one.
struct ValoriOrientamento
{
    // Lengths are texts ready to be written, in thousandths of a millimetre: 210000 is 210 mm.
    const char *larghezzaPagina;
    const char *altezzaPagina;
    const char *codice;
    const char *dimensioneTabella;
    const char *linkTestTabella;
    const char *larghezzaTabella;
    const char *altezzaTabella;
    // The table's width in whole millimetres, the unit in which columns are measured. It is
    // larghezzaTabella cut down, 282600 giving 282, and has to change together with it.
    int disponibile;
    const char *larghezzaIntestazione;
    const char *linkTestIntestazione;
    const char *sinistraNumero;
    const char *altoNumero;
    const char *linkTestNumero;
    // Alignment of the column titles only; the data columns are written with 0 in both
    // orientations.
    const char *allineaTitoli;
};

// Filled by position, so the values must follow the order of the fields. Many of them are plain
// strings, and the compiler would not notice two that were swapped.
constexpr ValoriOrientamento kVerticale = {
    "210000", "296900", "1", "(0,0,195000,257600)", "-27934", "195000", "257600", 195,
    "194900", "-13081", "125300", "282500", "-29119", "1"};
constexpr ValoriOrientamento kOrizzontale = {
    "296900", "210000", "2", "(0,0,282600,173200)", "-17025", "282600", "173200", 282,
    "282500", "-21085", "213300", "197500", "-19101", "0"};

// Any value other than OrientamentoVerticale counts as landscape. The reference is to a constant
// and stays valid for the whole run.
const ValoriOrientamento &valoriDi(const QString &OrientamentoPagina)
{
    return OrientamentoPagina == OrientamentoVerticale ? kVerticale : kOrizzontale;
}

// For entries spelled True and False; those that use TRUE and FALSE are written as literals.
QString vero(bool valore)
{
    return valore ? QStringLiteral("True") : QStringLiteral("False");
}

// The project text: a line at depth d starts with d div 4 tabs and d mod 4
// blanks; a nested section is its header, then its body between braces one
// level deeper.
class Scrittore
{
public:
    // Depth 6 gives one tab and two blanks. Each line ends in CR LF whatever the platform.
    void riga(int profondita, const QString &testo)
    {
        m_testo += QString(profondita / 4, QLatin1Char('\t'))
                   + QString(profondita % 4, QLatin1Char(' ')) + testo
                   + QLatin1String("\r\n");
    }
    // An empty value still writes the key and the equals sign, so the entry stays in the project.
    void voce(int profondita, const QString &chiave, const QString &valore)
    {
        riga(profondita, chiave + QLatin1Char('=') + valore);
    }
    // The braces and the body share the same depth, one more than the header. The body receives
    // that depth as its argument and must use it for what it writes. Without a body the result is
    // an empty pair of braces. The body runs before this returns, which is why the callers can
    // capture their locals by reference.
    void sezione(int profondita, const QString &nome,
                 const std::function<void(int)> &corpo = {})
    {
        riga(profondita, QLatin1Char('[') + nome + QLatin1Char(']'));
        riga(profondita + 1, QStringLiteral("{"));
        if (corpo)
            corpo(profondita + 1);
        riga(profondita + 1, QStringLiteral("}"));
    }
    const QString &testo() const { return m_testo; }

private:
    // Grows by appending only; nothing already written is changed later, so a count such as
    // Columns has to be known before its items are written.
    QString m_testo;
};

// Writes the four sides of a frame, used alike by each column and by the table's default frame.
void latiCornice(Scrittore &s, int d)
{
    const char *lati[] = {"Left", "Top", "Right", "Bottom"};
    const char *spaziature[] = {"1000", "500", "1000", "500"};
    for (int i = 0; i < 4; ++i) {
        // The index is captured by reference, which holds because the section is written before
        // the loop moves on.
        s.sezione(d, QLatin1String(lati[i]), [&](int e) {
            s.voce(e, QStringLiteral("Spacing"), QLatin1String(spaziature[i]));
            // Line appears twice, first as a switch and then as a section with the details of the
            // line.
            s.voce(e, QStringLiteral("Line"), QStringLiteral("True"));
            s.sezione(e, QStringLiteral("Line"), [&](int f) {
                s.voce(f, QStringLiteral("Color"), QStringLiteral("RGB(0,0,0)"));
                s.voce(f, QStringLiteral("LineType"), QStringLiteral("0"));
            });
            s.voce(e, QStringLiteral("LineWidth"), QStringLiteral("0"));
        });
    }
}

// What the table functions need, passed as one argument. It holds references, so the columns,
// options and values must outlive it; it lives only inside TestoProgettoListino.
struct Contesto
{
    const QList<ColonnaListino> &colonne;
    // How many columns to print, counted from the first; it may be less than the length of the
    // list.
    int conteggio;
    const OpzioniListino &opzioni;
    const ValoriOrientamento &valori;
};

// Writes the body of one column, for the title line and the data line alike; they differ only in
// allineamento and testo. testo goes out unchanged as an expression, so fixed text must arrive
// already in quotes, while a field name comes bare.
void colonna(Scrittore &s, int d, const Contesto &c, int larghezzaMm, bool ultima,
             const QString &allineamento, const QString &testo)
{
    // Text wraps unless truncation is asked for. A last column that is forced into the remaining
    // width does not wrap in either case, while the columns before it still follow TroncaTesti.
    const bool aCapo = !c.opzioni.TroncaTesti && !(ultima && c.opzioni.ForzaUltimaColonna);
    // Millimetres to thousandths, so 26 becomes 26000. The product is made in 64 bits so that a
    // very large width does not overflow an int.
    s.voce(d, QStringLiteral("Width"), QString::number(qint64(larghezzaMm) * 1000));
    s.voce(d, QStringLiteral("Height"), QStringLiteral("10000"));
    s.voce(d, QStringLiteral("bIsotropic"), QStringLiteral("True"));
    s.voce(d, QStringLiteral("PlainTextFormat"), QStringLiteral("True"));
    s.voce(d, QStringLiteral("Align"), allineamento);
    s.voce(d, QStringLiteral("AlignDecPosition"), QStringLiteral("-10000"));
    s.voce(d, QStringLiteral("VAlign"), QStringLiteral("0"));
    s.voce(d, QStringLiteral("Adjusted"), QStringLiteral("False"));
    s.voce(d, QStringLiteral("LineWrap"), aCapo ? QStringLiteral("1") : QStringLiteral("0"));
    s.voce(d, QStringLiteral("bFill"), QStringLiteral("False"));
    s.voce(d, QStringLiteral("BkColor"), QStringLiteral("RGB(224,224,224)"));
    s.voce(d, QStringLiteral("Raster"), QStringLiteral("1"));
    s.voce(d, QStringLiteral("FgColor"), QStringLiteral("RGB(0,0,0)"));
    s.voce(d, QStringLiteral("SpaceOptimization"), QStringLiteral("True"));
    s.voce(d, QStringLiteral("Link.URL"), QString());
    s.voce(d, QStringLiteral("WithText"), QStringLiteral("False"));
    s.sezione(d, QStringLiteral("Frame"), [&](int e) {
        s.voce(e, QStringLiteral("Default"), QStringLiteral("True"));
        s.voce(e, QStringLiteral("Layout"), QStringLiteral("1"));
        latiCornice(s, e);
    });
    s.sezione(d, QStringLiteral("Font"), [&](int e) {
        s.voce(e, QStringLiteral("Default"), QStringLiteral("False"));
        s.voce(e, QStringLiteral("FaceName"), QStringLiteral("\"Arial\""));
        s.voce(e, QStringLiteral("GdiCharSet"), QStringLiteral("0"));
        // The one font value taken from the options. It applies to titles and data together, as
        // both are written here.
        s.voce(e, QStringLiteral("Size"), QString::number(c.opzioni.DimensioneFont));
        s.voce(e, QStringLiteral("Width"), QStringLiteral("0"));
        s.voce(e, QStringLiteral("Bold"), QStringLiteral("False"));
        s.voce(e, QStringLiteral("Italic"), QStringLiteral("False"));
        s.voce(e, QStringLiteral("Underline"), QStringLiteral("False"));
        s.voce(e, QStringLiteral("Strikeout"), QStringLiteral("False"));
        s.voce(e, QStringLiteral("Color"), QStringLiteral("RGB(0,0,0)"));
        s.voce(e, QStringLiteral("PitchAndFamily"), QStringLiteral("34"));
        s.voce(e, QStringLiteral("OutPrecision"), QStringLiteral("3"));
    });
    s.voce(d, QStringLiteral("OutputFormatter"), QString());
    s.voce(d, QStringLiteral("Direction"), QStringLiteral("0"));
    s.voce(d, QStringLiteral("Text"), testo);
}

// The columns of the data line (Intestazione false) or of the title line.
void colonne(Scrittore &s, int d, const Contesto &c, bool intestazione)
{
    // The count is written ahead of the columns it announces. It agrees with the sections below as
    // long as Conteggio does not exceed the list, which holds for the result of ColonneStampate.
    s.voce(d, QStringLiteral("Columns"), QString::number(c.conteggio));
    const int disponibile = c.valori.disponibile;
    int somma = 0;
    // Counts from 1, so that i equal to conteggio marks the last printed column; the list itself
    // is read at i - 1.
    for (int i = 1; i <= c.conteggio && i <= c.colonne.size(); ++i) {
        const ColonnaListino &riga = c.colonne.at(i - 1);
        const bool ultima = i == c.conteggio;
        // A forced last column gets whatever the earlier ones leave, whether its own width is
        // larger or smaller. In portrait, with 100 and 60 mm before it, it gets 195 - 160 = 35 mm.
        // The rest is not negative when Conteggio was counted against the same available width.
        const int larghezza = ultima && c.opzioni.ForzaUltimaColonna
                                  ? disponibile - somma
                                  : LarghezzaColonnaMm(riga.Larghezza);
        somma += larghezza;
        s.sezione(d, QStringLiteral("Column"), [&](int e) {
            // The title is quoted, so it is printed as fixed text; the field name is not, so it is
            // evaluated for each record.
            if (intestazione)
                colonna(s, e, c, larghezza, ultima, QLatin1String(c.valori.allineaTitoli),
                        QLatin1Char('"') + riga.NomeColonna + QLatin1Char('"'));
            else
                colonna(s, e, c, larghezza, ultima, QStringLiteral("0"), riga.NomeCampo);
        });
    }
}

// The table's body and header have the same structure, one line definition with its columns and
// options. The flag is passed down to colonne, the only place where the two differ.
void parteTabella(Scrittore &s, int d, const Contesto &c, bool intestazione)
{
    s.sezione(d, QStringLiteral("Options"));
    s.sezione(d, QStringLiteral("Lines"), [&](int e) {
        s.sezione(e, QStringLiteral("Line"), [&](int f) {
            s.voce(f, QStringLiteral("LineID"), QStringLiteral("0"));
            s.sezione(f, QStringLiteral("Columns"), [&](int g) { colonne(s, g, c, intestazione); });
            s.sezione(f, QStringLiteral("Options"), [&](int g) {
                for (int i = 0; i < 4; ++i)
                    s.sezione(g, QStringLiteral("Frame%1").arg(i),
                              [&](int h) { s.voce(h, QStringLiteral("SpaceOut"), QStringLiteral("0")); });
                s.voce(g, QStringLiteral("LFont"), QStringLiteral("default"));
                s.voce(g, QStringLiteral("LCondition"), QString());
                s.voce(g, QStringLiteral("IgnoreEmpty"), QStringLiteral("TRUE"));
                s.voce(g, QStringLiteral("Description"), QStringLiteral("Line Definition  1"));
                s.voce(g, QStringLiteral("DisplayInDesigner"), QStringLiteral("TRUE"));
            });
        });
    });
}

// A top-level object has no braces: its header stands at depth 0 and its entries at depth 1, so
// the header goes through riga and not sezione.
void oggettoTabella(Scrittore &s, const Contesto &c)
{
    const ValoriOrientamento &v = c.valori;
    const int d = 1;
    s.riga(0, QStringLiteral("[Object]"));
    s.voce(d, QStringLiteral("ObjectID"), QStringLiteral("6"));
    s.voce(d, QStringLiteral("ObjectName"), QStringLiteral("Table"));
    s.voce(d, QStringLiteral("Locked"), QStringLiteral("FALSE"));
    s.voce(d, QStringLiteral("LinkID"), QStringLiteral("3"));
    s.voce(d, QStringLiteral("LinkToID"), QStringLiteral("0"));
    s.voce(d, QStringLiteral("LinkMode"), QStringLiteral("32"));
    s.voce(d, QStringLiteral("LinkTest"), QLatin1String(v.linkTestTabella));
    s.voce(d, QStringLiteral("LayerID"), QStringLiteral("0"));
    s.voce(d, QStringLiteral("GroupID"), QStringLiteral("0"));
    s.voce(d, QStringLiteral("Identifier"), QString());
    s.voce(d, QStringLiteral("Condition"), QStringLiteral("True"));
    s.voce(d, QStringLiteral("UserLocked"), QStringLiteral("False"));
    s.voce(d, QStringLiteral("WrapBefore"), QStringLiteral("False"));
    // The objects are stacked without overlap. The heading ends at 7700 + 10400 = 18100, above
    // this top of 21200. In portrait the table ends at 21200 + 257600 = 278800, above the page
    // number at 282500; in landscape at 194400, above 197500. A change to one position or height
    // has to keep this order.
    s.voce(d, QStringLiteral("Position/Left"), QStringLiteral("7300"));
    s.voce(d, QStringLiteral("Position/Top"), QStringLiteral("21200"));
    s.voce(d, QStringLiteral("Position/Width"), QLatin1String(v.larghezzaTabella));
    s.voce(d, QStringLiteral("Position/Height"), QLatin1String(v.altezzaTabella));
    s.voce(d, QStringLiteral("Direction"), QStringLiteral("0"));
    s.voce(d, QStringLiteral("bFooterOnBottom"), QStringLiteral("False"));
    s.voce(d, QStringLiteral("bFillBottom"), QStringLiteral("False"));
    s.voce(d, QStringLiteral("DefaultFont"),
           QStringLiteral("{(0,0,0),10,-13,0,0,0,400,0,0,0,0,3,2,1,34,Arial}"));
    s.voce(d, QStringLiteral("FgColor"), QStringLiteral("RGB(0,0,0)"));
    s.voce(d, QStringLiteral("bFill"), QStringLiteral("False"));
    s.voce(d, QStringLiteral("BkColor"), QStringLiteral("RGB(255,255,255)"));
    s.sezione(d, QStringLiteral("@Tables"), [&](int e) {
        s.sezione(e, QStringLiteral("Tables"), [&](int f) {
            s.sezione(f, QStringLiteral("Table"), [&](int g) {
                s.voce(g, QStringLiteral("TableID"), QString());
                s.voce(g, QStringLiteral("RelationID"), QString());
                s.sezione(g, QStringLiteral("GroupHeaderLines"), [&](int h) {
                    s.voce(h, QStringLiteral("bConcatDataLines"), QStringLiteral("True"));
                });
                s.sezione(g, QStringLiteral("GroupFooterLines"), [&](int h) {
                    s.voce(h, QStringLiteral("bAlsoOnEmptyGroup"), QStringLiteral("False"));
                });
                s.sezione(g, QStringLiteral("DataLines"), [&](int h) {
                    s.voce(h, QStringLiteral("bKeepTogether"), QStringLiteral("True"));
                    s.voce(h, QStringLiteral("bSuppress"), QStringLiteral("False"));
                    s.voce(h, QStringLiteral("bForceSumCalculation"), QStringLiteral("False"));
                });
                // Like Line in a frame, the key is written both as a switch and as a section with
                // its details.
                s.voce(g, QStringLiteral("ZebraPattern"), QStringLiteral("False"));
                s.sezione(g, QStringLiteral("ZebraPattern"), [&](int h) {
                    s.voce(h, QStringLiteral("Color"), QStringLiteral("RGB(0,0,0)"));
                    s.voce(h, QStringLiteral("Pattern"), QStringLiteral("6"));
                });
                s.sezione(g, QStringLiteral("FooterLines"), [&](int h) {
                    s.voce(h, QStringLiteral("bKeepTogether"), QStringLiteral("False"));
                });
                s.voce(g, QStringLiteral("PageBreakCondition"), QStringLiteral("False"));
                s.sezione(g, QStringLiteral("DefaultFrame"), [&](int h) {
                    s.voce(h, QStringLiteral("Layout"), QStringLiteral("1"));
                    latiCornice(s, h);
                });
                // Body and header are written from the same context, so their columns get the same
                // count and widths and each title stands over its data.
                s.sezione(g, QStringLiteral("Body"), [&](int h) { parteTabella(s, h, c, false); });
                s.sezione(g, QStringLiteral("Header"), [&](int h) { parteTabella(s, h, c, true); });
                s.sezione(g, QStringLiteral("Footer"));
                s.sezione(g, QStringLiteral("GroupHeader"));
                s.sezione(g, QStringLiteral("GroupFooter"));
            });
        });
    });
}

// One paragraph of a text object, its values already in the form in which they are written. testo
// is an expression, so fixed text carries its own quotes.
struct Paragrafo
{
    QString allineamento;
    QString aCapo;
    QString spaziatura;
    QString testo;
};

// The parts in which the two text objects differ. They are filled by position and nearly all are
// strings, so a changed order of fields would compile and put values under the wrong keys.
struct OggettoTesto
{
    QString linkId, linkTest, condizione, sinistra, alto, larghezza, altezza;
    QList<Paragrafo> paragrafi;
};

// Writes a text object with the same outline as the table: header at depth 0, entries at depth 1,
// then the nested lines. All that is not in OggettoTesto is the same for the heading and the page
// number.
void oggettoTesto(Scrittore &s, const OggettoTesto &o)
{
    const int d = 1;
    s.riga(0, QStringLiteral("[Object]"));
    s.voce(d, QStringLiteral("ObjectID"), QStringLiteral("1"));
    s.voce(d, QStringLiteral("ObjectName"), QStringLiteral("Text"));
    s.voce(d, QStringLiteral("Locked"), QStringLiteral("FALSE"));
    s.voce(d, QStringLiteral("LinkID"), o.linkId);
    s.voce(d, QStringLiteral("LinkToID"), QStringLiteral("0"));
    s.voce(d, QStringLiteral("LinkMode"), QStringLiteral("32"));
    s.voce(d, QStringLiteral("LinkTest"), o.linkTest);
    s.voce(d, QStringLiteral("LayerID"), QStringLiteral("0"));
    s.voce(d, QStringLiteral("GroupID"), QStringLiteral("0"));
    s.voce(d, QStringLiteral("Identifier"), QString());
    // An expression that decides whether the object is printed; the object is written to the
    // project in either case.
    s.voce(d, QStringLiteral("Condition"), o.condizione);
    s.voce(d, QStringLiteral("UserLocked"), QStringLiteral("False"));
    s.voce(d, QStringLiteral("WrapBefore"), QStringLiteral("False"));
    s.voce(d, QStringLiteral("Position/Left"), o.sinistra);
    s.voce(d, QStringLiteral("Position/Top"), o.alto);
    s.voce(d, QStringLiteral("Position/Width"), o.larghezza);
    s.voce(d, QStringLiteral("Position/Height"), o.altezza);
    s.voce(d, QStringLiteral("Direction"), QStringLiteral("0"));
    s.voce(d, QStringLiteral("bFill"), QStringLiteral("False"));
    s.voce(d, QStringLiteral("BkColor"), QStringLiteral("RGB(0,0,0)"));
    s.voce(d, QStringLiteral("Frame/Layout"), QStringLiteral("0"));
    s.voce(d, QStringLiteral("Frame/Left/Line"), QStringLiteral("False"));
    s.voce(d, QStringLiteral("Frame/Top/Line"), QStringLiteral("False"));
    s.voce(d, QStringLiteral("Frame/Right/Line"), QStringLiteral("False"));
    s.voce(d, QStringLiteral("Frame/Bottom/Line"), QStringLiteral("False"));
    s.voce(d, QStringLiteral("bPageWrap"), QStringLiteral("False"));
    s.voce(d, QStringLiteral("bBottomAligned"), QStringLiteral("False"));
    s.sezione(d, QStringLiteral("@Lines"), [&](int e) {
        s.sezione(e, QStringLiteral("Lines"), [&](int f) {
            // One Line section for each paragraph, in list order: two for the heading, one for the
            // page number.
            for (const Paragrafo &p : o.paragrafi) {
                s.sezione(f, QStringLiteral("Line"), [&](int g) {
                    s.sezione(g, QStringLiteral("Font"), [&](int h) {
                        s.voce(h, QStringLiteral("Default"), QStringLiteral("True"));
                        s.voce(h, QStringLiteral("FaceName"), QStringLiteral("\"Arial\""));
                        s.voce(h, QStringLiteral("GdiCharSet"), QStringLiteral("0"));
                        s.voce(h, QStringLiteral("Size"), QStringLiteral("12"));
                        s.voce(h, QStringLiteral("Width"), QStringLiteral("0"));
                        s.voce(h, QStringLiteral("Bold"), QStringLiteral("False"));
                        s.voce(h, QStringLiteral("Italic"), QStringLiteral("False"));
                        s.voce(h, QStringLiteral("Underline"), QStringLiteral("False"));
                        s.voce(h, QStringLiteral("Strikeout"), QStringLiteral("False"));
                        s.voce(h, QStringLiteral("Color"), QStringLiteral("RGB(0,0,0)"));
                        s.voce(h, QStringLiteral("PitchAndFamily"), QStringLiteral("0"));
                        s.voce(h, QStringLiteral("OutPrecision"), QStringLiteral("4"));
                    });
                    s.voce(g, QStringLiteral("Align"), p.allineamento);
                    s.voce(g, QStringLiteral("Adjusted"), QStringLiteral("False"));
                    s.voce(g, QStringLiteral("Uneraseable"), QStringLiteral("False"));
                    s.voce(g, QStringLiteral("LineWrap"), p.aCapo);
                    s.voce(g, QStringLiteral("PageWrapAllowed"), QStringLiteral("True"));
                    s.voce(g, QStringLiteral("SpaceOptimization"), QStringLiteral("True"));
                    s.voce(g, QStringLiteral("Spacing.Paragraph"), p.spaziatura);
                    s.voce(g, QStringLiteral("Spacing.Line"), QStringLiteral("0"));
                    s.voce(g, QStringLiteral("OutputFormatter"), QString());
                    s.voce(g, QStringLiteral("Text"), p.testo);
                    s.voce(g, QStringLiteral("Tab"), QStringLiteral("0"));
                    s.voce(g, QStringLiteral("TabAlign"), QStringLiteral("0"));
                });
            }
        });
    });
}

// Writes the opening of the project, from the file description to the single layer with LayerID 0,
// to which the table and the text objects refer.
void descrizioneELayout(Scrittore &s, const ValoriOrientamento &v)
{
    s.riga(0, QStringLiteral("[List description]"));
    s.riga(0, QStringLiteral("[Description]"));
    const char *descrizione[] = {
        "Text=? (default)", "FileVersion=6", "Units=SCM-Units", "Metric=0",
        "TextQuote.Start=1", "TextQuote.End=1", "RepresentationCode.CondStart=171",
        "RepresentationCode.CondSep=166", "RepresentationCode.CondEnd=187",
        "RepresentationCode.Tab=247", "RepresentationCode.Ret=182",
        "RepresentationCode.PhantomSpace=2", "RepresentationCode.LockNextChar=3",
        "RepresentationCode.ExprSep=164", "LCID=16"};
    // These entries already hold key and value in one string, so they go through riga and not
    // voce.
    for (const char *riga : descrizione)
        s.riga(1, QLatin1String(riga));

    // The page size is repeated for the general, P1 and P2 entries below; taking it from one place
    // keeps them equal.
    const QString x = QLatin1String(v.larghezzaPagina);
    const QString y = QLatin1String(v.altezzaPagina);
    const QString o = QLatin1String(v.codice);
    s.riga(0, QStringLiteral("[Layout]"));
    // A list of pairs and not a map, so that the entries are written in the order given here. An
    // empty second member gives a key without a value. ObjectCount must match the objects that
    // TestoProgettoListino writes: one table and two texts.
    const QList<std::pair<const char *, QString>> layout = {
        {"P1.Template", {}},       {"P2.Template", {}},
        {"xOffset", "0"},          {"yOffset", "0"},
        {"xSize", x},              {"ySize", y},
        {"P1.xOffset", "0"},       {"P1.yOffset", "0"},
        {"P1.xSize", x},           {"P1.ySize", y},
        {"P2.xOffset", "0"},       {"P2.yOffset", "0"},
        {"P2.xSize", x},           {"P2.ySize", y},
        {"P1.nPaperFormat", "9"},  {"P1.xPaperSize", x},
        {"P1.yPaperSize", y},      {"P1.ForcePaperFormat", "TRUE"},
        {"P2.nPaperFormat", "9"},  {"P2.xPaperSize", x},
        {"P2.yPaperSize", y},      {"P2.ForcePaperFormat", "TRUE"},
        {"xGrid", "1000"},         {"yGrid", "1000"},
        {"GridShow", "FALSE"},     {"GridSnap", "FALSE"},
        {"PhysicalPage", "TRUE"},  {"P1.PhysicalPage", "TRUE"},
        {"P2.PhysicalPage", "TRUE"}, {"Orientation", o},
        {"P1.Orientation", o},     {"P2.Orientation", o},
        {"EnhancedExpressions", "TRUE"}, {"EnhancedOldExpressions", "FALSE"},
        {"Decimals", "2"},
        {"DefFont", "{(0,0,0),12,-16,0,0,0,400,0,0,0,0,4,0,5,0,Arial}"},
        {"HelpLines.Horizontal", {}}, {"HelpLines.Vertical", {}},
        {"PDF.MaxOutlineDepth", "2"}, {"DefaultSize.Objecttype1", "(0,0,76500,6000)"},
        {"DefaultSize.Objecttype6", QLatin1String(v.dimensioneTabella)},
        {"ObjectCount", "3"},
    };
    for (const auto &[chiave, valore] : layout)
        s.voce(1, QLatin1String(chiave), valore);
    s.riga(0, QStringLiteral("[UserSection]"));
    s.riga(0, QStringLiteral("[SumVariables]"));
    s.riga(0, QStringLiteral("[Layer]"));
    s.voce(1, QStringLiteral("Name"), QStringLiteral("Base"));
    s.voce(1, QStringLiteral("Condition"), QString());
    s.voce(1, QStringLiteral("WorkspaceColor"), QStringLiteral("(0,0,0)"));
    s.voce(1, QStringLiteral("Visible"), QStringLiteral("TRUE"));
    s.voce(1, QStringLiteral("LayerID"), QStringLiteral("0"));
}

} // namespace

// The width to pass to ColonneStampate as Disponibile. It is the same number from which colonne
// works out a forced last column, so the count and the widths agree.
int LarghezzaDisponibile(const QString &OrientamentoPagina)
{
    return valoriDi(OrientamentoPagina).disponibile;
}

// Turns a width in pixels into whole millimetres, at 3.7795 pixels per millimetre, that is 96 per
// inch. The fraction of a pixel is dropped first: 100.9 counts as 100, which gives 26.46 and so 26
// mm. A width of 1 pixel gives 0.26 and becomes 0 mm.
int LarghezzaColonnaMm(double Larghezza)
{
    // Rounded in the default mode: to the nearest, a half to the even one.
    const long double mm = std::trunc(static_cast<long double>(Larghezza)) / 3.7795L;
    return static_cast<int>(std::nearbyintl(mm));
}

// Adds up the widths from the left and stops at the first column that does not fit, even if a
// later one is narrow enough. With 195 mm available and columns of 100, 60 and 50, the third would
// reach 210, so the result is 2, or 3 with Forza, and colonne then narrows that third column to
// 35. An empty list gives 0.
int ColonneStampate(const QList<ColonnaListino> &Colonne, int Disponibile, bool Forza)
{
    int usata = 0;
    int conteggio = 0;
    for (const ColonnaListino &c : Colonne) {
        const int larghezza = LarghezzaColonnaMm(c.Larghezza);
        // Filling the width exactly is still a fit. Each column is rounded before it is added, as
        // in colonne, so both reach the same sum.
        if (usata + larghezza > Disponibile)
            return Forza ? conteggio + 1 : conteggio;
        ++conteggio;
        usata += larghezza;
    }
    // Reached when all the columns fit; Forza then adds nothing, so the result does not exceed the
    // length of the list.
    return conteggio;
}

// Puts the parts together in their fixed order: description and layout, table, heading, page
// number, then the closing sections. Conteggio is used as given and not checked against the
// available width.
QString TestoProgettoListino(const QList<ColonnaListino> &Colonne, int Conteggio,
                             const OpzioniListino &Opzioni)
{
    const ValoriOrientamento &v = valoriDi(Opzioni.OrientamentoPagina);
    const Contesto c{Colonne, Conteggio, Opzioni, v};
    Scrittore s;
    descrizioneELayout(s, v);
    oggettoTabella(s, c);

    // The alignment code from the options is written as its number, for both heading lines.
    const QString allinea = QString::number(Opzioni.AllineaIntestazione);
    // The heading follows TroncaTesti as the columns do: 0 when texts are cut, 1 when they wrap.
    const QString aCapo = Opzioni.TroncaTesti ? QStringLiteral("0") : QStringLiteral("1");
    // Both heading lines are written even when one is empty, which leaves a pair of quotes as its
    // text. Only the first has a paragraph spacing of 1.
    oggettoTesto(s, {QStringLiteral("5"), QLatin1String(v.linkTestIntestazione),
                     QStringLiteral("True"), QStringLiteral("7400"), QStringLiteral("7700"),
                     QLatin1String(v.larghezzaIntestazione), QStringLiteral("10400"),
                     {{allinea, aCapo, QStringLiteral("1"),
                       QLatin1Char('"') + Opzioni.Intestazione1 + QLatin1Char('"')},
                      {allinea, aCapo, QStringLiteral("0"),
                       QLatin1Char('"') + Opzioni.Intestazione2 + QLatin1Char('"')}}});
    // The page number is part of the project even when it is switched off; NumeraPagine only sets
    // its condition to True or False, so ObjectCount stays at 3. Its text joins fixed pieces and
    // two functions, and prints as "Pag. 1 di 3" on the first of three pages.
    oggettoTesto(s, {QStringLiteral("16"), QLatin1String(v.linkTestNumero),
                     vero(Opzioni.NumeraPagine), QLatin1String(v.sinistraNumero),
                     QLatin1String(v.altoNumero), QStringLiteral("76500"), QStringLiteral("6000"),
                     {{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"),
                       QStringLiteral("\"Pag. \"+Page$()+\" di \"+TotalPages$()")}}});

    s.riga(0, QStringLiteral("[UserVariables]"));
    s.riga(0, QStringLiteral("[Parameters]"));
    // Two nested sections, of which the inner one is empty.
    s.sezione(1, QStringLiteral("@Parameters"),
              [&](int d) { s.sezione(d, QStringLiteral("Parameters")); });
    return s.testo();
}

// The same text converted to Windows-1252 bytes, for a caller that needs the project as file
// content and not as a string.
QByteArray ByteProgettoListino(const QList<ColonnaListino> &Colonne, int Conteggio,
                               const OpzioniListino &Opzioni)
{
    return toWin1252(TestoProgettoListino(Colonne, Conteggio, Opzioni));
}

} // namespace korvaf
