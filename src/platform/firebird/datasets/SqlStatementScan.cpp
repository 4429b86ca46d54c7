/*
 * Finds bare keywords in SQL text with one left-to-right scan that skips literals, quoted names
 * and comments and tracks parenthesis depth. The public functions pass the scanner a callback,
 * which keeps its answer in a captured local and returns false to stop. Lines are joined with a
 * line feed first, so a "--" comment ends with its own line and does not swallow the next one.
 */
#include "platform/firebird/datasets/SqlStatementScan.h"

namespace korvaf::sqlscan {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Calls word(text, depth) for every bare word of the statement, in order,
// until it returns false.
template<typename Visit>
void scanWords(const QString &text, Visit word)
{
    int depth = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal or quoted name; a doubled quote stays inside.
            ++i;
            while (i < n) {
                if (text.at(i) == c) {
                    if (i + 1 < n && text.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps past the closing quote; after an unterminated literal i becomes n + 1, which
            // still ends the outer loop.
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed comment takes the rest of the text.
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            --depth;
            ++i;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(text.at(i)))
                ++i;
            if (!word(text.mid(start, i - start).toUpper(), depth))
                return;
        } else {
            ++i;
        }
    }
}

} // namespace

QString firstKeyword(const QStringList &lines)
{
    QString first;
    scanWords(lines.join(QLatin1Char('\n')), [&](const QString &word, int) {
        first = word;
        return false;
    });
    return first;
}

bool hasTopLevelWhere(const QStringList &lines)
{
    bool found = false;
    scanWords(lines.join(QLatin1Char('\n')), [&](const QString &word, int depth) {
        // Overwritten at each word, but the scan stops at the first match, so true survives only
        // from a match.
        found = depth == 0 && word == QLatin1String("WHERE");
        return !found;
    });
    return found;
}

bool changesEveryRow(const QStringList &lines)
{
    const QString first = firstKeyword(lines);
    // "UPDATE T SET A = (SELECT B FROM C WHERE D = 1)" gives true: its only WHERE is at depth 1.
    return (first == QLatin1String("UPDATE") || first == QLatin1String("DELETE"))
           && !hasTopLevelWhere(lines);
}

} // namespace korvaf::sqlscan
