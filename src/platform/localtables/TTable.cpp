#include "platform/localtables/TTable.h"

#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/LocalRowAppender.h"
#include "platform/localtables/LocalTableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korvaf {

namespace {

ELocalTableError busy(const QString &path)
{
    return ELocalTableError(ELocalTableError::Kind::Busy,
                            QStringLiteral("La tabella \"%1\" è in uso da un altro utente o processo").arg(path));
}

ELocalTableError notFound(const QString &path)
{
    return ELocalTableError(ELocalTableError::Kind::NotFound,
                            QStringLiteral("La tabella \"%1\" non esiste").arg(path));
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A new empty file beside the table, for the new table to be written
// before it takes the table's name. Permissions as for any new file.
QString createTemporaryBeside(const QFileInfo &table)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.tmp")
                                 .arg(table.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = table.absoluteDir().filePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            break;
    }
    throw ELocalTableError(ELocalTableError::Kind::IO,
                           QStringLiteral("Impossibile creare la tabella \"%1\": %2")
                               .arg(table.filePath(), systemError()));
}

// The files beside the table that belong to it: same name, an extension
// matching one of the patterns, letter case ignored.
QStringList companionFiles(const QFileInfo &table, const QStringList &extensions)
{
    QStringList filters;
    for (const QString &ext : extensions)
        filters.append(table.completeBaseName() + QLatin1Char('.') + ext);
    QDir dir = table.absoluteDir();
    QStringList out;
    for (const QString &name : dir.entryList(filters, QDir::Files | QDir::Hidden | QDir::System))
        out.append(dir.filePath(name));
    return out;
}

} // namespace

TTable::TTable() = default;

TTable::~TTable()
{
    Close();
}

void TTable::checkInactive() const
{
    if (Active())
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("Operazione non consentita sulla tabella aperta \"%1\"").arg(m_tableName));
}

void TTable::checkActive() const
{
    if (!Active())
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("La tabella \"%1\" non è aperta").arg(m_tableName));
}

void TTable::checkRecNo(int RecNo) const
{
    if (RecNo < 0 || RecNo >= m_file->recordCount())
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("La riga %1 non esiste nella tabella \"%2\"").arg(RecNo + 1).arg(m_tableName));
}

void TTable::SetDatabaseName(const QString &Folder)
{
    checkInactive();
    m_databaseName = Folder;
}

void TTable::SetTableName(const QString &Name)
{
    checkInactive();
    m_tableName = Name;
}

void TTable::SetTableType(TTableType Type)
{
    checkInactive();
    m_tableType = Type;
}

void TTable::SetExclusive(bool Value)
{
    checkInactive();
    m_exclusive = Value;
}

void TTable::SetFieldDefs(const QList<TLocalFieldDef> &Defs)
{
    checkInactive();
    m_fieldDefs = Defs;
}

void TTable::AddFieldDef(const QString &Name, TLocalFieldType DataType, int Size, bool Required)
{
    checkInactive();
    m_fieldDefs.append({Name, DataType, Size, Required});
}

void TTable::ClearFieldDefs()
{
    checkInactive();
    m_fieldDefs.clear();
}

TTableType TTable::FileType() const
{
    if (m_tableType != TTableType::Default)
        return m_tableType;
    return QFileInfo(m_tableName).suffix().compare(QLatin1String("DBF"), Qt::CaseInsensitive) == 0
               ? TTableType::DBase
               : TTableType::Paradox;
}

QString TTable::FilePath() const
{
    QString name = m_tableName;
    if (QFileInfo(name).suffix().isEmpty())
        name += FileType() == TTableType::DBase ? QStringLiteral(".DBF") : QStringLiteral(".DB");
    return m_databaseName.isEmpty() ? name : QDir(m_databaseName).filePath(name);
}

bool TTable::Exists() const
{
    return QFileInfo(FilePath()).isFile();
}

QString TTable::folderOrRaise() const
{
    const QFileInfo info(FilePath());
    if (!info.absoluteDir().exists())
        throw ELocalTableError(ELocalTableError::Kind::IO,
                               QStringLiteral("La cartella \"%1\" non esiste").arg(info.absolutePath()));
    return info.absolutePath();
}

void TTable::CreateTable()
{
    checkInactive();
    std::unique_ptr<LocalTableFile> file = makeLocalTableFile(FileType());
    file->checkFieldDefs(m_fieldDefs);
    file->setDurable(m_durable);
    folderOrRaise();
    const QString path = FilePath();
    const QFileInfo info(path);
    TableFileLock lock;
    if (info.exists()) {
        if (!info.isFile())
            throw ELocalTableError(ELocalTableError::Kind::Invalid,
                                   QStringLiteral("\"%1\" non è un file di tabella").arg(path));
        if (!lock.acquire(path, TableFileLock::Mode::Exclusive))
            throw busy(path);
    }
    const QString temporary = createTemporaryBeside(info);
    try {
        file->create(temporary, m_fieldDefs);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    const QStringList oldCompanions = companionFiles(info, file->companionExtensions());
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = systemError();
        QFile::remove(temporary);
        throw ELocalTableError(ELocalTableError::Kind::IO,
                               QStringLiteral("Impossibile creare la tabella \"%1\": %2").arg(path, reason));
    }
    // Indexes and memo files of the table replaced no longer fit it.
    for (const QString &companion : oldCompanions)
        QFile::remove(companion);
}

void TTable::Open()
{
    if (Active())
        return;
    const QString path = FilePath();
    if (!QFileInfo(path).isFile())
        throw notFound(path);
    if (!m_lock.acquire(path, m_exclusive ? TableFileLock::Mode::Exclusive : TableFileLock::Mode::Shared))
        throw busy(path);
    std::unique_ptr<LocalTableFile> file = makeLocalTableFile(FileType());
    try {
        file->open(path);
    } catch (...) {
        m_lock.release();
        throw;
    }
    m_fieldDefs = file->fields();
    m_file = std::move(file);
}

void TTable::Close()
{
    m_pending.reset();
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
    m_lock.release();
}

void TTable::FlushBuffers()
{
    checkActive();
    m_file->flush();
}

void TTable::SetActive(bool Value)
{
    if (Value)
        Open();
    else
        Close();
}

void TTable::EmptyTable()
{
    const QString path = FilePath();
    if (!Active()) {
        if (!QFileInfo(path).isFile())
            throw notFound(path);
        TableFileLock lock;
        if (!lock.acquire(path, TableFileLock::Mode::Exclusive))
            throw busy(path);
        std::unique_ptr<LocalTableFile> file = makeLocalTableFile(FileType());
        file->open(path);
        file->empty();
        file->close();
        return;
    }
    m_pending.reset();
    const bool upgrade = m_lock.mode() != TableFileLock::Mode::Exclusive;
    if (upgrade && !m_lock.change(TableFileLock::Mode::Exclusive)) {
        if (!m_lock.held())
            Close();
        throw busy(path);
    }
    try {
        m_file->empty();
    } catch (...) {
        if (upgrade)
            m_lock.change(TableFileLock::Mode::Shared);
        throw;
    }
    if (upgrade)
        m_lock.change(TableFileLock::Mode::Shared);
}

void TTable::DeleteTable()
{
    Close();
    const QString path = FilePath();
    const QFileInfo info(path);
    if (!info.isFile())
        throw notFound(path);
    TableFileLock lock;
    if (!lock.acquire(path, TableFileLock::Mode::Exclusive))
        throw busy(path);
    const QStringList companions = companionFiles(info, makeLocalTableFile(FileType())->companionExtensions());
    if (!QFile::remove(path))
        throw ELocalTableError(ELocalTableError::Kind::IO,
                               QStringLiteral("Impossibile eliminare la tabella \"%1\"").arg(path));
    for (const QString &companion : companions)
        QFile::remove(companion);
}

int TTable::RecordCount() const
{
    checkActive();
    return m_file->recordCount();
}

TLocalRecord TTable::ReadRecord(int RecNo) const
{
    checkActive();
    checkRecNo(RecNo);
    return m_file->read(RecNo);
}

std::unique_ptr<LocalRowAppender> TTable::BeginAppend()
{
    checkActive();
    return m_file->appender();
}

void TTable::AppendRecord(const TLocalRecord &Values)
{
    checkActive();
    if (Values.size() > m_fieldDefs.size())
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("Troppi valori per la tabella \"%1\"").arg(m_tableName));
    m_file->append(Values);
}

void TTable::UpdateRecord(int RecNo, const TLocalRecord &Values)
{
    checkActive();
    checkRecNo(RecNo);
    if (Values.size() > m_fieldDefs.size())
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("Troppi valori per la tabella \"%1\"").arg(m_tableName));
    m_file->update(RecNo, Values);
}

int TTable::FieldIndex(const QString &Name) const
{
    for (qsizetype i = 0; i < m_fieldDefs.size(); ++i) {
        if (m_fieldDefs[i].Name.compare(Name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int TTable::fieldIndexOrRaise(const QString &FieldName) const
{
    const int index = FieldIndex(FieldName);
    if (index < 0)
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("Campo \"%1\" non trovato nella tabella \"%2\"").arg(FieldName, m_tableName));
    return index;
}

void TTable::Append()
{
    checkActive();
    if (m_pending)
        Post();
    m_pending = TLocalRecord(m_fieldDefs.size());
}

void TTable::SetFieldValue(const QString &FieldName, const QVariant &Value)
{
    if (!m_pending)
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("La tabella \"%1\" non è in inserimento").arg(m_tableName));
    (*m_pending)[fieldIndexOrRaise(FieldName)] = Value;
}

QVariant TTable::FieldValue(const QString &FieldName) const
{
    if (!m_pending)
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("La tabella \"%1\" non è in inserimento").arg(m_tableName));
    return m_pending->at(fieldIndexOrRaise(FieldName));
}

void TTable::Post()
{
    if (!m_pending)
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("La tabella \"%1\" non è in inserimento").arg(m_tableName));
    m_file->append(*m_pending); // a failure keeps the row being built
    m_pending.reset();
}

void TTable::Cancel()
{
    m_pending.reset();
}

} // namespace korvaf
