#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;

namespace korvaf::ui {

// Every message box, question, input dialog, file/folder/colour picker and
// modal run of the library goes through the current UiService, so that a
// test (or the host stand-in's scripted run) can answer them without a
// window ever blocking.

enum class MessageKind { Plain, Information, Warning, Error, Confirmation };
enum class Buttons { Ok, YesNo, OkCancel, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct MessageRequest
{
    MessageKind kind = MessageKind::Plain;
    QString text;
    Buttons buttons = Buttons::Ok;
    QString caption; // empty: the kind's own caption
};

struct FileRequest
{
    enum class Mode { Open, Save, Directory };
    Mode mode = Mode::Open;
    QString caption;
    QString directory;
    QString filter; // Qt filter text, e.g. "CSV (*.csv)"
};

class UiService
{
public:
    virtual ~UiService();

    virtual Answer message(const MessageRequest &request) = 0;
    // The text typed, or nothing when cancelled.
    virtual std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                             const QString &value) = 0;
    // The path chosen, or an empty text when cancelled.
    virtual QString chooseFile(const FileRequest &request) = 0;
    virtual std::optional<QColor> chooseColor(const QColor &initial, const QString &caption) = 0;
    // The font chosen, or nothing when cancelled.
    virtual std::optional<QFont> chooseFont(const QFont &initial, const QString &caption) = 0;
    // Runs the window modally and returns its modal result (for a QDialog the
    // value exec() returns, otherwise the window's modalResult(); see
    // setModalResult).
    virtual int runModal(QWidget &window) = 0;
};

// The current service: the one installed last, or the real Qt dialogs.
UiService &current();
// Installs a service (nullptr: back to the real dialogs). The caller keeps
// ownership.
void install(UiService *service);

// Installs a service for the lifetime of the guard.
class ScopedService
{
public:
    explicit ScopedService(UiService &service);
    ~ScopedService();
    ScopedService(const ScopedService &) = delete;
    ScopedService &operator=(const ScopedService &) = delete;

private:
    UiService *m_previous;
};

// The answer given by the default button of a button set (OK or Yes).
Answer defaultAnswer(Buttons buttons);
// "Informazione", "Attenzione", "Errore", "Conferma", or the application
// name for a plain message.
QString defaultCaption(MessageKind kind);
// "information", "warning", "error", "confirmation", "message".
QString kindName(MessageKind kind);

// Shortcuts.
void showMessage(const QString &text);
Answer messageDlg(const QString &text, MessageKind kind, Buttons buttons);

// Modal results of windows that are not QDialogs: a window stores its result
// here before it closes itself.
void setModalResult(QWidget &window, int result);
int modalResult(const QWidget &window);

} // namespace korvaf::ui
