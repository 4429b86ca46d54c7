#include "platform/firebird/DatabaseLocation.h"

namespace korvaf {

DatabaseLocation analyseDatabaseName(const QString &name)
{
    DatabaseLocation location;
    const QString trimmed = name.trimmed();

    const int scheme = trimmed.indexOf(QLatin1String("://"));
    if (scheme > 0) {
        // inet://host[:port]/path, xnet://path and the like.
        location.remote = true;
        const QString rest = trimmed.mid(scheme + 3);
        const int slash = rest.indexOf(QLatin1Char('/'));
        location.server = slash < 0 ? rest : rest.left(slash);
        location.path = slash < 0 ? QString() : rest.mid(slash + 1);
        return location;
    }

    // A path that starts with "/" or "\\" (a share) is local whatever colons
    // follow; so is a drive letter ("C:\...").
    const int colon = trimmed.indexOf(QLatin1Char(':'));
    if (colon > 1) {
        const QString host = trimmed.left(colon);
        if (!host.contains(QLatin1Char('\\')) && !host.startsWith(QLatin1Char('/'))) {
            location.remote = true;
            location.server = host;
            location.path = trimmed.mid(colon + 1);
            return location;
        }
    }
    location.path = trimmed;
    return location;
}

} // namespace korvaf
