/*
 * Reads a list project, evaluates its expressions and draws its pages into a PDF.
 * leggiProgettoLista turns the file into blocks of columns, text objects and layers; valuta and
 * condizione read their expressions against the current fields and variables. PagineLista keeps
 * the pen's height m_y, the page number and the count of text lines already drawn of a row that
 * spans pages. A caller opens a page with nuovaPagina, calls stampaRiga per row, opens another
 * page and repeats the row when it answers false, and ends with chiudi. Measures are thousandths
 * of a millimetre until px converts them.
 */
#include "ListaCM32L6.h"

#include "PagineStampa.h"
#include "SezioniProgetto.h"

#include "platform/text/Win1252.h"
#include "query/CM32L6.h"

#include <QDate>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>

#include <cmath>
#include <stdexcept>

namespace cm32l6 {

namespace {

// Stands at both ends of a column's text in the project; leggiColonna strips the pair.
constexpr QChar kVirgoletta = QChar(0xA8);
constexpr int kDpi = 600;
// Left free at both sides of a cell, and kSpazioVerticale above and below it: a column 20000 wide
// leaves 18000 for its text.
constexpr int kSpazioOrizzontale = 1000;
constexpr int kSpazioVerticale = 500;

// The four numbers are left, top, right and bottom, two corners and not a size. Any other count
// gives a null rectangle, and a part that is no number counts as 0.
QRect rettangolo(const QString &Testo)
{
    QString t = Testo.trimmed();
    t.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    const QStringList n = t.split(QLatin1Char(','));
    if (n.size() != 4)
        return {};
    return QRect(QPoint(n.at(0).toInt(), n.at(1).toInt()), QPoint(n.at(2).toInt(), n.at(3).toInt()));
}

// "{(R,G,B),S,-16,0,0,0,Wt,It,Un,St,...,Name}"
FontLista fontDa(const QString &Testo)
{
    FontLista f;
    QString t = Testo.trimmed();
    if (t.startsWith(QLatin1Char('{')))
        t = t.mid(1);
    if (t.endsWith(QLatin1Char('}')))
        t.chop(1);
    // The colour is taken off first because its commas would shift the numbered parts below;
    // chiusa + 2 steps over the bracket and the comma after it.
    const qsizetype chiusa = t.indexOf(QLatin1Char(')'));
    if (t.startsWith(QLatin1Char('(')) && chiusa > 0) {
        const QStringList rgb = t.mid(1, chiusa - 1).split(QLatin1Char(','));
        if (rgb.size() == 3)
            f.colore = QColor(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt());
        t = t.mid(chiusa + 2);
    }
    const QStringList p = t.split(QLatin1Char(','));
    // With the colour gone, part 0 is the size, 5 the weight, 6 to 8 italic, underline and
    // strikeout, and 14 the name. A shorter text keeps the default font but also the colour read
    // above. The name is joined again in case it has commas of its own.
    if (p.size() >= 15) {
        f.font = QFont(p.mid(14).join(QLatin1Char(',')), std::max(1, p.at(0).toInt()));
        f.font.setWeight(QFont::Weight(std::clamp(p.at(5).toInt(), 100, 900)));
        f.font.setItalic(p.at(6).toInt() != 0);
        f.font.setUnderline(p.at(7).toInt() != 0);
        f.font.setStrikeOut(p.at(8).toInt() != 0);
    }
    return f;
}

// The attributes of a column line before its text, split at the commas
// that are not inside braces; and the text between the quotes.
void leggiColonna(const QString &Riga, ColonnaLista &C)
{
    // What follows "Text=" is the expression up to the line's end, so attributes count only before
    // it.
    const qsizetype testo = Riga.indexOf(QStringLiteral("Text="));
    const QString attributi = testo >= 0 ? Riga.left(testo) : Riga;
    if (testo >= 0) {
        QString e = Riga.mid(testo + 5);
        // The size test keeps a lone mark from serving as both the opening and the closing one.
        if (e.startsWith(kVirgoletta) && e.endsWith(kVirgoletta) && e.size() >= 2)
            e = e.mid(1, e.size() - 2);
        C.espressione = e;
    }
    QStringList parti;
    QString corrente;
    int graffe = 0;
    for (const QChar c : attributi) {
        // The brace depth keeps a font whole: "Width=20000,Font={(0,0,0),10}" splits into two
        // parts, not five.
        if (c == u'{')
            ++graffe;
        if (c == u'}')
            --graffe;
        if (c == u',' && graffe == 0) {
            parti << corrente;
            corrente.clear();
        } else {
            corrente += c;
        }
    }
    parti << corrente;
    for (const QString &p : parti) {
        const QString t = p.trimmed();
        if (t.startsWith(QLatin1String("Width=")))
            C.larghezza = t.mid(6).toInt();
        else if (t == QLatin1String("Align=2"))
            C.destra = true;
        else if (t == QLatin1String("Fit=1"))
            C.aCapo = true;
        else if (t.startsWith(QLatin1String("Font="))) {
            C.conFont = true;
            C.font = fontDa(t.mid(5));
        }
    }
}

BloccoLista blocco(const pagine::Sezione &S)
{
    BloccoLista b;
    b.condizione = S.voci.value(QStringLiteral("LCondition"));
    // The lines are taken in the project's order, which becomes the order of the columns from left
    // to right.
    for (const auto &[chiave, valore] : S.righe) {
        if (chiave != QLatin1String(",Width"))
            continue;
        ColonnaLista c;
        // Key and value are joined back into the whole line, as leggiColonna looks for "Width="
        // itself; the leading comma only yields an empty first part, which matches no attribute.
        leggiColonna(chiave + QLatin1Char('=') + valore, c);
        b.colonne << c;
    }
    return b;
}

// --- expressions

// The text a value prints as: a date, handed over as its day number, as
// the date it is (day/month/year, as the library writes dates); any other
// value as its text.
QString testoDi(const Valore &V)
{
    if (V.tipo != kTipoData)
        return V.testo;
    bool numero = false;
    const qint64 giorno = V.testo.trimmed().toLongLong(&numero);
    if (!numero)
        return V.testo;
    // Day 0 is 30 December 1899, so 45292 prints as 01/01/2024. A text that is no whole number,
    // the empty one included, was returned unchanged above.
    const QDate data = QDate(1899, 12, 30).addDays(giorno);
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : V.testo;
}

// A recursive reader that evaluates as it goes: espressione joins terms, termine reads one and
// calls espressione again for a function's arguments, and i is the place reached. It holds
// references, so it must not outlive the values passed to valuta.
struct Lettore
{
    const QString &t;
    qsizetype i = 0;
    const Valori &campi;
    const Valori &variabili;
    int pagina;

    void spazi()
    {
        while (i < t.size() && t.at(i).isSpace())
            ++i;
    }
    // Blanks are skipped even when c is not found, but another character stays unread for the next
    // attempt.
    bool prendi(QChar c)
    {
        spazi();
        if (i < t.size() && t.at(i) == c) {
            ++i;
            return true;
        }
        return false;
    }
    // The plus sign joins texts and does not add numbers: 1+2 gives "12".
    QString espressione()
    {
        QString v = termine();
        while (prendi(QLatin1Char('+')))
            v += termine();
        return v;
    }
    // Starts after the opening bracket and consumes the closing one; a bracket closed at once
    // gives an empty list.
    QStringList argomenti()
    {
        QStringList a;
        if (prendi(QLatin1Char(')')))
            return a;
        do {
            a << espressione();
        } while (prendi(QLatin1Char(',')));
        if (!prendi(QLatin1Char(')')))
            throw std::runtime_error("parentesi non chiusa");
        return a;
    }
    QString termine()
    {
        spazi();
        if (i >= t.size())
            throw std::runtime_error("espressione incompleta");
        const QChar c = t.at(i);
        // A text ends at the next mark of its own kind, so "d'angelo" in double quotes keeps its
        // apostrophe.
        if (c == u'"' || c == u'\'') {
            const qsizetype fine = t.indexOf(c, i + 1);
            if (fine < 0)
                throw std::runtime_error("testo non chiuso");
            const QString v = t.mid(i + 1, fine - i - 1);
            i = fine + 1;
            return v;
        }
        if (c.isDigit() || c == u'-') {
            const qsizetype inizio = i++;
            while (i < t.size() && (t.at(i).isDigit() || t.at(i) == u'.'))
                ++i;
            // The decimal point becomes a comma, 2.5 giving "2,5", the form in which numbers print
            // here and which numero reads back.
            return t.mid(inizio, i - inizio).replace(QLatin1Char('.'), QLatin1Char(','));
        }
        const qsizetype inizio = i;
        while (i < t.size() && (t.at(i).isLetterOrNumber() || t.at(i) == u'_' || t.at(i) == u'.' || t.at(i) == u'$'
                                || t.at(i) == u'@'))
            ++i;
        const QString nome = t.mid(inizio, i - inizio);
        // Without this check a character that starts no term would pass as a nameless field with
        // an empty value.
        if (nome.isEmpty())
            throw std::runtime_error("carattere inatteso");
        if (prendi(QLatin1Char('('))) {
            const QStringList a = argomenti();
            if (nome.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0)
                return QString::number(pagina);
            // A field without a value (NULL) prints as nothing.
            if (nome.compare(QLatin1String("Fstr$"), Qt::CaseInsensitive) == 0 && a.size() >= 2)
                return a.at(0).trimmed().isEmpty() ? QString() : formattaMaschera(numero(a.at(0)), a.at(1));
            // Value, width and decimals, the last two 0 when left out: str$(3.5, 8, 2) gives
            // "3,50" with four blanks before it. A text longer than the width is not cut.
            if (nome.compare(QLatin1String("str$"), Qt::CaseInsensitive) == 0 && !a.isEmpty()) {
                const int larghezza = a.size() > 1 ? int(numero(a.at(1))) : 0;
                const int decimali = a.size() > 2 ? int(numero(a.at(2))) : 0;
                QString v = QString::number(numero(a.at(0)), 'f', decimali).replace(QLatin1Char('.'), QLatin1Char(','));
                return v.rightJustified(larghezza, QLatin1Char(' '));
            }
            throw std::runtime_error("funzione sconosciuta");
        }
        // A field hides a variable of the same name; a name found in neither reads as empty.
        if (campi.contains(nome))
            return testoDi(campi.value(nome));
        return testoDi(variabili.value(nome));
    }
};

} // namespace

// A comma decides how points are read: "1.234,5" is 1234.5 because the points are then group
// marks, while "1234.5" without a comma keeps its point as the decimal one. A text that is no
// number gives 0.
double numero(const QString &Testo)
{
    QString t = Testo.trimmed();
    if (t.contains(QLatin1Char(',')))
        t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

// The mask's "#" signs after the point count the decimals, and a comma before the point asks for
// groups of three; the result swaps the two marks. With "#,###.##", 1234.5 becomes "1234.50" and
// then "1.234,50".
QString formattaMaschera(double Valore, const QString &Maschera)
{
    const qsizetype punto = Maschera.indexOf(QLatin1Char('.'));
    const int decimali = punto < 0 ? 0 : int(Maschera.mid(punto + 1).count(QLatin1Char('#')));
    const bool gruppi = Maschera.left(punto < 0 ? Maschera.size() : punto).contains(QLatin1Char(','));
    const QString cifre = QString::number(std::fabs(Valore), 'f', decimali);
    const qsizetype p = cifre.indexOf(QLatin1Char('.'));
    QString intera = p < 0 ? cifre : cifre.left(p);
    // Working from the right keeps the earlier positions valid, and stopping at 0 avoids a leading
    // point: 123 stays as it is.
    if (gruppi)
        for (qsizetype k = intera.size() - 3; k > 0; k -= 3)
            intera.insert(k, QLatin1Char('.'));
    QString r = intera;
    if (p >= 0)
        r += QLatin1Char(',') + cifre.mid(p + 1);
    // The sign is set after rounding, so -0.004 with two decimals prints "0,00" without a minus.
    if (Valore < 0 && cifre.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        r.prepend(QLatin1Char('-'));
    return r;
}

QString valuta(const QString &Espressione, const Valori &Campi, const Valori &Variabili, int Pagina)
{
    if (Espressione.trimmed().isEmpty())
        return QString();
    Lettore l{Espressione, 0, Campi, Variabili, Pagina};
    const QString v = l.espressione();
    l.spazi();
    // The reader stops at the first thing it cannot join to the expression; anything left over but
    // blanks makes the whole expression an error instead of a partial result.
    if (l.i != Espressione.size())
        throw std::runtime_error("espressione non valida: " + Espressione.toStdString());
    return v;
}

// An empty condition holds, and so does one without "=" or "<>". The two sides are compared as
// trimmed texts, not as numbers, so "1" and "1,0" differ.
bool condizione(const QString &Condizione, const Valori &Campi, const Valori &Variabili, int Pagina)
{
    const QString c = Condizione.trimmed();
    if (c.isEmpty())
        return true;
    const bool diverso = c.contains(QLatin1String("<>"));
    const qsizetype op = diverso ? c.indexOf(QLatin1String("<>")) : c.indexOf(QLatin1Char('='));
    if (op < 0)
        return true;
    const QString sinistra = valuta(c.left(op), Campi, Variabili, Pagina).trimmed();
    const QString destra = valuta(c.mid(op + (diverso ? 2 : 1)), Campi, Variabili, Pagina).trimmed();
    // Equality is turned round for "<>": with equal sides "=" gives true and "<>" gives false.
    return (sinistra == destra) != diverso;
}

// Finds names without evaluating, so it needs no values: Fstr$(PREZZO,"#.##")+SIGLA gives PREZZO
// and SIGLA.
QStringList nomiLetti(const QString &Espressione)
{
    static const QRegularExpression nome(QStringLiteral("[A-Za-z_@][A-Za-z0-9_.@$]*"));
    QStringList nomi;
    QString senzaTesti = Espressione;
    // Texts in quotes read no names.
    static const QRegularExpression testi(QStringLiteral("\"[^\"]*\"|'[^']*'"));
    // A blank takes the place of the quoted text so that names on its two sides do not run
    // together.
    senzaTesti.replace(testi, QStringLiteral(" "));
    for (auto it = nome.globalMatch(senzaTesti); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        qsizetype dopo = m.capturedEnd();
        // Blanks before the bracket are skipped as Lettore skips them, so both take the same names
        // for functions.
        while (dopo < senzaTesti.size() && senzaTesti.at(dopo).isSpace())
            ++dopo;
        if (dopo < senzaTesti.size() && senzaTesti.at(dopo) == u'(')
            continue; // a function
        nomi << m.captured();
    }
    return nomi;
}

// LlPrintWithBoxStart checks this list against the defined fields and variables and refuses the
// project at the first unknown name, before a page is made.
QStringList nomiDelProgetto(const ProgettoLista &P)
{
    QStringList nomi;
    const auto diBlocco = [&](const BloccoLista &B) {
        nomi << nomiLetti(B.condizione);
        for (const ColonnaLista &c : B.colonne)
            nomi << nomiLetti(c.espressione);
    };
    diBlocco(P.intestazione);
    for (const BloccoLista &b : P.blocchi)
        diBlocco(b);
    for (const TestoLista &t : P.testi)
        for (const QString &r : t.righe)
            nomi << nomiLetti(r);
    nomi.removeDuplicates();
    return nomi;
}

ProgettoLista leggiProgettoLista(const QByteArray &Testo)
{
    const std::unique_ptr<pagine::Sezione> radice = pagine::analizzaProgetto(korvaf::fromWin1252(Testo));
    ProgettoLista p;
    if (const pagine::Sezione *layout = radice->figlio(QStringLiteral("Layout"))) {
        p.larghezzaPagina = layout->intero(QStringLiteral("xSize"), p.larghezzaPagina);
        p.altezzaPagina = layout->intero(QStringLiteral("ySize"), p.altezzaPagina);
        p.orizzontale = layout->intero(QStringLiteral("Orientation"), 1) == 2;
    }
    // Conditions are kept by layer number and looked up in nuovaPagina; a text whose layer is not
    // listed gets an empty condition, which holds.
    for (const pagine::Sezione *l : radice->figli_(QStringLiteral("Layer")))
        p.livelli.insert(l->intero(QStringLiteral("LayerID")), l->voci.value(QStringLiteral("Condition")));
    bool lista = false;
    for (const pagine::Sezione *o : radice->figli_(QStringLiteral("Object"))) {
        const int tipo = o->intero(QStringLiteral("ObjectID"));
        if (tipo == 6) {
            lista = true;
            p.lista = rettangolo(o->voci.value(QStringLiteral("Rect")));
            p.font = fontDa(o->voci.value(QStringLiteral("Font")));
            for (const auto &figlio : o->figli) {
                // The heading is kept apart from the row blocks because it is drawn once per page;
                // the other blocks keep the file's order, in which stampaRiga prints them.
                if (figlio->nome == QLatin1String("HeaderColumns"))
                    p.intestazione = blocco(*figlio);
                else if (figlio->nome.startsWith(QLatin1String("Columns")) && figlio->nome != QLatin1String("ColumnsX"))
                    p.blocchi << blocco(*figlio);
            }
        } else if (tipo == 1) {
            TestoLista t;
            t.posizione = rettangolo(o->voci.value(QStringLiteral("Rect")));
            t.livello = o->intero(QStringLiteral("LayerID"));
            if (const pagine::Sezione *righe = o->figlio(QStringLiteral("Lines")))
                for (const auto &[chiave, valore] : righe->righe) {
                    // A text line is parsed like a column but just its expression is kept;
                    // nuovaPagina draws it in the list's font.
                    ColonnaLista c;
                    leggiColonna(chiave + QLatin1Char('=') + valore, c);
                    t.righe << c.espressione;
                }
            p.testi << t;
        }
    }
    // LlPrintWithBoxStart catches this and answers that the file is no list project.
    if (!lista)
        throw std::runtime_error("il file non è un progetto di lista");
    return p;
}

// --- pages

PagineLista::PagineLista(const ProgettoLista &Progetto, const QString &Pdf, bool Anteprima)
    : m_progetto(Progetto), m_anteprima(Anteprima)
{
    m_writer = std::make_unique<QPdfWriter>(Pdf);
    // The resolution must be the kDpi that px uses, or positions and measured widths would no
    // longer match the page.
    m_writer->setResolution(kDpi);
    // With no margins, positions count from the paper's edge, as the project's rectangles are
    // used.
    m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                        Progetto.orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait,
                                        QMarginsF(0, 0, 0, 0)));
    m_writer->setCreator(QStringLiteral("CM32L6"));
}

// The painter has to be ended while its writer still exists, also when a print is dropped halfway.
PagineLista::~PagineLista()
{
    chiudi();
}

// 25400 thousandths are one inch, hence 600 pixels.
double PagineLista::px(int Millesimi) const
{
    return Millesimi / 1000.0 / 25.4 * kDpi;
}

// The tallest font sets one line height for the whole block, so the lines of neighbouring columns
// stay level. At 10 points it is 10 * 25400 / 72 * 1.3, cut to 4586.
int PagineLista::altezzaLinea(const BloccoLista &Blocco) const
{
    int punti = m_progetto.font.font.pointSize();
    for (const ColonnaLista &c : Blocco.colonne)
        if (c.conFont)
            punti = std::max(punti, c.font.font.pointSize());
    return int(punti * 25400.0 / 72.0 * 1.3);
}

int PagineLista::altezzaRiga(const BloccoLista &Blocco) const
{
    return altezzaLinea(Blocco) + 2 * kSpazioVerticale;
}

// Breaks are measured on the PDF writer, the device the text is drawn on. The text's own line ends
// are kept as breaks, and a word wider than the column is broken inside.
QStringList PagineLista::aCapo(const QString &Testo, const QFont &Font, int Larghezza) const
{
    QString testo = Testo;
    testo.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextOption opzioni;
    opzioni.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList righe;
    for (const QString &paragrafo : testo.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragrafo, Font, m_writer.get());
        layout.setTextOption(opzioni);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            // A column narrower than its side spaces would give a negative width; one pixel is the
            // least.
            l.setLineWidth(std::max(1.0, px(Larghezza)));
            QString riga = paragrafo.mid(l.textStart(), l.textLength());
            while (!riga.isEmpty() && riga.back().isSpace())
                riga.chop(1);
            righe << riga;
        }
        layout.endLayout();
    }
    // Empty lines at the end would make the row taller for nothing, but one line stays even for an
    // empty text.
    while (righe.size() > 1 && righe.last().isEmpty())
        righe.removeLast();
    return righe.isEmpty() ? QStringList{QString()} : righe;
}

QString PagineLista::unaRiga(const QString &Testo, const QFont &Font, int Larghezza) const
{
    QString testo = Testo;
    // The pair is replaced first so that it gives one blank and not two.
    testo.replace(QLatin1String("\r\n"), QLatin1String(" "));
    testo.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QFontMetricsF misure(Font, m_writer.get());
    const double spazio = px(Larghezza);
    if (misure.horizontalAdvance(testo) <= spazio)
        return testo;
    // The longest beginning that fits.
    qsizetype entra = 0;
    // Halving search: the first entra characters fit, the first oltre do not, which the test above
    // has shown for the whole text. It ends when the two are neighbours; if not even one character
    // fits, the result is empty.
    qsizetype oltre = testo.size();
    while (oltre - entra > 1) {
        const qsizetype mezzo = (entra + oltre) / 2;
        if (misure.horizontalAdvance(testo.left(mezzo)) <= spazio)
            entra = mezzo;
        else
            oltre = mezzo;
    }
    return testo.left(entra);
}

// Gives one list of lines per column, in the order of the columns, as disegnaBlocco indexes both
// alike. The heading is recognised by its address, so it must be passed as m_progetto's own object
// and not as a copy.
PagineLista::Celle PagineLista::celle(const BloccoLista &Blocco, const Valori &Campi, const Valori &Variabili)
{
    Celle testi;
    for (const ColonnaLista &c : Blocco.colonne) {
        const QString valore = valuta(c.espressione, Campi, Variabili, m_pagina);
        const QFont &font = (c.conFont ? c.font : m_progetto.font).font;
        const int larghezza = c.larghezza - 2 * kSpazioOrizzontale;
        if (c.aCapo)
            testi << aCapo(valore, font, larghezza);
        else if (&Blocco != &m_progetto.intestazione)
            testi << QStringList{unaRiga(valore, font, larghezza)};
        else
            testi << QStringList{valore}; // a heading may reach over the next column's space
    }
    return testi;
}

// Draws Quante text lines of the block starting from line Prima, which lets stampaRiga spread a
// block over pages. Columns with fewer lines leave the rest of their space blank.
void PagineLista::disegnaBlocco(const BloccoLista &Blocco, const Celle &Testi, int Prima, int Quante)
{
    const int linea = altezzaLinea(Blocco);
    int x = m_progetto.lista.left();
    for (qsizetype i = 0; i < Blocco.colonne.size(); ++i) {
        const ColonnaLista &c = Blocco.colonne.at(i);
        const FontLista &f = c.conFont ? c.font : m_progetto.font;
        const QStringList &righe = Testi.at(i);
        for (int k = 0; k < Quante && Prima + k < righe.size(); ++k)
            scrivi(QRectF(x + kSpazioOrizzontale, m_y + kSpazioVerticale + k * linea,
                          c.larghezza - 2 * kSpazioOrizzontale, linea),
                   f, Qt::AlignVCenter | (c.destra ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
                   righe.at(Prima + k));
        x += c.larghezza;
    }
    // The height grows by the lines asked for, not by those found, plus the space above and below;
    // stampaRiga reckons with the same sum.
    m_y += Quante * linea + 2 * kSpazioVerticale;
}

void PagineLista::scrivi(const QRectF &Posizione, const FontLista &Font, int Allineamento, const QString &Testo)
{
    m_painter->setFont(Font.font);
    m_painter->setPen(Font.colore);
    m_painter->drawText(QRectF(px(int(Posizione.left())), px(int(Posizione.top())), px(int(Posizione.width())),
                               px(int(Posizione.height()))),
                        Allineamento, Testo);
    // Stored before conversion to pixels, so that the preview can scale the positions to its own
    // resolution.
    if (m_anteprima)
        m_testi.append({m_pagina, Posizione, Font.font, Font.colore, Allineamento, Testo});
}


void mostraAnteprima(bool Orizzontale, const QString &Titolo, const QList<TestoDisegnato> &Testi)
{
    pagine::mostraAnteprima(
        Orizzontale, Titolo,
        [Testi](QPainter &painter, QPagedPaintDevice &device, int dpi) {
            const auto px = [dpi](double m) { return m / 1000.0 / 25.4 * dpi; };
            // Starting from the first text's page avoids a blank sheet in front; after that a
            // change of page number turns the sheet.
            int pagina = Testi.isEmpty() ? 0 : Testi.first().pagina;
            for (const TestoDisegnato &t : Testi) {
                if (t.pagina != pagina) {
                    device.newPage();
                    pagina = t.pagina;
                }
                painter.setFont(t.font);
                painter.setPen(t.colore);
                painter.drawText(QRectF(px(t.posizione.left()), px(t.posizione.top()), px(t.posizione.width()),
                                        px(t.posizione.height())),
                                 t.allineamento, t.testo);
            }
        },
        false);
}

void PagineLista::nuovaPagina(const Valori &Campi, const Valori &Variabili)
{
    // Beginning the painter already opens the first page, so a new one is asked for only from the
    // second on.
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_writer.get()))
            throw std::runtime_error("PDF non scrivibile");
    } else {
        m_writer->newPage();
    }
    // Counted before the expressions are read, so that Page() gives the number of the page being
    // drawn.
    ++m_pagina;
    for (const TestoLista &t : m_progetto.testi) {
        if (!condizione(m_progetto.livelli.value(t.livello), Campi, Variabili, m_pagina))
            continue;
        QString testo;
        for (const QString &r : t.righe)
            testo += (testo.isEmpty() ? QString() : QStringLiteral("\n")) + valuta(r, Campi, Variabili, m_pagina);
        scrivi(QRectF(t.posizione), m_progetto.font, Qt::AlignLeft | Qt::AlignTop, testo);
    }
    m_y = m_progetto.lista.top();
    if (!m_progetto.intestazione.colonne.isEmpty())
        disegnaBlocco(m_progetto.intestazione, celle(m_progetto.intestazione, Campi, Variabili), 0, 1);
}

// Prints one row, made of the blocks whose condition holds. False means that the page is full: the
// caller must open a new page and call again with the same fields, and the lines already drawn are
// then skipped.
bool PagineLista::stampaRiga(const Valori &Campi, const Valori &Variabili)
{
    if (!m_painter)
        nuovaPagina(Campi, Variabili);
    struct Parte
    {
        const BloccoLista *blocco;
        Celle testi;
        int linee;
        int linea;
    };
    QList<Parte> parti;
    for (const BloccoLista &b : m_progetto.blocchi)
        if (condizione(b.condizione, Campi, Variabili, m_pagina)) {
            Parte p{&b, celle(b, Campi, Variabili), 1, altezzaLinea(b)};
            for (const QStringList &c : p.testi)
                p.linee = std::max(p.linee, int(c.size()));
            parti << p;
        }
    // What is left of the line: its text lines not drawn on earlier pages.
    int altezza = 0;
    // The lines drawn earlier are used up block by block: with blocks of 3 and 4 lines and 5
    // drawn, the first has none left and the second 2.
    int gia = m_lineeStampate;
    for (const Parte &p : parti) {
        const int restano = p.linee - std::min(gia, p.linee);
        gia -= std::min(gia, p.linee);
        if (restano > 0)
            altezza += restano * p.linea + 2 * kSpazioVerticale;
    }
    const int fondo = m_progetto.lista.bottom();
    // Where m_y stands just after the heading; any greater value means that rows are already on
    // the page.
    const int vuota = m_progetto.lista.top()
                      + (m_progetto.intestazione.colonne.isEmpty() ? 0 : altezzaRiga(m_progetto.intestazione));
    const bool entra = m_y + altezza <= fondo;
    // A row that does not fit moves whole to the next page, with nothing drawn here, as long as
    // this page has something on it.
    if (!entra && m_y > vuota)
        return false;
    // On an empty page a line taller than the page draws the text lines
    // that fit (one at least), the others go on the next page.
    gia = m_lineeStampate;
    int disegnate = 0;
    for (const Parte &p : parti) {
        const int prima = std::min(gia, p.linee);
        gia -= prima;
        const int restano = p.linee - prima;
        if (restano <= 0)
            continue;
        int quante = restano;
        if (!entra) {
            // With 24000 left and lines of 4586, (24000 - 1000) / 4586 gives 5 lines.
            quante = std::min(restano, (fondo - m_y - 2 * kSpazioVerticale) / std::max(1, p.linea));
            // At least one line is drawn on an empty page even if it overruns the bottom;
            // otherwise the caller would open pages without end.
            if (quante <= 0 && disegnate == 0)
                quante = 1;
        }
        if (quante <= 0) {
            m_lineeStampate += disegnate;
            return false;
        }
        disegnaBlocco(*p.blocco, p.testi, prima, quante);
        disegnate += quante;
        // The count is added to the earlier parts', so the next call resumes at the first line not
        // drawn.
        if (quante < restano) {
            m_lineeStampate += disegnate;
            return false;
        }
    }
    // The row is complete; the next one must start from its first line.
    m_lineeStampate = 0;
    return true;
}

// Ending the painter finishes the PDF. The test allows a second call, as when the destructor
// follows LlPrintEnd, and a print without pages.
void PagineLista::chiudi()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

} // namespace cm32l6
