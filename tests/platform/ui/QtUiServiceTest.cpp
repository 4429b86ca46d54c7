#include "platform/ui/QtUiService.h"

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace korvaf::ui;

// A plain window run modally returns the result it stored before closing.
TEST(QtUiService, RunModalOfAPlainWindowEndsWhenItCloses)
{
    QtUiService real;
    QWidget window;
    QTimer::singleShot(0, &window, [&window] {
        setModalResult(window, 6);
        window.close();
    });
    EXPECT_EQ(real.runModal(window), 6);
    EXPECT_FALSE(window.isVisible());
}
