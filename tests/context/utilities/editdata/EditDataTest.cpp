/*
 * Sends real key events to a TEditData and checks what the user would see: the text, the cursor,
 * the selection and the keyUp signal. Completion follows each key, so every typed character builds
 * on the text left by the one before.
 */
#include "context/utilities/DateCompletion.h"
#include "context/utilities/EditData.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// With "010203" the text grows to "01/", then "01/02/", then "01/02/2003". In "01022003" the 20 is
// left alone, so the 03 can still follow it. In "7/5/49" the typed slash ends a part of one digit,
// which gets its leading zero.
TEST(TEditData, TypingADateCompletesIt)
{
    struct Case
    {
        const char *typed;
        const char *shown;
    } cases[] = {{"010203", "01/02/2003"},  {"010299", "01/02/1999"}, {"01022003", "01/02/2003"},
                 {"7/5/49", "07/05/2049"}, {"311250", "31/12/1950"}, {"0102", "01/02/"}};
    for (const Case &c : cases) {
        TEditData edit;
        QTest::keyClicks(&edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown)) << c.typed;
        // The cursor has to follow the added characters, or the next digit would land in the
        // middle of the date.
        EXPECT_EQ(edit.cursorPosition(), edit.text().size()) << c.typed;
    }
}

TEST(TEditData, AWrongPartIsSelectedSoThatTheNextKeyReplacesIt)
{
    TEditData edit;
    QTest::keyClicks(&edit, QStringLiteral("32"));
    EXPECT_EQ(edit.text(), QStringLiteral("32"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("32"));
    // The 1 replaces the selected "32", and the 2 then makes a valid day that gains its slash.
    QTest::keyClicks(&edit, QStringLiteral("12"));
    EXPECT_EQ(edit.text(), QStringLiteral("12/"));

    QTest::keyClicks(&edit, QStringLiteral("13"));
    EXPECT_EQ(edit.text(), QStringLiteral("12/13"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("13"));
    // Only the month is replaced, and the day stays. A single 0 is not yet a whole month, so it is
    // neither completed nor refused.
    QTest::keyClicks(&edit, QStringLiteral("0"));
    EXPECT_EQ(edit.text(), QStringLiteral("12/0"));
    QTest::keyClicks(&edit, QStringLiteral("5"));
    EXPECT_EQ(edit.text(), QStringLiteral("12/05/"));

    QTest::keyClicks(&edit, QStringLiteral("xy"));
    EXPECT_EQ(edit.text(), QStringLiteral("12/05/xy"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("xy"));
}

TEST(TEditData, DeletingDoesNotCompleteAgain)
{
    TEditData edit;
    QTest::keyClicks(&edit, QStringLiteral("12"));
    ASSERT_EQ(edit.text(), QStringLiteral("12/"));
    // What remains, "12", is a text that typing would complete. If the deleting key completed it
    // too, the slash would return at once and could not be removed.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key_Left);
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    // A pasted full date stays as it is.
    edit.setText(QStringLiteral("01/02/2003"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("01/02/2003"));
}

// Each entry joins the key's Windows code and the text at that moment. "5012" is code 50 with
// "12", so the handler runs before the slash is added; "812" is code 8, backspace, with the slash
// already gone.
TEST(TEditData, TheOwnersKeyReleaseHandlerRunsFirst)
{
    TEditData edit;
    QStringList seen;
    QObject::connect(&edit, &TEditData::keyUp, [&](int key) { seen.append(QString::number(key) + edit.text()); });
    QTest::keyClicks(&edit, QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("491"), QStringLiteral("5012"), QStringLiteral("812")}));
}

} // namespace
