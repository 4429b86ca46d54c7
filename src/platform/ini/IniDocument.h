#pragma once

#include <QString>
#include <QStringList>

namespace korvaf {

// The lines of an ini text (the settings files this system shares with the
// host and its other programs) and the rules by which every program that
// shares a file reads and changes it:
// - a section starts at a line "[Name]"; a key line is "Key=Value";
// - section and key names are compared ignoring case; the first section and
//   the first key of a name win;
// - a value is the text after the first "=" with the blanks and tabs around
//   it removed; nothing else is interpreted (backslashes, inner blanks and
//   quotes stay as written);
// - lines beginning with ";" are comments;
// - a change rewrites or inserts only the line concerned: every other line,
//   comment and blank line stays as it was, in its place.
class IniDocument
{
public:
    // Splits a text on LF, CR LF or CR. The line end of the text (CR LF
    // when it has none) is used for the lines written back.
    static IniDocument fromText(const QString &text, const QString &defaultLineEnd = QStringLiteral("\r\n"));
    QString toText() const;

    QString readString(const QString &section, const QString &ident, const QString &defaultValue) const;
    // False when nothing changed.
    bool writeString(const QString &section, const QString &ident, const QString &value);

    QStringList sections() const;
    QStringList keys(const QString &section) const;
    // "Key=Value" for each key of the section, values as readString gives them.
    QStringList sectionValues(const QString &section) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &ident) const;

    // Removes every section of that name with all its lines.
    bool eraseSection(const QString &section);
    bool deleteKey(const QString &section, const QString &ident);

    const QString &lineEnd() const { return m_lineEnd; }

private:
    struct KeyLine
    {
        QString key;
        QString value;
    };

    struct Line
    {
        QString text;
        QString end; // the line break that followed it in the text
    };

    static bool sectionName(const QString &line, QString *name);
    static bool keyLine(const QString &line, KeyLine *out);
    void insertLine(int index, const QString &text);

    int findSection(const QString &section) const; // header line index, or -1
    int sectionEnd(int header) const;               // first line after the section
    int findKey(int header, const QString &ident) const;

    QList<Line> m_lines;
    QString m_lineEnd = QStringLiteral("\r\n");
};

} // namespace korvaf
