#include "platform/firebird/FirebirdClient.h"

#include "platform/firebird/EIBError.h"
#include "platform/firebird/EmbeddedEngineConfig.h"
#include "platform/text/Win1252.h"

#include <QStringDecoder>

namespace korvaf::firebird {

Firebird::IMaster *master()
{
    static Firebird::IMaster *const instance = [] {
        // The configuration is read when the client starts.
        prepareSharedEmbeddedEngine();
        return Firebird::fb_get_master_interface();
    }();
    return instance;
}

Firebird::IUtil *util()
{
    static Firebird::IUtil *const instance = master()->getUtilInterface();
    return instance;
}

Firebird::IProvider *dispatcher()
{
    // The dispatcher picks the provider (embedded engine or remote) by the
    // database name and the attachment's configuration.
    static Firebird::IProvider *const instance = master()->getDispatcher();
    return instance;
}

Status::Status()
    : m_status(master()->getStatus())
    , m_wrapper(m_status)
{
}

Status::~Status()
{
    m_status->dispose();
}

bool Status::failed() const
{
    return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

void Status::check()
{
    if (!failed())
        return;
    EIBError error = EIBError::fromStatus(&m_wrapper);
    m_wrapper.init();
    throw error;
}

void Status::clear()
{
    m_wrapper.init();
}

QString decodeServerText(QByteArrayView text)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(text);
    if (utf8.hasError())
        return fromWin1252(text);
    return decoded;
}

} // namespace korvaf::firebird
