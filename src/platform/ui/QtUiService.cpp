/*
 * Answers UI requests with blocking Qt dialogs and translates their results: a button becomes an
 * Answer, a cancelled input, colour or font becomes nullopt, and a cancelled file choice an empty
 * path. A QDialog is run by its own exec(). Another widget is shown application-modal while a
 * local event loop turns until HideWatcher sees it hidden or destroyed, and its result is then
 * read from the window.
 */
#include "platform/ui/QtUiService.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace korvaf::ui {

namespace {

QMessageBox::Icon iconFor(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    case MessageKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

// Watches a window until it is hidden or destroyed.
class HideWatcher : public QObject
{
public:
    HideWatcher(QWidget *window, QEventLoop *loop)
        : m_loop(loop)
    {
        window->installEventFilter(this);
        // The loop is the receiver, so this connection ends with the loop and a window that
        // outlives the run cannot call into it.
        connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop->quit();
        // Returning false lets the window handle the event as usual.
        return false;
    }

private:
    QEventLoop *m_loop;
};

} // namespace

Answer QtUiService::message(const MessageRequest &request)
{
    QMessageBox box(iconFor(request.kind),
                    request.caption.isEmpty() ? defaultCaption(request.kind) : request.caption,
                    request.text);
    switch (request.buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // button() gives null for a button outside the chosen set, so only boxes that have the button
    // are relabelled.
    if (QAbstractButton *yes = box.button(QMessageBox::Yes))
        yes->setText(QStringLiteral("Sì"));
    if (QAbstractButton *cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("Annulla"));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Ok:
        return Answer::Ok;
    default: // closed with Escape
        // An Ok-only box can give nothing but Ok; the other sets fall back to Cancel, so a caller
        // may receive Cancel even for YesNo.
        return request.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

std::optional<QString> QtUiService::inputText(const QString &caption, const QString &prompt,
                                              const QString &value)
{
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, value, &ok);
    // The flag tells a cancel from an empty text confirmed with OK, which is returned as an empty
    // string.
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtUiService::chooseFile(const FileRequest &request)
{
    switch (request.mode) {
    case FileRequest::Mode::Open:
        return QFileDialog::getOpenFileName(nullptr, request.caption, request.directory, request.filter);
    case FileRequest::Mode::Save:
        return QFileDialog::getSaveFileName(nullptr, request.caption, request.directory, request.filter);
    case FileRequest::Mode::Directory:
        // A folder choice takes no filter, so request.filter has no effect here.
        return QFileDialog::getExistingDirectory(nullptr, request.caption, request.directory);
    }
    return {};
}

std::optional<QColor> QtUiService::chooseColor(const QColor &initial, const QString &caption)
{
    const QColor color = QColorDialog::getColor(initial, nullptr, caption);
    // getColor reports a cancel as an invalid colour.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<QFont> QtUiService::chooseFont(const QFont &initial, const QString &caption)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, nullptr, caption);
    // On a cancel getFont still returns a font, so only the flag shows it.
    if (!ok)
        return std::nullopt;
    return font;
}

int QtUiService::runModal(QWidget &window)
{
    if (auto *dialog = qobject_cast<QDialog *>(&window))
        return dialog->exec();
    // The window may be deleted while the loop runs, for instance by WA_DeleteOnClose; the guard
    // then turns null and the run returns 0.
    QPointer<QWidget> guard(&window);
    // Must come before show(): a change of modality has no effect on a window already visible.
    window.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(&window, &loop);
    window.show();
    // A window that hides itself while being shown has already sent its Hide event, and a quit()
    // before exec() is lost, so entering the loop would wait forever.
    if (window.isVisible())
        loop.exec(QEventLoop::DialogExec);
    return guard ? modalResult(*guard) : 0;
}

} // namespace korvaf::ui
