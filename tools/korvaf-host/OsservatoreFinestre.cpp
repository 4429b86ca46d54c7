/*
 * Follows the application's windows through an event filter and pairs message boxes with the
 * script's answers. Each Show event of a host window puts it last in the order list, from which
 * the window to act on is chosen. A message box also takes the oldest queued answer, or waits in
 * the unanswered list until rispondi is called. The lists hold guarded pointers, so a destroyed
 * window reads as null and is skipped. The application object must exist before the observer and
 * outlive it.
 */
#include "OsservatoreFinestre.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace korvafhost {

namespace {

// On a display server a window shown is mapped a little later; a step
// played on it before then (a click that closes it) is lost on the way.
bool pronta(const QWidget *Finestra)
{
    if (!Finestra->isVisible())
        return false;
    const QWindow *nativa = Finestra->windowHandle();
    // A widget without a native window handle counts as ready, and so does any visible one on the
    // offscreen platform, whatever its exposure.
    return !nativa || nativa->isExposed() || QGuiApplication::platformName() == QLatin1String("offscreen");
}

} // namespace

bool eFinestraHost(const QWidget *Finestra)
{
    if (!Finestra || !Finestra->isWindow())
        return false;
    const Qt::WindowType tipo = Finestra->windowType();
    return tipo != Qt::Popup && tipo != Qt::ToolTip && tipo != Qt::SplashScreen
           && tipo != Qt::Desktop;
}

OsservatoreFinestre::OsservatoreFinestre(QObject *parent)
    : QObject(parent), m_errori(scritturaSuErrori())
{
    qApp->installEventFilter(this);
}

OsservatoreFinestre::~OsservatoreFinestre()
{
    qApp->removeEventFilter(this);
}

QWidget *OsservatoreFinestre::finestraAttiva() const
{
    if (QWidget *modale = QApplication::activeModalWidget(); modale && modale->isVisible())
        return modale;
    // Searched from the newest: if A was shown, then B, and B is now hidden, A is returned.
    for (auto i = m_ordine.crbegin(); i != m_ordine.crend(); ++i) {
        if (*i && (*i)->isVisible())
            return *i;
    }
    QWidget *attiva = QApplication::activeWindow();
    return attiva && attiva->isVisible() ? attiva : nullptr;
}

QList<QWidget *> OsservatoreFinestre::finestreCheIniziano(const QString &Inizio, bool SoloPronte) const
{
    const auto visibile = [SoloPronte](const QWidget *w) { return SoloPronte ? pronta(w) : w->isVisible(); };
    QList<QWidget *> trovate;
    for (auto i = m_ordine.crbegin(); i != m_ordine.crend(); ++i) {
        QWidget *w = *i;
        if (w && visibile(w) && w->windowTitle().startsWith(Inizio, Qt::CaseInsensitive)
            && !trovate.contains(w))
            trovate << w;
    }
    // Adds windows that are not in the order list, such as those shown before the filter was
    // installed; they follow the recent ones. An empty Inizio matches every caption.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (eFinestraHost(w) && visibile(w)
            && w->windowTitle().startsWith(Inizio, Qt::CaseInsensitive) && !trovate.contains(w))
            trovate << w;
    }
    return trovate;
}

void OsservatoreFinestre::mettiDavanti(QWidget *Finestra)
{
    // Removed first, so that a window has a single place in the list.
    m_ordine.removeAll(Finestra);
    m_ordine.removeAll(nullptr);
    m_ordine << Finestra;
}

QWidget *OsservatoreFinestre::messaggioSenzaRisposta() const
{
    for (auto i = m_senzaRisposta.crbegin(); i != m_senzaRisposta.crend(); ++i) {
        if (*i && (*i)->isVisible())
            return *i;
    }
    return nullptr;
}

bool OsservatoreFinestre::rispondi(const QString &Risposta, int Riga)
{
    if (QWidget *box = messaggioSenzaRisposta()) {
        // Taken off the list before the press, because the click runs its handlers at once and
        // they may show other windows or destroy the box. A failed match presses nothing, so the
        // box can be put back.
        m_senzaRisposta.removeAll(box);
        if (korvafhost::rispondi(*box, Risposta))
            return true;
        m_senzaRisposta << box;
        return false;
    }
    // True here means queued, not yet answered; mostrato takes the entries in order.
    m_risposte.append({Riga, Risposta});
    return true;
}

bool OsservatoreFinestre::rispostaInCorso() const
{
    for (const QPointer<QWidget> &box : m_inRisposta) {
        if (box && box->isVisible())
            return true;
    }
    return false;
}

void OsservatoreFinestre::mostrato(QWidget *Finestra)
{
    mettiDavanti(Finestra);
    if (!eMessaggio(Finestra))
        return;
    const QString testo = testoMessaggio(*Finestra);
    m_ultimoMessaggio = testo;
    m_errori(rigaMessaggio(tipoMessaggio(*Finestra), testo));
    m_senzaRisposta.removeAll(nullptr);
    m_inRisposta.removeAll(nullptr);
    if (m_risposte.isEmpty()) {
        m_senzaRisposta << Finestra;
        return;
    }
    // Answered once the box has set itself up and runs.
    const QPair<int, QString> risposta = m_risposte.takeFirst();
    // Marks the box as being answered until the timer fires, which is what rispostaInCorso
    // reports.
    m_inRisposta << Finestra;
    QPointer<QWidget> box(Finestra);
    QTimer::singleShot(0, Finestra, [this, box, risposta] {
        if (!box)
            return;
        // Cleared before the click, so that a window opened by the click does not hold the script
        // back.
        m_inRisposta.removeAll(box);
        if (korvafhost::rispondi(*box, risposta.second))
            return;
        m_senzaRisposta << box;
        if (rispostaImpossibile)
            rispostaImpossibile(risposta.first,
                                QStringLiteral("il messaggio \"%1\" non ha il pulsante %2")
                                    .arg(testoMessaggio(*box), risposta.second));
    });
}

bool OsservatoreFinestre::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (evento->type() == QEvent::Show && oggetto->isWidgetType()) {
        auto *finestra = static_cast<QWidget *>(oggetto);
        if (eFinestraHost(finestra))
            mostrato(finestra);
    }
    // The event is never consumed, so the window still handles its own Show.
    return false;
}

} // namespace korvafhost
