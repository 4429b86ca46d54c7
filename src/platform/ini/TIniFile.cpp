/*
 * Runs each ini operation as a full cycle: load gives a fresh IniDocument, the document does the
 * work, and store is called only when it reports a change. TCustomIniFile holds this cycle, while
 * TIniFile and TIniText supply the text from disk or memory. For TIniFile, load also records the
 * resolved path, the encoding and whether reading failed, and store relies on these, so a store
 * must follow a load on the same object.
 */
#include "platform/ini/TIniFile.h"

#include "platform/core/ScritturaFile.h"
#include "platform/ini/PathIgnoringCase.h"
#include "platform/text/Win1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace korvaf {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

// "0x1F" gives 31. Text that is blank, has other characters in it or does not fit an int, such as
// "3000000000", returns false, and the value must then not be used.
bool parseInteger(const QString &text, int *value)
{
    const QString t = text.trimmed();
    bool ok = false;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        *value = t.mid(2).toInt(&ok, 16);
    else
        *value = t.toInt(&ok, 10);
    return ok;
}

} // namespace

// The base class gets the message as UTF-8 for what(); m_message keeps the QString for display.
EIniFileException::EIniFileException(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

TCustomIniFile::~TCustomIniFile() = default;

QString TCustomIniFile::ReadString(const QString &Section, const QString &Ident,
                                   const QString &Default) const
{
    return load().readString(Section, Ident, Default);
}

int TCustomIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    int value = 0;
    return parseInteger(ReadString(Section, Ident, QString()), &value) ? value : Default;
}

void TCustomIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    // The text is loaded again for each change, so the edit applies to the current content and not
    // to an older copy. Writing the line already there stores nothing.
    IniDocument document = load();
    if (document.writeString(Section, Ident, Value))
        store(document);
}

void TCustomIniFile::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TCustomIniFile::ReadSection(const QString &Section, QStringList &Strings) const
{
    Strings = load().keys(Section);
}

void TCustomIniFile::ReadSections(QStringList &Strings) const
{
    Strings = load().sections();
}

void TCustomIniFile::ReadSectionValues(const QString &Section, QStringList &Strings) const
{
    Strings = load().sectionValues(Section);
}

void TCustomIniFile::EraseSection(const QString &Section)
{
    IniDocument document = load();
    if (document.eraseSection(Section))
        store(document);
}

void TCustomIniFile::DeleteKey(const QString &Section, const QString &Ident)
{
    IniDocument document = load();
    if (document.deleteKey(Section, Ident))
        store(document);
}

bool TCustomIniFile::SectionExists(const QString &Section) const
{
    return load().sectionExists(Section);
}

bool TCustomIniFile::ValueExists(const QString &Section, const QString &Ident) const
{
    return load().valueExists(Section, Ident);
}

TIniFile::TIniFile(const QString &FileName) : m_fileName(FileName) {}

IniDocument TIniFile::load() const
{
    // Resolved at each load, as the file may have appeared since under another letter case; store
    // then writes to this same path.
    m_path = resolvePathIgnoringCase(m_fileName);
    m_utf8 = false;
    m_unreadable = false;
    const QFileInfo info(m_path);
    // A missing file is not an error: reads give their defaults, and the first write creates the
    // file with CR LF line ends.
    if (!info.exists())
        return IniDocument::fromText(QString());
    QFile file(m_path);
    QByteArray bytes;
    // A folder of that name, or a file that cannot be opened, reads as empty but is flagged so
    // that store refuses to replace it.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        m_unreadable = true;
        return IniDocument::fromText(QString());
    }
    bytes = file.readAll();
    // A read that fails midway may leave only part of the bytes, so they are dropped instead of
    // being parsed as the whole file.
    if (file.error() != QFileDevice::NoError) {
        m_unreadable = true;
        return IniDocument::fromText(QString());
    }
    if (bytes.startsWith(kUtf8Bom)) {
        m_utf8 = true;
        return IniDocument::fromText(QString::fromUtf8(bytes.mid(kUtf8Bom.size())));
    }
    return IniDocument::fromText(fromWin1252(bytes));
}

void TIniFile::store(const IniDocument &document)
{
    // The document was built from an empty text here, so storing it would replace the unread
    // content with little more than the new line.
    if (m_unreadable)
        throw EIniFileException(
            QStringLiteral("Impossibile leggere il file ini \"%1\": il file non è stato modificato")
                .arg(m_path));
    const QString text = document.toText();
    // load cut the byte order mark off, so it is put back in front; without it the next load would
    // take the file for Windows-1252.
    const QByteArray bytes = m_utf8 ? kUtf8Bom + text.toUtf8() : toWin1252(text);
    QSaveFile file(m_path);
    // The order matters: a failed open or a short write stops before the confirming call, so
    // incomplete content does not replace the file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !ConfermaSalvataggio(file)) {
        // Not committed: the temporary file goes and the old file stays.
        const QString reason = file.errorString();
        throw EIniFileException(
            QStringLiteral("Impossibile scrivere il file ini \"%1\": %2").arg(m_path, reason));
    }
}

TIniText::TIniText(const QString &Text) : m_document(IniDocument::fromText(Text, QStringLiteral("\n")))
{
}

void TIniText::SetText(const QString &Text)
{
    // Replaces the whole document, including the line end used for new lines, which is taken from
    // the new text.
    m_document = IniDocument::fromText(Text, QStringLiteral("\n"));
}

} // namespace korvaf
