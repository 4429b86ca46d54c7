#include "platform/firebird/FirebirdClient.h"

#include "platform/firebird/EIBError.h"

#include <ibase.h>

#include <cstring>

namespace korvaf::firebird {

SqlType sqlTypeOf(unsigned code)
{
    switch (code & ~1u) {
    case SQL_TEXT: return SqlType::Char;
    case SQL_VARYING: return SqlType::VarChar;
    case SQL_SHORT: return SqlType::SmallInt;
    case SQL_LONG: return SqlType::Integer;
    case SQL_INT64: return SqlType::BigInt;
    case SQL_FLOAT: return SqlType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return SqlType::Double;
    case SQL_TIMESTAMP: return SqlType::Timestamp;
    case SQL_TYPE_DATE: return SqlType::Date;
    case SQL_TYPE_TIME: return SqlType::Time;
    case SQL_BLOB: return SqlType::Blob;
    case SQL_ARRAY: return SqlType::Array;
    case SQL_QUAD: return SqlType::Quad;
    case SQL_BOOLEAN: return SqlType::Boolean;
    case SQL_NULL: return SqlType::Null;
    default: return SqlType::Unknown;
    }
}

unsigned sqlTypeCode(SqlType type)
{
    switch (type) {
    case SqlType::Char: return SQL_TEXT;
    case SqlType::VarChar: return SQL_VARYING;
    case SqlType::SmallInt: return SQL_SHORT;
    case SqlType::Integer: return SQL_LONG;
    case SqlType::BigInt: return SQL_INT64;
    case SqlType::Float: return SQL_FLOAT;
    case SqlType::Double: return SQL_DOUBLE;
    case SqlType::Timestamp: return SQL_TIMESTAMP;
    case SqlType::Date: return SQL_TYPE_DATE;
    case SqlType::Time: return SQL_TYPE_TIME;
    case SqlType::Blob: return SQL_BLOB;
    case SqlType::Array: return SQL_ARRAY;
    case SqlType::Quad: return SQL_QUAD;
    case SqlType::Boolean: return SQL_BOOLEAN;
    case SqlType::Null: return SQL_NULL;
    case SqlType::Unknown: break;
    }
    return SQL_NULL;
}

QList<SqlColumn> describeColumns(Firebird::IMessageMetadata *metadata)
{
    QList<SqlColumn> columns;
    if (!metadata)
        return columns;
    Status status;
    const unsigned count = metadata->getCount(&status);
    status.check();
    columns.reserve(int(count));
    for (unsigned i = 0; i < count; ++i) {
        SqlColumn c;
        c.name = decodeServerText(metadata->getAlias(&status, i));
        c.field = decodeServerText(metadata->getField(&status, i));
        c.relation = decodeServerText(metadata->getRelation(&status, i));
        c.owner = decodeServerText(metadata->getOwner(&status, i));
        if (c.name.isEmpty())
            c.name = c.field;
        c.type = sqlTypeOf(metadata->getType(&status, i));
        c.subType = metadata->getSubType(&status, i);
        c.length = int(metadata->getLength(&status, i));
        c.scale = metadata->getScale(&status, i);
        c.charset = int(metadata->getCharSet(&status, i));
        c.nullable = metadata->isNullable(&status, i);
        c.offset = int(metadata->getOffset(&status, i));
        c.nullOffset = int(metadata->getNullOffset(&status, i));
        status.check();
        columns.append(c);
    }
    return columns;
}

QByteArray readBlob(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction,
                    const unsigned char *blobId)
{
    ISC_QUAD id;
    std::memcpy(&id, blobId, sizeof id);
    Status status;
    Firebird::IBlob *blob = attachment->openBlob(&status, transaction, &id, 0, nullptr);
    status.check();
    QByteArray data;
    char buffer[32768];
    for (;;) {
        unsigned got = 0;
        const int result = blob->getSegment(&status, sizeof buffer, buffer, &got);
        if (result == Firebird::IStatus::RESULT_OK || result == Firebird::IStatus::RESULT_SEGMENT) {
            data.append(buffer, got);
            continue;
        }
        break;
    }
    if (status.failed()) {
        const EIBError error = EIBError::fromStatus(status.get());
        blob->release();
        throw error;
    }
    blob->close(&status);
    if (status.failed())
        blob->release();
    status.check();
    return data;
}

void writeBlob(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction,
               const QByteArray &data, unsigned char *blobId)
{
    ISC_QUAD id;
    Status status;
    Firebird::IBlob *blob = attachment->createBlob(&status, transaction, &id, 0, nullptr);
    status.check();
    constexpr qsizetype kSegment = 32768;
    for (qsizetype done = 0; done < data.size() && !status.failed(); done += kSegment) {
        const qsizetype size = qMin(kSegment, data.size() - done);
        blob->putSegment(&status, unsigned(size), data.constData() + done);
    }
    if (status.failed()) {
        const EIBError error = EIBError::fromStatus(status.get());
        blob->release();
        throw error;
    }
    blob->close(&status);
    if (status.failed())
        blob->release();
    status.check();
    std::memcpy(blobId, &id, sizeof id);
}

} // namespace korvaf::firebird
