#pragma once

#include <QString>

namespace korvaf::ui {

// The system clipboard as plain text. Under Qt's offscreen platform it
// lives within the process. Both need a QGuiApplication.
void setClipboardText(const QString &text);
// The clipboard's plain text; empty when it holds none.
QString clipboardText();

} // namespace korvaf::ui
