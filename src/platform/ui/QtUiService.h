/*
 * Declares the UiService that waits for a real user; it keeps no state of its own between calls.
 */
#pragma once

#include "platform/ui/UiService.h"

namespace korvaf::ui {

// The real dialogs of Qt.
class QtUiService : public UiService
{
public:
    Answer message(const MessageRequest &request) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                     const QString &value) override;
    QString chooseFile(const FileRequest &request) override;
    std::optional<QColor> chooseColor(const QColor &initial, const QString &caption) override;
    std::optional<QFont> chooseFont(const QFont &initial, const QString &caption) override;
    // Gives 0 when a window that is not a QDialog is deleted during the run.
    int runModal(QWidget &window) override;
};

} // namespace korvaf::ui
