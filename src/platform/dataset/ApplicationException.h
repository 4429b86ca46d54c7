#pragma once

#include "platform/core/UserError.h"

#include <exception>
#include <functional>

namespace korvaf {

// Where exceptions go that the dataset model reports instead of raising
// (a filter handler that fails, a failed change notice of a blob stream):
// the application's handler. By default it writes a warning to the log;
// a host or a test installs its own.
using ApplicationExceptionHandler = std::function<void(std::exception_ptr)>;

void setApplicationExceptionHandler(ApplicationExceptionHandler handler);
// Hands the exception being handled (std::current_exception()) over.
void handleApplicationException(std::exception_ptr error);

// The silent exception: it ends an operation without any message (an
// error handler that answers daAbort raises it).
class EAbort : public std::exception, public UserError
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
    FailureKind failureKind() const noexcept override { return FailureKind::Abort; }
    QString userText() const override { return {}; }
};

} // namespace korvaf
