/*
 * Collects a line for each skipped test while the program runs and appends them all to a file at
 * its end. listSkippedTests installs the listener, so it has to be called before RUN_ALL_TESTS;
 * the listener then gathers text in memory at each test's end and touches the file once.
 */
#include "support/Skips.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <string>

namespace korvaf::test {

namespace {

// The reason a skipped test gave: its own, or its suite's when the whole
// suite skipped in SetUpTestSuite.
std::string skipReason(const ::testing::TestResult &result)
{
    // The first skipped part wins; failures and successes recorded before it are passed over.
    for (int i = 0; i < result.total_part_count(); ++i) {
        const ::testing::TestPartResult &part = result.GetTestPartResult(i);
        if (part.skipped())
            return part.message();
    }
    return {};
}

class SkippedTests : public ::testing::EmptyTestEventListener
{
public:
    SkippedTests(QString file, QByteArray program) : m_file(std::move(file)), m_program(std::move(program)) {}

    void OnTestEnd(const ::testing::TestInfo &test) override
    {
        if (!test.result()->Skipped())
            return;
        std::string reason = skipReason(*test.result());
        if (reason.empty()) {
            // The suite is still the current one while its test's end is being reported, so its ad
            // hoc result can be read here.
            if (const ::testing::TestSuite *suite = ::testing::UnitTest::GetInstance()->current_test_suite())
                reason = skipReason(suite->ad_hoc_test_result());
        }
        if (reason.empty())
            reason = "(nessun motivo dato)";
        QByteArray line = m_program + ": " + test.test_suite_name() + '.' + test.name() + ": ";
        // A reason of several lines is flattened, so that each test keeps to one line of the file.
        line += QByteArray::fromStdString(reason).replace('\n', ' ').trimmed();
        m_lines += line + '\n';
    }

    void OnTestProgramEnd(const ::testing::UnitTest &) override
    {
        // A run without skips neither creates nor changes the file.
        if (m_lines.isEmpty())
            return;
        // One write in append mode: the programs that ctest runs side by
        // side do not mix their lines.
        QFile file(m_file);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            file.write(m_lines);
    }

private:
    QString m_file;
    QByteArray m_program;
    QByteArray m_lines;
};

} // namespace

// GoogleTest's listener list takes ownership of the appended listener and deletes it.
void listSkippedTests(const char *program)
{
    const QString file = qEnvironmentVariable("KORVAF_SKIPPED_TESTS");
    if (file.isEmpty())
        return;
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new SkippedTests(file, QFileInfo(QString::fromLocal8Bit(program)).fileName().toLocal8Bit()));
}

} // namespace korvaf::test
