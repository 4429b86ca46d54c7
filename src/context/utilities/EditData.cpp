#include "context/utilities/EditData.h"

#include "context/utilities/DateCompletion.h"

#include <QKeyEvent>

namespace korvaf {

TEditData::TEditData(QWidget *parent) : QLineEdit(parent) {}

void TEditData::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    // A key held down repeats its press only; it is released once.
    if (event->isAutoRepeat())
        return;
    int key = VirtualKeyDaTastoQt(event->key());
    emit keyUp(key);
    KeyUp(key);
}

void TEditData::KeyUp(int &Key)
{
    const QString result = CompletaData(text(), Key);
    int start = 0;
    int length = 0;
    if (SelezionePerErrore(result, &start, &length)) {
        // The text stays as typed, with the wrong part selected.
        if (length < 0)
            selectAll();
        else
            setSelection(start, length);
        return;
    }
    setText(result);
    setCursorPosition(int(result.size()));
}

} // namespace korvaf
