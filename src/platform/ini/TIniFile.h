#pragma once

#include "platform/core/UserError.h"
#include "platform/ini/IniDocument.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace korvaf {

// A write that could not be done; the file is left as it was.
class EIniFileException : public std::runtime_error, public UserError
{
public:
    explicit EIniFileException(const QString &message);
    QString message() const { return m_message; }
    FailureKind failureKind() const noexcept override { return FailureKind::File; }
    QString userText() const override { return m_message; }

private:
    QString m_message;
};

// The operations of an ini file, whatever holds its text. Reads never fail:
// a missing section, key or file gives the default. Section and key names
// are compared ignoring case (see IniDocument for the line rules).
class TCustomIniFile
{
public:
    virtual ~TCustomIniFile();

    QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const;
    // The value as a decimal (or "0x" hexadecimal) integer; Default when it
    // is missing or not a number.
    int ReadInteger(const QString &Section, const QString &Ident, int Default) const;
    void WriteString(const QString &Section, const QString &Ident, const QString &Value);
    void WriteInteger(const QString &Section, const QString &Ident, int Value);

    // Each fills Strings after emptying it.
    void ReadSection(const QString &Section, QStringList &Strings) const; // key names
    void ReadSections(QStringList &Strings) const;                        // section names
    void ReadSectionValues(const QString &Section, QStringList &Strings) const; // "Key=Value"

    void EraseSection(const QString &Section);
    void DeleteKey(const QString &Section, const QString &Ident);
    bool SectionExists(const QString &Section) const;
    bool ValueExists(const QString &Section, const QString &Ident) const;

protected:
    virtual IniDocument load() const = 0;
    // Throws EIniFileException when the text cannot be stored.
    virtual void store(const IniDocument &document) = 0;
};

// An ini file on disk, read at each call and written at each change, so
// that several windows and programs sharing the file see each other's
// changes at once.
// - The file is Windows-1252 text (UTF-8 when it starts with a UTF-8 byte
//   order mark, and it is then written back so).
// - Where the exact path does not exist, a file whose path differs only in
//   letter case is used: the programs sharing the file write its name in
//   either case.
// - A change is written to a temporary file in the same folder that then
//   replaces the file, so a failed write never leaves a cut file.
// - A file that exists but cannot be read is never overwritten: a change
//   raises EIniFileException instead.
class TIniFile : public TCustomIniFile
{
public:
    explicit TIniFile(const QString &FileName);
    const QString &FileName() const { return m_fileName; }

protected:
    IniDocument load() const override;
    void store(const IniDocument &document) override;

private:
    QString m_fileName;
    // What the last load found, for the store that follows it.
    mutable QString m_path;
    mutable bool m_utf8 = false;
    mutable bool m_unreadable = false;
};

// An ini text kept in memory, such as the copy of the user's parameters in
// a database column. New lines take the line end of the text (LF when the
// text has none).
class TIniText : public TCustomIniFile
{
public:
    explicit TIniText(const QString &Text = QString());
    QString Text() const { return m_document.toText(); }
    void SetText(const QString &Text);

protected:
    IniDocument load() const override { return m_document; }
    void store(const IniDocument &document) override { m_document = document; }

private:
    IniDocument m_document;
};

} // namespace korvaf
