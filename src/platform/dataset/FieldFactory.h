#pragma once

#include "platform/dataset/DataSetTypes.h"

namespace korvaf {

class TDataSet;
class TField;

// A new field of the class that keeps values of the type, not yet given
// to a dataset; nullptr for types no field class keeps (ftUnknown,
// ftCursor, ftArray, ftReference, ftDataSet, ftInterface, ftIDispatch,
// ftTimeStamp, ftFMTBcd).
TField *createFieldForType(TFieldType type, int size);

} // namespace korvaf
