#include "platform/firebird/datasets/IBFieldMapping.h"

namespace korvaf::ibfields {

namespace {

// The widest BCD scale kept exactly; beyond it a number becomes a float.
constexpr int kMaxBcdScale = 4;

int precisionOf(SqlType type)
{
    switch (type) {
    case SqlType::SmallInt: return 4;
    case SqlType::Integer: return 9;
    default: return 18;
    }
}

} // namespace

FieldShape fieldShapeFor(const SqlColumn &column)
{
    if (column.isScaled()) {
        if (-column.scale <= kMaxBcdScale)
            return {ftBCD, -column.scale, precisionOf(column.type)};
        return {ftFloat, 0, 15};
    }
    switch (column.type) {
    case SqlType::Char:
    case SqlType::VarChar:
        return {ftString, qMax(1, column.charset == 1 ? column.length : column.charLength()), 0};
    case SqlType::SmallInt: return {ftSmallint, 0, 0};
    case SqlType::Integer: return {ftInteger, 0, 0};
    case SqlType::BigInt: return {ftLargeint, 0, 0};
    case SqlType::Float:
    case SqlType::Double: return {ftFloat, 0, 15};
    case SqlType::Date: return {ftDate, 0, 0};
    case SqlType::Time: return {ftTime, 0, 0};
    case SqlType::Timestamp: return {ftDateTime, 0, 0};
    case SqlType::Blob: return {column.isTextBlob() ? ftMemo : ftBlob, 0, 0};
    case SqlType::Boolean: return {ftBoolean, 0, 0};
    default: return {};
    }
}

QString originOf(const SqlColumn &column)
{
    if (column.relation.isEmpty() || column.field.isEmpty())
        return QString();
    return column.relation + QLatin1Char('.') + column.field;
}

} // namespace korvaf::ibfields
