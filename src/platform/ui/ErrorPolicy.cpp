/*
 * Turns exceptions into error text and shows it. Protetto runs the work and hands what it catches
 * to MostraErrore, which gets the wording from MessaggioErrore and passes it on to
 * MostraTestoErrore unless it is empty.
 */
#include "platform/ui/ErrorPolicy.h"

#include "platform/core/UserError.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QThread>

#include <cstdio>

namespace korvaf::ui {

QString TestoErrore(const std::exception &Errore)
{
    if (const auto *noto = dynamic_cast<const UserError *>(&Errore))
        return noto->userText();
    return QString::fromUtf8(Errore.what());
}

QString MessaggioErrore(std::exception_ptr Errore, const QString &Azione)
{
    if (!Errore)
        return {};
    const QString intestazione = (Azione.isEmpty() ? QStringLiteral("Errore interno") : Azione) + QStringLiteral(": ");
    try {
        // An exception_ptr cannot be inspected directly, so it is thrown again for the handlers
        // below to sort by type.
        std::rethrow_exception(Errore);
    } catch (const std::exception &e) {
        const auto *noto = dynamic_cast<const UserError *>(&e);
        if (noto && noto->failureKind() == FailureKind::Abort)
            return {};
        // A text the program wrote for the user stands as it is.
        if (noto && !noto->isUnexpected() && Azione.isEmpty())
            return noto->userText();
        // With Azione "Errore di stampa" and the text "carta finita" this gives "Errore di stampa:
        // carta finita".
        return intestazione + TestoErrore(e);
    } catch (...) {
        return intestazione + QStringLiteral("errore sconosciuto");
    }
}

void MostraErrore(std::exception_ptr Errore, const QString &Azione) noexcept
{
    try {
        const QString testo = MessaggioErrore(Errore, Azione);
        if (!testo.isEmpty())
            MostraTestoErrore(testo);
    } catch (...) {
        std::fputs("KorvaF: un errore non ha potuto essere mostrato\n", stderr);
    }
}

void Protetto(const std::function<void()> &Lavoro, const QString &Azione) noexcept
{
    try {
        Lavoro();
    } catch (...) {
        MostraErrore(std::current_exception(), Azione);
    }
}

void MostraTestoErrore(const QString &Testo) noexcept
{
    try {
        // Widgets need a QApplication and its own thread; a QCoreApplication alone is not enough.
        if (qobject_cast<QApplication *>(QCoreApplication::instance())
            && QThread::currentThread() == QCoreApplication::instance()->thread()) {
            messageDlg(Testo, MessageKind::Error, Buttons::Ok);
            return;
        }
    } catch (...) {
    }
    // Also reached when the box itself throws, so the text is still reported.
    std::fprintf(stderr, "KorvaF: %s\n", Testo.toLocal8Bit().constData());
}

} // namespace korvaf::ui
