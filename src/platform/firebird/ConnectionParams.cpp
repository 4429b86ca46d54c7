/*
 * Reads the parameter lines of a database into a ConnectionParams, starting from its defaults.
 * Both parsers share applyConnectionLine() for "name=value" lines; the one for creation also
 * matches the clauses of CREATE DATABASE. Blank lines are skipped, a later line overrides an
 * earlier one for the same field, and the first line that fits no form ends the parsing with an
 * exception.
 */
#include "platform/firebird/ConnectionParams.h"

#include "platform/firebird/EIBError.h"

#include <QRegularExpression>

namespace korvaf {

namespace {

// "name=value" lines; false when the line is not of that form or the name
// is unknown.
bool applyConnectionLine(const QString &line, ConnectionParams &params)
{
    // Only the first equals sign separates, so "password=a=b" gives the password "a=b". A line
    // that starts with the sign has no name and is refused.
    const int equal = line.indexOf(QLatin1Char('='));
    if (equal <= 0)
        return false;
    const QString name = line.left(equal).trimmed().toLower();
    const QString value = line.mid(equal + 1);
    if (name == QLatin1String("user_name"))
        params.userName = value.trimmed();
    else if (name == QLatin1String("password"))
        params.password = value;
    else if (name == QLatin1String("lc_ctype")) {
        params.charset = value.trimmed().toUpper();
        // Set even when the value equals the default UTF8, so that a chosen set can be told from
        // one left open.
        params.charsetGiven = true;
    } else if (name == QLatin1String("sql_role_name"))
        params.role = value.trimmed();
    else
        return false;
    return true;
}

QString unquote(const QString &text)
{
    const QString t = text.trimmed();
    // The length test keeps a lone quote from counting as both opening and closing. Inside the
    // quotes a doubled quote stands for one: "a""b" gives a"b.
    if (t.size() >= 2 && (t.front() == QLatin1Char('"') || t.front() == QLatin1Char('\''))
        && t.back() == t.front()) {
        const QString quote(t.front());
        QString inner = t.mid(1, t.size() - 2);
        return inner.replace(quote + quote, quote);
    }
    return t;
}

EIBError badLine(const QString &line)
{
    return EIBError(QStringLiteral("Parametro di connessione non riconosciuto: \"%1\"").arg(line));
}

} // namespace

ConnectionParams parseConnectionParams(const QStringList &lines)
{
    ConnectionParams params;
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        if (!applyConnectionLine(line, params))
            throw badLine(line);
    }
    return params;
}

ConnectionParams parseCreationParams(const QStringList &lines)
{
    static const QRegularExpression user(QStringLiteral("^\\s*USER\\s+(.+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression password(QStringLiteral("^\\s*PASSWORD\\s+(.+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The equals sign is optional, so "PAGE_SIZE 4096" and "PAGE_SIZE = 4096" both capture 4096.
    // Only the form is checked here, not whether the engine accepts the size.
    static const QRegularExpression pageSize(
        QStringLiteral("^\\s*PAGE_SIZE\\s*(?:=\\s*)?(\\d+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression charset(
        QStringLiteral("^\\s*DEFAULT\\s+CHARACTER\\s+SET\\s+(\\S+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression names(QStringLiteral("^\\s*SET\\s+NAMES\\s+(.+)$"),
                                          QRegularExpression::CaseInsensitiveOption);

    ConnectionParams params;
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        QRegularExpressionMatch m;
        // Going first is harmless to clauses that contain an equals sign. In "PAGE_SIZE = 4096"
        // the name page_size is unknown, and in PASSWORD "a=b" the name would be password "a, so
        // both return false with params unchanged and reach the patterns below.
        if (applyConnectionLine(line, params))
            continue;
        if ((m = user.match(line)).hasMatch())
            params.userName = unquote(m.captured(1));
        else if ((m = password.match(line)).hasMatch())
            params.password = unquote(m.captured(1));
        else if ((m = pageSize.match(line)).hasMatch())
            params.pageSize = m.captured(1).toInt();
        else if ((m = charset.match(line)).hasMatch())
            params.defaultCharset = unquote(m.captured(1)).toUpper();
        else if ((m = names.match(line)).hasMatch()) {
            params.charset = unquote(m.captured(1)).toUpper();
            params.charsetGiven = true;
        }
        else
            throw badLine(line);
    }
    return params;
}

} // namespace korvaf
