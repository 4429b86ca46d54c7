#pragma once

#include "platform/core/UserError.h"

#include <QString>

#include <stdexcept>

namespace korvaf {

// A failure of the local-table layer, with an Italian text for the user.
class ELocalTableError : public std::runtime_error, public UserError
{
public:
    enum class Kind {
        Busy,     // another table object or process holds the file
        NotFound, // the table file does not exist
        Invalid,  // the file is not a table of the expected format, or a value or definition is refused
        IO        // the file or its folder cannot be read or written
    };

    ELocalTableError(Kind kind, const QString &message);
    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    FailureKind failureKind() const noexcept override { return FailureKind::LocalTable; }
    QString userText() const override { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

} // namespace korvaf
