/*
 * Reads and rewrites the small pieces of SQL that users put in a field's condition. Some functions
 * tell what a condition is (a CALC formula, an EXTRACT, an aggregate), others cut the expression
 * out of it or add table qualifiers. They work on the text with character scans and one regular
 * expression, not with an SQL parser, and hold no state between calls. Aggregates and field names
 * are looked for outside quotes only, through forEachOutsideQuotes.
 */
#include "query/SqlExpressions.h"

#include <QRegularExpression>

namespace korvaf {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Calls visit(start, end) for each stretch of text outside '...' literals
// and "..." names.
template <typename Visit>
void forEachOutsideQuotes(const QString &text, Visit visit)
{
    // For A='x' OR B the visits are (0, 2) and (5, 10): the literal at positions 2 to 4 is left
    // out. A stretch may be empty, for instance when the text starts with a quote.
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            visit(start, i);
            qsizetype j = i + 1;
            for (; j < text.size(); ++j) {
                if (text.at(j) == c) {
                    if (j + 1 < text.size() && text.at(j + 1) == c) {
                        ++j; // doubled quote inside
                        continue;
                    }
                    break;
                }
            }
            // A quote that is never closed runs j to the end of the text; the limit keeps i and
            // start within it, so the last visit is empty.
            i = qMin(j + 1, text.size());
            start = i;
            continue;
        }
        ++i;
    }
    visit(start, text.size());
}

} // namespace

QString NomeQualificato(const QString &Nome)
{
    if (Nome.size() > 1 && Nome.at(1) == QLatin1Char('.'))
        return Nome;
    return QStringLiteral("XX.") + Nome;
}

bool ApreCon(const QString &Condizione, const QString &Parola)
{
    qsizetype i = 0;
    while (i < Condizione.size() && (Condizione.at(i).isSpace() || Condizione.at(i) == QLatin1Char('(')))
        ++i;
    if (Condizione.mid(i, Parola.size()).compare(Parola, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype after = i + Parola.size();
    // The word must end here: "CALC(" and "CALC" alone are accepted, "CALCOLO" is not.
    return after >= Condizione.size() || !isWordChar(Condizione.at(after));
}

bool EUnCalcolo(const QString &Condizione)
{
    return ApreCon(Condizione, QStringLiteral("CALC"));
}

bool EUnEstratto(const QString &Condizione)
{
    return !EUnCalcolo(Condizione) && ApreCon(Condizione, QStringLiteral("EXTRACT"));
}

QString EspressioneCalc(const QString &Condizione)
{
    const qsizetype at = Condizione.indexOf(QStringLiteral("CALC"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    int depth = 0;
    QString out;
    // For "(CALC (SUM(X)) AS T)" the scan starts at position 5. The two inner parentheses bring
    // depth to 2 and back to 0, and the last one takes it to -1, which stops the scan before it is
    // copied: the result is " (SUM(X)) AS T".
    for (qsizetype i = at + 4; i < Condizione.size(); ++i) {
        const QChar c = Condizione.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (depth < 0)
            break;
        out.append(c);
    }
    return out;
}

QString EspressioneEstratto(const QString &Condizione)
{
    return Condizione.toUpper();
}

QString SenzaAlias(const QString &Espressione)
{
    // The last " AS " at parenthesis depth 0.
    int depth = 0;
    // In "CAST(A AS DATE) AS D" the first AS sits at depth 1 and is passed over; the second sets
    // cut, leaving "CAST(A AS DATE)".
    qsizetype cut = -1;
    for (qsizetype i = 0; i < Espressione.size(); ++i) {
        const QChar c = Espressione.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && c.isSpace()
                 && Espressione.mid(i + 1, 3).compare(QLatin1String("AS "), Qt::CaseInsensitive) == 0)
            cut = i;
    }
    return (cut < 0 ? Espressione : Espressione.left(cut)).trimmed();
}

bool EUnaPseudoFunzione(const QString &Espressione)
{
    return Espressione.contains(QStringLiteral("SOMMAPROG"), Qt::CaseInsensitive)
           || Espressione.contains(QStringLiteral("INTEROCSD"), Qt::CaseInsensitive);
}

bool EUnAggregato(const QString &Espressione)
{
    // The lookbehind refuses a name that merely ends in one of these words, such as MYSUM(. The
    // expression is built once and shared by later calls.
    static const QRegularExpression aggregate(
        QStringLiteral("(?<![\\w$])(SUM|COUNT|MIN|MAX|AVG)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    bool found = false;
    forEachOutsideQuotes(Espressione, [&](qsizetype from, qsizetype to) {
        if (!found && to > from)
            found = aggregate.match(Espressione.mid(from, to - from)).hasMatch();
    });
    return found;
}

QString QualificaCampoInCondizione(const QString &Condizione, const QString &Nome)
{
    // An empty name would match at every position without moving the loop below forward, so it
    // would not end.
    if (Nome.isEmpty())
        return Condizione;
    QString out;
    out.reserve(Condizione.size() + 16);
    qsizetype copied = 0;
    forEachOutsideQuotes(Condizione, [&](qsizetype from, qsizetype to) {
        qsizetype i = from;
        while (i < to) {
            const qsizetype at = Condizione.indexOf(Nome, i, Qt::CaseSensitive);
            // indexOf searches the whole text, not just this stretch, so a match that runs past
            // its end is left to a later visit or lies inside quotes.
            if (at < 0 || at + Nome.size() > to)
                break;
            const qsizetype end = at + Nome.size();
            // With Nome ETA, "(ETA>5 AND ETA1<3)" becomes "(XX.ETA>5 AND ETA1<3)": ETA1 fails the
            // test on its end. A point on either side also refuses the match, so a name that has
            // its alias does not get a second one.
            const bool startOk = at == 0
                                 || (!isWordChar(Condizione.at(at - 1)) && Condizione.at(at - 1) != QLatin1Char('.'));
            const bool endOk = end >= Condizione.size()
                               || (!isWordChar(Condizione.at(end)) && Condizione.at(end) != QLatin1Char('.'));
            if (startOk && endOk) {
                out.append(QStringView(Condizione).mid(copied, at - copied));
                out.append(QStringLiteral("XX."));
                out.append(Nome);
                copied = end;
            }
            i = end;
        }
    });
    out.append(QStringView(Condizione).mid(copied));
    return out;
}


QString SostituisciSet(const QString &Espressione, const QString &Tabella)
{
    QString text = Espressione;
    const QString replacement = QStringLiteral("(\"%1\".\"Set\")").arg(Tabella);
    qsizetype at = 0;
    while ((at = text.indexOf(QStringLiteral("(Set)"), at, Qt::CaseInsensitive)) >= 0) {
        text.replace(at, 5, replacement);
        // The search goes on after the inserted text, so the replacement is not itself searched.
        at += replacement.size();
    }
    return text;
}

} // namespace korvaf
