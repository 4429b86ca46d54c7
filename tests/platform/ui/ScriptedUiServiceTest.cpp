#include "platform/ui/ScriptedUiService.h"

#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace korvaf::ui;

TEST(ScriptedUiService, RecordsMessagesAndAnswersFromTheQueue)
{
    ScriptedUiService scripted;
    ScopedService guard(scripted);
    scripted.answers.enqueue(Answer::No);

    EXPECT_EQ(messageDlg(QStringLiteral("Cancellare?"), MessageKind::Confirmation, Buttons::YesNo),
              Answer::No);
    // Queue empty: the default button.
    EXPECT_EQ(messageDlg(QStringLiteral("Di nuovo?"), MessageKind::Confirmation, Buttons::YesNo),
              Answer::Yes);
    showMessage(QStringLiteral("Fatto"));

    // Two questions and one plain message, recorded in the order of the calls.
    ASSERT_EQ(scripted.records.size(), 3);
    EXPECT_EQ(scripted.records[0].kind, QStringLiteral("confirmation"));
    EXPECT_EQ(scripted.records[0].text, QStringLiteral("Cancellare?"));
    EXPECT_EQ(scripted.messages(QStringLiteral("message")), QStringList{QStringLiteral("Fatto")});
}

TEST(ScriptedUiService, PickersAndInputsAreCancelledWhenNotScripted)
{
    ScriptedUiService scripted;
    ScopedService guard(scripted);
    // An empty queue stands for a user who cancels: no value, or an empty file list.
    EXPECT_FALSE(current().inputText(QStringLiteral("t"), QStringLiteral("Nome"), {}).has_value());
    EXPECT_TRUE(current().chooseFile({FileRequest::Mode::Open, QStringLiteral("Apri"), {}, {}}).isEmpty());
    EXPECT_FALSE(current().chooseColor(Qt::red, QStringLiteral("Colore")).has_value());
    EXPECT_FALSE(current().chooseFont(QFont(), QStringLiteral("Carattere")).has_value());

    scripted.fonts.enqueue(QFont(QStringLiteral("Courier New"), 12));
    EXPECT_EQ(current().chooseFont(QFont(), QStringLiteral("Carattere"))->pointSize(), 12);
    EXPECT_EQ(scripted.records.last().kind, QStringLiteral("font"));
    // Pickers leave records, as the font entry just checked shows, but messages() does not count
    // them as messages.
    EXPECT_TRUE(scripted.messages().isEmpty());

    scripted.inputs.enqueue(QStringLiteral("Rossi"));
    EXPECT_EQ(current().inputText(QStringLiteral("t"), QStringLiteral("Nome"), {}), QStringLiteral("Rossi"));
}

TEST(ScriptedUiService, ModalRunIsDrivenByTheHandlerWithoutBlocking)
{
    ScriptedUiService scripted;
    ScopedService guard(scripted);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Prova"));
    // The dialog owns the field, so the pointer is still valid after the modal run.
    auto *edit = new QLineEdit(&dialog);
    // The handler takes the place of the event loop: it receives the window, acts as the user
    // would, and its return value becomes the result of runModal.
    scripted.modalHandlers.enqueue([](QWidget &w) {
        w.findChild<QLineEdit *>()->setText(QStringLiteral("scritto"));
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(current().runModal(dialog), int(QDialog::Accepted));
    EXPECT_EQ(edit->text(), QStringLiteral("scritto"));
    // No handler left: rejected at once.
    EXPECT_EQ(current().runModal(dialog), int(QDialog::Rejected));
    EXPECT_EQ(scripted.records.last().kind, QStringLiteral("modal"));
    // A modal record carries the window title as its text.
    EXPECT_EQ(scripted.records.last().text, QStringLiteral("Prova"));
}

TEST(ScriptedUiService, ScopedServiceRestoresThePreviousOne)
{
    ScriptedUiService outer, inner;
    ScopedService a(outer);
    {
        // Guards must nest: b ends with the inner block and makes outer current again, so "fuori"
        // lands there and not in inner.
        ScopedService b(inner);
        showMessage(QStringLiteral("dentro"));
    }
    showMessage(QStringLiteral("fuori"));
    EXPECT_EQ(inner.messages(), QStringList{QStringLiteral("dentro")});
    EXPECT_EQ(outer.messages(), QStringList{QStringLiteral("fuori")});
}
