/*
 * Exercises a settings store that keeps integers and strings in one JSON file, settings.json,
 * inside a temporary directory. The tests prepare that file or fill it through a store, open a
 * store on the directory, and then compare the values it gives, the lines it logs and the files it
 * leaves beside the original. Opening the directory a second time shows what really reached the
 * disk. A log capture is created just before the steps whose messages matter, so its line counts
 * cover those steps alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "platform/log/CaptureSink.h"
#include "platform/settings/FileSettings.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDirectory;
using testing_support::WriteBytes;

class FileSettingsTest : public testing::Test {
protected:
    fs::path SettingsFile() const { return directory_.Path() / "settings.json"; }

    // Files beside the settings file that keep a damaged or partly usable original.
    std::vector<fs::path> AsideFiles() const {
        // Directory iteration has no fixed order, so callers that expect more than one file have
        // to sort what they get from them.
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(directory_.Path())) {
            // The prefix ends in a dash and leaves out settings.json itself and settings.json.tmp;
            // whatever follows the dash is up to the store.
            if (entry.path().filename().string().starts_with("settings.json.damaged-")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    TempDirectory directory_;
};

TEST_F(FileSettingsTest, KeepsValuesAcrossReopening) {
    {
        // The inner block destroys this store before the second one opens, so the values below can
        // only come from the file.
        auto settings = FileSettings::Open(directory_.Path());
        settings->SetInt("coin", 5);
        settings->SetInt("lowest", INT_MIN);
        // Non-ASCII UTF-8 and quotation marks both have to survive being written as JSON and
        // parsed again.
        settings->SetString("name", "J\xC3\xA9lly \"one\"");
        // Slash and tilde are special in a JSON Pointer, so a store that used keys as pointers
        // without escaping would nest or lose this one.
        settings->SetString("a/b~c", "pointer-like key");
        settings->SetInt("gone", 1);
        settings->DeleteKey("gone");
    }
    ScopedLogCapture capture;
    auto settings = FileSettings::Open(directory_.Path());

    EXPECT_EQ(settings->GetInt("coin"), 5);
    EXPECT_EQ(settings->GetInt("lowest"), INT_MIN);
    EXPECT_EQ(settings->GetString("name"), "J\xC3\xA9lly \"one\"");
    EXPECT_EQ(settings->GetString("a/b~c"), "pointer-like key");
    EXPECT_FALSE(settings->HasKey("gone"));
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(FileSettingsTest, WritesTheDocumentedFileAtOnce) {
    auto settings = FileSettings::Open(directory_.Path());
    EXPECT_EQ(settings->FilePath(), SettingsFile());
    settings->SetInt("coin", 5);
    settings->SetString("name", "abc");

    // Read while the store is still open: there is no separate save step.
    const auto document = nlohmann::json::parse(ReadBytes(SettingsFile()));
    // Compares parsed documents, so spacing and key order in the file are free, but any extra
    // member would fail.
    EXPECT_EQ(document, nlohmann::json::parse(R"({"format": 1, "values": {"coin": 5, "name": "abc"}})"));
    // Values go to a temporary file on their way to settings.json, and a successful save leaves
    // none behind.
    EXPECT_FALSE(fs::exists(directory_.Path() / "settings.json.tmp"));
}

TEST_F(FileSettingsTest, CreatesAMissingDataDirectory) {
    const fs::path nested = directory_.Path() / "a" / "b";
    // Neither "a" nor "b" exists yet, so the whole chain of directories has to be made, not just
    // the last one.
    auto settings = FileSettings::Open(nested);
    settings->SetInt("coin", 1);

    EXPECT_EQ(FileSettings::Open(nested)->GetInt("coin"), 1);
}

TEST_F(FileSettingsTest, RemovesALeftoverTemporaryFile) {
    WriteBytes(SettingsFile(), R"({"format": 1, "values": {"coin": 3}})");
    // Cut off in the middle of a key, as an interrupted save would leave it. It is dropped without
    // a message, and the complete settings.json is the one that counts.
    WriteBytes(directory_.Path() / "settings.json.tmp", R"({"format": 1, "values": {"co)");
    ScopedLogCapture capture;

    auto settings = FileSettings::Open(directory_.Path());

    EXPECT_EQ(settings->GetInt("coin"), 3);
    EXPECT_FALSE(fs::exists(directory_.Path() / "settings.json.tmp"));
    EXPECT_TRUE(capture.Lines().empty());
}

struct DamagedCase {
    const char* name;
    std::string bytes;
    std::string reason;  // part of the error line that says what is wrong
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its bytes,
// which may be unprintable or 200,000 characters long.
void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

// FileSettingsTest is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class DamagedFileTest : public FileSettingsTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, StartsFromDefaultsAndKeepsTheFileAside) {
    const DamagedCase& c = GetParam();
    WriteBytes(SettingsFile(), c.bytes);
    ScopedLogCapture capture;

    auto settings = FileSettings::Open(directory_.Path());

    EXPECT_FALSE(settings->HasKey("coin"));
    // One line must carry everything: the path, the reason, the expected shape and where the
    // damaged file went.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains(SettingsFile().string()));
    EXPECT_TRUE(capture.Contains(c.reason)) << capture.Lines()[0].text;
    EXPECT_TRUE(capture.Contains(R"(expected a JSON object like {"format": 1)")) << capture.Lines()[0].text;

    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), c.bytes);
    EXPECT_TRUE(capture.Contains(aside[0].string()));
    // The damaged file is moved rather than copied, and opening alone does not write a new one;
    // the first SetInt below does.
    EXPECT_FALSE(fs::exists(SettingsFile()));

    settings->SetInt("coin", 9);
    EXPECT_EQ(FileSettings::Open(directory_.Path())->GetInt("coin"), 9);
    // Neither the save nor the reopening added a line, so the damage is reported just once.
    EXPECT_EQ(capture.Lines().size(), 1u);
}

// The garbage bytes are given with a length because they begin with a zero byte, at which a plain
// C string would end. 1e400 and 429e4967294 are valid JSON but beyond a double's range of about
// 1.8e308. The deeply nested case has 100,000 brackets against a limit of 256, so it must be
// refused without exhausting the stack.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    testing::Values(
        DamagedCase{"GarbageBytes", std::string("\x00\xFFgarbage\x01", 11), "is not valid JSON at 1:"},
        DamagedCase{"TruncatedJson", R"({"format": 1, "values": {"coin": 5)", "is not valid JSON at 1:"},
        DamagedCase{"EmptyFile", "", "is not valid JSON at 1:"},
        DamagedCase{"BadUtf8InString", "{\"format\": 1, \"values\": {\"coin\": \"\xFF\"}}",
                    "is not valid JSON at 1:"},
        DamagedCase{"FormatBeyondADouble", R"({"format": 1e400})", "the number 1e400 is too large"},
        DamagedCase{"ValueBeyondADouble", R"({"format": 1, "values": {"coin": 429e4967294}})",
                    "the number 429e4967294 is too large"},
        DamagedCase{"FormatNestedThousandsDeep",
                    R"({"format": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
                    "nested deeper than 256 levels"},
        DamagedCase{"TopLevelArray", R"([{"coin": 5}])", "the top level is array"},
        DamagedCase{"ValuesNotAnObject", R"({"format": 1, "values": [5]})", "\"values\" is array"},
        DamagedCase{"ValuesMissing", R"({"format": 1, "coin": 5})", "\"values\" is missing"},
        DamagedCase{"UnknownFormat", R"({"format": 2, "values": {"coin": 5}})", "\"format\" is 2"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(FileSettingsTest, KeepsEveryDamagedFileUnderItsOwnName) {
    ScopedLogCapture capture;
    WriteBytes(SettingsFile(), "first");
    FileSettings::Open(directory_.Path());
    // The first Open moved its file away, so this writes a new settings.json. The second move must
    // not overwrite the first file set aside.
    WriteBytes(SettingsFile(), "second");
    FileSettings::Open(directory_.Path());

    std::vector<std::string> contents;
    for (const fs::path& file : AsideFiles()) {
        contents.push_back(ReadBytes(file));
    }
    // Puts the contents in a known order, since the directory may list the two files either way
    // round.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST_F(FileSettingsTest, UnreadableFileIsMovedAside) {
    // The name exists but cannot be read as a file, which takes the path of a read error instead
    // of a parse error.
    fs::create_directory(SettingsFile());  // reading a directory fails even for root
    ScopedLogCapture capture;

    auto settings = FileSettings::Open(directory_.Path());

    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains("could not be read (" + std::string(std::strerror(EISDIR)) + ")"));
    EXPECT_EQ(AsideFiles().size(), 1u);
    // Works only if the directory was really moved out of the way, as the new file needs its name.
    settings->SetInt("coin", 2);
    EXPECT_EQ(FileSettings::Open(directory_.Path())->GetInt("coin"), 2);
}

TEST_F(FileSettingsTest, KeepsUsableValuesAndNamesTheOthers) {
    // The integers sit on both sides of the 32-bit limits: 2147483647 is kept and 2147483648
    // refused. 5.0 is refused although it is whole, and 18446744073709551615 does not even fit a
    // signed 64-bit integer, so it must not wrap to -1.
    const std::string original = R"({"format": 1, "values": {
        "coin": 5, "name": "abc", "highest": 2147483647, "lowest": -2147483648,
        "ratio": 1.5, "whole float": 5.0, "flag": true, "list": [1], "nested": {}, "nothing": null,
        "too big": 2147483648, "too small": -2147483649, "huge": 18446744073709551615, "a/b~c": false}})";
    WriteBytes(SettingsFile(), original);
    ScopedLogCapture capture;

    auto settings = FileSettings::Open(directory_.Path());

    EXPECT_EQ(settings->GetInt("coin"), 5);
    EXPECT_EQ(settings->GetString("name"), "abc");
    EXPECT_EQ(settings->GetInt("highest"), INT_MAX);
    EXPECT_EQ(settings->GetInt("lowest"), INT_MIN);
    for (const char* bad : {"ratio", "whole float", "flag", "list", "nested", "nothing", "too big",
                            "too small", "huge", "a/b~c"}) {
        EXPECT_FALSE(settings->HasKey(bad)) << bad;
    }

    // All ten refused values share one warning instead of getting a line each.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.Contains(SettingsFile().string()));
    EXPECT_TRUE(capture.Contains("expected an integer or a string"));
    // Refused values are named by JSON Pointer, where a tilde becomes ~0 and a slash ~1, so the
    // key a/b~c appears as a~1b~0c.
    for (const char* pointer :
         {"/values/ratio", "/values/whole float", "/values/flag", "/values/list", "/values/nested",
          "/values/nothing", "/values/too big", "/values/too small", "/values/huge", "/values/a~1b~0c"}) {
        EXPECT_TRUE(capture.Contains(pointer)) << pointer;
    }
    EXPECT_FALSE(capture.Contains("/values/coin"));

    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    // The untouched original is set aside before the refused values are dropped, so none of them
    // is lost.
    EXPECT_EQ(ReadBytes(aside[0]), original);

    // The file was rewritten with the usable values, so the next start is quiet.
    capture.Clear();
    auto reopened = FileSettings::Open(directory_.Path());
    EXPECT_EQ(reopened->GetInt("coin"), 5);
    EXPECT_TRUE(capture.Lines().empty());
    // Still one: the rewritten file holds only usable values, so reopening has nothing to set
    // aside.
    EXPECT_EQ(AsideFiles().size(), 1u);
}

// A value of one kind in the file that the game reads as the other (a hand-edited balance in quotes):
// reported at the first read, skipped, and the original file kept, like the unusable values above.
struct MisreadCase {
    const char* name;
    std::string key;
    // JSON text pasted into the file as it stands, so a string needs its own quotation marks:
    // "1234" with them is text, 5 without them an integer.
    std::string item;      // the value as the file holds it
    // Also picks the kind stored afterwards, so the value written back matches the read.
    bool readAsInteger;    // how it is read
    std::string reported;  // what the warning says about it
};

void PrintTo(const MisreadCase& c, std::ostream* out) {
    *out << c.name;
}

class MisreadValueTest : public FileSettingsTest, public testing::WithParamInterface<MisreadCase> {};

TEST_P(MisreadValueTest, IsReportedAtTheFirstReadSkippedAndTheOriginalKept) {
    const MisreadCase& c = GetParam();
    const std::string original =
        R"({"format": 1, "values": {"gem": 7, )" + nlohmann::json(c.key).dump() + ": " + c.item + "}}";
    WriteBytes(SettingsFile(), original);
    ScopedLogCapture capture;
    auto settings = FileSettings::Open(directory_.Path());
    // Strings and integers are both allowed in the file, so opening cannot tell that one is of the
    // wrong kind; only a read shows which kind the program wants.
    ASSERT_TRUE(capture.Lines().empty()) << "the file itself is sound";
    // The defaults differ from every value in the cases, so getting one back means that the stored
    // value was skipped, not converted: "1234" must not become 1234.
    const auto readGivesTheDefault = [&] {
        return c.readAsInteger ? settings->GetInt(c.key, -1) == -1
                               : settings->GetString(c.key, "default") == "default";
    };

    EXPECT_TRUE(readGivesTheDefault());
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.Contains(SettingsFile().string()));
    EXPECT_TRUE(capture.Contains(c.reported)) << capture.Lines()[0].text;
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), original);
    EXPECT_TRUE(capture.Contains(aside[0].string()));
    // The misread value is dropped from the store, which is why the second read below has nothing
    // to report.
    EXPECT_FALSE(settings->HasKey(c.key));
    EXPECT_EQ(settings->GetInt("gem"), 7);

    // Reading again and then storing a value of the kind read, as the game does, is quiet.
    EXPECT_TRUE(readGivesTheDefault());
    // Stores 0 or an empty string, and the reads after reopening use other defaults, so a value
    // that was never saved cannot pass for a saved one.
    if (c.readAsInteger) {
        settings->SetInt(c.key, 0);
    } else {
        settings->SetString(c.key, "");
    }
    EXPECT_EQ(capture.Lines().size(), 1u);

    capture.Clear();
    auto reopened = FileSettings::Open(directory_.Path());
    EXPECT_EQ(reopened->GetInt("gem"), 7);
    if (c.readAsInteger) {
        EXPECT_EQ(reopened->GetInt(c.key, -1), 0);
    } else {
        EXPECT_EQ(reopened->GetString(c.key, "default"), "");
    }
    EXPECT_TRUE(capture.Lines().empty());
    // Storing the new value rewrote settings.json but made no second copy of the original.
    EXPECT_EQ(AsideFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Values, MisreadValueTest,
    testing::Values(MisreadCase{"TextReadAsAnInteger", "coin", R"("1234")", true,
                                R"(/values/coin, a string ("1234") where an integer is read)"},
                    MisreadCase{"IntegerReadAsText", "name", "5", false,
                                "/values/name, an integer (5) where a string is read"},
                    MisreadCase{"KeyThatNeedsEscapingInAPointer", "a/b~c", R"("")", true,
                                R"(/values/a~1b~0c, a string ("") where an integer is read)"}),
    [](const testing::TestParamInfo<MisreadCase>& info) { return std::string(info.param.name); });

TEST_F(FileSettingsTest, OnlyValuesFromTheFileAreReportedAndOneCopyServesThemAll) {
    const std::string original =
        R"({"format": 1, "values": {"coin": "12", "gem": "34", "name": "abc", "level": 3}})";
    WriteBytes(SettingsFile(), original);
    ScopedLogCapture capture;
    auto settings = FileSettings::Open(directory_.Path());

    // Values the program itself stored may change kind: reading them as the other kind is quiet.
    settings->SetString("level", "three");
    settings->SetInt("name", 1);
    settings->SetString("fresh", "x");
    EXPECT_EQ(settings->GetInt("level", -1), -1);
    EXPECT_EQ(settings->GetString("name", "none"), "none");
    EXPECT_EQ(settings->GetInt("fresh", -1), -1);
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_TRUE(AsideFiles().empty());

    // The first misread, and the first moment a copy is needed. The three saves above have already
    // rewritten settings.json, so the copy has to come from the content held since Open.
    EXPECT_EQ(settings->GetInt("coin"), 0);
    EXPECT_EQ(settings->GetInt("gem"), 0);
    ASSERT_EQ(capture.Count(LogLevel::Warning), 2u);
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), original) << "the copy is the file as it was read at the start";
    for (const LogLine& line : capture.Lines()) {
        // Both warnings point to the same copy, although only the first misread made it.
        EXPECT_NE(line.text.find(aside[0].string()), std::string::npos) << line.text;
    }
    EXPECT_TRUE(capture.Contains("/values/coin"));
    EXPECT_TRUE(capture.Contains("/values/gem"));

    auto reopened = FileSettings::Open(directory_.Path());
    // The skipped values are gone from the rewritten file as well, so the next start does not
    // report them again.
    EXPECT_FALSE(reopened->HasKey("coin"));
    EXPECT_FALSE(reopened->HasKey("gem"));
    EXPECT_EQ(reopened->GetString("level"), "three");
    EXPECT_EQ(reopened->GetInt("name"), 1);
}

TEST_F(FileSettingsTest, FailedWriteIsLoggedOnceAndKeptInMemory) {
    // Opened before the blocker exists, so that opening has no leftover to deal with and "before"
    // reaches the disk.
    auto settings = FileSettings::Open(directory_.Path());
    settings->SetInt("before", 1);
    // A non-empty directory where the temporary file goes makes every save fail, even for root.
    const fs::path blocker = directory_.Path() / "settings.json.tmp";
    // Opening a directory for writing fails with EISDIR, and the file inside keeps a plain remove
    // from clearing it away.
    fs::create_directory(blocker);
    WriteBytes(blocker / "keep", "x");
    ScopedLogCapture capture;

    settings->SetInt("coin", 5);
    settings->SetString("name", "abc");

    EXPECT_EQ(settings->GetInt("coin"), 5);
    EXPECT_EQ(settings->GetString("name"), "abc");
    // Two saves failed but one error is logged, so a lasting fault does not repeat its message at
    // each change.
    ASSERT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains(SettingsFile().string()));
    EXPECT_TRUE(capture.Contains(std::strerror(EISDIR)));
    // The file on disk still holds the last good save, with "before" and without "coin".
    EXPECT_EQ(FileSettings::Open(directory_.Path())->HasKey("coin"), false);

    // Once saving works again, the next change writes everything kept in memory.
    fs::remove_all(blocker);
    // A save writes the whole set of values and not just the changed one, so this single call also
    // brings "coin" and "name" to the disk.
    settings->SetInt("after", 2);
    auto reopened = FileSettings::Open(directory_.Path());
    EXPECT_EQ(reopened->GetInt("before"), 1);
    EXPECT_EQ(reopened->GetInt("coin"), 5);
    EXPECT_EQ(reopened->GetString("name"), "abc");
    EXPECT_EQ(reopened->GetInt("after"), 2);
}

TEST_F(FileSettingsTest, ReadOnlyDirectoryIsLoggedAndKeptInMemory) {
    auto settings = FileSettings::Open(directory_.Path());
    // Mode 0500 allows listing and entering the directory but not creating files in it, so the
    // store cannot make its temporary file.
    ASSERT_EQ(chmod(directory_.Path().c_str(), 0500), 0);
    // Root passes this check whatever the mode says, and the save would then succeed.
    const bool stillWritable = access(directory_.Path().c_str(), W_OK) == 0;
    if (stillWritable) {
        // Comes before the skip, because GTEST_SKIP returns from the test at once and the
        // directory has to be writable again for its files to be removed.
        chmod(directory_.Path().c_str(), 0700);
        GTEST_SKIP() << "running with privileges that ignore directory permissions (root), so a "
                        "read-only directory cannot be made";
    }
    ScopedLogCapture capture;

    settings->SetInt("coin", 5);

    EXPECT_EQ(settings->GetInt("coin"), 5);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains(SettingsFile().string()));
    EXPECT_TRUE(capture.Contains(std::strerror(EACCES)));
    // Only EXPECT checks stand between here and the skip, and they carry on after a failure, so
    // the permissions are restored even when one of them fails.
    chmod(directory_.Path().c_str(), 0700);
}

}  // namespace
}  // namespace platform
