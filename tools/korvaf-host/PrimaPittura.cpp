#include "PrimaPittura.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

namespace korvafhost {

double tempoProcessoreMs()
{
    struct rusage uso {};
    ::getrusage(RUSAGE_SELF, &uso);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(uso.ru_utime) + ms(uso.ru_stime);
}

PrimaPittura::PrimaPittura(QObject *parent, Scrittura Scrivi)
    : QObject(parent), m_scrivi(std::move(Scrivi))
{
}

bool PrimaPittura::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (m_vista || evento->type() != QEvent::Paint || !oggetto->isWidgetType())
        return false;
    m_vista = true;
    // A window paints its widgets one after the other in one pass; the
    // line is written once the pass (and the copy to the screen) is over.
    QTimer::singleShot(0, this, [this] {
        m_scrivi(QStringLiteral("[prima-pittura] CPU %1 ms")
                     .arg(tempoProcessoreMs(), 0, 'f', 1));
    });
    return false;
}

} // namespace korvafhost
