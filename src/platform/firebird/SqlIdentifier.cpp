/*
 * Resolves names written as in a statement to their exact form and quotes them. sqlIdentifier
 * chains the two steps, so ab, AB and "AB" all become "AB", while "ab" keeps its case.
 */
#include "platform/firebird/SqlIdentifier.h"

namespace korvaf {

QString quoteIdentifier(const QString &exactName)
{
    QString inner = exactName;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool isPlainIdentifier(const QString &name)
{
    if (name.isEmpty())
        return false;
    // Only ASCII letters count, so a name with an accented letter is not plain and identifierName
    // leaves its case alone.
    auto letter = [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
               || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    };
    if (!letter(name.front()))
        return false;
    for (QChar c : name) {
        if (!letter(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            && c != QLatin1Char('_') && c != QLatin1Char('$'))
            return false;
    }
    return true;
}

QString identifierName(const QString &written)
{
    if (isPlainIdentifier(written))
        return written.toUpper();
    // A lone quote character both starts and ends with a quote; the length test leaves it as it
    // is.
    if (written.size() >= 2 && written.startsWith(QLatin1Char('"'))
        && written.endsWith(QLatin1Char('"'))) {
        QString inner = written.mid(1, written.size() - 2);
        return inner.replace(QLatin1String("\"\""), QLatin1String("\""));
    }
    return written;
}

QString sqlIdentifier(const QString &written)
{
    return quoteIdentifier(identifierName(written));
}

} // namespace korvaf
