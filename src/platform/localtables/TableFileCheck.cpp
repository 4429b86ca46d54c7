#include "platform/localtables/TableFileCheck.h"

#include <QFile>
#include <QSet>
#include <QtEndian>

namespace korvaf {

namespace {

quint16 word(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 dword(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

} // namespace

QString paradoxFileProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const qint64 size = file.size();
    const QByteArray head = file.read(0x78);
    if (head.size() < 0x78)
        return QStringLiteral("intestazione incompleta");
    const int recordSize = word(head, 0x00);
    const int headerSize = word(head, 0x02);
    const int fileType = uchar(head[0x04]);
    const int blockKb = uchar(head[0x05]);
    const quint32 records = dword(head, 0x06);
    const int fileBlocks = word(head, 0x0C);
    const int firstBlock = word(head, 0x0E);
    const int fields = word(head, 0x21);
    static const QSet<int> kBlockSizes = {1, 2, 3, 4, 8, 16, 32};
    const int blockSize = blockKb * 1024;
    if ((fileType != 0 && fileType != 2) || !kBlockSizes.contains(blockKb) || recordSize == 0 ||
        recordSize > blockSize - 6 || fields == 0 || headerSize < 0x78 || headerSize > size)
        return QStringLiteral("intestazione non valida");
    if (size < qint64(headerSize) + qint64(fileBlocks) * blockSize)
        return QStringLiteral("file troncato");

    // Follow the data blocks.
    quint64 counted = 0;
    QSet<int> seen;
    const int perBlock = (blockSize - 6) / recordSize;
    for (int block = firstBlock; block != 0;) {
        if (block > fileBlocks || seen.contains(block))
            return QStringLiteral("catena dei blocchi non valida");
        seen.insert(block);
        if (!file.seek(qint64(headerSize) + qint64(block - 1) * blockSize))
            return file.errorString();
        const QByteArray blockHead = file.read(6);
        if (blockHead.size() < 6)
            return QStringLiteral("file troncato");
        const int next = word(blockHead, 0);
        const int used = qint16(word(blockHead, 4)); // bytes of the rows but one
        const int rows = used < 0 ? 0 : used / recordSize + 1;
        if (used < -recordSize || rows > perBlock)
            return QStringLiteral("blocco non valido");
        counted += quint64(rows);
        block = next;
    }
    if (counted != records)
        return QStringLiteral("numero di righe non coerente");
    return QString();
}

QString dbaseFileProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const qint64 size = file.size();
    const QByteArray head = file.read(32);
    if (head.size() < 32)
        return QStringLiteral("intestazione incompleta");
    const quint32 records = dword(head, 4);
    const int headerLength = word(head, 8);
    const int recordLength = word(head, 10);
    if (headerLength < 65 || recordLength < 2 || headerLength > size)
        return QStringLiteral("intestazione non valida");
    if (size < qint64(headerLength) + qint64(records) * recordLength)
        return QStringLiteral("file troncato");
    return QString();
}

} // namespace korvaf
