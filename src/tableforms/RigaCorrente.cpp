/*
 * Both functions read the record the dataset stands on, field by field in index order, into a
 * container that can be used after the dataset has moved.
 */
#include "tableforms/RigaCorrente.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace korvaf {

RigaTabella RigaCorrente(const TDataSet &DataSet)
{
    RigaTabella riga;
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        const TField *campo = DataSet.Fields()[i];
        // NULL gives an invalid QVariant, so it stays distinct from an empty text or a zero.
        riga.append({campo->FieldName(), campo->IsNull() ? QVariant() : campo->Value()});
    }
    return riga;
}

TestiCampi TestiCorrenti(const TDataSet &DataSet)
{
    TestiCampi testi;
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        const TField *campo = DataSet.Fields()[i];
        testi.insert(campo->FieldName(), campo->IsNull() ? QString() : campo->Text());
    }
    return testi;
}

} // namespace korvaf
