// The report journal over the files a run can leave behind: each new report is a line of its own and the
// reports already there are kept byte for byte.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>

#include "../settings/TempDirectory.h"
#include "platform/services/EventJournal.h"

namespace platform {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDirectory;
using testing_support::WriteBytes;

struct ExistingJournal {
    const char* name;
    bool exists;
    std::string bytes;
    /// What the journal holds before the new report: the old bytes, with a cut-off line ended.
    std::string kept;
};

void PrintTo(const ExistingJournal& c, std::ostream* os) {
    *os << c.name;
}

const std::string kLine = R"({"time":"2024-05-01T10:00:00.000Z","service":"social","event":"initialize"})";

class EventJournalOver : public testing::TestWithParam<ExistingJournal> {};

TEST_P(EventJournalOver, AppendsEachReportOnALineOfItsOwn) {
    const ExistingJournal& c = GetParam();
    TempDirectory directory;
    const auto file = directory.Path() / "events.jsonl";
    if (c.exists) WriteBytes(file, c.bytes);

    {
        EventJournal journal(file);
        journal.Append("publisher", "level started", {{"level", 3}});
        journal.Append("publisher", "level completed", {{"level", 3}});
    }

    const std::string after = ReadBytes(file);
    ASSERT_EQ(after.substr(0, c.kept.size()), c.kept);
    std::istringstream added(after.substr(c.kept.size()));
    std::string line;
    for (const char* event : {"level started", "level completed"}) {
        ASSERT_TRUE(std::getline(added, line)) << after;
        auto report = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(report.is_object()) << line;
        EXPECT_EQ(report["event"], event);
        EXPECT_EQ(report["level"], 3);
    }
    EXPECT_FALSE(std::getline(added, line)) << "more than the two reports: " << line;
    EXPECT_EQ(after.back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(
    Files, EventJournalOver,
    testing::Values(ExistingJournal{"Missing", false, "", ""}, ExistingJournal{"Empty", true, "", ""},
                    ExistingJournal{"Whole", true, kLine + "\n", kLine + "\n"},
                    ExistingJournal{"CutOffInALine", true, kLine + "\n" + kLine.substr(0, 20),
                                    kLine + "\n" + kLine.substr(0, 20) + "\n"},
                    ExistingJournal{"BinaryWithoutNewline", true, std::string("\0\xff", 2),
                                    std::string("\0\xff\n", 3)}),
    [](const testing::TestParamInfo<ExistingJournal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
