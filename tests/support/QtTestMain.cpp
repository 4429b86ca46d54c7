// main() of every test program: a QApplication on the offscreen platform,
// so that windows can be created and driven without a display.
#include <QApplication>

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

// Programs that reached Firebird leave the client's and the embedded
// engine's threads running; they are stopped here, before exit, so that no
// exit handler (the leak checker's among them) runs while they end.
void stopFirebirdThreads()
{
    using Shutdown = int (*)(unsigned int timeout, const int reason);
    auto shutdown = reinterpret_cast<Shutdown>(dlsym(RTLD_DEFAULT, "fb_shutdown"));
    if (shutdown) {
        constexpr int appStopped = -3; // fb_shutrsn_app_stopped
        shutdown(10000, appStopped);
    }
}

} // namespace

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
    stopFirebirdThreads();
    return result;
}
