// main() of every test program: a QApplication on the offscreen platform,
// so that windows can be created and driven without a display.
#include "platform/firebird/ClientShutdown.h"
#include "support/ForcedWrites.h"
#include "support/ProgramSignals.h"
#include "support/ScratchDatabase.h"
#include "support/Skips.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    korvaf::test::traceCrashes();
    korvaf::test::endOnStopSignals();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("KorvaF"));
        ::testing::InitGoogleTest(&argc, argv);
        korvaf::test::listSkippedTests(argv[0]);
        korvaf::test::prepareEmptyTemplate = korvaf::test::turnForcedWritesOff;
        result = RUN_ALL_TESTS();
    }
    // The client's and the embedded engine's threads end here, before the
    // exit handlers run.
    korvaf::firebird::shutdownClient();
    return result;
}
