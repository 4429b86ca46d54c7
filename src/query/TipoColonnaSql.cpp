#include "query/TipoColonnaSql.h"

#include "platform/dataset/Field.h"
#include "platform/firebird/SqlColumn.h"

namespace korvaf {

namespace {

QString precisione(SqlType tipo)
{
    switch (tipo) {
    case SqlType::SmallInt: return QStringLiteral("4");
    case SqlType::Integer: return QStringLiteral("9");
    default: return QStringLiteral("18");
    }
}

} // namespace

QString TipoColonnaSql(const SqlColumn &Colonna)
{
    switch (Colonna.type) {
    case SqlType::Char:
        return QStringLiteral("CHAR(%1)").arg(qMax(1, Colonna.charLength()));
    case SqlType::VarChar:
        return QStringLiteral("VARCHAR(%1)").arg(qMax(1, Colonna.charLength()));
    case SqlType::SmallInt:
    case SqlType::Integer:
    case SqlType::BigInt:
        if (Colonna.isScaled())
            return QStringLiteral("NUMERIC(%1,%2)").arg(precisione(Colonna.type)).arg(-Colonna.scale);
        return Colonna.type == SqlType::SmallInt ? QStringLiteral("SMALLINT")
             : Colonna.type == SqlType::Integer  ? QStringLiteral("INTEGER")
                                                 : QStringLiteral("BIGINT");
    case SqlType::Float: return QStringLiteral("FLOAT");
    case SqlType::Double: return QStringLiteral("DOUBLE PRECISION");
    case SqlType::Timestamp: return QStringLiteral("TIMESTAMP");
    case SqlType::Date: return QStringLiteral("DATE");
    case SqlType::Time: return QStringLiteral("TIME");
    case SqlType::Boolean: return QStringLiteral("BOOLEAN");
    case SqlType::Blob:
        return QStringLiteral("BLOB SUB_TYPE %1").arg(Colonna.subType);
    default:
        return {};
    }
}

QString TipoColonnaSql(const TField &Campo)
{
    switch (Campo.DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
        return QStringLiteral("VARCHAR(%1)").arg(qMax(1, Campo.Size()));
    case ftSmallint: return QStringLiteral("SMALLINT");
    case ftInteger:
    case ftWord:
    case ftAutoInc: return QStringLiteral("INTEGER");
    case ftLargeint: return QStringLiteral("BIGINT");
    case ftFloat:
    case ftCurrency: return QStringLiteral("DOUBLE PRECISION");
    case ftBCD:
    case ftFMTBcd: return QStringLiteral("NUMERIC(18,%1)").arg(Campo.Size());
    case ftBoolean: return QStringLiteral("BOOLEAN");
    case ftDate: return QStringLiteral("DATE");
    case ftTime: return QStringLiteral("TIME");
    case ftDateTime:
    case ftTimeStamp: return QStringLiteral("TIMESTAMP");
    case ftMemo:
    case ftFmtMemo: return QStringLiteral("BLOB SUB_TYPE 1");
    case ftBlob: return QStringLiteral("BLOB SUB_TYPE 0");
    default: return {};
    }
}

} // namespace korvaf
