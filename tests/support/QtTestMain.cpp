// main() of every test program: a QApplication on the offscreen platform,
// so that windows can be created and driven without a display.
#include "platform/firebird/ClientShutdown.h"

#include <QApplication>

#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("KorvaF"));
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    korvaf::firebird::shutdownClient();
#ifdef __SANITIZE_ADDRESS__
    // The leak check runs here, with every thread at rest, and not again at
    // exit: the Firebird client's exit handlers end its last threads, and
    // the leak checker crashes when a thread ends while it looks.
    __lsan_do_leak_check();
#endif
    return result;
}
