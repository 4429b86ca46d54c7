#include "platform/firebird/ClientShutdown.h"

#include <ibase.h>

#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

namespace korvaf::firebird {

namespace {

QStringList threadsOfThisProcess()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// The client ends some of its threads asynchronously: the set of threads is
// read until it stays the same for a tenth of a second.
void waitForThreadsAtRest()
{
    constexpr int stepMs = 20;
    constexpr int stableSteps = 5;
    constexpr int limitMs = 5000;
    QElapsedTimer clock;
    clock.start();
    QStringList last = threadsOfThisProcess();
    int unchanged = 0;
    while (unchanged < stableSteps && clock.elapsed() < limitMs) {
        QThread::msleep(stepMs);
        QStringList now = threadsOfThisProcess();
        unchanged = now == last ? unchanged + 1 : 0;
        last = std::move(now);
    }
}

} // namespace

void shutdownClient()
{
    fb_shutdown(10000, fb_shutrsn_app_stopped);
    waitForThreadsAtRest();
}

} // namespace korvaf::firebird
