#pragma once

#include "tableforms/ComandiRecord.h"

namespace korvaf {

class TDataSet;

// The typed values of the dataset's current record, one per field.
RigaTabella RigaCorrente(const TDataSet &DataSet);
// The texts of the current record, by field name, as the record dialog
// shows them.
TestiCampi TestiCorrenti(const TDataSet &DataSet);

} // namespace korvaf
