#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace korvaf {

class TDataSet;
class TField;

// The search every dataset's Locate runs: from the current record, then
// from the first, for the first record whose key fields match; the
// current record stays where it was when none does. Raises "Field '%s' not
// found" for a key name that names no field.
bool locateScan(TDataSet &dataSet, const QString &keyFields, const QVariant &keyValues,
                TLocateOptions options);

// The fields named in a ";"-separated list, in order.
QList<TField *> keyFieldList(const TDataSet &dataSet, const QString &keyFields);

// Whether the field's current value matches the key value: text fields by
// text with the options, other fields by value.
bool fieldMatchesKey(const TField &field, const QVariant &key, TLocateOptions options);

// Equality of two values as a key comparison sees it: numbers by value
// whatever their type, a text against a number or date converted first,
// two nulls equal.
bool keyValuesEqual(const QVariant &a, const QVariant &b);

} // namespace korvaf
