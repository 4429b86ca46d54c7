/*
 * Gives the owner the first chance to raise an error and throws it here if the owner returns.
 */
#include "png/PngOwner.h"

namespace korvaf::png {

void RaisePngError(TPngOwner &owner, TPngErrorKind kind, const QString &message)
{
    owner.RaiseError(kind, message);
    ThrowPngError(kind, message);
}

void RaisePngError(TPngOwner &owner, TPngErrorKind kind)
{
    RaisePngError(owner, kind, PngErrorMessage(kind));
}

} // namespace korvaf::png
