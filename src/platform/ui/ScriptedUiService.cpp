/*
 * Answers UI requests at once from queues, first in first out, and logs them in one list. Inputs,
 * pickers and modal runs are recorded, then offered to onRequest, then given the next queued reply
 * or a default.
 */
#include "platform/ui/ScriptedUiService.h"

#include <QWidget>

namespace korvaf::ui {

void ScriptedUiService::record(const Record &request)
{
    records.append(request);
    // Runs after the append, so if it throws, the request is still on record and its queued reply
    // stays unused.
    if (onRequest)
        onRequest(request);
}

Answer ScriptedUiService::message(const MessageRequest &request)
{
    // Appended directly instead of through record(), so onRequest is not called for messages.
    records.append({kindName(request.kind), request.text});
    return answers.isEmpty() ? defaultAnswer(request.buttons) : answers.dequeue();
}

std::optional<QString> ScriptedUiService::inputText(const QString &, const QString &prompt,
                                                    const QString &)
{
    record({QStringLiteral("input"), prompt});
    // A queued nullopt scripts a cancel at that point of the sequence.
    return inputs.isEmpty() ? std::nullopt : inputs.dequeue();
}

QString ScriptedUiService::chooseFile(const FileRequest &request)
{
    record({QStringLiteral("file"), request.caption});
    return files.isEmpty() ? QString() : files.dequeue();
}

std::optional<QColor> ScriptedUiService::chooseColor(const QColor &, const QString &caption)
{
    record({QStringLiteral("color"), caption});
    return colors.isEmpty() ? std::nullopt : colors.dequeue();
}

std::optional<QFont> ScriptedUiService::chooseFont(const QFont &, const QString &caption)
{
    record({QStringLiteral("font"), caption});
    return fonts.isEmpty() ? std::nullopt : fonts.dequeue();
}

int ScriptedUiService::runModal(QWidget &window)
{
    record({QStringLiteral("modal"), window.windowTitle()});
    if (modalHandlers.isEmpty())
        return 0;
    // The handler leaves the queue before it runs, so a modal run nested inside it takes the next
    // one.
    return modalHandlers.dequeue()(window);
}

QStringList ScriptedUiService::messages(const QString &kind) const
{
    static const QStringList nonMessages = {QStringLiteral("input"), QStringLiteral("file"),
                                            QStringLiteral("color"), QStringLiteral("font"),
                                            QStringLiteral("modal")};
    QStringList out;
    for (const Record &r : records) {
        // An empty kind keeps whatever is not in nonMessages; otherwise the match is exact, so
        // "input" lists the prompts.
        if (kind.isEmpty() ? !nonMessages.contains(r.kind) : r.kind == kind)
            out.append(r.text);
    }
    return out;
}

} // namespace korvaf::ui
