/*
 * Checks a small dialog with two edits, OK and Cancel, and the outcome value behind it. The
 * outcome is 0 until a button is pressed, then 1 for OK or 2 for Cancel. Modal runs go through a
 * scripted service whose queued handlers act on the form as a user would, so no test waits for
 * input. The other tests look at the names of the controls, the focus and the fixed layout.
 */
#include "context/utilities/VuqIn2Form.h"
#include "platform/ui/ScriptedUiService.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// The last call decides: Conferma after Annulla turns 2 into 1. Only 1 counts as confirmed, so
// both the untouched state and a cancel read as no.
TEST(VuqIn2Esito, OnlyOkConfirms)
{
    VuqIn2Esito esito;
    EXPECT_EQ(esito.Esito, 0);
    EXPECT_FALSE(esito.Confermato());
    esito.Annulla();
    EXPECT_EQ(esito.Esito, 2);
    EXPECT_FALSE(esito.Confermato());
    esito.Conferma();
    EXPECT_EQ(esito.Esito, 1);
    EXPECT_TRUE(esito.Confermato());
}

TEST(TVuqIn2Form, HasItsCaptionLabelAndControls)
{
    TVuqIn2Form form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Inserisci data e numero:"));
    // The controls can be found by object name as well as through the members, and both ways must
    // lead to the same object.
    EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("Edit1")), form.Edit1);
    EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("Edit2")), form.Edit2);
    EXPECT_EQ(form.findChild<QPushButton *>(QStringLiteral("OKBtn")), form.OKBtn);
    EXPECT_EQ(form.findChild<QPushButton *>(QStringLiteral("CancelBtn")), form.CancelBtn);
    // Side by side, the first on the left.
    EXPECT_LT(form.Edit1->geometry().right(), form.Edit2->geometry().left());
    EXPECT_EQ(form.Edit1->geometry().top(), form.Edit2->geometry().top());
    EXPECT_EQ(form.Esito(), 0);
}

TEST(TVuqIn2Form, OkAndCancelSetTheOutcome)
{
    ui::ScriptedUiService scripted;
    // Declared after the scripted service, so it is destroyed first and the service outlives its
    // use.
    ui::ScopedService guard(scripted);

    TVuqIn2Form ok;
    ok.setWindowTitle(QStringLiteral("Non trovato dati.ini"));
    // The handler takes the place of the modal loop: it fills the edits, clicks the button, and
    // its return value becomes that of ShowModal.
    scripted.modalHandlers.enqueue([](QWidget &w) {
        auto &form = static_cast<TVuqIn2Form &>(w);
        form.Edit1->setText(QStringLiteral("SERVER01"));
        form.Edit2->setText(QStringLiteral("E"));
        form.OKBtn->click();
        return form.result();
    });
    EXPECT_EQ(ok.ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(ok.Esito(), 1);
    EXPECT_EQ(ok.Edit1->text(), QStringLiteral("SERVER01"));
    // The service records the window title, which shows that a caption set by the caller before
    // ShowModal is the one used.
    EXPECT_EQ(scripted.records.last().text, QStringLiteral("Non trovato dati.ini"));

    TVuqIn2Form cancel;
    scripted.modalHandlers.enqueue([](QWidget &w) {
        static_cast<TVuqIn2Form &>(w).CancelBtn->click();
        return static_cast<TVuqIn2Form &>(w).result();
    });
    EXPECT_EQ(cancel.ShowModal(), int(QDialog::Rejected));
    EXPECT_EQ(cancel.Esito(), 2);

    // Closed without a button: no outcome, no confirmation.
    TVuqIn2Form closed;
    // No handler is queued for this form. The return value 0 equals QDialog::Rejected, so only
    // Esito tells a plain close, 0, from Cancel, 2.
    EXPECT_EQ(closed.ShowModal(), 0);
    EXPECT_EQ(closed.Esito(), 0);
}

TEST(TVuqIn2Form, TheFirstEditTakesTheFocusWhenShown)
{
    TVuqIn2Form form;
    // Puts the focus on the wrong edit first, so that the check passes only if showing the form
    // moves it.
    form.Edit2->setFocus();
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.focusWidget(), form.Edit1);
    // A caller can move the label: the form keeps fixed places.
    const QPoint before = form.Label1->pos();
    form.Label1->move(before.x(), before.y() - 10);
    // A layout would put the label back while events are processed; the check after this shows
    // that it stays where it was moved.
    QApplication::processEvents();
    EXPECT_EQ(form.Label1->pos(), QPoint(before.x(), before.y() - 10));
    form.close();
}

TEST(TVuqIn2Form, ShowsCentredOnTheScreenAtItsFixedSize)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    TVuqIn2Form form;
    // Wherever the caller left it.
    form.move(3, 4);
    form.show();
    QApplication::processEvents();
    const QPoint centre = screen->availableGeometry().center();
    EXPECT_EQ(form.frameGeometry().center(), centre);
    // Equal minimum and maximum sizes are what makes the form impossible to resize.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    form.close();
}

} // namespace
