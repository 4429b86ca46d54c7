/*
 * Keeps the process-wide choice of UI service and the defaults that services share. Requests go
 * through current(), which returns the installed service or, when the pointer is null, a built-in
 * Qt one. The pointer has no lock and owns nothing, so an installed service must outlive its use.
 */
#include "platform/ui/UiService.h"

#include "platform/ui/QtUiService.h"

#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

namespace korvaf::ui {

namespace {
UiService *g_installed = nullptr;
const char kModalResult[] = "korvafModalResult";
} // namespace

UiService::~UiService() = default;

UiService &current()
{
    if (g_installed)
        return *g_installed;
    // Built on the first call that finds nothing installed, then reused.
    static QtUiService real;
    return real;
}

void install(UiService *service)
{
    g_installed = service;
}

ScopedService::ScopedService(UiService &service)
    : m_previous(g_installed)
{
    g_installed = &service;
}

ScopedService::~ScopedService()
{
    // Guards must end in reverse order. If A is installed, then B, and A's guard ends first, B's
    // guard would afterwards put A back.
    g_installed = m_previous;
}

Answer defaultAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    }
    return Answer::Ok;
}

QString defaultCaption(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information:
        return QStringLiteral("Informazione");
    case MessageKind::Warning:
        return QStringLiteral("Attenzione");
    case MessageKind::Error:
        return QStringLiteral("Errore");
    case MessageKind::Confirmation:
        return QStringLiteral("Conferma");
    case MessageKind::Plain:
        break;
    }
    return QCoreApplication::applicationName();
}

QString kindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information:
        return QStringLiteral("information");
    case MessageKind::Warning:
        return QStringLiteral("warning");
    case MessageKind::Error:
        return QStringLiteral("error");
    case MessageKind::Confirmation:
        return QStringLiteral("confirmation");
    case MessageKind::Plain:
        break;
    }
    return QStringLiteral("message");
}

void showMessage(const QString &text)
{
    // The empty caption leaves the title to the service.
    current().message({MessageKind::Plain, text, Buttons::Ok, {}});
}

Answer messageDlg(const QString &text, MessageKind kind, Buttons buttons)
{
    return current().message({kind, text, buttons, {}});
}

void setModalResult(QWidget &window, int result)
{
    // A dynamic property, so a plain QWidget can carry a result without a class of its own.
    window.setProperty(kModalResult, result);
}

int modalResult(const QWidget &window)
{
    // A window that stored nothing gives 0; one run again keeps its earlier result until it stores
    // another.
    return window.property(kModalResult).toInt();
}

} // namespace korvaf::ui
