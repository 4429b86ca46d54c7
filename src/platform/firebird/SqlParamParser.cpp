/*
 * Rewrites named parameters as "?" in one pass from left to right, collecting their names in the
 * same order. At each position the quoted and commented stretches are tried first and copied
 * whole, so a colon or "?" inside them is never taken for a marker.
 */
#include "platform/firebird/SqlParamParser.h"

namespace korvaf {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The closing character of an alternative quote q'<open>...<close>'.
QChar closingDelimiter(QChar open)
{
    switch (open.unicode()) {
    case '(': return QLatin1Char(')');
    case '[': return QLatin1Char(']');
    case '{': return QLatin1Char('}');
    case '<': return QLatin1Char('>');
    default: return open;
    }
}

} // namespace

ParsedSql parseSqlParams(const QString &sql)
{
    ParsedSql result;
    result.text.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;

    // Moves i as well as copying, so a branch that calls it only has to continue.
    auto copyUntil = [&](qsizetype end) {
        result.text += QStringView(sql).mid(i, end - i);
        i = end;
    };

    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();

        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside stays inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    // In 'it''s' the doubled quote is stepped over as a pair; a literal left open
                    // runs to the end of the text.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            copyUntil(j);
            continue;
        }
        // A q that follows a name character is the tail of a name and opens no literal.
        if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && next == QLatin1Char('\'')
            && i + 2 < n && (i == 0 || !isNamePart(sql.at(i - 1)))) {
            const QChar close = closingDelimiter(sql.at(i + 2));
            qsizetype j = i + 3;
            while (j + 1 < n && !(sql.at(j) == close && sql.at(j + 1) == QLatin1Char('\'')))
                ++j;
            // With no closing pair the scan stops near the end and j + 2 can pass it, hence the
            // limit.
            copyUntil(qMin(n, j + 2));
            continue;
        }
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // The line break stays out of the comment and is copied by the next round.
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            copyUntil(end < 0 ? n : end);
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            copyUntil(end < 0 ? n : end + 2);
            continue;
        }
        if (c == QLatin1Char(':') && isNameStart(next)) {
            // The name's first character is already checked, so the scan starts after it: ":a1,"
            // records "a1", writes "?" and resumes at the comma.
            qsizetype j = i + 2;
            while (j < n && isNamePart(sql.at(j)))
                ++j;
            result.markers.append(sql.mid(i + 1, j - i - 1));
            result.text += QLatin1Char('?');
            i = j;
            continue;
        }
        // The empty entry keeps markers in step with the "?" signs of the text.
        if (c == QLatin1Char('?'))
            result.markers.append(QString());
        result.text += c;
        ++i;
    }
    return result;
}

} // namespace korvaf
