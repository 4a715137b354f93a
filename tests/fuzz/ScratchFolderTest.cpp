// The fuzz targets' workspaces: a process removes its own folder when it ends, and the next one removes
// the folders of processes that ended without doing so (killed, or stopped by a crash).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzEntryPoints.h"
#include "FuzzTarget.h"

namespace jelly::fuzzing {
namespace {

namespace fs = std::filesystem;

/// A private temporary folder for a child process to use as its TMPDIR.
class PrivateTemporary {
public:
    PrivateTemporary() {
        std::string pattern = (fs::temp_directory_path() / "jelly-scratch-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        path_ = pattern;
    }
    ~PrivateTemporary() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

/// The id of a process that has ended and been reaped.
pid_t EndedProcessId() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

/// Runs one settings input as a fuzz target's process would, in a child with `temporary` as its
/// temporary folder, and ends the child with exit(). Returns the child's id.
pid_t RunOneInputInAChild(const fs::path& temporary) {
    const pid_t child = fork();
    if (child == 0) {
        setenv("TMPDIR", temporary.c_str(), 1);
        const std::string input = R"({"format": 1, "values": {"coin": 5}})";
        RunFuzzInput<SettingsInputs>(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        std::exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed";
    return child;
}

TEST(FuzzWorkspaceTest, AProcessThatEndsLeavesNoFolderBehind) {
    PrivateTemporary temporary;
    RunOneInputInAChild(temporary.Path());
    EXPECT_EQ(temporary.Names(), std::vector<std::string>{});
}

TEST(FuzzWorkspaceTest, AStartingProcessRemovesTheFoldersOfEndedOnesOnly) {
    PrivateTemporary temporary;
    const std::string ended = std::to_string(EndedProcessId());
    const std::string living = std::to_string(getpid());
    struct Case {
        std::string name;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"jelly-fuzz-settings-" + ended + "-a1B2c3", false},
        {"jelly-fuzz-scene-" + ended + "-Zz9yY8", false},
        {"jelly-fuzz-settings-" + living + "-a1B2c3", true},
        // Names whose owner cannot be told.
        {"jelly-fuzz-settings-a1B2c3", true},
        {"jelly-fuzz-settings-" + ended + "-abc", true},
        {"jelly-fuzz-settings-x" + ended + "-a1B2c3", true},
        // Not a workspace at all.
        {"other-" + ended + "-a1B2c3", true},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        fs::create_directory(temporary.Path() / c.name);
        std::ofstream(temporary.Path() / c.name / "settings.json") << "{}";
        if (c.kept) expected.push_back(c.name);
    }
    std::sort(expected.begin(), expected.end());

    RunOneInputInAChild(temporary.Path());

    EXPECT_EQ(temporary.Names(), expected);
}

}  // namespace
}  // namespace jelly::fuzzing
