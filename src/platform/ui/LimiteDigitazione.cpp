/*
 * Limits typing by putting back the previous text after an edit that lengthens it beyond the
 * limit.
 */
#include "platform/ui/LimiteDigitazione.h"

#include <QLineEdit>
#include <QObject>

#include <memory>

namespace korvaf {

void LimitaDigitazione(QLineEdit &Box, int Lunghezza)
{
    // The text the box held before the user's change: textEdited comes
    // before textChanged.
    auto ultimo = std::make_shared<QString>(Box.text());
    QObject::connect(&Box, &QLineEdit::textChanged, &Box,
                     [&Box, ultimo](const QString &) { *ultimo = Box.text(); });
    QObject::connect(&Box, &QLineEdit::textEdited, &Box, [&Box, ultimo, Lunghezza](const QString &t) {
        if (t.size() <= Lunghezza || t.size() <= ultimo->size())
            return;
        // With limit 5, typing one character into "abcde" at position 2 puts the cursor at 3, and
        // 3 - (6 - 5) restores 2.
        const int cursore = Box.cursorPosition() - int(t.size() - ultimo->size());
        // A separate copy, because setText emits textChanged, which rewrites *ultimo during the
        // call.
        const QString prima = *ultimo;
        Box.setText(prima);
        Box.setCursorPosition(std::max(0, cursore));
    });
}

} // namespace korvaf
