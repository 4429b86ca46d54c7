#include "support/ProgramSignals.h"

#include <backtrace.h>
#include <cxxabi.h>

#include <gtest/gtest.h>

#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace korvaf::test {

namespace {

// Everything here runs in signal handlers: the text goes out with write()
// from buffers of fixed size, and the symbols are read by libbacktrace,
// which maps the debug information without the allocator.

backtrace_state *g_state = nullptr;

// The test that is running, as "Suite.Name".
char g_test[512];

// The handler's own stack, so that an overflow of the main thread's stack
// is traced too.
alignas(16) char g_altStack[256 * 1024];

void writeText(const char *text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= size_t(written);
    }
}

const char *signalName(int number)
{
    switch (number) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "?";
    }
}

void writeRunningTest()
{
    if (g_test[0] == '\0')
        return;
    writeText(" durante ");
    writeText(g_test);
}

class RunningTest : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &test) override
    {
        std::snprintf(g_test, sizeof g_test, "%s.%s", test.test_suite_name(), test.name());
    }
    void OnTestEnd(const ::testing::TestInfo &) override { g_test[0] = '\0'; }
};

struct Trace
{
    int signal;
    int frame = 0;
};

void traceError(void *, const char *message, int number)
{
    // -1: a library without debug information, whose frames come without
    // a name; nothing worth a line.
    if (number == -1)
        return;
    writeText("    (traccia incompleta: ");
    writeText(message);
    writeText(")\n");
}

void takeSymbol(void *data, uintptr_t, const char *name, uintptr_t, uintptr_t)
{
    *static_cast<const char **>(data) = name;
}

int traceFrame(void *data, uintptr_t pc, const char *file, int line, const char *function)
{
    Trace &trace = *static_cast<Trace *>(data);
    // The debug information names a function without its class and
    // namespace; the symbol table names it whole, but for a function
    // inlined into another gives the other's name.
    const char *symbol = nullptr;
    backtrace_syminfo(g_state, pc, takeSymbol, traceError, &symbol);
    if (symbol && (!function || std::strstr(symbol, function)))
        function = symbol;
    // The demangler takes its memory from the allocator, which a SIGABRT
    // from its own checks ("free(): invalid pointer") may have left locked:
    // then the names stay as the linker has them.
    char *readable = nullptr;
    if (function && trace.signal != SIGABRT) {
        int status = 0;
        readable = abi::__cxa_demangle(function, nullptr, nullptr, &status);
    }
    char head[64];
    std::snprintf(head, sizeof head, "  #%-3d 0x%016" PRIxPTR " ", trace.frame++, pc);
    writeText(head);
    writeText(readable ? readable : function ? function : "??");
    std::free(readable);
    if (file) {
        char place[32];
        std::snprintf(place, sizeof place, ":%d", line);
        writeText(" (");
        writeText(file);
        writeText(place);
        writeText(")");
    }
    writeText("\n");
    // Enough for any trace but that of a recursion without end.
    return trace.frame < 200 ? 0 : 1;
}

void onCrash(int number, siginfo_t *info, void *)
{
    // A trace that cannot finish (a lock the crashed code held) still lets
    // the program end.
    alarm(30);
    char text[128];
    std::snprintf(text, sizeof text, "\n*** Crash: segnale %s", signalName(number));
    writeText(text);
    if (number != SIGABRT) {
        std::snprintf(text, sizeof text, " (indirizzo %p)", info->si_addr);
        writeText(text);
    }
    writeRunningTest();
    writeText("; le chiamate del thread:\n");
    Trace trace{number};
    if (g_state)
        backtrace_full(g_state, 1, traceFrame, traceError, &trace);
    writeText("*** Fine della traccia.\n");
    // The handler is back to the default (SA_RESETHAND): the signal, held
    // until the handler returns, then ends the program.
    raise(number);
}

void onStop(int number)
{
    char text[128];
    std::snprintf(text, sizeof text, "\n*** Fermato da %s", signalName(number));
    writeText(text);
    writeRunningTest();
    writeText(": il programma finisce.\n");
    std::signal(number, SIG_DFL);
    raise(number);
}

void addRunningTestListener()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunningTest);
}

} // namespace

void traceCrashes()
{
    addRunningTestListener();
    g_state = backtrace_create_state(nullptr, 1, traceError, nullptr);
    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE})
        sigaction(number, &action, nullptr);
}

void endOnStopSignals()
{
    addRunningTestListener();
    struct sigaction action{};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGINT, SIGTERM})
        sigaction(number, &action, nullptr);
}

} // namespace korvaf::test
