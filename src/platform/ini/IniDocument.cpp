/*
 * Holds an ini text as a list of lines, each with its own line break, so that an unedited text
 * comes back from toText exactly as fromText took it. No parsed form is kept: lookups scan the
 * lines again through sectionName and keyLine, which decide what counts as a header or a key.
 * findSection gives a header index, findKey searches from it, and changes edit the list at those
 * indices, which hold only until a line is inserted or removed. The changing methods return
 * whether they altered the lines, so a caller can skip saving.
 */
#include "platform/ini/IniDocument.h"

#include <QSet>

namespace korvaf {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line break inside a name or value would split the line and could make
// a stray section or key appear in the file.
QString oneLine(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

} // namespace

IniDocument IniDocument::fromText(const QString &text, const QString &defaultLineEnd)
{
    IniDocument doc;
    doc.m_lineEnd = defaultLineEnd;
    bool lineEndSeen = false;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        // CR LF counts as one break; taken as two it would add an empty line after each real one.
        QString end = QString(c);
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            end = QStringLiteral("\r\n");
        doc.m_lines.append({text.mid(start, i - start), end});
        // The first break decides the line end of inserted lines; in a text with mixed breaks the
        // existing lines still keep their own.
        if (!lineEndSeen) {
            doc.m_lineEnd = end;
            lineEndSeen = true;
        }
        // Steps over the LF of a CR LF: in "[A]\r\nx=1" the CR is at 3, so i becomes 4 and the
        // next line starts at 5.
        i += end.size() - 1;
        start = i + 1;
    }
    // An unfinished last line is kept with an empty end. A text that ends in a break gets no extra
    // line, and an empty text has no lines at all.
    if (start < n)
        doc.m_lines.append({text.mid(start), QString()});
    return doc;
}

QString IniDocument::toText() const
{
    QString out;
    for (const Line &line : m_lines)
        out += line.text + line.end;
    return out;
}

bool IniDocument::sectionName(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    // The name stops at the first "]" and what follows is ignored; without one the rest of the
    // line is the name. "[ Main ] x" and "[Main" both give "Main".
    const qsizetype close = t.indexOf(QLatin1Char(']'), 1);
    *name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    return true;
}

bool IniDocument::keyLine(const QString &line, KeyLine *out)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return false;
    // Only the first "=" splits, so "a=b=c" is key "a" with value "b=c". A line with no "=", or
    // starting with it, is not a key line.
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    out->key = t.left(eq).trimmed();
    if (out->key.isEmpty())
        return false;
    out->value = t.mid(eq + 1).trimmed();
    return true;
}

int IniDocument::findSection(const QString &section) const
{
    const QString wanted = section.trimmed();
    QString name;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (sectionName(m_lines[i].text, &name) && sameName(name, wanted))
            return i;
    }
    return -1;
}

// The next header ends the section even when it repeats the same name, so a repeated section is a
// separate block that findKey does not reach from the first header.
int IniDocument::sectionEnd(int header) const
{
    QString name;
    for (int i = header + 1; i < m_lines.size(); ++i) {
        if (sectionName(m_lines[i].text, &name))
            return i;
    }
    return int(m_lines.size());
}

// The header must be a valid index from findSection, not -1: callers test for a missing section
// first.
int IniDocument::findKey(int header, const QString &ident) const
{
    const QString wanted = ident.trimmed();
    const int end = sectionEnd(header);
    KeyLine kl;
    for (int i = header + 1; i < end; ++i) {
        if (keyLine(m_lines[i].text, &kl) && sameName(kl.key, wanted))
            return i;
    }
    return -1;
}

// An index equal to the line count appends. The new line gets a line break even when it is the
// last one.
void IniDocument::insertLine(int index, const QString &text)
{
    // The line before gets a line break when the text ended without one.
    if (index > 0 && m_lines[index - 1].end.isEmpty())
        m_lines[index - 1].end = m_lineEnd;
    m_lines.insert(index, {text, m_lineEnd});
}

QString IniDocument::readString(const QString &section, const QString &ident,
                                const QString &defaultValue) const
{
    const int header = findSection(section);
    if (header < 0)
        return defaultValue;
    const int key = findKey(header, ident);
    if (key < 0)
        return defaultValue;
    KeyLine kl;
    keyLine(m_lines[key].text, &kl);
    return kl.value;
}

bool IniDocument::writeString(const QString &section, const QString &ident, const QString &value)
{
    const QString cleanSection = oneLine(section.trimmed());
    const QString cleanIdent = oneLine(ident.trimmed());
    const QString cleanValue = oneLine(value);

    int header = findSection(cleanSection);
    if (header < 0) {
        insertLine(int(m_lines.size()), QLatin1Char('[') + cleanSection + QLatin1Char(']'));
        insertLine(int(m_lines.size()), cleanIdent + QLatin1Char('=') + cleanValue);
        return true;
    }
    const int key = findKey(header, cleanIdent);
    if (key >= 0) {
        KeyLine kl;
        keyLine(m_lines[key].text, &kl);
        // The key keeps the spelling found in the text, but blanks around it and the "=" go:
        // writing "it" over "Lang = it" gives "Lang=it" and counts as a change although the value
        // is the same.
        const QString text = kl.key + QLatin1Char('=') + cleanValue;
        if (m_lines[key].text == text)
            return false;
        m_lines[key].text = text;
        return true;
    }
    // After the last non-blank line of the section, so that the blank lines
    // that part it from the next section stay after it.
    int at = header + 1;
    const int end = sectionEnd(header);
    // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, the new key
    // goes in at 2. A section holding only blank lines gets it right after the header.
    for (int i = header + 1; i < end; ++i) {
        if (!m_lines[i].text.trimmed().isEmpty())
            at = i + 1;
    }
    insertLine(at, cleanIdent + QLatin1Char('=') + cleanValue);
    return true;
}

QStringList IniDocument::sections() const
{
    QStringList out;
    // Upper case serves only to detect repeats; the list shows the spelling that came first.
    QSet<QString> seen;
    QString name;
    for (const Line &line : m_lines) {
        if (sectionName(line.text, &name) && !seen.contains(name.toUpper())) {
            seen.insert(name.toUpper());
            out.append(name);
        }
    }
    return out;
}

QStringList IniDocument::keys(const QString &section) const
{
    QStringList out;
    const int header = findSection(section);
    if (header < 0)
        return out;
    // Lists the first section of the name only, and a repeated key once, which matches what
    // readString can find.
    QSet<QString> seen;
    KeyLine kl;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (keyLine(m_lines[i].text, &kl) && !seen.contains(kl.key.toUpper())) {
            seen.insert(kl.key.toUpper());
            out.append(kl.key);
        }
    }
    return out;
}

QStringList IniDocument::sectionValues(const QString &section) const
{
    QStringList out;
    for (const QString &key : keys(section))
        out.append(key + QLatin1Char('=') + readString(section, key, QString()));
    return out;
}

bool IniDocument::sectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

bool IniDocument::valueExists(const QString &section, const QString &ident) const
{
    const int header = findSection(section);
    return header >= 0 && findKey(header, ident) >= 0;
}

bool IniDocument::eraseSection(const QString &section)
{
    bool changed = false;
    // Searches afresh after each removal because the indices have shifted. Each pass takes out at
    // least the header line, so the loop ends.
    for (int header = findSection(section); header >= 0; header = findSection(section)) {
        const int end = sectionEnd(header);
        m_lines.remove(header, end - header);
        changed = true;
    }
    return changed;
}

bool IniDocument::deleteKey(const QString &section, const QString &ident)
{
    const int header = findSection(section);
    if (header < 0)
        return false;
    const int key = findKey(header, ident);
    if (key < 0)
        return false;
    // The line goes together with its break; comments and blank lines around it stay. Only the
    // first line with this key is removed.
    m_lines.removeAt(key);
    return true;
}

} // namespace korvaf
