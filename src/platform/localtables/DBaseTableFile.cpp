#include "platform/localtables/DBaseTableFile.h"

#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/TableFileCheck.h"
#include "platform/text/Win1252.h"

#include <QDate>
#include <QFile>

#include <shapefil.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace korvaf {

namespace {

constexpr int kMaxNameLength = 10;
constexpr int kMaxCharWidth = 254;
// Language driver 0x57: Windows ANSI (code page 1252).
const char *const kCodePage = "LDID/87";

// shapelib derives the file names from the name it is given (always a
// lower-case ".dbf", plus a ".cpg" beside it). The hooks below open the
// exact path of the table instead and never touch any other file.
thread_local QByteArray t_tablePath;
thread_local QString t_error;

SAFile hookOpen(const char *name, const char *access)
{
    const size_t len = std::strlen(name);
    if (len < 4 || strcasecmp(name + len - 4, ".dbf") != 0)
        return nullptr;
    return reinterpret_cast<SAFile>(std::fopen(t_tablePath.constData(), access));
}

int hookRemove(const char *)
{
    return 0;
}

void hookError(const char *message)
{
    t_error = QString::fromLocal8Bit(message);
}

SAHooks tableHooks(const QString &path)
{
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = hookOpen;
    hooks.Remove = hookRemove;
    hooks.Error = hookError;
    t_tablePath = QFile::encodeName(path);
    t_error.clear();
    return hooks;
}

DBFHandle handle(void *h)
{
    return static_cast<DBFHandle>(h);
}

struct Layout
{
    char type;
    int width;
    int decimals;
};

bool layoutOf(const TLocalFieldDef &f, Layout *out)
{
    switch (f.DataType) {
    case TLocalFieldType::String: *out = {'C', f.Size, 0}; return true;
    case TLocalFieldType::Smallint: *out = {'N', 6, 0}; return true;
    case TLocalFieldType::Integer: *out = {'N', 11, 0}; return true;
    case TLocalFieldType::Float: *out = {'N', 20, 6}; return true;
    case TLocalFieldType::Currency: *out = {'N', 20, 4}; return true;
    case TLocalFieldType::Boolean: *out = {'L', 1, 0}; return true;
    case TLocalFieldType::Date: *out = {'D', 8, 0}; return true;
    default: return false;
    }
}

TLocalFieldType localType(char type, int width, int decimals)
{
    switch (type) {
    case 'C': return TLocalFieldType::String;
    case 'N':
    case 'F':
        if (decimals > 0 || width > 11)
            return TLocalFieldType::Float;
        return width <= 6 ? TLocalFieldType::Smallint : TLocalFieldType::Integer;
    case 'L': return TLocalFieldType::Boolean;
    case 'D': return TLocalFieldType::Date;
    default: return TLocalFieldType::Other;
    }
}

} // namespace

DBaseTableFile::~DBaseTableFile()
{
    close();
}

void DBaseTableFile::fail(const QString &what) const
{
    const QString detail = t_error.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(t_error);
    t_error.clear();
    throw ELocalTableError(ELocalTableError::Kind::IO, what + detail);
}

void DBaseTableFile::checkFieldDefs(const QList<TLocalFieldDef> &fields) const
{
    localtables::checkUniqueNames(fields);
    for (const TLocalFieldDef &f : fields) {
        if (toWin1252(f.Name).size() > kMaxNameLength)
            throw ELocalTableError(ELocalTableError::Kind::Invalid,
                                   QStringLiteral("Il nome del campo \"%1\" è troppo lungo per una tabella "
                                                  "dBase (al massimo %2 caratteri)")
                                       .arg(f.Name)
                                       .arg(kMaxNameLength));
        Layout layout{};
        if (!layoutOf(f, &layout))
            throw ELocalTableError(ELocalTableError::Kind::Invalid,
                                   QStringLiteral("Il tipo del campo \"%1\" non è gestito nelle tabelle dBase")
                                       .arg(f.Name));
        if (f.DataType == TLocalFieldType::String && (f.Size < 1 || f.Size > kMaxCharWidth))
            throw ELocalTableError(ELocalTableError::Kind::Invalid,
                                   QStringLiteral("Dimensione %1 non valida per il campo \"%2\" (da 1 a %3)")
                                       .arg(f.Size)
                                       .arg(f.Name)
                                       .arg(kMaxCharWidth));
    }
}

void DBaseTableFile::writeStructure(const QString &path, const QList<RawField> &raw)
{
    SAHooks hooks = tableHooks(path);
    DBFHandle h = DBFCreateLL(QFile::encodeName(path).constData(), kCodePage, &hooks);
    if (!h)
        fail(QStringLiteral("Impossibile creare la tabella \"%1\"").arg(path));
    for (const RawField &f : raw) {
        if (DBFAddNativeFieldType(h, f.name.constData(), f.type, f.width, f.decimals) < 0) {
            DBFClose(h);
            fail(QStringLiteral("Impossibile creare la tabella \"%1\"").arg(path));
        }
    }
    DBFClose(h);
}

void DBaseTableFile::create(const QString &path, const QList<TLocalFieldDef> &fields)
{
    checkFieldDefs(fields);
    close();
    QList<RawField> raw;
    for (const TLocalFieldDef &f : fields) {
        Layout layout{};
        layoutOf(f, &layout);
        raw.append({toWin1252(f.Name), layout.type, layout.width, layout.decimals});
    }
    writeStructure(path, raw);
}

void DBaseTableFile::open(const QString &path)
{
    close();
    m_path = path;
    const QString problem = dbaseFileProblem(path);
    if (!problem.isEmpty())
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("Il file \"%1\" non è una tabella dBase valida (%2)").arg(path, problem));
    SAHooks hooks = tableHooks(path);
    const QByteArray name = QFile::encodeName(path);
    m_writable = true;
    DBFHandle h = DBFOpenLL(name.constData(), "rb+", &hooks);
    if (!h) {
        m_writable = false;
        h = DBFOpenLL(name.constData(), "rb", &hooks);
    }
    if (!h)
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("Il file \"%1\" non è una tabella dBase valida").arg(path));
    m_handle = h;
    try {
        loadStructure();
    } catch (...) {
        close();
        throw;
    }
}

void DBaseTableFile::loadStructure()
{
    DBFHandle h = handle(m_handle);
    m_raw.clear();
    m_fields.clear();
    m_offsets.clear();
    m_live.clear();
    int offset = 1; // the deletion mark
    const int count = DBFGetFieldCount(h);
    for (int i = 0; i < count; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int decimals = 0;
        DBFGetFieldInfo(h, i, name, &width, &decimals);
        const char type = DBFGetNativeFieldType(h, i);
        m_raw.append({QByteArray(name), type, width, decimals});
        TLocalFieldDef def;
        def.Name = fromWin1252(QByteArray(name));
        def.DataType = localType(type, width, decimals);
        def.Size = def.DataType == TLocalFieldType::String ? width : 0;
        m_fields.append(def);
        m_offsets.append(offset);
        offset += width;
    }
    m_recordLength = h->nRecordLength;
    if (count == 0 || offset != m_recordLength)
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("Il file \"%1\" non è una tabella dBase valida").arg(m_path));
    const int records = DBFGetRecordCount(h);
    for (int r = 0; r < records; ++r) {
        if (!DBFIsRecordDeleted(h, r))
            m_live.append(r);
    }
}

void DBaseTableFile::close()
{
    if (m_handle) {
        DBFClose(handle(m_handle));
        m_handle = nullptr;
    }
}

TLocalRecord DBaseTableFile::read(int recNo)
{
    const char *tuple = DBFReadTuple(handle(m_handle), m_live.at(recNo));
    if (!tuple)
        fail(QStringLiteral("Impossibile leggere la riga %1 della tabella \"%2\"").arg(recNo + 1).arg(m_path));
    TLocalRecord record;
    for (qsizetype i = 0; i < m_raw.size(); ++i) {
        const QByteArray raw(tuple + m_offsets[i], m_raw[i].width);
        const QByteArray text = raw.trimmed();
        QVariant value;
        switch (m_raw[i].type) {
        case 'C': {
            QByteArray kept = raw;
            while (!kept.isEmpty() && (kept.endsWith(' ') || kept.endsWith('\0')))
                kept.chop(1);
            if (!kept.isEmpty())
                value = fromWin1252(kept);
            break;
        }
        case 'N':
        case 'F': {
            if (text.isEmpty() || text.startsWith('*'))
                break;
            bool ok = false;
            if (m_fields[i].DataType == TLocalFieldType::Float) {
                const double d = text.toDouble(&ok);
                if (ok)
                    value = d;
            } else {
                // Wide fields of other programs may hold more than an int.
                const qlonglong n = text.toLongLong(&ok);
                if (ok)
                    value = n >= INT_MIN && n <= INT_MAX ? QVariant(int(n)) : QVariant(double(n));
            }
            break;
        }
        case 'L':
            if (text == "T" || text == "t" || text == "Y" || text == "y")
                value = true;
            else if (text == "F" || text == "f" || text == "N" || text == "n")
                value = false;
            break;
        case 'D': {
            const QDate d = QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd"));
            if (d.isValid())
                value = d;
            break;
        }
        default:
            break;
        }
        record.append(value);
    }
    return record;
}

QByteArray DBaseTableFile::encode(const TLocalRecord &values) const
{
    // Blanks are an empty field; the first byte is the deletion mark.
    QByteArray buf(m_recordLength, ' ');
    for (qsizetype i = 0; i < m_raw.size(); ++i) {
        const RawField &raw = m_raw[i];
        char *data = buf.data() + m_offsets[i];
        const QVariant v = i < values.size() ? values[i] : QVariant();
        if (v.isNull()) {
            if (raw.type == 'L')
                data[0] = '?';
            continue;
        }
        const TLocalFieldDef &field = m_fields[i];
        bool ok = true;
        QByteArray text;
        switch (raw.type) {
        case 'C':
            text = toWin1252(v.toString()).left(raw.width);
            std::memcpy(data, text.constData(), size_t(text.size()));
            break;
        case 'N':
        case 'F':
            if (field.DataType == TLocalFieldType::Float || raw.decimals > 0) {
                const double d = v.toDouble(&ok);
                ok = ok && std::isfinite(d);
                text = QByteArray::number(d, 'f', raw.decimals);
            } else {
                const qlonglong n = v.toLongLong(&ok);
                const qlonglong limit = field.DataType == TLocalFieldType::Smallint ? 32767 : 2147483647;
                ok = ok && n >= -limit && n <= limit;
                text = QByteArray::number(n);
            }
            if (ok && text.size() > raw.width)
                throw ELocalTableError(ELocalTableError::Kind::Invalid,
                                       QStringLiteral("Il valore %1 è troppo grande per il campo \"%2\"")
                                           .arg(QString::fromLatin1(text), field.Name));
            if (ok)
                std::memcpy(data + raw.width - text.size(), text.constData(), size_t(text.size()));
            break;
        case 'L':
            ok = v.canConvert<bool>();
            data[0] = v.toBool() ? 'T' : 'F';
            break;
        case 'D': {
            const QDate d = v.toDate();
            ok = d.isValid() && d.year() >= 1 && d.year() <= 9999;
            if (ok) {
                text = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
                std::memcpy(data, text.constData(), 8);
            }
            break;
        }
        default:
            break; // a type this layer does not write stays blank
        }
        if (!ok)
            throw ELocalTableError(ELocalTableError::Kind::Invalid, localtables::fieldValueError(field, v));
    }
    return buf;
}

void DBaseTableFile::append(const TLocalRecord &values)
{
    if (!m_writable)
        fail(QStringLiteral("La tabella \"%1\" è in sola lettura").arg(m_path));
    QByteArray buf = encode(values);
    DBFHandle h = handle(m_handle);
    const int position = DBFGetRecordCount(h);
    if (!DBFWriteTuple(h, position, buf.data()))
        fail(QStringLiteral("Impossibile aggiungere una riga alla tabella \"%1\"").arg(m_path));
    m_live.append(position);
}

void DBaseTableFile::flush()
{
    // The pending row and the header's row count go to the file.
    if (m_writable)
        DBFUpdateHeader(handle(m_handle));
}

void DBaseTableFile::update(int recNo, const TLocalRecord &values)
{
    if (!m_writable)
        fail(QStringLiteral("La tabella \"%1\" è in sola lettura").arg(m_path));
    QByteArray buf = encode(values);
    if (!DBFWriteTuple(handle(m_handle), m_live.at(recNo), buf.data()))
        fail(QStringLiteral("Impossibile scrivere la riga %1 della tabella \"%2\"").arg(recNo + 1).arg(m_path));
}

void DBaseTableFile::empty()
{
    if (!m_writable)
        fail(QStringLiteral("La tabella \"%1\" è in sola lettura").arg(m_path));
    const QList<RawField> raw = m_raw;
    close();
    // Opened again for writing from its first byte: same file, the locks
    // on it stay.
    writeStructure(m_path, raw);
    open(m_path);
}

QStringList DBaseTableFile::companionExtensions() const
{
    // memo file, production index, other indexes, code page
    return {QStringLiteral("DBT"), QStringLiteral("MDX"), QStringLiteral("NDX"), QStringLiteral("CPG")};
}

} // namespace korvaf
