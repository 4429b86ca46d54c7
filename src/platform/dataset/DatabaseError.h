#pragma once

#include "platform/core/UserError.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace korvaf {

// The error every dataset, field and data link raises. The message is the
// text shown to the user.
class EDatabaseError : public std::exception, public UserError
{
public:
    explicit EDatabaseError(QString message);

    const QString &Message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    FailureKind failureKind() const noexcept override { return FailureKind::Database; }
    QString userText() const override { return m_message; }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The texts of the dataset model's own errors: a dataset or a field used
// in a way its state does not allow (closed, not in edit mode, a field not
// found), which is a fault of the program, not of the user's data. "%1"
// (and "%2", "%3") stand where the names and values go.
namespace dberr {
inline constexpr char NotEditing[] = "Dataset not in edit or insert mode";
inline constexpr char FieldReadOnly[] = "Field '%1' cannot be modified";
inline constexpr char FieldNotFound[] = "Field '%1' not found";
inline constexpr char NoDataFound[] = "No data found";
inline constexpr char DataSetClosed[] = "Cannot perform this operation on a closed dataset";
inline constexpr char DataSetOpen[] = "Cannot perform this operation on an open dataset";
inline constexpr char DataSetEmpty[] = "Cannot perform this operation on an empty dataset";
inline constexpr char DataSetReadOnly[] = "Cannot modify a read-only dataset";
inline constexpr char FieldRequired[] = "Field '%1' must have a value";
inline constexpr char UnknownFieldType[] = "Field '%1' is of an unknown type";
inline constexpr char DuplicateFieldName[] = "Duplicate field name '%1'";
inline constexpr char FieldTypeMismatch[] =
    "Type mismatch for field '%1', expecting: %2 actual: %3";
inline constexpr char InvalidIntegerValue[] = "'%1' is not a valid integer value for field '%2'";
inline constexpr char InvalidFloatValue[] =
    "'%1' is not a valid floating point value for field '%2'";
inline constexpr char InvalidBoolValue[] = "'%1' is not a valid boolean value for field '%2'";
inline constexpr char InvalidDateValue[] = "'%1' is not a valid date";
inline constexpr char InvalidTimeValue[] = "'%1' is not a valid time";
inline constexpr char InvalidDateTimeValue[] = "'%1' is not a valid date and time";
inline constexpr char FieldRangeError[] =
    "%1 is not a valid value for field '%2'. The allowed range is %3 to %4";
inline constexpr char FieldAccessError[] = "Cannot access field '%1' as type %2";
inline constexpr char FieldIndexError[] = "Field index out of range";
inline constexpr char CircularDataLink[] = "Circular datalinks are not allowed";
inline constexpr char NotBlobField[] = "Field '%1' is not a blob field";
inline constexpr char FieldDataSetMismatch[] = "Field '%1' belongs to another dataset";
inline constexpr char BookmarkNotFound[] = "Record not found";
inline constexpr char FieldValueTooLong[] = "Value too long for field '%1'";
} // namespace dberr

// Raises an EDatabaseError with the given text.
[[noreturn]] void databaseError(const QString &message);

} // namespace korvaf
