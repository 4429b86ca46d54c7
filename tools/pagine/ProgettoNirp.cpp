/*
 * Reduces the section tree of a project file to the page, table columns and text objects that a
 * listing needs, and evaluates the expressions those texts hold. leggiProgetto decodes and parses
 * the file, then copies the values out, so the Progetto keeps no pointer into the tree.
 * Expressions are stored unevaluated, since page numbers and field values are known only when
 * valutaEspressione is called for a given page or row.
 */
#include "ProgettoNirp.h"

#include "SezioniProgetto.h"

#include "platform/text/Win1252.h"

#include <QHash>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace nirp {

namespace {

using pagine::Sezione;

QRect posizione(const Sezione &s)
{
    return QRect(s.intero(QStringLiteral("Position/Left")), s.intero(QStringLiteral("Position/Top")),
                 s.intero(QStringLiteral("Position/Width")),
                 s.intero(QStringLiteral("Position/Height")));
}

// Collects the columns of one part of the table, Body or Header. The path takes the first section
// of each name, so a part with several Line sections gives the columns of the first. A missing
// part gives an empty list, not an error.
QList<CellaProgetto> celle(const Sezione &tabella, const QString &parte)
{
    QList<CellaProgetto> risultato;
    const Sezione *colonne = tabella.percorso({parte, QStringLiteral("Lines"), QStringLiteral("Line"),
                                               QStringLiteral("Columns")});
    if (!colonne)
        return risultato;
    for (const Sezione *c : colonne->figli_(QStringLiteral("Column"))) {
        CellaProgetto cella;
        cella.larghezza = c->intero(QStringLiteral("Width"));
        cella.allineamento = c->intero(QStringLiteral("Align"));
        cella.aCapo = c->intero(QStringLiteral("LineWrap"), 1) != 0;
        // A column without a Font section keeps the struct's size of 10, the same value used when
        // Size is missing or not a number.
        if (const Sezione *font = c->figlio(QStringLiteral("Font")))
            cella.dimensioneFont = font->intero(QStringLiteral("Size"), 10);
        cella.testo = c->voci.value(QStringLiteral("Text"));
        risultato << cella;
    }
    return risultato;
}

// A "+"-joined part: its value, or nothing when it is none of the forms.
std::optional<QString> parte(const QString &p, int pagina, int pagine,
                             const std::function<QString(const QString &)> &campo)
{
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.$]*$"));
    const QString t = p.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"'))) {
        const QString dentro = t.mid(1, t.size() - 2);
        // A quote inside means the text is not one quoted string: in "a" b "c" the outer quotes
        // belong to different strings.
        if (dentro.contains(QLatin1Char('"')))
            return std::nullopt;
        return dentro;
    }
    if (t.compare(QLatin1String("Page$()"), Qt::CaseInsensitive) == 0)
        return QString::number(pagina);
    if (t.compare(QLatin1String("TotalPages$()"), Qt::CaseInsensitive) == 0)
        return QString::number(pagine);
    // With no lookup function a field name is not a valid part, so the caller falls back to
    // showing the whole text. The page functions are tested first and do not need the lookup.
    if (campo && nome.match(t).hasMatch())
        return campo(t);
    return std::nullopt;
}

} // namespace

// Evaluates all the parts or none. For page 3, "Pag. " + Page$() splits into a quoted text and a
// function and gives Pag. 3. One part that is not recognised, such as a bare 5 or the empty part
// after a trailing "+", discards what was joined so far and returns the original text.
QString valutaEspressione(const QString &Espressione, int Pagina, int Pagine,
                          const std::function<QString(const QString &)> &Campo)
{
    // The parts: split at each "+" outside quotes.
    QStringList parti;
    QString corrente;
    bool tra = false;
    for (const QChar c : Espressione) {
        // The quotes stay in the part, because parte needs them to tell a literal from a field
        // name. A "+" between them does not split, so "A+B" is one part.
        if (c == u'"')
            tra = !tra;
        if (c == u'+' && !tra) {
            parti << corrente;
            corrente.clear();
        } else {
            corrente += c;
        }
    }
    parti << corrente;
    QString valore;
    for (const QString &p : parti) {
        const std::optional<QString> v = parte(p, Pagina, Pagine, Campo);
        if (!v) {
            // Only one outer pair of quotes is removed, and only when both ends have one: "a" b
            // "c" becomes a" b "c.
            QString t = Espressione.trimmed();
            if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
                t = t.mid(1, t.size() - 2);
            return t;
        }
        valore += *v;
    }
    return valore;
}

Progetto leggiProgetto(const QByteArray &Testo)
{
    const std::unique_ptr<Sezione> radice = pagine::analizzaProgetto(korvaf::fromWin1252(Testo));
    Progetto p;
    if (const Sezione *layout = radice->figlio(QStringLiteral("Layout"))) {
        // The current value is passed as the default, so a missing or non-numeric size leaves the
        // A4 measure of the struct.
        p.larghezzaPagina = layout->intero(QStringLiteral("xSize"), p.larghezzaPagina);
        p.altezzaPagina = layout->intero(QStringLiteral("ySize"), p.altezzaPagina);
        p.orizzontale = layout->intero(QStringLiteral("Orientation"), 1) == 2;
    }
    bool tabella = false;
    for (const Sezione *o : radice->figli_(QStringLiteral("Object"))) {
        const QString tipo = o->voci.value(QStringLiteral("ObjectName"));
        if (tipo == QLatin1String("Table")) {
            const Sezione *t = o->percorso({QStringLiteral("@Tables"), QStringLiteral("Tables"),
                                            QStringLiteral("Table")});
            // A Table object without its inner definition is passed over and does not count as a
            // table, so the check at the end can still reject the file.
            if (!t)
                continue;
            tabella = true;
            // With several tables the last one wins, since each overwrites the position and both
            // column lists.
            p.tabella = posizione(*o);
            p.dati = celle(*t, QStringLiteral("Body"));
            p.titoli = celle(*t, QStringLiteral("Header"));
        } else if (tipo == QLatin1String("Text")) {
            TestoProgetto testo;
            // Only the literal False, in either case, hides the text. A missing Condition or
            // another expression leaves it visible, as conditions are not evaluated here.
            testo.visibile =
                o->voci.value(QStringLiteral("Condition")).compare(QLatin1String("False"),
                                                                   Qt::CaseInsensitive)
                != 0;
            testo.posizione = posizione(*o);
            if (const Sezione *righe = o->percorso({QStringLiteral("@Lines"), QStringLiteral("Lines")})) {
                for (const Sezione *r : righe->figli_(QStringLiteral("Line"))) {
                    ParagrafoProgetto par;
                    par.allineamento = r->intero(QStringLiteral("Align"));
                    par.aCapo = r->intero(QStringLiteral("LineWrap"), 1) != 0;
                    if (const Sezione *font = r->figlio(QStringLiteral("Font")))
                        par.dimensioneFont = font->intero(QStringLiteral("Size"), 12);
                    par.testo = r->voci.value(QStringLiteral("Text"));
                    testo.paragrafi << par;
                }
            }
            p.testi << testo;
        }
    }
    if (!tabella)
        throw std::runtime_error("il file non è un progetto di stampa (manca la tabella)");
    return p;
}

} // namespace nirp
