#pragma once

#include "platform/ui/UiService.h"

#include <QList>
#include <QQueue>

#include <functional>

namespace korvaf::ui {

// A UiService that shows nothing: it records every request and answers
// from queues filled beforehand. An empty queue gives the default answer
// (the default button, a cancelled input or picker, a rejected modal run),
// so nothing ever waits for a user.
class ScriptedUiService : public UiService
{
public:
    struct Record
    {
        QString kind; // kindName() of a message, or "input", "file", "color", "font", "modal"
        QString text; // message text, prompt, caption or window title
    };

    // What happened, in order.
    QList<Record> records;

    QQueue<Answer> answers;
    QQueue<std::optional<QString>> inputs;
    QQueue<QString> files;
    QQueue<std::optional<QColor>> colors;
    QQueue<std::optional<QFont>> fonts;
    // Each modal run takes the next handler; it may drive the window's
    // controls and returns the modal result. Without one the run returns 0.
    QQueue<std::function<int(QWidget &)>> modalHandlers;
    // Called with each input, picker or modal run once recorded, before it
    // is answered: what it raises reaches the window as a failure met at
    // that point of its work would.
    std::function<void(const Record &)> onRequest;

    Answer message(const MessageRequest &request) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                     const QString &value) override;
    QString chooseFile(const FileRequest &request) override;
    std::optional<QColor> chooseColor(const QColor &initial, const QString &caption) override;
    std::optional<QFont> chooseFont(const QFont &initial, const QString &caption) override;
    int runModal(QWidget &window) override;

    // The texts of the recorded messages of one kind ("error", ...), or of
    // every message when kind is empty.
    QStringList messages(const QString &kind = {}) const;

private:
    void record(const Record &request);
};

} // namespace korvaf::ui
