/*
 * Passes an exception to the installed handler, or logs it when there is none. The handler sits in
 * a function-local static, so it is constructed before its first use.
 */
#include "platform/dataset/ApplicationException.h"

#include <QDebug>

namespace korvaf {

namespace {
ApplicationExceptionHandler &installedHandler()
{
    static ApplicationExceptionHandler handler;
    return handler;
}
} // namespace

void setApplicationExceptionHandler(ApplicationExceptionHandler handler)
{
    installedHandler() = std::move(handler);
}

void handleApplicationException(std::exception_ptr error)
{
    if (installedHandler()) {
        installedHandler()(error);
        return;
    }
    try {
        // Rethrowing reveals the type. EAbort comes first: it is also a std::exception and would
        // otherwise be logged.
        std::rethrow_exception(error);
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    } catch (...) {
        qWarning("Unknown exception");
    }
}

} // namespace korvaf
