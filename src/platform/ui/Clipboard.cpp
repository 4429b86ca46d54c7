/*
 * Moves plain text to and from the system clipboard through one accessor, which throws when no
 * graphical application exists.
 */
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <stdexcept>

namespace korvaf::ui {

namespace {

QClipboard &clipboard()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("appunti non disponibili senza un'applicazione grafica");
    return *QGuiApplication::clipboard();
}

} // namespace

void setClipboardText(const QString &text)
{
    // Clipboard mode is the copy and paste clipboard, not X11's mouse selection.
    clipboard().setText(text, QClipboard::Clipboard);
}

QString clipboardText()
{
    return clipboard().text(QClipboard::Clipboard);
}

} // namespace korvaf::ui
