#include "platform/localtables/ParadoxTableFile.h"

#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/TableFileCheck.h"
#include "platform/text/Win1252.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace korvaf {

// An image of the end of a table file in memory, while rows are appended:
// the bytes from `base` on; those before it are in the file already. When
// the image grows past kImageFlush, all but its last kImageKeep bytes (the
// blocks pxlib may still go back to) are written out, so that a long run
// of appends keeps little in memory.
struct FileImage
{
    int fd = -1;
    // The header, which pxlib reads and writes for every row, stays in
    // memory whole.
    QByteArray head;
    qint64 base = 0;
    // The image's bytes are the first `length` of `bytes`; the rest is room
    // to grow into (pxlib writes a new block one byte at a time).
    QByteArray bytes;
    qint64 length = 0;
    qint64 pos = 0;
    bool failed = false; // a write to the file failed; closeDoc reports it
};

namespace {

constexpr int kMaxNameLength = 25;
constexpr int kMaxAlphaLength = 255;
constexpr int kMaxMemoLength = 240; // characters of a memo kept in the row
// A memo field ends with its pointer into the memo file.
constexpr int kMemoPointer = 10;
constexpr qint64 kBlobBlock = 4096;
constexpr int kCodePage = 1252;
// Paradox counts days from 1 January of year 1 (day 1).
constexpr qint64 kDayZero = 1721425;
constexpr double kMsPerDay = 86400000.0;

void bootOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { PX_boot(); });
}

void onPxError(pxdoc_t *, int type, const char *message, void *data)
{
    if (type != PX_Warning)
        static_cast<ParadoxDocData *>(data)->lastError = QString::fromLocal8Bit(message);
}

int pxType(TLocalFieldType type)
{
    switch (type) {
    case TLocalFieldType::String: return pxfAlpha;
    case TLocalFieldType::Smallint: return pxfShort;
    case TLocalFieldType::Integer: return pxfLong;
    case TLocalFieldType::Float: return pxfNumber;
    case TLocalFieldType::Currency: return pxfCurrency;
    case TLocalFieldType::Boolean: return pxfLogical;
    case TLocalFieldType::Date: return pxfDate;
    case TLocalFieldType::Time: return pxfTime;
    case TLocalFieldType::DateTime: return pxfTimestamp;
    case TLocalFieldType::Memo: return pxfMemoBLOb;
    case TLocalFieldType::Other: break;
    }
    return -1;
}

int pxLength(const TLocalFieldDef &f)
{
    switch (f.DataType) {
    case TLocalFieldType::String: return f.Size;
    case TLocalFieldType::Memo: return f.Size + kMemoPointer;
    case TLocalFieldType::Smallint: return 2;
    case TLocalFieldType::Boolean: return 1;
    case TLocalFieldType::Integer:
    case TLocalFieldType::Date:
    case TLocalFieldType::Time: return 4;
    default: return 8;
    }
}

TLocalFieldType localType(int type)
{
    switch (type) {
    case pxfAlpha: return TLocalFieldType::String;
    case pxfShort: return TLocalFieldType::Smallint;
    case pxfLong:
    case pxfAutoInc: return TLocalFieldType::Integer;
    case pxfNumber: return TLocalFieldType::Float;
    case pxfCurrency: return TLocalFieldType::Currency;
    case pxfLogical: return TLocalFieldType::Boolean;
    case pxfDate: return TLocalFieldType::Date;
    case pxfTime: return TLocalFieldType::Time;
    case pxfTimestamp: return TLocalFieldType::DateTime;
    case pxfMemoBLOb: return TLocalFieldType::Memo;
    default: return TLocalFieldType::Other;
    }
}

// Rows appended one after another are written into an image of the file
// in memory (pxlib seeks and reads the last block for every row), and the
// image goes to the file in one write when the rows are read again or the
// table closes. pxlib calls the stream functions hundreds of times a row
// (the header goes out piece by piece), so they find the image straight
// through the document's user data.
FileImage *imageOf(pxdoc_t *p)
{
    return static_cast<ParadoxDocData *>(p->errorhandler_user_data)->image;
}

// Small enough that a print table of a hundred thousand lines costs no more
// memory than one of a thousand; a write out every few thousand rows.
constexpr qint64 kImageFlush = 1024 * 1024;
constexpr qint64 kImageKeep = 256 * 1024;

// Bytes at a position before the image, straight from or to the file.
size_t fileRead(FileImage *image, qint64 at, char *buffer, size_t n)
{
    const ssize_t got = ::pread(image->fd, buffer, n, off_t(at));
    return got < 0 ? 0 : size_t(got);
}

void fileWrite(FileImage *image, qint64 at, const char *buffer, size_t n)
{
    if (::pwrite(image->fd, buffer, n, off_t(at)) != ssize_t(n))
        image->failed = true;
}

void flushImage(FileImage *image)
{
    const qint64 out = image->length - kImageKeep;
    if (image->length < kImageFlush || out <= 0)
        return;
    fileWrite(image, image->base, image->bytes.constData(), size_t(out));
    image->bytes.remove(0, out);
    image->length -= out;
    image->base += out;
}

size_t imageRead(pxdoc_t *p, pxstream_t *, size_t numbytes, void *buffer)
{
    FileImage *image = imageOf(p);
    char *to = static_cast<char *>(buffer);
    size_t done = 0;
    const qint64 headEnd = image->head.size();
    while (done < numbytes) {
        const qint64 at = image->pos;
        const size_t rest = numbytes - done;
        size_t n = 0;
        if (at < headEnd) {
            n = size_t(qMin<qint64>(qint64(rest), headEnd - at));
            std::memcpy(to + done, image->head.constData() + at, n);
        } else if (at < image->base) {
            const size_t want = size_t(qMin<qint64>(qint64(rest), image->base - at));
            n = fileRead(image, at, to + done, want);
            if (n < want) {
                image->pos += qint64(n);
                return done + n;
            }
        } else {
            const qint64 in = at - image->base;
            n = size_t(qBound<qint64>(0, image->length - in, qint64(rest)));
            if (n == 0)
                break;
            std::memcpy(to + done, image->bytes.constData() + in, n);
        }
        image->pos += qint64(n);
        done += n;
    }
    return done;
}

int imageSeek(pxdoc_t *p, pxstream_t *, long offset, int whence)
{
    FileImage *image = imageOf(p);
    const qint64 end = image->base + image->length;
    const qint64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? image->pos : end;
    if (base + offset < 0)
        return -1;
    image->pos = base + offset;
    return 0;
}

long imageTell(pxdoc_t *p, pxstream_t *)
{
    return long(imageOf(p)->pos);
}

size_t imageWrite(pxdoc_t *p, pxstream_t *, size_t numbytes, void *buffer)
{
    FileImage *image = imageOf(p);
    const char *from = static_cast<const char *>(buffer);
    size_t done = 0;
    const qint64 headEnd = image->head.size();
    while (done < numbytes) {
        const qint64 at = image->pos;
        const size_t rest = numbytes - done;
        size_t n = 0;
        if (at < headEnd) {
            n = size_t(qMin<qint64>(qint64(rest), headEnd - at));
            std::memcpy(image->head.data() + at, from + done, n);
        } else if (at < image->base) {
            // A block already written out.
            n = size_t(qMin<qint64>(qint64(rest), image->base - at));
            fileWrite(image, at, from + done, n);
        } else {
            n = rest;
            const qint64 in = at - image->base;
            const qint64 end = in + qint64(n);
            if (end > image->length) {
                if (end > image->bytes.size())
                    image->bytes.resize(qMax<qint64>(end, qMax<qint64>(image->bytes.size() * 2, 64 * 1024)));
                // A gap left by a seek past the end reads as zeros.
                if (in > image->length)
                    std::memset(image->bytes.data() + image->length, 0, size_t(in - image->length));
                image->length = end;
            }
            std::memcpy(image->bytes.data() + in, from + done, n);
        }
        image->pos += qint64(n);
        done += n;
    }
    flushImage(image);
    return numbytes;
}

// pxlib 0.6.8 overruns its stack while it opens a memo file to read it
// (the block list), so a memo file only read gets a stream of ours: pxlib
// then just seeks and reads in it.
size_t blobRead(pxblob_t *, pxstream_t *stream, size_t numbytes, void *buffer)
{
    return std::fread(buffer, 1, numbytes, stream->s.fp);
}

int blobSeek(pxblob_t *, pxstream_t *stream, long offset, int whence)
{
    return std::fseek(stream->s.fp, offset, whence);
}

long blobTell(pxblob_t *, pxstream_t *stream)
{
    return std::ftell(stream->s.fp);
}

size_t blobWrite(pxblob_t *, pxstream_t *, size_t, void *)
{
    return 0;
}

} // namespace

ParadoxTableFile::ParadoxTableFile() = default;

ParadoxTableFile::~ParadoxTableFile()
{
    close();
}

void ParadoxTableFile::fail(const QString &what)
{
    const QString detail = m_data.lastError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m_data.lastError);
    m_data.lastError.clear();
    throw ELocalTableError(ELocalTableError::Kind::IO, what + detail);
}

pxdoc_t *ParadoxTableFile::newDoc()
{
    bootOnce();
    pxdoc_t *doc = PX_new3(onPxError, nullptr, nullptr, nullptr, &m_data);
    if (!doc)
        throw ELocalTableError(ELocalTableError::Kind::IO, QStringLiteral("Memoria insufficiente"));
    return doc;
}

void ParadoxTableFile::checkFieldDefs(const QList<TLocalFieldDef> &fields) const
{
    localtables::checkUniqueNames(fields);
    for (const TLocalFieldDef &f : fields) {
        if (toWin1252(f.Name).size() > kMaxNameLength)
            throw ELocalTableError(ELocalTableError::Kind::Invalid,
                                   QStringLiteral("Il nome del campo \"%1\" è troppo lungo per una tabella "
                                                  "Paradox (al massimo %2 caratteri)")
                                       .arg(f.Name)
                                       .arg(kMaxNameLength));
        if (pxType(f.DataType) < 0)
            throw ELocalTableError(ELocalTableError::Kind::Invalid,
                                   QStringLiteral("Il tipo del campo \"%1\" non è gestito nelle tabelle Paradox")
                                       .arg(f.Name));
        const int maxSize = f.DataType == TLocalFieldType::Memo ? kMaxMemoLength : kMaxAlphaLength;
        if ((f.DataType == TLocalFieldType::String || f.DataType == TLocalFieldType::Memo)
            && (f.Size < 1 || f.Size > maxSize))
            throw ELocalTableError(ELocalTableError::Kind::Invalid,
                                   QStringLiteral("Dimensione %1 non valida per il campo \"%2\" (da 1 a %3)")
                                       .arg(f.Size)
                                       .arg(f.Name)
                                       .arg(maxSize));
    }
}

void ParadoxTableFile::writeStructure(FILE *fp, const QList<RawField> &raw, const QByteArray &tableName, bool sync)
{
    pxdoc_t *doc = newDoc();
    // pxlib takes the field array and its names and frees them with the
    // document, so they come from its allocator.
    auto *pf = static_cast<pxfield_t *>(doc->malloc(doc, sizeof(pxfield_t) * raw.size(), "campi"));
    for (qsizetype i = 0; i < raw.size(); ++i) {
        pf[i].px_fname = PX_strdup(doc, raw[i].name.constData());
        pf[i].px_ftype = char(raw[i].type);
        pf[i].px_flen = raw[i].length;
        pf[i].px_fdc = 0;
    }
    if (PX_create_fp(doc, pf, int(raw.size()), fp, pxfFileTypNonIndexDB) < 0) {
        PX_delete(doc);
        fail(QStringLiteral("Impossibile creare la tabella \"%1\"").arg(m_path));
    }
    PX_set_parameter(doc, "tablename", tableName.constData());
    PX_set_value(doc, "codepage", kCodePage);
    PX_close(doc);
    PX_delete(doc);
    if (std::fflush(fp) != 0 || (sync && ::fsync(fileno(fp)) != 0))
        fail(QStringLiteral("Impossibile scrivere la tabella \"%1\": %2")
                 .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
}

void ParadoxTableFile::create(const QString &path, const QList<TLocalFieldDef> &fields)
{
    checkFieldDefs(fields);
    close();
    m_path = path;
    QList<RawField> raw;
    for (const TLocalFieldDef &f : fields)
        raw.append({toWin1252(f.Name), pxType(f.DataType), pxLength(f)});
    FILE *fp = std::fopen(QFile::encodeName(path).constData(), "w+b");
    if (!fp)
        throw ELocalTableError(ELocalTableError::Kind::IO,
                               QStringLiteral("Impossibile creare la tabella \"%1\": %2")
                                   .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    try {
        writeStructure(fp, raw, toWin1252(QFileInfo(path).fileName()), m_durable);
    } catch (...) {
        std::fclose(fp);
        throw;
    }
    if (std::fclose(fp) != 0)
        fail(QStringLiteral("Impossibile scrivere la tabella \"%1\"").arg(path));
}

void ParadoxTableFile::open(const QString &path)
{
    close();
    m_path = path;
    const QString problem = paradoxFileProblem(path);
    if (!problem.isEmpty())
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("Il file \"%1\" non è una tabella Paradox valida (%2)").arg(path, problem));
    const QByteArray name = QFile::encodeName(path);
    m_writable = true;
    m_fp = std::fopen(name.constData(), "r+b");
    if (!m_fp) {
        m_writable = false;
        m_fp = std::fopen(name.constData(), "rb");
    }
    if (!m_fp)
        throw ELocalTableError(ELocalTableError::Kind::IO,
                               QStringLiteral("Impossibile aprire la tabella \"%1\": %2")
                                   .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    m_doc = newDoc();
    try {
        loadStructure();
        attachBlob(false);
    } catch (...) {
        close();
        throw;
    }
}

void ParadoxTableFile::loadStructure()
{
    m_written = false;
    const QString invalid = QStringLiteral("Il file \"%1\" non è una tabella Paradox valida").arg(m_path);
    if (PX_open_fp(m_doc, m_fp) < 0)
        throw ELocalTableError(ELocalTableError::Kind::Invalid, invalid);
    const int fileType = m_doc->px_head->px_filetype;
    if (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB)
        throw ELocalTableError(ELocalTableError::Kind::Invalid, invalid);
    m_raw.clear();
    m_fields.clear();
    m_offsets.clear();
    int offset = 0;
    const int count = PX_get_num_fields(m_doc);
    for (int i = 0; i < count; ++i) {
        const pxfield_t *pf = PX_get_field(m_doc, i);
        if (!pf || pf->px_flen <= 0)
            throw ELocalTableError(ELocalTableError::Kind::Invalid, invalid);
        const QByteArray fieldName(pf->px_fname ? pf->px_fname : "");
        m_raw.append({fieldName, static_cast<unsigned char>(pf->px_ftype), pf->px_flen});
        TLocalFieldDef def;
        def.Name = fromWin1252(fieldName);
        def.DataType = localType(static_cast<unsigned char>(pf->px_ftype));
        def.Size = def.DataType == TLocalFieldType::String ? pf->px_flen
                   : def.DataType == TLocalFieldType::Memo   ? pf->px_flen - kMemoPointer
                                                             : 0;
        m_fields.append(def);
        m_offsets.append(offset);
        offset += pf->px_flen;
    }
    m_recordSize = PX_get_recordsize(m_doc);
    if (count == 0 || offset != m_recordSize)
        throw ELocalTableError(ELocalTableError::Kind::Invalid, invalid);
}

void ParadoxTableFile::startImage()
{
    if (m_image)
        return;
    auto image = std::make_unique<FileImage>();
    std::fflush(m_fp);
    image->fd = fileno(m_fp);
    // The header and the last blocks only: a large table is not read whole
    // to add rows to it.
    const qint64 size = std::max<qint64>(0, ::lseek(image->fd, 0, SEEK_END));
    const qint64 headLen = qMin<qint64>(size, m_doc->px_head->px_headersize);
    image->base = std::max(headLen, size - kImageKeep);
    image->head.resize(headLen);
    image->length = size - image->base;
    image->bytes.resize(image->length);
    if (fileRead(image.get(), 0, image->head.data(), size_t(headLen)) != size_t(headLen)
        || fileRead(image.get(), image->base, image->bytes.data(), size_t(image->length))
               != size_t(image->length))
        fail(QStringLiteral("Impossibile leggere la tabella \"%1\"").arg(m_path));
    image->pos = size;
    m_image = std::move(image);
    m_data.image = m_image.get();
    for (pxstream_t *stream : {m_doc->px_stream}) {
        if (stream) {
            stream->read = imageRead;
            stream->seek = imageSeek;
            stream->tell = imageTell;
            stream->write = imageWrite;
        }
    }
    m_doc->read = imageRead;
    m_doc->seek = imageSeek;
    m_doc->tell = imageTell;
    m_doc->write = imageWrite;
}

QString ParadoxTableFile::blobPath() const
{
    const QFileInfo table(m_path);
    QDir dir = table.absoluteDir();
    const QStringList found =
        dir.entryList({table.completeBaseName() + QStringLiteral(".MB")}, QDir::Files | QDir::Hidden);
    if (!found.isEmpty())
        return dir.filePath(found.first());
    const bool lower = table.suffix() == table.suffix().toLower() && table.suffix() != table.suffix().toUpper();
    return dir.filePath(table.completeBaseName() + (lower ? QStringLiteral(".mb") : QStringLiteral(".MB")));
}

void ParadoxTableFile::attachBlob(bool fresh)
{
    if (m_blob || std::none_of(m_raw.cbegin(), m_raw.cend(), [](const RawField &f) { return f.type == pxfMemoBLOb; }))
        return;
    const QString path = blobPath();
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(path);
    if (m_writable && (fresh || !info.exists() || info.size() <= kBlobBlock)) {
        m_blobFp = std::fopen(name.constData(), "w+b");
        if (!m_blobFp)
            throw ELocalTableError(ELocalTableError::Kind::IO,
                                   QStringLiteral("Impossibile creare il file dei memo \"%1\": %2")
                                       .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        m_blob = PX_new_blob(m_doc);
        if (!m_blob || PX_create_blob_fp(m_blob, m_blobFp) < 0)
            fail(QStringLiteral("Impossibile creare il file dei memo \"%1\"").arg(path));
        m_blobWritable = true;
        return;
    }
    if (!info.exists())
        return; // short memos still read from the rows
    m_blobFp = std::fopen(name.constData(), "rb");
    if (!m_blobFp)
        throw ELocalTableError(ELocalTableError::Kind::IO,
                               QStringLiteral("Impossibile aprire il file dei memo \"%1\": %2")
                                   .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    m_blob = PX_new_blob(m_doc);
    m_blobStream = static_cast<pxstream_t *>(m_doc->malloc(m_doc, sizeof(pxstream_t), "memo"));
    if (!m_blob || !m_blobStream)
        throw ELocalTableError(ELocalTableError::Kind::IO, QStringLiteral("Memoria insufficiente"));
    std::memset(m_blobStream, 0, sizeof(pxstream_t));
    m_blobStream->mode = pxfFileRead;
    m_blobStream->s.fp = m_blobFp;
    m_blob->mb_stream = m_blobStream;
    m_blob->read = blobRead;
    m_blob->seek = blobSeek;
    m_blob->tell = blobTell;
    m_blob->write = blobWrite;
    m_blobWritable = false;
}

void ParadoxTableFile::releaseBlob()
{
    if (m_blob) {
        // pxlib frees the stream and header of a memo file only when it
        // opened the file itself.
        if (m_blob->mb_stream)
            m_doc->free(m_doc, m_blob->mb_stream);
        m_blob->mb_stream = nullptr;
        m_blobStream = nullptr;
        if (m_blob->mb_head)
            m_doc->free(m_doc, m_blob->mb_head);
        m_blob->mb_head = nullptr;
        m_blob->pxdoc = m_doc;
        PX_delete_blob(m_blob);
        m_blob = nullptr;
    }
    if (m_blobFp) {
        std::fclose(m_blobFp);
        m_blobFp = nullptr;
    }
    m_blobWritable = false;
}

void ParadoxTableFile::closeDoc(bool keepBlob)
{
    if (!m_doc)
        return;
    try {
        settleAppender();
    } catch (...) {
        // The rows held could not be written: the table's write fails below.
        if (m_image)
            m_image->failed = true;
    }
    const bool blobFlushed = !m_blobFp || !m_blobWritable || std::fflush(m_blobFp) == 0;
    // The memo file is the table's, not the document's: pxlib would delete
    // it with the document.
    m_doc->px_blob = nullptr;
    if (!keepBlob)
        releaseBlob();
    // pxlib writes its last block and the header as it closes: into the
    // image when there is one, which then goes to the file.
    PX_close(m_doc);
    m_data.image = nullptr;
    PX_delete(m_doc);
    m_doc = nullptr;
    if (!blobFlushed)
        fail(QStringLiteral("Impossibile scrivere il file dei memo della tabella \"%1\"").arg(m_path));
    if (!m_image)
        return;
    const std::unique_ptr<FileImage> image = std::move(m_image);
    const qint64 size = image->base + image->length;
    const bool written = !image->failed
                         && ::pwrite(image->fd, image->head.constData(), size_t(image->head.size()), 0)
                                == ssize_t(image->head.size())
                         && ::pwrite(image->fd, image->bytes.constData(), size_t(image->length),
                                     off_t(image->base))
                                == ssize_t(image->length)
                         && ::ftruncate(image->fd, size) == 0;
    // The stream reads the file afresh.
    std::fflush(m_fp);
    std::rewind(m_fp);
    if (!written)
        fail(QStringLiteral("Impossibile scrivere la tabella \"%1\": %2")
                 .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
}

void ParadoxTableFile::close()
{
    try {
        closeDoc();
    } catch (...) {
        // Closing never raises; the failure was the write's to report.
    }
    if (m_fp) {
        std::fclose(m_fp);
        m_fp = nullptr;
    }
}

int ParadoxTableFile::recordCount() const
{
    return m_doc ? PX_get_num_records(m_doc) : 0;
}

void ParadoxTableFile::reopenAfterWrites()
{
    // pxlib finds the rows through the block list it read when the file was
    // opened: rows written since are found only after opening it again.
    if (!m_written)
        return;
    closeDoc(true);
    std::fflush(m_fp);
    std::rewind(m_fp);
    m_doc = newDoc();
    loadStructure();
    if (m_blob) {
        m_blob->pxdoc = m_doc;
        m_doc->px_blob = m_blob;
    }
    m_written = false;
}

TLocalRecord ParadoxTableFile::read(int recNo)
{
    reopenAfterWrites();
    QByteArray buf(m_recordSize, '\0');
    if (!PX_get_record(m_doc, recNo, buf.data()))
        fail(QStringLiteral("Impossibile leggere la riga %1 della tabella \"%2\"").arg(recNo + 1).arg(m_path));
    TLocalRecord record;
    for (qsizetype i = 0; i < m_raw.size(); ++i) {
        char *data = buf.data() + m_offsets[i];
        const int len = m_raw[i].length;
        QVariant value;
        // All zero bytes are an empty field in every type (pxlib's own test
        // for the 4-byte types reads past the field on 64-bit systems).
        if (std::all_of(data, data + len, [](char c) { return c == 0; })) {
            record.append(value);
            continue;
        }
        switch (m_raw[i].type) {
        case pxfAlpha: {
            char *text = nullptr;
            if (PX_get_data_alpha(m_doc, data, len, &text) > 0 && text) {
                value = fromWin1252(QByteArrayView(text, qstrnlen(text, len)));
            }
            if (text)
                m_doc->free(m_doc, text);
            break;
        }
        case pxfMemoBLOb:
            value = readMemo(data, len);
            break;
        case pxfShort: {
            short v = 0;
            if (PX_get_data_short(m_doc, data, len, &v) > 0)
                value = int(v);
            break;
        }
        case pxfLong:
        case pxfAutoInc: {
            long v = 0;
            if (PX_get_data_long(m_doc, data, len, &v) > 0)
                value = int(v);
            break;
        }
        case pxfNumber:
        case pxfCurrency: {
            double v = 0;
            if (PX_get_data_double(m_doc, data, len, &v) > 0)
                value = v;
            break;
        }
        case pxfLogical: {
            char v = 0;
            if (PX_get_data_byte(m_doc, data, len, &v) > 0)
                value = v != 0;
            break;
        }
        case pxfDate: {
            long v = 0;
            if (PX_get_data_long(m_doc, data, len, &v) > 0)
                value = QDate::fromJulianDay(v + kDayZero);
            break;
        }
        case pxfTime: {
            long v = 0;
            if (PX_get_data_long(m_doc, data, len, &v) > 0)
                value = QTime(0, 0).addMSecs(int(v));
            break;
        }
        case pxfTimestamp: {
            double v = 0;
            if (PX_get_data_double(m_doc, data, len, &v) > 0) {
                const qint64 ms = qint64(std::llround(v));
                const qint64 days = ms / qint64(kMsPerDay);
                value = QDateTime(QDate::fromJulianDay(days + kDayZero),
                                  QTime(0, 0).addMSecs(int(ms - days * qint64(kMsPerDay))));
            }
            break;
        }
        default:
            break;
        }
        record.append(value);
    }
    return record;
}

QVariant ParadoxTableFile::readMemo(const char *data, int len)
{
    const int leader = len - kMemoPointer;
    const auto *size = reinterpret_cast<const unsigned char *>(data + leader + 4);
    const qint64 bytes = qint64(size[0]) | qint64(size[1]) << 8 | qint64(size[2]) << 16 | qint64(size[3]) << 24;
    if (bytes <= 0)
        return {};
    if (bytes <= leader)
        return fromWin1252(QByteArrayView(data, bytes));
    if (!m_blob)
        fail(QStringLiteral("Manca il file dei memo della tabella \"%1\"").arg(m_path));
    int mod = 0;
    int got = 0;
    char *text = nullptr;
    if (m_blobFp)
        std::fflush(m_blobFp);
    const int result = PX_get_data_blob(m_doc, data, len, &mod, &got, &text);
    QVariant value;
    if (result > 0 && text && got == bytes)
        value = fromWin1252(QByteArrayView(text, got));
    if (text)
        m_doc->free(m_doc, text);
    if (!value.isValid())
        fail(QStringLiteral("Impossibile leggere un memo della tabella \"%1\"").arg(m_path));
    return value;
}

QByteArray ParadoxTableFile::encode(const TLocalRecord &values)
{
    // Zero bytes are an empty field in every Paradox type.
    QByteArray buf(m_recordSize, '\0');
    for (qsizetype i = 0; i < m_raw.size() && i < values.size(); ++i) {
        const QVariant &v = values[i];
        if (v.isNull())
            continue;
        char *data = buf.data() + m_offsets[i];
        const int len = m_raw[i].length;
        const TLocalFieldDef &field = m_fields[i];
        bool ok = true;
        switch (m_raw[i].type) {
        case pxfAlpha: {
            QByteArray text = toWin1252(v.toString()).left(len);
            if (text.isEmpty())
                break;
            text.append(QByteArray(len - text.size() + 1, '\0'));
            PX_put_data_alpha(m_doc, data, len, text.data());
            break;
        }
        case pxfMemoBLOb: {
            QByteArray text = toWin1252(v.toString());
            if (text.isEmpty())
                break;
            if (text.size() > len - kMemoPointer && !m_blobWritable)
                throw ELocalTableError(ELocalTableError::Kind::Invalid,
                                       QStringLiteral("Il memo del campo \"%1\" è troppo lungo per la riga e il file "
                                                      "dei memo della tabella \"%2\" non è scrivibile")
                                           .arg(field.Name, m_path));
            if (PX_put_data_blob(m_doc, data, len, text.data(), int(text.size())) < 0)
                fail(QStringLiteral("Impossibile scrivere il memo del campo \"%1\" nella tabella \"%2\"")
                         .arg(field.Name, m_path));
            break;
        }
        case pxfShort: {
            const int n = v.toInt(&ok);
            ok = ok && n >= -32767 && n <= 32767;
            if (ok)
                PX_put_data_short(m_doc, data, len, short(n));
            break;
        }
        case pxfLong:
        case pxfAutoInc: {
            const qlonglong n = v.toLongLong(&ok);
            ok = ok && n >= -2147483647LL && n <= 2147483647LL;
            if (ok)
                PX_put_data_long(m_doc, data, len, int(n));
            break;
        }
        case pxfNumber:
        case pxfCurrency: {
            const double d = v.toDouble(&ok);
            ok = ok && std::isfinite(d);
            if (ok)
                PX_put_data_double(m_doc, data, len, d);
            break;
        }
        case pxfLogical:
            ok = v.canConvert<bool>();
            if (ok)
                PX_put_data_byte(m_doc, data, len, v.toBool() ? 1 : 0);
            break;
        case pxfDate: {
            const QDate d = v.toDate();
            ok = d.isValid() && d.year() >= 1;
            if (ok)
                PX_put_data_long(m_doc, data, len, int(d.toJulianDay() - kDayZero));
            break;
        }
        case pxfTime: {
            const QTime t = v.toTime();
            ok = t.isValid();
            if (ok)
                PX_put_data_long(m_doc, data, len, t.msecsSinceStartOfDay());
            break;
        }
        case pxfTimestamp: {
            const QDateTime dt = v.toDateTime();
            ok = dt.isValid() && dt.date().year() >= 1;
            if (ok)
                PX_put_data_double(m_doc, data, len,
                                   double(dt.date().toJulianDay() - kDayZero) * kMsPerDay +
                                       dt.time().msecsSinceStartOfDay());
            break;
        }
        default:
            break; // a type this layer does not write stays empty
        }
        if (!ok)
            throw ELocalTableError(ELocalTableError::Kind::Invalid, localtables::fieldValueError(field, v));
    }
    return buf;
}

void ParadoxTableFile::append(const TLocalRecord &values)
{
    settleAppender();
    if (!m_writable)
        fail(QStringLiteral("La tabella \"%1\" è in sola lettura").arg(m_path));
    QByteArray buf = encode(values);
    startImage();
    m_written = true;
    if (PX_put_record(m_doc, buf.data()) < 0)
        fail(QStringLiteral("Impossibile aggiungere una riga alla tabella \"%1\"").arg(m_path));
}

void ParadoxTableFile::update(int recNo, const TLocalRecord &values)
{
    settleAppender();
    if (!m_writable)
        fail(QStringLiteral("La tabella \"%1\" è in sola lettura").arg(m_path));
    QByteArray buf = encode(values);
    m_written = true;
    if (PX_put_recordn(m_doc, buf.data(), recNo) < 0)
        fail(QStringLiteral("Impossibile scrivere la riga %1 della tabella \"%2\"").arg(recNo + 1).arg(m_path));
}

void ParadoxTableFile::empty()
{
    settleAppender();
    if (!m_writable)
        fail(QStringLiteral("La tabella \"%1\" è in sola lettura").arg(m_path));
    const QList<RawField> raw = m_raw;
    const QByteArray tableName(m_doc->px_head->px_tablename ? m_doc->px_head->px_tablename : "");
    closeDoc();
    // Same file, rewritten from its first byte: the locks on it stay.
    std::rewind(m_fp);
    if (::ftruncate(fileno(m_fp), 0) != 0)
        fail(QStringLiteral("Impossibile svuotare la tabella \"%1\": %2")
                 .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
    writeStructure(m_fp, raw, tableName, true);
    std::rewind(m_fp);
    m_doc = newDoc();
    loadStructure();
    attachBlob(true);
}

QStringList ParadoxTableFile::companionExtensions() const
{
    // primary index, memo file, validity checks, form settings, secondary indexes
    return {QStringLiteral("PX"), QStringLiteral("MB"), QStringLiteral("VAL"), QStringLiteral("TV"),
            QStringLiteral("FAM"), QStringLiteral("X??"), QStringLiteral("Y??"), QStringLiteral("XG?"),
            QStringLiteral("YG?")};
}

} // namespace korvaf
