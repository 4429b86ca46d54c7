/*
 * Builds the exception that carries a dataset error's text, and turns field types into names.
 */
#include "platform/dataset/DatabaseError.h"

#include "platform/dataset/DataSetTypes.h"

namespace korvaf {

// m_utf8 is made from m_message because the parameter has been moved from by then. It keeps the
// bytes that what() points to alive as long as the exception.
EDatabaseError::EDatabaseError(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

void databaseError(const QString &message)
{
    throw EDatabaseError(message);
}

const char *fieldTypeName(TFieldType type)
{
    // Indexed by TFieldType's value, so the order must follow the enum.
    static const char *const names[] = {
        "Unknown", "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency",
        "BCD", "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo",
        "Graphic", "FmtMemo", "ParadoxOle", "DBaseOle", "TypedBinary", "Cursor", "FixedChar",
        "WideString", "Largeint", "ADT", "Array", "Reference", "DataSet", "OraBlob", "OraClob",
        "Variant", "Interface", "IDispatch", "Guid", "TimeStamp", "FMTBcd"};
    const int index = int(type);
    if (index < 0 || index >= int(sizeof(names) / sizeof(names[0])))
        return "Unknown";
    return names[index];
}

} // namespace korvaf
