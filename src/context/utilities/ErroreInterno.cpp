#include "context/utilities/ErroreInterno.h"

#include "platform/ui/UiService.h"

#include <QApplication>
#include <QThread>

#include <cstdio>

namespace korvaf {

void MostraErroreInterno(const QString &Motivo) noexcept
{
    const QString testo = QStringLiteral("Errore interno: ") + Motivo;
    try {
        if (qobject_cast<QApplication *>(QCoreApplication::instance())
            && QThread::currentThread() == QCoreApplication::instance()->thread()) {
            ui::messageDlg(testo, ui::MessageKind::Error, ui::Buttons::Ok);
            return;
        }
    } catch (...) {
    }
    std::fprintf(stderr, "KorvaF: %s\n", testo.toLocal8Bit().constData());
}

} // namespace korvaf
