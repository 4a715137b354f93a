#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "../settings/TempDirectory.h"
#include "platform/log/CaptureSink.h"
#include "platform/services/EventJournal.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDirectory;
using testing_support::WriteBytes;

// The file's lines, with whether it ends in a line feed.
std::vector<std::string> Lines(const std::string& bytes, bool& endsWhole) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    endsWhole = bytes.empty() || bytes.back() == '\n';
    return lines;
}

// Every line of the file is one JSON object and the file ends in a line feed.
::testing::AssertionResult HoldsWholeLines(const fs::path& file) {
    const std::string bytes = ReadBytes(file);
    bool endsWhole = false;
    const auto lines = Lines(bytes, endsWhole);
    if (!endsWhole) return ::testing::AssertionFailure() << "no line feed at the end of:\n" << bytes;
    for (const std::string& line : lines) {
        if (!nlohmann::json::accept(line) || !nlohmann::json::parse(line).is_object()) {
            return ::testing::AssertionFailure() << "not a report: " << line;
        }
    }
    return ::testing::AssertionSuccess();
}

const std::string kWhole = R"({"time":"t","service":"s","event":"first"})"
                           "\n";

struct MendCase {
    const char* name;
    std::string before;  // the file as a crash left it
    std::string kept;    // what opening keeps of it
};

void PrintTo(const MendCase& c, std::ostream* out) {
    *out << c.name;
}

class JournalMendTest : public testing::TestWithParam<MendCase> {
protected:
    TempDirectory directory_;
};

TEST_P(JournalMendTest, OpeningKeepsOnlyWholeLinesAndTheNextReportStartsOnItsOwn) {
    const MendCase& c = GetParam();
    const fs::path file = directory_.Path() / "events.jsonl";
    WriteBytes(file, c.before);
    ScopedLogCapture capture;

    EventJournal journal(file);

    EXPECT_EQ(ReadBytes(file), c.kept);
    const bool mended = c.kept != c.before;
    EXPECT_EQ(capture.Count(LogLevel::Warning), mended ? 1u : 0u);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
    if (mended) {
        EXPECT_TRUE(capture.Contains(file.string()));
    }

    journal.Append("s", "next", {{"n", 1}});
    const std::string after = ReadBytes(file);
    ASSERT_TRUE(after.starts_with(c.kept));
    EXPECT_NE(after.find(R"("event":"next","n":1})"
                         "\n",
                         c.kept.size()),
              std::string::npos)
        << after;
    EXPECT_TRUE(HoldsWholeLines(file));
}

INSTANTIATE_TEST_SUITE_P(
    Files, JournalMendTest,
    testing::Values(MendCase{"EndsMidLine", kWhole + R"({"time":"t","serv)", kWhole},
                    MendCase{"OnlyAPartialLine", R"({"time":"t")", ""},
                    // Longer than the block the end is searched in.
                    MendCase{"LongPartialLine", kWhole + "{\"x\":\"" + std::string(10'000, 'a'), kWhole},
                    MendCase{"EndsWhole", kWhole + kWhole, kWhole + kWhole}, MendCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<MendCase>& info) { return std::string(info.param.name); });

// A report name that leads to no regular file keeps no reports, and says so once at the opening: a
// FIFO would hand them to whoever reads it, a device would swallow them.
TEST(EventJournalTest, ANameThatIsNoRegularFileIsRefusedAtTheOpening) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
        const char* kind;
    };
    const Case cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "it is a FIFO"},
        {"link to /dev/null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
         "it is a character device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory directory;
        const fs::path file = directory.Path() / "events.jsonl";
        c.make(file);
        ScopedLogCapture capture;
        {
            EventJournal journal(file);
            journal.Append("s", "first");
            journal.Append("s", "second");
        }
        ASSERT_EQ(capture.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(capture.Contains("cannot open the report file " + file.string() + ": " + c.kind +
                                     ", not a regular file; reports are not kept"))
            << capture.Lines()[0].text;
    }
}

// A full disk, made with a file size limit: the kernel writes what fits, then refuses the rest. The
// limit is set in a child process so the test program itself keeps writing freely.
TEST(EventJournalTest, AnAppendCutShortIsRolledBackToTheLastWholeLine) {
    TempDirectory directory;
    const fs::path file = directory.Path() / "events.jsonl";
    WriteBytes(file, kWhole);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
        int status = 0;
        ScopedLogCapture capture;
        EventJournal journal(file);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t unlimited = limit.rlim_cur;
        limit.rlim_cur = kWhole.size() + 40;  // room for part of the next report only
        setrlimit(RLIMIT_FSIZE, &limit);
        journal.Append("s", "too long", {{"padding", std::string(200, 'p')}});
        if (!capture.Contains("cannot write to the report file")) status |= 1;
        limit.rlim_cur = unlimited;
        setrlimit(RLIMIT_FSIZE, &limit);
        journal.Append("s", "after");
        if (capture.Count(LogLevel::Error) != 1) status |= 2;
        _exit(status);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the append past the limit was not reported";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "the append after the limit was lifted failed too";

    EXPECT_TRUE(HoldsWholeLines(file));
    const std::string bytes = ReadBytes(file);
    bool endsWhole = false;
    const auto lines = Lines(bytes, endsWhole);
    ASSERT_EQ(lines.size(), 2u) << bytes;
    EXPECT_EQ(lines[0] + "\n", kWhole);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "after");
}

}  // namespace
}  // namespace platform
