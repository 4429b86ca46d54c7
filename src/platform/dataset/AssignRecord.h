#pragma once

namespace korvaf {

class TDataSet;

// Copies the current record of `source` into the record `dest` is editing
// (state edit, insert or set-key, else "Dataset not in edit or insert
// mode"): by field name, or else by position of the field definitions.
void AssignRecord(TDataSet &source, TDataSet &dest, bool byName);

} // namespace korvaf
