#include "platform/localtables/ELocalTableError.h"

namespace korvaf {

ELocalTableError::ELocalTableError(Kind kind, const QString &message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message)
{
}

} // namespace korvaf
