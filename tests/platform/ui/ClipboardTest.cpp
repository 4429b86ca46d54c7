/*
 * Sets clipboard text holding markup, a line break and accents, reads it back unchanged, then
 * clears it.
 */
#include "platform/ui/Clipboard.h"

#include <gtest/gtest.h>

using namespace korvaf;

TEST(Clipboard, PlainTextSetIsReadBackWhole)
{
    const QString testo = QStringLiteral("<Copia><Valore>Caffè € 'x'\r\nriga</Valore></Copia>");
    ui::setClipboardText(testo);
    EXPECT_EQ(ui::clipboardText(), testo);
    ui::setClipboardText(QString());
    EXPECT_EQ(ui::clipboardText(), QString());
}
