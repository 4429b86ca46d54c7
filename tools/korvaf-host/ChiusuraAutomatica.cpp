#include "ChiusuraAutomatica.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace korvafhost {

namespace {

const char *const gestita = "korvafHostGestita";

QString tipoDi(const QMessageBox &box)
{
    switch (box.icon()) {
    case QMessageBox::Information:
        return QStringLiteral("information");
    case QMessageBox::Warning:
        return QStringLiteral("warning");
    case QMessageBox::Critical:
        return QStringLiteral("error");
    case QMessageBox::Question:
        return QStringLiteral("confirmation");
    case QMessageBox::NoIcon:
        break;
    }
    return QStringLiteral("message");
}

void scrivi(const QString &tipo, QString testo)
{
    testo.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    testo.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::fprintf(stderr, "[%s] %s\n", qPrintable(tipo), testo.toUtf8().constData());
    std::fflush(stderr);
}

void premiPredefinito(QMessageBox *box)
{
    QAbstractButton *pulsante = box->defaultButton();
    if (!pulsante) {
        for (QAbstractButton *b : box->buttons()) {
            const QMessageBox::ButtonRole ruolo = box->buttonRole(b);
            if (ruolo == QMessageBox::AcceptRole || ruolo == QMessageBox::YesRole) {
                pulsante = b;
                break;
            }
        }
    }
    if (pulsante)
        pulsante->click();
    else
        box->close();
}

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
    finestra->setProperty(gestita, true);

    // Answered once the box has set itself up (its default button).
    if (auto *box = qobject_cast<QMessageBox *>(finestra)) {
        scrivi(tipoDi(*box), box->text());
        QTimer::singleShot(0, box, [box] { premiPredefinito(box); });
    } else if (auto *domanda = qobject_cast<QInputDialog *>(finestra)) {
        scrivi(QStringLiteral("input"), domanda->labelText());
        QTimer::singleShot(0, domanda, [domanda] { domanda->accept(); });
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
