/*
 * Builds report projects as lists of text lines and writes them to disk. DatiProgettoDaDataset
 * turns a dataset's fields into column descriptions, which CreaFileLSTAvanzato lays out as detail,
 * totals and heading blocks; CreaFileLSTStandard makes a project with one fixed column instead.
 * The helpers append to one shared list, so the order of the calls is the order of the sections in
 * the project. colonneCheEntrano decides which columns fit, both for the project and for the
 * warning from AvvisoColonneEscluse, which keeps the two in step. ScriviProgettoLST finally
 * encodes the lines and saves them.
 */
#include "query/print/ProgettoLST.h"

#include "platform/core/ScritturaFile.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/text/Win1252.h"
#include "query/ColumnCodes.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace korvaf {

namespace {

// Stands on both sides of an expression, which leaves the plain double quote free for string
// literals inside it.
const QString q = QString(kVirgolettaEspressione);

// Page measures, in thousandths of a millimetre.
struct Pagina
{
    // O is the orientation number, 1 for the upright page and 2 for the landscape one.
    int W, H, O;
    QString Rettangolo;
    // The limit that the sum of the column widths must stay below.
    int Cap;
};

// The cap is the rectangle's third number less its first: 269400 - 11600 = 257800 in landscape,
// 193600 - 11600 = 182000 upright. Whoever changes a rectangle has to change its cap too, or
// columns are dropped too early or run past the edge.
Pagina paginaAvanzata(bool Orizzontale)
{
    if (Orizzontale)
        return {296300, 210000, 2, QStringLiteral("(11600,27400,269400,193600)"), 257800};
    return {210000, 296300, 1, QStringLiteral("(11600,27400,193600,269400)"), 182000};
}

// The cap is 0 because the standard project has one column of fixed width and makes no fit test.
const Pagina kPaginaStandard{210000, 296900, 1, QStringLiteral("(12000,6000,196700,276700)"), 0};

// The records of who made the template; the engine reads them as remarks.
constexpr char kApplicazione[] = "KorvaF";
constexpr char kVersioneApplicazione[] = "0.1";
constexpr char kFileMotore[] = "libCM32L6.so";
constexpr char kVersioneMotore[] = "[6.042]";

// Both kinds of project share this section; they differ in the title and the dates, and the
// standard one adds the two user lines.
void descrizione(QStringList &r, bool Avanzato)
{
    r << QStringLiteral("[List description]") << QStringLiteral("[Description]");
    r << (Avanzato ? QStringLiteral(" Text=Report") : QStringLiteral(" Text=Stampa Query"));
    r << QStringLiteral(" FileVersion=3") << QStringLiteral(" Units=SCM-Units")
      << QStringLiteral(" TextQuote.Start=168") << QStringLiteral(" TextQuote.End=168");
    const QString app = QString::fromLatin1(kApplicazione);
    const QString motore = QString::fromLatin1(kFileMotore) + QLatin1Char(' ') + QString::fromLatin1(kVersioneMotore);
    r << (Avanzato ? QStringLiteral(" Created=08/09/1999, 08:59:15") : QStringLiteral(" Created=20/09/1999, 15:48:25"));
    r << QStringLiteral(" CreatedByApp=%1 [%2]").arg(app, QString::fromLatin1(kVersioneApplicazione));
    r << QStringLiteral(" CreatedByDLL=") + motore;
    if (!Avanzato)
        r << QStringLiteral(" CreatedByUser=%1 (%1)").arg(app);
    r << (Avanzato ? QStringLiteral(" LastModified=09/09/1999, 10:37:37")
                   : QStringLiteral(" LastModified=20/01/2000, 17:46:46"));
    r << QStringLiteral(" LastModifiedByApp=%1 []").arg(app);
    r << QStringLiteral(" LastModifiedByDLL=") + motore;
    if (!Avanzato)
        r << QStringLiteral(" LastModifiedByUser=%1 (%1)").arg(app);
}

// Size and orientation are written three times, for the layout as a whole and for P1 and P2, from
// the same Pagina, so the three agree.
void impaginazione(QStringList &r, const Pagina &P)
{
    const QString w = QString::number(P.W);
    const QString h = QString::number(P.H);
    const QString o = QString::number(P.O);
    r << QStringLiteral("[Layout]") << QStringLiteral(" P1.Template=") << QStringLiteral(" P2.Template=")
      << QStringLiteral(" xOffset=0") << QStringLiteral(" yOffset=0") << QStringLiteral(" xSize=") + w
      << QStringLiteral(" ySize=") + h;
    for (const char *p : {"P1", "P2"})
        r << QStringLiteral(" %1.xOffset=0").arg(QLatin1String(p)) << QStringLiteral(" %1.yOffset=0").arg(QLatin1String(p))
          << QStringLiteral(" %1.xSize=%2").arg(QLatin1String(p), w) << QStringLiteral(" %1.ySize=%2").arg(QLatin1String(p), h);
    r << QStringLiteral(" xGrid=1000") << QStringLiteral(" yGrid=1000") << QStringLiteral(" GridShow=FALSE")
      << QStringLiteral(" GridSnap=FALSE") << QStringLiteral(" PhysicalPage=TRUE")
      << QStringLiteral(" P1.PhysicalPage=TRUE") << QStringLiteral(" P2.PhysicalPage=TRUE")
      << QStringLiteral(" Orientation=") + o << QStringLiteral(" P1.Orientation=") + o
      << QStringLiteral(" P2.Orientation=") + o << QStringLiteral(" EnhancedExpressions=TRUE")
      << QStringLiteral(" EnhancedOldExpressions=FALSE") << QStringLiteral(" Decimals=2")
      << QStringLiteral(" DefFont={(0,0,0),12,-16,0,0,0,400,0,0,0,0,0,0,0,0,Arial}");
}

void sommeELivelli(QStringList &r, bool Avanzato)
{
    r << QStringLiteral("[UserSection]") << QStringLiteral("[SumVariables]");
    for (int n = 1; n <= 50; ++n) {
        // The advanced project uses @Sum for all fifty names, while the standard one changes over
        // after 25: @Sum25 is followed by @Summe26.
        const QString nome = (Avanzato || n <= 25 ? QStringLiteral("@Sum") : QStringLiteral("@Summe"))
                             + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        // The key carries the plain number and the name the two-digit one, as in "
        // Sum3=@Sum03;F;".
        r << QStringLiteral(" Sum%1=%2;F;").arg(n).arg(nome);
    }
    const struct
    {
        const char *nome, *condizione, *colore;
    } livelli[] = {{"Base", "", "(0,0,0)"},
                   {"First Page", "Page() = 1", "(0,128,64)"},
                   {"Following Pages", "Page() <> 1", "(0,0,255)"}};
    // Layers are numbered from 0 in array order. The objects written below refer to LayerID=0, the
    // unconditional "Base", so that entry has to stay first.
    int id = 0;
    for (const auto &l : livelli)
        r << QStringLiteral("[Layer]") << QStringLiteral(" Name=") + QLatin1String(l.nome)
          << QStringLiteral(" Condition=") + QLatin1String(l.condizione)
          << QStringLiteral(" WorkspaceColor=") + QLatin1String(l.colore) << QStringLiteral(" Visible=TRUE")
          << QStringLiteral(" LayerID=%1").arg(id++);
}

// Writes just the beginning of the list object. The column blocks and the group block that the
// callers append next belong to it, so no other object may be written in between.
void oggettoElenco(QStringList &r, bool Avanzato, const QString &Rettangolo, const QString &Font)
{
    r << QStringLiteral("[Object]") << QStringLiteral(" ObjectID=6") << QStringLiteral(" ObjectName=Elenco")
      << QStringLiteral(" Identifier=") << QStringLiteral(" Rect=") + Rettangolo;
    if (Avanzato)
        r << QStringLiteral(" FgColor=(0,0,0)") << QStringLiteral(" BkColor=(255,255,128)");
    else
        r << QStringLiteral(" FgColor=(255,255,255)") << QStringLiteral(" BkColor=(255,255,255)");
    r << QStringLiteral(" Locked=FALSE") << QStringLiteral(" UserLocked=FALSE") << QStringLiteral(" Condition=")
      << (Avanzato ? QStringLiteral(" LinkID=4") : QStringLiteral(" LinkID=14")) << QStringLiteral(" LinkToID=0")
      << QStringLiteral(" LinkMode=32") << (Avanzato ? QStringLiteral(" LinkTest=-1948") : QStringLiteral(" LinkTest=-26860"))
      << QStringLiteral(" LayerID=0") << QStringLiteral(" GroupID=0") << Font
      << QStringLiteral(" bFooterOnBottom=FALSE") << QStringLiteral(" bFillBottom=FALSE")
      << QStringLiteral(" bTransparent=TRUE") << QStringLiteral(" [ColumnsX]") << QStringLiteral("  {")
      << QStringLiteral("  bStripes=FALSE");
    if (Avanzato)
        r << QStringLiteral("  StripesRaster=2") << QStringLiteral("  StripesRasterColor=(255,255,0)");
    else
        r << QStringLiteral("  StripesRaster=1") << QStringLiteral("  StripesRasterColor=(192,192,192)");
    r << QStringLiteral("  bWrapAllowed=FALSE") << QStringLiteral("  }");
}

QString cornice(int i)
{
    return QStringLiteral("  Frame%1=,Show=TRUE,Width=0,SpaceOut=0").arg(i);
}

// Ends a block whose opening brace the caller has written, so each "  {" of a column block needs
// one call. An empty condition leaves LCondition without a value.
void chiudiBlocco(QStringList &r, const QString &Condizione)
{
    r << QStringLiteral("  LFont=default") << QStringLiteral("  LCondition=") + Condizione
      << QStringLiteral("  IgnoreEmpty=1") << QStringLiteral("  }");
}

void gruppi(QStringList &r)
{
    r << QStringLiteral(" [GroupColumnsX]") << QStringLiteral("  {") << QStringLiteral("  DataLineMustFollow=TRUE")
      << QStringLiteral("  }");
}

void variabiliUtente(QStringList &r)
{
    r << QStringLiteral("[UserVariables]");
    for (int n = 1; n <= 50; ++n)
        r << QStringLiteral(" User%1=@User%2").arg(n).arg(n, 2, 10, QLatin1Char('0'));
    // The second fifty continue the key numbers but restart the names: User51 is @Utente01 and
    // User100 is @Utente50.
    for (int n = 1; n <= 50; ++n)
        r << QStringLiteral(" User%1=@Utente%2").arg(n + 50).arg(n, 2, 10, QLatin1Char('0'));
}

// Testo is put in as an expression, not as plain text: fixed words need their own double quotes,
// as in the page number, while Titolo and Note are passed as bare names.
void oggettoTesto(QStringList &r, const QString &Rettangolo, const QString &Testo)
{
    r << QStringLiteral("[Object]") << QStringLiteral(" ObjectID=1") << QStringLiteral(" ObjectName=Testo")
      << QStringLiteral(" Identifier=") << QStringLiteral(" Rect=") + Rettangolo << QStringLiteral(" FgColor=(0,0,0)")
      << QStringLiteral(" BkColor=(255,255,255)") << QStringLiteral(" Locked=FALSE")
      << QStringLiteral(" UserLocked=FALSE") << QStringLiteral(" Condition=") << QStringLiteral(" LinkID=3")
      << QStringLiteral(" LinkToID=0") << QStringLiteral(" LinkMode=32") << QStringLiteral(" LinkTest=-15880")
      << QStringLiteral(" LayerID=0") << QStringLiteral(" GroupID=0") << QStringLiteral(" bWYSIWYGDialog=TRUE")
      << QStringLiteral(" bPageWrap=FALSE") << QStringLiteral(" [Lines]") << QStringLiteral("  {")
      << QStringLiteral("  ,OptimSpaces=TRUE,Text=") + q + Testo + q << QStringLiteral("  }");
}

// The types whose detail columns get Fit=1 when MemoEstesi is set.
bool memo(TFieldType Tipo)
{
    return Tipo == ftMemo || Tipo == ftBlob || Tipo == ftGraphic || Tipo == ftFmtMemo;
}

QString coloreRGB(const QColor &Colore)
{
    return QStringLiteral("(%1,%2,%3)").arg(Colore.red()).arg(Colore.green()).arg(Colore.blue());
}

// Fills three neighbouring places of a font description with one argument: an italic font without
// lines gives "255,0,0". Italic is 255 rather than 1, unlike the other two flags.
QString stile(const QFont &Font)
{
    return QStringLiteral("%1,%2,%3").arg(Font.italic() ? 255 : 0).arg(Font.underline() ? 1 : 0).arg(Font.strikeOut() ? 1 : 0);
}

// The weight is fixed at 700, so totals come out bold whatever the chosen font's weight; family,
// size, colour and style still follow it.
QString fontTotali(const QFont &Font, const QColor &Colore)
{
    return QStringLiteral(" Font={%1,%2,-11,0,0,0,700,%3,0,3,2,1,34,%4}")
        .arg(coloreRGB(Colore)).arg(Font.pointSize()).arg(stile(Font), Font.family());
}

// Which of a block's columns the page has room for, in order: each one
// whose width keeps the running sum below the cap is placed; one that
// would reach it is left out, and the columns after it are still tried.
QList<bool> colonneCheEntrano(const QList<const CampoProgetto *> &Campi, int Cap)
{
    // Holds one flag per column of Campi, in the same order, so callers can use one index for both
    // lists.
    QList<bool> entrano;
    long long somma = 0;
    for (const CampoProgetto *c : Campi) {
        const long long larghezza = LarghezzaColonnaLST(c->Larghezza).toLongLong();
        // With the upright cap of 182000, display widths 40, 60 and 50 become 80000, 120000 and
        // 100000. The first is placed, the second would make 200000 and is left out, and the third
        // makes 180000 and is placed. A sum equal to the cap does not fit.
        entrano << (somma + larghezza < Cap);
        if (entrano.last())
            somma += larghezza;
    }
    return entrano;
}

// Hands scrivi each column that fits, together with its width as text. Detail, totals and heading
// go through here, so lists with the same columns and widths leave out the same ones and the
// blocks stay aligned.
template<typename Scrivi>
void colonneEntroIlLimite(const QList<const CampoProgetto *> &Campi, int Cap, Scrivi scrivi)
{
    const QList<bool> entrano = colonneCheEntrano(Campi, Cap);
    for (qsizetype i = 0; i < Campi.size(); ++i)
        if (entrano.at(i))
            scrivi(*Campi.at(i), LarghezzaColonnaLST(Campi.at(i)->Larghezza));
}

// The pointers lead into Campi itself, so that list must outlive the result and must not change
// while the result is in use.
QList<const CampoProgetto *> visibili(const QList<CampoProgetto> &Campi)
{
    QList<const CampoProgetto *> r;
    for (const CampoProgetto &c : Campi)
        if (c.Visibile)
            r << &c;
    return r;
}

// The closing part of a column line. It begins with a comma, so it has to follow other properties,
// and its quotes enclose the whole expression.
QString finale(const QString &Espressione)
{
    return QStringLiteral(",Space=(1000,500,1000,500),bRTF=FALSE,Text=") + q + Espressione + q;
}

} // namespace

// Decides whether a column gets Align=2 and whether its value may go through Fstr$; a type missing
// from the list is written as a bare name without either.
bool CampoNumericoProgetto(TFieldType Tipo)
{
    switch (Tipo) {
    case ftInteger:
    case ftCurrency:
    case ftSmallint:
    case ftBCD:
    case ftFMTBcd:
    case ftFloat:
    case ftLargeint:
        return true;
    default:
        return false;
    }
}

// A totals row takes its value from the name with "Totale." in front. A numeric field Importo of
// kind 1 gives Fstr$(Totale.Importo,"---,---,---,--&.##",1) there; a field that is not numeric
// gives its name alone, whatever its kind.
QString FormattazioneCampoReportLSTAvanzato(const CampoProgetto &Campo, const QString &TipoRiga)
{
    const QString base = TipoRiga == QLatin1String("TOTALI") ? QStringLiteral("Totale.") + Campo.Nome : Campo.Nome;
    if (!CampoNumericoProgetto(Campo.Tipo))
        return base;
    QString maschera;
    switch (Campo.TipoNumero) {
    case 1:
        maschera = QStringLiteral("---,---,---,--&.##");
        break;
    // Unlike kind 1, this mask has no decimal places.
    case 2:
        maschera = QStringLiteral("---,---,---,---");
        break;
    case 0:
        // Without a number kind a value prints as the run hands it over,
        // written as everywhere else (an exact decimal with the digits of
        // its scale, no thousands separator).
        return base;
    default:
        // An unknown kind gives an empty expression; the column is still written with its width,
        // so the ones after it do not shift.
        return QString();
    }
    return QStringLiteral("Fstr$(") + base + QStringLiteral(",\"") + maschera + QStringLiteral("\",1)");
}

// Two millimetres for each display character, in thousandths: 12 gives "24000". A width of 2 or
// less, zero and negative included, gets a fixed 20 mm. The fit test reads this same text back as
// a number, so the result must remain a plain integer.
QString LarghezzaColonnaLST(int Larghezza)
{
    return Larghezza > 2 ? QString::number(2 * Larghezza) + QStringLiteral("000") : QStringLiteral("20000");
}

// Unlike fontTotali, this follows the font's own weight, 700 for bold and 400 otherwise. The last
// two values go in with one arg call, so a percent sign in the family name is not taken for a
// placeholder.
QString RigaFontLST(const QFont &Font, const QColor &Colore)
{
    return QStringLiteral(" Font={%1,%2,-16,0,0,0,%3,%4,0,0,0,0,0,%5}")
        .arg(coloreRGB(Colore))
        .arg(Font.pointSize())
        .arg(Font.bold() ? 700 : 400)
        .arg(stile(Font), Font.family());
}

QStringList CreaFileLSTAvanzato(const DatiProgettoAvanzato &Dati)
{
    const Pagina p = paginaAvanzata(Dati.Orizzontale);
    QStringList r;
    descrizione(r, true);
    impaginazione(r, p);
    sommeELivelli(r, true);
    oggettoElenco(r, true, p.Rettangolo, RigaFontLST(Dati.Font, Dati.ColoreFont));

    // Campi feeds the detail and totals blocks and Griglia the heading. The two are filtered and
    // fitted separately, so they have to list the same visible columns in the same order for
    // headings to stand above their values.
    const QList<const CampoProgetto *> campi = visibili(Dati.Campi);
    const QList<const CampoProgetto *> griglia = visibili(Dati.Griglia);
    const auto cornici = [&] {
        // One frame line for each visible column of the grid, counted before the width cap is
        // applied; the three blocks share this count.
        for (int i = 0; i < griglia.size(); ++i)
            r << cornice(i);
    };

    // Detail lines.
    bool conTotali = false;
    r << QStringLiteral(" [Columns]") << QStringLiteral("  {");
    for (const CampoProgetto *c : campi)
        conTotali = conTotali || c->Totale;
    colonneEntroIlLimite(campi, p.Cap, [&](const CampoProgetto &c, const QString &Larghezza) {
        QString riga = QStringLiteral("  ,Width=") + Larghezza;
        // Alignment follows the field's type alone, so a numeric column without a number kind is
        // aligned like the others.
        if (CampoNumericoProgetto(c.Tipo))
            riga += QStringLiteral(",Align=2");
        riga += QStringLiteral(",Separator=TRUE");
        if (Dati.MemoEstesi && memo(c.Tipo))
            riga += QStringLiteral(",Fit=1");
        riga += QStringLiteral(",SepWidth=0,Expression=TRUE") + finale(FormattazioneCampoReportLSTAvanzato(c, QStringLiteral("DETTAGLI")));
        r << riga;
    });
    cornici();
    // The condition limits the block to rows marked DETTAGLI. The data handed to the report must
    // use these same words in TipoRiga, here and for TOTALI below.
    chiudiBlocco(r, QStringLiteral("TipoRiga='DETTAGLI'"));

    // The totals line.
    if (!Dati.VistaUnRecord) {
        // Not written for the view of a single record, for which DatiProgettoDaDataset does not
        // ask for totals either.
        r << QStringLiteral(" [Columns1]") << QStringLiteral("  {");
        colonneEntroIlLimite(campi, p.Cap, [&](const CampoProgetto &c, const QString &Larghezza) {
            QString riga = QStringLiteral("  ,Width=") + Larghezza;
            if (CampoNumericoProgetto(c.Tipo))
                riga += QStringLiteral(",Align=2");
            riga += QStringLiteral(",Separator=TRUE,SepWidth=0,Expression=TRUE");
            // Only a column marked for a total gets the bold font and the "Totale." value. The
            // others still get a line of the same width with a blank literal, which keeps the
            // totals under their own columns.
            if (conTotali && c.Totale)
                riga += QLatin1Char(',') + fontTotali(Dati.Font, Dati.ColoreFont)
                        + finale(FormattazioneCampoReportLSTAvanzato(c, QStringLiteral("TOTALI")));
            else
                riga += finale(QStringLiteral("\" \""));
            r << riga;
        });
        cornici();
        chiudiBlocco(r, QStringLiteral("TipoRiga='TOTALI'"));
    }

    // The heading.
    r << QStringLiteral(" [HeaderColumns]") << QStringLiteral("  {");
    // The field name goes inside double quotes, so the heading prints the name itself and not the
    // field's value.
    colonneEntroIlLimite(griglia, p.Cap, [&](const CampoProgetto &c, const QString &Larghezza) {
        r << QStringLiteral("  ,Width=") + Larghezza + QStringLiteral(",Separator=TRUE,SepWidth=0,Expression=TRUE")
                 + finale(QLatin1Char('"') + c.Nome + QLatin1Char('"'));
    });
    cornici();
    chiudiBlocco(r, QString());
    gruppi(r);

    // The box depends on the orientation because it sits near the lower edge: it starts at 196700
    // of 210000 in landscape and at 276700 of 296300 upright.
    if (Dati.NumeraPagine)
        oggettoTesto(r,
                     Dati.Orizzontale ? QStringLiteral("(242500,196700,269400,204100)")
                                      : QStringLiteral("(161600,276700,188500,284100)"),
                     QStringLiteral("\"Pagina n° \"+str$(Page(),2,0)"));
    oggettoTesto(r, QStringLiteral("(12200,7900,194400,13400)"), QStringLiteral("Titolo"));
    oggettoTesto(r, QStringLiteral("(12200,17000,194400,25400)"), QStringLiteral("Note"));
    variabiliUtente(r);
    return r;
}

// Repeats the test that the detail block uses, with the same list and cap, so the names returned
// are exactly the columns missing from the printed rows.
QStringList ColonneEscluseLST(const DatiProgettoAvanzato &Dati)
{
    const QList<const CampoProgetto *> campi = visibili(Dati.Campi);
    const QList<bool> entrano = colonneCheEntrano(campi, paginaAvanzata(Dati.Orizzontale).Cap);
    QStringList escluse;
    for (qsizetype i = 0; i < campi.size(); ++i)
        if (!entrano.at(i))
            escluse << campi.at(i)->Nome;
    return escluse;
}

// An empty result means that each visible column fits and there is nothing to ask. Otherwise the
// text is put together from three parts: the names left out, a hint on how to fit them in, and the
// question whether to print anyway.
QString AvvisoColonneEscluse(const DatiProgettoAvanzato &Dati)
{
    const QStringList escluse = ColonneEscluseLST(Dati);
    if (escluse.isEmpty())
        return QString();
    const bool una = escluse.size() == 1;
    // Three names A, B and C become "A, B e C"; a single one stands alone.
    const QString elenco = una ? escluse.first()
                               : escluse.mid(0, escluse.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ")
                                     + escluse.last();
    const QString pagina = Dati.Orizzontale ? QStringLiteral("orizzontale") : QStringLiteral("verticale");
    // Names and page go in with one arg call, so a column name that contains "%2" is not replaced
    // by the page word.
    QString testo = una ? QStringLiteral("Attenzione: la colonna %1 non entra nella larghezza della pagina %2 e non "
                                         "sarà stampata.")
                              .arg(elenco, pagina)
                        : QStringLiteral("Attenzione: le colonne %1 non entrano nella larghezza della pagina %2 e non "
                                         "saranno stampate.")
                              .arg(elenco, pagina);
    // On a landscape page this stays at the full count, so the first two hints below cannot apply
    // and the advice is to hide columns.
    qsizetype inOrizzontale = escluse.size();
    if (!Dati.Orizzontale) {
        // Tries the other orientation on a copy. Five columns of 20 characters take 40000 each:
        // upright four fit, as the fifth would make 200000 against 182000, while in landscape
        // 200000 is below 257800 and the hint says that all of them fit.
        DatiProgettoAvanzato orizzontale = Dati;
        orizzontale.Orizzontale = true;
        inOrizzontale = ColonneEscluseLST(orizzontale).size();
    }
    if (inOrizzontale == 0)
        testo += QStringLiteral("\nCon \"Stampa Orizzontale\" entrano tutte le colonne.");
    else if (inOrizzontale < escluse.size())
        testo += QStringLiteral("\nCon \"Stampa Orizzontale\" ne entrano di più; per le altre nascondere alcune "
                                "colonne della risposta (F3).");
    else
        testo += una ? QStringLiteral("\nPer farla entrare nascondere alcune colonne della risposta (F3).")
                     : QStringLiteral("\nPer farle entrare nascondere alcune colonne della risposta (F3).");
    testo += una ? QStringLiteral("\nStampo comunque senza questa colonna?")
                 : QStringLiteral("\nStampo comunque senza queste colonne?");
    return testo;
}

// The rows print through the single expression Descrizione, so no dataset is needed here and only
// the font and its colour vary.
QStringList CreaFileLSTStandard(const QFont &Font, const QColor &Colore)
{
    QStringList r;
    descrizione(r, false);
    impaginazione(r, kPaginaStandard);
    sommeELivelli(r, false);
    oggettoElenco(r, false, kPaginaStandard.Rettangolo, RigaFontLST(Font, Colore));
    r << QStringLiteral(" [Columns]") << QStringLiteral("  {")
      << QStringLiteral("  ,Width=269000,Separator=TRUE,SepWidth=0,Expression=TRUE") + finale(QStringLiteral("Descrizione"));
    for (int i = 0; i < 4; ++i)
        r << cornice(i);
    chiudiBlocco(r, QString());
    gruppi(r);
    variabiliUtente(r);
    return r;
}

QByteArray ByteProgettoLST(const QStringList &Righe)
{
    QByteArray b;
    // Each line ends in CR LF, the last one included. An empty list gives an empty file.
    for (const QString &riga : Righe)
        b += toWin1252(riga) + "\r\n";
    return b;
}

// An empty result means success; otherwise it is the message for the user, which also says that
// nothing was printed.
QString ScriviProgettoLST(const QString &File, const QStringList &Righe)
{
    const QString cartella = QFileInfo(File).absolutePath();
    // mkpath also succeeds when the folder is already there, so a repeated print passes this step.
    if (!QDir().mkpath(cartella))
        return QStringLiteral("Attenzione: impossibile creare la cartella dei report \"%1\"; la stampa non è stata "
                              "eseguita.")
            .arg(QDir::toNativeSeparators(cartella));
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed open or
    // write leaves an earlier report as it was.
    QSaveFile f(File);
    // The first step that fails stops the chain, so errorString below describes that step.
    if (!f.open(QIODevice::WriteOnly) || f.write(ByteProgettoLST(Righe)) < 0 || !ConfermaSalvataggio(f))
        return QStringLiteral("Attenzione: impossibile scrivere il report \"%1\" (%2); la stampa non è stata "
                              "eseguita.")
            .arg(QDir::toNativeSeparators(File), f.errorString());
    return QString();
}

// Codici is asked by the field's position in FieldList, so the codes must have been built for the
// same fields in the same order; hidden fields count as well.
DatiProgettoAvanzato DatiProgettoDaDataset(TDataSet &Dati, const CodiciColonne &Codici, bool VistaUnRecord)
{
    DatiProgettoAvanzato d;
    d.VistaUnRecord = VistaUnRecord;
    const auto &campi = Dati.FieldList();
    for (qsizetype i = 0; i < campi.size(); ++i) {
        const TField *f = campi.at(i);
        CampoProgetto c;
        c.Nome = f->FieldName();
        c.Larghezza = f->DisplayWidth();
        c.Tipo = f->DataType();
        // For the two BCD types Size holds the number of decimal places; for other types it means
        // something else or nothing, so 0 is stored.
        c.Decimali = (c.Tipo == ftBCD || c.Tipo == ftFMTBcd) ? f->Size() : 0;
        c.Visibile = f->Visible();
        // For a single record the codes are not consulted, and Totale and TipoNumero keep the
        // initial values of CampoProgetto.
        if (!VistaUnRecord) {
            c.Totale = Codici.ControlloSuTotali(int(i));
            c.TipoNumero = Codici.TipoRaggruppamento(int(i));
        }
        d.Campi << c;
    }
    // The fields are listed in their display order: the grid shows the
    // visible ones in the same order.
    for (const CampoProgetto &c : d.Campi)
        if (c.Visibile)
            d.Griglia << c;
    return d;
}

// Follows Parti one folder level at a time, so that on a case-sensitive file system a path written
// in other capitals still leads to the real entry: "REPORT" finds a folder named "Report" below
// Base.
QString PercorsoIgnorandoMaiuscole(const QString &Base, const QStringList &Parti)
{
    QString percorso = Base;
    for (const QString &parte : Parti) {
        QDir dir(percorso);
        // A part without any match keeps its given spelling, so the result can name something that
        // does not exist, and the caller has to check it.
        QString trovata = parte;
        // An exact name wins, and the folder is searched only without one, so two entries that
        // differ just in case are not mixed up.
        if (!dir.exists(parte)) {
            const QStringList voci = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString &v : voci)
                if (v.compare(parte, Qt::CaseInsensitive) == 0) {
                    trovata = v;
                    break;
                }
        }
        // The spelling found becomes the folder in which the next part is looked up.
        percorso = dir.filePath(trovata);
    }
    return percorso;
}

} // namespace korvaf
