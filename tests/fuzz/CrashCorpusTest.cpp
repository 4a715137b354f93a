// Every input that once crashed a fuzz target (fuzz/crashes/<target>/), through the same entry points as
// the targets: each must be taken or refused cleanly, with every promise the target checks kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzEntryPoints.h"

namespace jelly::fuzzing {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CrashFiles(const std::string& target) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(JELLY_CRASHES_DIR) / target)) {
        if (entry.is_regular_file() && entry.path().extension() != ".md") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class Inputs>
void ReplayEvery(const std::string& target, Inputs& inputs) {
    const std::vector<fs::path> files = CrashFiles(target);
    ASSERT_FALSE(files.empty()) << "no inputs in fuzz/crashes/" << target;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        Outcome outcome = inputs.Run(Bytes(file));
        EXPECT_EQ(outcome.broken, "");
        if (!outcome.accepted) {
            EXPECT_NE(outcome.message, "") << "refused without a message";
        }
    }
}

TEST(CrashCorpus, ScenesLoadOrAreRefusedCleanly) {
    SceneInputs inputs(JELLY_ASSETS_DIR);
    ReplayEvery("scene", inputs);
}

TEST(CrashCorpus, SettingsOpenAndKeepTheirChanges) {
    SettingsInputs inputs;
    ReplayEvery("settings", inputs);
}

TEST(CrashCorpus, JournalsTakeANewReportOnALineOfItsOwn) {
    JournalInputs inputs;
    ReplayEvery("journal", inputs);
}

TEST(CrashCorpus, PicturesSoundsAndFontsAreTakenOrRefusedCleanly) {
    PictureInputs pictures;
    ReplayEvery("picture", pictures);
    SoundInputs sounds;
    ReplayEvery("sound", sounds);
    FontInputs fonts;
    ReplayEvery("font", fonts);
}

// The hostile media files are refused with a message saying what is wrong, before they are decoded.
TEST(CrashCorpus, KnownHostileMediaAreRefused) {
    const struct {
        const char* target;
        const char* file;
        const char* message;
    } cases[] = {
        {"picture", "16-bit-16000-square-declared.png",
         "16000 x 16000 pixels is larger than a sprite may be"},
        {"sound", "16-bit-at-1-hz.wav", "sample rate of 1 Hz"},
        {"font", "dejavu-cut-to-20000-bytes.ttf", "runs past the end of the file"},
    };
    PictureInputs pictures;
    SoundInputs sounds;
    FontInputs fonts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = Bytes(fs::path(JELLY_CRASHES_DIR) / c.target / c.file);
        const std::string target = c.target;
        Outcome outcome = target == "picture" ? pictures.Run(bytes)
                          : target == "sound" ? sounds.Run(bytes)
                                              : fonts.Run(bytes);
        EXPECT_FALSE(outcome.accepted);
        EXPECT_NE(outcome.message.find(c.message), std::string::npos) << outcome.message;
    }
}

// The hostile scenes known from the loader's hardening are refused, not merely survived.
TEST(CrashCorpus, KnownHostileScenesAreRefused) {
    SceneInputs inputs(JELLY_ASSETS_DIR);
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"position-beyond-a-double.json", "the number 1e309 is too large"},
        {"children-3000-deep.json", "nested deeper than 256 levels"},
        {"ten-copies-of-the-next", "the file asks for more than 1000000 objects"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Outcome outcome = inputs.Run(Bytes(fs::path(JELLY_CRASHES_DIR) / "scene" / c.file));
        EXPECT_FALSE(outcome.accepted);
        EXPECT_NE(outcome.message.find(c.message), std::string::npos) << outcome.message;
    }
}

// The entry points themselves: a real scene is taken and round-trips; a scene with its own templates
// finds them, and a shorter input after it no longer does.
TEST(CrashCorpus, SceneInputsTakeRealScenesAndTheirOwnTemplates) {
    SceneInputs inputs(JELLY_ASSETS_DIR);
    Outcome game = inputs.Run(Bytes(fs::path(JELLY_ASSETS_DIR) / "Scenes" / "Game.json"));
    EXPECT_TRUE(game.accepted) << game.message;
    EXPECT_EQ(game.broken, "");

    const std::string withTemplate = std::string(R"({"objects": [{"template": "Templates/Fuzz1"}]})") + '\0' +
                                     R"({"objects": [{"name": "Own"}]})";
    Outcome own = inputs.Run(withTemplate);
    EXPECT_TRUE(own.accepted) << own.message;
    Outcome stale = inputs.Run(R"({"objects": [{"template": "Templates/Fuzz1"}]})");
    EXPECT_FALSE(stale.accepted);
    EXPECT_NE(stale.message.find("Fuzz1"), std::string::npos) << stale.message;
}

TEST(CrashCorpus, SplitsAtZeroBytesUpToTheLimit) {
    using Parts = std::vector<std::string_view>;
    EXPECT_EQ(SplitAtZeroBytes("abc", 3), (Parts{"abc"}));
    EXPECT_EQ(SplitAtZeroBytes(std::string_view("a\0\0b", 4), 5), (Parts{"a", "", "b"}));
    // The last part keeps any zero bytes past the limit.
    EXPECT_EQ(SplitAtZeroBytes(std::string_view("a\0b\0c", 5), 2), (Parts{"a", std::string_view("b\0c", 3)}));
}

}  // namespace
}  // namespace jelly::fuzzing
