/*
 * Watches show events and schedules one reaction for each top-level window: a message box is
 * logged and answered on the next turn of the event loop, while other windows are closed after
 * m_millisecondi. The filter returns false throughout, so the events still reach the windows.
 */
#include "ChiusuraAutomatica.h"

#include "MessaggiHost.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace korvafhost {

namespace {

const char *const gestita = "korvafHostGestita";

} // namespace

ChiusuraAutomatica::ChiusuraAutomatica(int Millisecondi, QObject *parent)
    : QObject(parent), m_millisecondi(Millisecondi)
{
}

bool ChiusuraAutomatica::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (evento->type() != QEvent::Show)
        return false;
    auto *finestra = qobject_cast<QWidget *>(oggetto);
    if (!finestra || !finestra->isWindow() || finestra->property(gestita).toBool())
        return false;
    const Qt::WindowType tipo = finestra->windowType();
    if (tipo == Qt::Popup || tipo == Qt::ToolTip || tipo == Qt::SplashScreen)
        return false;
    // The mark stays on the window, so one that is hidden and shown again is not logged or
    // scheduled a second time.
    finestra->setProperty(gestita, true);

    // Answered once the box has set itself up (its default button).
    if (eMessaggio(finestra)) {
        scritturaSuErrori()(rigaMessaggio(tipoMessaggio(*finestra), testoMessaggio(*finestra)));
        QPointer<QWidget> box(finestra);
        QTimer::singleShot(0, finestra, [box] {
            if (box)
                rispondiPredefinito(*box);
        });
    } else {
        QPointer<QWidget> daChiudere(finestra);
        QTimer::singleShot(m_millisecondi, finestra, [daChiudere] {
            if (daChiudere)
                daChiudere->close();
        });
    }
    return false;
}

} // namespace korvafhost
