#pragma once

namespace korvaf {

// The numeric code of a field type that the query windows store: 1
// integer, word and auto-increment; 2 large integer; 3 small integer; 4
// float; 5 date; 6 time; 7 currency and BCD; 8 date-time and timestamp; 9
// string and wide string; 12 blob, memo and formatted memo; 0 any other.
//
// FieldType is the dataset model's TFieldType (ftInteger, ftWord ...); the
// routine is written over it by name so that this layer does not need the
// dataset module to build.
template <typename FieldType>
int CodiceTipoCampo(FieldType Tipo)
{
    switch (Tipo) {
    case FieldType::ftInteger:
    case FieldType::ftWord:
    case FieldType::ftAutoInc:
        return 1;
    case FieldType::ftLargeint:
        return 2;
    case FieldType::ftSmallint:
        return 3;
    case FieldType::ftFloat:
        return 4;
    case FieldType::ftDate:
        return 5;
    case FieldType::ftTime:
        return 6;
    case FieldType::ftCurrency:
    case FieldType::ftBCD:
        return 7;
    case FieldType::ftDateTime:
    case FieldType::ftTimeStamp:
        return 8;
    case FieldType::ftString:
    case FieldType::ftWideString:
        return 9;
    case FieldType::ftBlob:
    case FieldType::ftMemo:
    case FieldType::ftFmtMemo:
        return 12;
    default:
        return 0;
    }
}

} // namespace korvaf
