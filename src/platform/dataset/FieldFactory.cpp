/*
 * Maps a field type to a new object of the class that stores it, in one switch. The objects are
 * created without a dataset and handed back as plain pointers, so the caller has to attach or free
 * them. The size reaches the text, byte and ftBCD fields; other types ignore it.
 */
#include "platform/dataset/FieldFactory.h"

#include "platform/dataset/BinaryFields.h"
#include "platform/dataset/DateTimeFields.h"
#include "platform/dataset/NumericFields.h"
#include "platform/dataset/ObjectFields.h"
#include "platform/dataset/StringFields.h"

namespace korvaf {

TField *createFieldForType(TFieldType type, int size)
{
    switch (type) {
    case ftString: return new TStringField(nullptr, size);
    // Built as for ftString; the flag is what sets it apart.
    case ftFixedChar: {
        auto *field = new TStringField(nullptr, size);
        field->SetFixedChar(true);
        return field;
    }
    case ftWideString: return new TWideStringField(nullptr, size);
    case ftGuid: return new TGuidField(nullptr);
    case ftSmallint: return new TSmallintField(nullptr);
    case ftInteger: return new TIntegerField(nullptr);
    case ftWord: return new TWordField(nullptr);
    case ftAutoInc: return new TAutoIncField(nullptr);
    case ftLargeint: return new TLargeintField(nullptr);
    case ftBoolean: return new TBooleanField(nullptr);
    case ftFloat: return new TFloatField(nullptr);
    case ftCurrency: return new TCurrencyField(nullptr);
    // Here the size is the number of decimals, not a byte count.
    case ftBCD: return new TBCDField(nullptr, size);
    case ftDate: return new TDateField(nullptr);
    case ftTime: return new TTimeField(nullptr);
    case ftDateTime: return new TDateTimeField(nullptr);
    case ftBytes: return new TBytesField(nullptr, size);
    case ftVarBytes: return new TVarBytesField(nullptr, size);
    case ftBlob: return new TBlobField(nullptr);
    // One class serves several types, so the type is passed on to keep them apart.
    case ftMemo: case ftFmtMemo: case ftOraClob: return new TMemoField(nullptr, type);
    case ftGraphic: return new TGraphicField(nullptr);
    case ftParadoxOle: case ftDBaseOle: case ftTypedBinary: case ftOraBlob:
        return new TBlobField(nullptr, type);
    case ftVariant: return new TVariantField(nullptr);
    case ftADT: return new TADTField(nullptr);
    // Callers have to test for nullptr before they use the result.
    default: return nullptr;
    }
}

} // namespace korvaf
