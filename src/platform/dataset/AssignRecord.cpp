/*
 * Copies field values from one dataset's current record to another's, after checking the
 * destination's state. Fields without a counterpart on the other side are skipped, not reported.
 */
#include "platform/dataset/AssignRecord.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"

#include <algorithm>

namespace korvaf {

void AssignRecord(TDataSet &source, TDataSet &dest, bool byName)
{
    const TDataSetState state = dest.State();
    if (state != dsEdit && state != dsInsert && state != dsSetKey)
        databaseError(QString::fromLatin1(dberr::NotEditing));
    if (byName) {
        for (TField *field : source.Fields()) {
            if (TField *target = dest.FindField(field->FieldName()))
                target->SetValue(field->Value());
        }
        return;
    }
    // Position means the place among the field definitions; each name found there leads to its
    // field. With 5 definitions against 3, only the first 3 pairs are copied.
    const int count = std::min(source.FieldDefs().Count(), dest.FieldDefs().Count());
    for (int i = 0; i < count; ++i) {
        TField *from = source.FindField(source.FieldDefs().Items(i)->Name());
        TField *to = dest.FindField(dest.FieldDefs().Items(i)->Name());
        if (from && to)
            to->SetValue(from->Value());
    }
}

} // namespace korvaf
