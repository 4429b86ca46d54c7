// How a test program ends on a crash or on SIGINT and SIGTERM
// (support/ProgramSignals.h): the program starts itself again on one of
// the child cases below, which run only when asked for by name.
#include "support/ScratchDatabase.h"
#include "support/TempDir.h"

#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

using namespace korvaf;
using namespace korvaf::test;
using ::testing::HasSubstr;

namespace {

// Each of the four signals as a program meets it: the sanitized build
// reports a division by zero before the processor does, and a bus error
// needs a file cut under its mapping, so those two are raised.
[[gnu::noinline]] void crashOnPurpose(const QByteArray &signal)
{
    if (signal == "SIGSEGV")
        *reinterpret_cast<volatile int *>(std::uintptr_t(16)) = 1;
    else if (signal == "SIGABRT")
        std::abort();
    else if (signal == "SIGBUS")
        std::raise(SIGBUS);
    else if (signal == "SIGFPE")
        std::raise(SIGFPE);
}

TEST(ChildProgram, DISABLED_CrashesOnPurpose)
{
    crashOnPurpose(qgetenv("KORVAF_TEST_CRASH"));
    FAIL() << "still running";
}

// Attached to a database (so that the client has put its own handler of
// SIGINT and SIGTERM first), then waiting to be stopped; a program that
// outlives the signal reads the database again and ends by itself.
TEST(ChildProgram, DISABLED_WaitsToBeStopped)
{
    TempDir dir;
    TIBDatabase db;
    createScratchDatabase(db, dir.file(QStringLiteral("attesa.fdb")));
    TIBTransaction tr;
    tr.SetDefaultDatabase(&db);
    db.SetDefaultTransaction(&tr);
    tr.StartTransaction();
    std::printf("attaccato\n");
    std::fflush(stdout);
    QThread::sleep(20);
    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << QStringLiteral("SELECT 1 FROM RDB$DATABASE");
    EXPECT_NO_THROW(q.ExecQuery());
    tr.Commit();
    db.Close();
}

// This program on one child case, with its temporary files in dir (a
// stopped child leaves them there) and no core file.
void startChild(QProcess &child, const char *testName, const TempDir &dir,
                const QByteArray &crash = QByteArray())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), dir.path());
    if (!crash.isEmpty())
        environment.insert(QStringLiteral("KORVAF_TEST_CRASH"), QString::fromLatin1(crash));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([] {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=ChildProgram.%1").arg(QString::fromLatin1(testName))});
}

struct Crash
{
    const char *name;
    int signal;
};

void PrintTo(const Crash &c, std::ostream *os)
{
    *os << c.name;
}

class CrashTrace : public ::testing::TestWithParam<Crash>
{
};

TEST_P(CrashTrace, NamesTheSignalTheTestAndTheFunctionWithItsPlace)
{
    const Crash &crash = GetParam();
    TempDir dir;
    QProcess child;
    startChild(child, "DISABLED_CrashesOnPurpose", dir, crash.name);
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), crash.signal) << output.toStdString();
    EXPECT_THAT(output.toStdString(),
                HasSubstr(std::string("*** Crash: segnale ") + crash.name));
    EXPECT_THAT(output.toStdString(), HasSubstr("durante ChildProgram.DISABLED_CrashesOnPurpose"));
    // The frame of the function, then of the case that called it, each
    // with this file and its line.
    const QRegularExpression frames(QStringLiteral(
        "#\\d+ +0x[0-9a-f]+ [^\\n]*crashOnPurpose[^\\n]* \\([^\\n]*ProgramSignalsTest\\.cpp:\\d+\\)\\n"
        "(  #[^\\n]*\\n)*"
        "  #\\d+ +0x[0-9a-f]+ [^\\n]*DISABLED_CrashesOnPurpose[^\\n]* \\([^\\n]*ProgramSignalsTest\\.cpp:\\d+\\)\\n"));
    EXPECT_TRUE(frames.match(output).hasMatch()) << output.toStdString();
    EXPECT_THAT(output.toStdString(), HasSubstr("*** Fine della traccia."));
    EXPECT_THAT(output.toStdString(), ::testing::Not(HasSubstr("still running")));
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashTrace,
                         ::testing::Values(Crash{"SIGSEGV", SIGSEGV}, Crash{"SIGABRT", SIGABRT},
                                           Crash{"SIGBUS", SIGBUS}, Crash{"SIGFPE", SIGFPE}),
                         [](const auto &info) { return std::string(info.param.name); });

class StopSignal : public ::testing::TestWithParam<Crash>
{
};

TEST_P(StopSignal, EndsTheProgramAttachedToADatabaseBySignal)
{
    const Crash &stop = GetParam();
    TempDir dir;
    QProcess child;
    startChild(child, "DISABLED_WaitsToBeStopped", dir);
    QByteArray output;
    const QDeadlineTimer attach(120000);
    while (!output.contains("attaccato\n") && !attach.hasExpired() && child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(1000);
        output += child.readAll();
    }
    ASSERT_TRUE(output.contains("attaccato\n")) << output.toStdString();
    ASSERT_EQ(::kill(pid_t(child.processId()), stop.signal), 0);
    ASSERT_TRUE(child.waitForFinished(60000));
    output += child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), stop.signal) << output.toStdString();
    EXPECT_THAT(output.toStdString(),
                HasSubstr(std::string("*** Fermato da ") + stop.name +
                          " durante ChildProgram.DISABLED_WaitsToBeStopped: il programma finisce."));
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal,
                         ::testing::Values(Crash{"SIGINT", SIGINT}, Crash{"SIGTERM", SIGTERM}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
