/*
 * Exercises FileSettings against real directories: a test puts bytes at settings.json or lets the
 * store save them, opens the store, then checks the values, the captured log lines and the files
 * left beside the settings file. Opening the same directory again is how the tests prove what
 * reached the disk rather than what the first store holds in memory. A ScopedLogCapture is usually
 * made after the setup, so that its line counts cover just the step under test. Helper functions
 * find kept originals and temporaries by name prefix, and two tests fork to get process ids or
 * competing writers. Two parameterised suites run one body over many damaged files and over values
 * read as the wrong kind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "TempDirectory.h"
#include "platform/core/engine/StopRequest.h"
#include "platform/json/JsonReader.h"
#include "platform/log/CaptureSink.h"
#include "platform/settings/FileSettings.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDirectory;
using testing_support::WriteBytes;

// GoogleTest builds a new fixture for each test, so every test starts in an empty directory of its
// own and nothing one test leaves behind reaches another.
class FileSettingsTest : public testing::Test {
protected:
    fs::path SettingsFile() const { return directory_.Path() / "settings.json"; }

    // Files beside the settings file that keep a damaged or partly usable original.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(directory_.Path())) {
            // Only the prefix is matched, since the tests do not rely on what follows it.
            // Directory order is unspecified, so a test that expects several such files sorts what
            // it read from them.
            if (entry.path().filename().string().starts_with("settings.json.damaged-")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    // Temporary files of unfinished saves beside the settings file.
    std::vector<std::string> TemporaryFiles() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(directory_.Path())) {
            // The prefix has no trailing dash, so the bare name settings.json.tmp counts as well
            // as names that carry a process id, while other.json.tmp-1-1 does not.
            if (entry.path().filename().string().starts_with("settings.json.tmp")) {
                found.push_back(entry.path().filename().string());
            }
        }
        // Sorted so the result can be compared with a sorted list of expected names, whatever
        // order the directory gives.
        std::sort(found.begin(), found.end());
        return found;
    }

    TempDirectory directory_;
};

// The id of a process that has ended and been reaped.
pid_t EndedProcessId() {
    const pid_t child = fork();
    if (child == 0) {
        // _exit ends the child without the exit handlers and buffered output it inherited from the
        // test program.
        _exit(0);
    }
    int status = 0;
    // Until it is waited for, an ended child stays a zombie whose id still exists, and a check for
    // a living process could still find it.
    waitpid(child, &status, 0);
    return child;
}

TEST_F(FileSettingsTest, KeepsValuesAcrossReopening) {
    {
        // The inner block closes this store before the second one opens, so the values checked
        // below can come only from the file.
        auto settings = FileSettings::Open(directory_.Path());
        settings->SetInt("coin", 5);
        settings->SetInt("lowest", INT_MIN);
        // Covers text that needs care in JSON: a two-byte UTF-8 character and quotation marks that
        // must be escaped.
        settings->SetString("name", "J\xC3\xA9lly \"one\"");
        // "/" and "~" are special in a JSON Pointer. The key must be taken literally, not as a
        // path to a value b~c inside a.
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

// Ctrl+C at the start of a run asks for a stop while the settings are read: the file is read whole all
// the same, and a good file is never taken for a damaged one.
TEST_F(FileSettingsTest, IsReadWholeWhileAStopIsAskedFor) {
    // The unnamed store is gone at the end of this statement, so a complete file is in place
    // before the stop is requested.
    FileSettings::Open(directory_.Path())->SetInt("coin", 5);
    ScopedLogCapture capture;

    RequestStop(SIGINT);
    auto settings = FileSettings::Open(directory_.Path());
    // The request belongs to the process, not to a store, so it is withdrawn before the checks;
    // left standing, it would carry over into later tests.
    ClearStopRequest();

    EXPECT_EQ(settings->GetInt("coin"), 5);
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(FileSettingsTest, WritesTheDocumentedFileAtOnce) {
    auto settings = FileSettings::Open(directory_.Path());
    EXPECT_EQ(settings->FilePath(), SettingsFile());
    settings->SetInt("coin", 5);
    settings->SetString("name", "abc");

    // Read while the store is still open: there is no separate save step.
    const auto document = nlohmann::json::parse(ReadBytes(SettingsFile()));
    // Parsed documents are compared, not bytes, so key order and white space in the file are free
    // to change.
    EXPECT_EQ(document, nlohmann::json::parse(R"({"format": 1, "values": {"coin": 5, "name": "abc"}})"));
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(FileSettingsTest, CreatesAMissingDataDirectory) {
    // Neither "a" nor "b" exists yet, so two levels have to be created before the first value can
    // be saved.
    const fs::path nested = directory_.Path() / "a" / "b";
    auto settings = FileSettings::Open(nested);
    settings->SetInt("coin", 1);

    EXPECT_EQ(FileSettings::Open(nested)->GetInt("coin"), 1);
}

TEST_F(FileSettingsTest, RemovesOnlyTheTemporaryFilesNoLivingProcessIsWriting) {
    WriteBytes(SettingsFile(), R"({"format": 1, "values": {"coin": 3}})");
    // A file with this process's own id is expected to go too: at the time of Open it can only be
    // a leftover, although the process it names is alive.
    const std::string own = "settings.json.tmp-" + std::to_string(getpid()) + "-7";
    const std::string ended = "settings.json.tmp-" + std::to_string(EndedProcessId()) + "-1";
    // The parent process is running for as long as the test does, so its id stands for another
    // program in the middle of a save.
    const std::string living = "settings.json.tmp-" + std::to_string(getppid()) + "-1";
    // None of these has the form of digits, a dash and digits after "tmp-": the first has no
    // numeric id, the second no second number, the third an empty one, the fourth a trailing
    // letter. They must be left alone.
    const std::vector<std::string> unrelated = {"settings.json.tmp-x-1", "settings.json.tmp-12",
                                                "settings.json.tmp-12-", "settings.json.tmp-12-3x"};
    for (const std::string& name : {std::string("settings.json.tmp"), own, ended, living}) {
        // The text breaks off in the middle of a key, as an interrupted save might leave it; the
        // value 3 read below shows that none of these was taken for the settings.
        WriteBytes(directory_.Path() / name, R"({"format": 1, "values": {"co)");
    }
    for (const std::string& name : unrelated) {
        WriteBytes(directory_.Path() / name, "x");
    }
    WriteBytes(directory_.Path() / "other.json.tmp-1-1", "x");
    ScopedLogCapture capture;

    auto settings = FileSettings::Open(directory_.Path());

    EXPECT_EQ(settings->GetInt("coin"), 3);
    // Of the eight names beginning with settings.json.tmp, five stay: the four unrelated ones and
    // the living process's. The bare name, the own id and the ended id are removed.
    std::vector<std::string> kept = unrelated;
    kept.push_back(living);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(TemporaryFiles(), kept);
    EXPECT_TRUE(fs::exists(directory_.Path() / "other.json.tmp-1-1"));
    EXPECT_TRUE(capture.Lines().empty());
}

// Two programs on one data directory, each starting again and again and saving at once, while a third
// reads the file: every read must find one whole settings file, the old one or the new one.
TEST_F(FileSettingsTest, TwoProgramsSavingAtOnceNeverLeaveABrokenFile) {
    constexpr int kRounds = 400;
    // The file must exist before the writers start; otherwise an early read would find nothing and
    // be counted as broken.
    FileSettings::Open(directory_.Path())->SetInt("start", 1);
    std::vector<pid_t> writers;
    for (int writer = 0; writer < 2; ++writer) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool saved = true;
            for (int round = 0; round < kRounds; ++round) {
                // A new store each round makes every round a program start as well, so the removal
                // of old temporaries runs while the other writer may be in the middle of a save.
                auto settings = FileSettings::Open(directory_.Path());
                settings->SetInt("writer" + std::to_string(writer), round);
                saved = saved && !settings->HasUnsavedChanges();
            }
            // The child must not return from the test body: it would go on with the parent's
            // checks, and its copy of the fixture would delete the directory the others are using.
            _exit(saved ? 0 : 1);
        }
        writers.push_back(child);
    }

    int reads = 0;
    std::vector<std::string> broken;
    // Starts at 2, so the file is read at least once even if both writers finish early. Each pass
    // reads first and then counts the writers again from zero.
    for (size_t running = writers.size(); running > 0;) {
        const std::string bytes = ReadBytes(SettingsFile());
        const JsonReadResult parsed = ReadJsonText(bytes);
        ++reads;
        // A file cut short fails to parse, and an empty one does too; a whole settings file is an
        // object with "values".
        if (!parsed.value || !parsed.value->is_object() || !parsed.value->contains("values")) {
            broken.push_back(bytes.empty() ? "(empty)" : bytes);
        }
        running = 0;
        for (const pid_t writer : writers) {
            // With WNOHANG, waitpid gives 0 while the child runs, its id on the call that reaps
            // it, and -1 on later calls. Only 0 counts as running, so a writer reaped in an
            // earlier pass is not counted again.
            running += waitpid(writer, nullptr, WNOHANG) == 0 ? 1 : 0;
        }
    }
    // The children are reaped above; their saves are checked by what they left behind.
    std::cout << "two programs, " << kRounds << " starts and saves each: " << reads << " reads, "
              << broken.size() << " broken\n";
    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(broken.empty()) << broken.size() << " of " << reads
                                << " reads were broken, the first: " << broken.front();

    ScopedLogCapture capture;
    auto settings = FileSettings::Open(directory_.Path());
    EXPECT_TRUE(capture.Lines().empty());
    // Each program wrote its own last round; whichever saved last also kept the other's value from
    // its own start, so at least one of them shows the final round.
    EXPECT_TRUE(settings->GetInt("writer0", -1) == kRounds - 1 ||
                settings->GetInt("writer1", -1) == kRounds - 1);
    EXPECT_TRUE(TemporaryFiles().empty());
}

struct DamagedCase {
    // Also becomes the end of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // A std::string with an explicit length, because one case begins with a zero byte that would
    // end a C string at once.
    std::string bytes;
    std::string reason;  // part of the error line that says what is wrong
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter.
// Without it the raw object would be dumped.
void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedFileTest : public FileSettingsTest, public testing::WithParamInterface<DamagedCase> {};

// One body for every kind of damage: nothing is salvaged, one error names the file, the reason and
// the copy, and the next save starts a new file.
TEST_P(DamagedFileTest, StartsFromDefaultsAndKeepsTheFileAside) {
    const DamagedCase& c = GetParam();
    WriteBytes(SettingsFile(), c.bytes);
    ScopedLogCapture capture;

    auto settings = FileSettings::Open(directory_.Path());

    EXPECT_FALSE(settings->HasKey("coin"));
    // An ASSERT, because the messages below index Lines()[0], which needs a line to be there.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains(SettingsFile().string()));
    EXPECT_TRUE(capture.Contains(c.reason)) << capture.Lines()[0].text;
    EXPECT_TRUE(capture.Contains(R"(expected a JSON object like {"format": 1)")) << capture.Lines()[0].text;

    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), c.bytes);
    EXPECT_TRUE(capture.Contains(aside[0].string()));
    // The damaged file was moved, not copied, and no default file takes its place until a value is
    // stored.
    EXPECT_FALSE(fs::exists(SettingsFile()));

    settings->SetInt("coin", 9);
    EXPECT_EQ(FileSettings::Open(directory_.Path())->GetInt("coin"), 9);
    // Still the one line from the first opening: neither the save nor the reopening had anything
    // to report.
    EXPECT_EQ(capture.Lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    testing::Values(
        DamagedCase{"GarbageBytes", std::string("\x00\xFFgarbage\x01", 11), "is not valid JSON: 1:1: "},
        DamagedCase{"TruncatedJson", R"({"format": 1, "values": {"coin": 5)", "is not valid JSON: 1:"},
        DamagedCase{"EmptyFile", "", "is not valid JSON: 1:1: "},
        DamagedCase{"BadUtf8InString", "{\"format\": 1, \"values\": {\"coin\": \"\xFF\"}}",
                    "is not valid JSON: 1:"},
        // The JSON library throws out_of_range for these; uncaught, the game would stop at every start.
        DamagedCase{"NumberTooLargeForADouble", R"({"format": 1, "values": {"coin": 1e400}})",
                    "the number 1e400 is too large"},
        DamagedCase{"NumberTooLargeInTheFormat", "{\"format\": -1e400,\n \"values\": {}}",
                    "1:12: the number -1e400 is too large"},
        // Deep enough to overflow the stack of a recursive reader.
        DamagedCase{
            "FormatNestedHundredThousandDeep",
            R"({"format": )" + std::string(100'000, '[') + std::string(100'000, ']') + R"(, "values": {}})",
            "nested deeper than 256 levels"},
        DamagedCase{"FormatNestedWithinTheLimit",
                    R"({"format": )" + std::string(200, '[') + std::string(200, ']') + R"(, "values": {}})",
                    "\"format\" is array [[[["},
        DamagedCase{"TopLevelArray", R"([{"coin": 5}])", "the top level is array"},
        DamagedCase{"ValuesNotAnObject", R"({"format": 1, "values": [5]})", "\"values\" is array"},
        DamagedCase{"ValuesMissing", R"({"format": 1, "coin": 5})", "\"values\" is missing"},
        DamagedCase{"UnknownFormat", R"({"format": 2, "values": {"coin": 5}})", "\"format\" is 2"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(FileSettingsTest, KeepsEveryDamagedFileUnderItsOwnName) {
    ScopedLogCapture capture;
    WriteBytes(SettingsFile(), "first");
    FileSettings::Open(directory_.Path());
    WriteBytes(SettingsFile(), "second");
    // Both openings can fall within the same moment, so the second copy must get a name of its own
    // or it would replace the first.
    FileSettings::Open(directory_.Path());

    std::vector<std::string> contents;
    for (const fs::path& file : AsideFiles()) {
        contents.push_back(ReadBytes(file));
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST_F(FileSettingsTest, UnreadableFileIsMovedAside) {
    // The name itself is what gets moved, so the thing kept aside here is a directory, and it is
    // counted but not read.
    fs::create_directory(SettingsFile());  // reading a directory fails even for root
    ScopedLogCapture capture;

    auto settings = FileSettings::Open(directory_.Path());

    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains("could not be read (" + std::string(std::strerror(EISDIR)) + ")"));
    EXPECT_EQ(AsideFiles().size(), 1u);
    // The move has freed the name, so an ordinary file can be saved there again.
    settings->SetInt("coin", 2);
    EXPECT_EQ(FileSettings::Open(directory_.Path())->GetInt("coin"), 2);
}

// A settings name that leads to no small regular file is refused before it is read: a link to a
// device (which never ends), a FIFO (whose opening would wait for a writer for ever), a file far bigger
// than settings are. The name is kept aside like any damaged file, and the game starts from defaults.
TEST_F(FileSettingsTest, ANameThatIsNoSmallRegularFileIsRefusedUnread) {
    struct Case {
        const char* name;
        // Creates the unsuitable object at the given path; each case runs it in a fresh directory.
        std::function<void(const fs::path&)> make;
        std::string reason;
    };
    const Case cases[] = {
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is a character device, not a regular file"},
        {"link to /dev/urandom", [](const fs::path& p) { fs::create_symlink("/dev/urandom", p); },
         "is a character device, not a regular file"},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "is a FIFO, not a regular file"},
        {"6 GB sparse file",
         [](const fs::path& p) {
             // resize_file needs an existing file. It extends the length without writing data, so
             // the file takes hardly any room where sparse files are supported. 6 << 30 is 6 *
             // 1,073,741,824 = 6,442,450,944, the number in the expected message, and the
             // uintmax_t keeps the shift from overflowing an int.
             WriteBytes(p, "");
             fs::resize_file(p, uintmax_t(6) << 30);
         },
         "is 6442450944 bytes, more than the 4 MiB a settings file may be"},
        {"one byte over the limit",
         [](const fs::path& p) { WriteBytes(p, std::string(FileSettings::kMaxFileBytes + 1, ' ')); },
         "more than the 4 MiB a settings file may be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory directory;
        const fs::path file = directory.Path() / "settings.json";
        c.make(file);
        // Should the opening wait on the FIFO after all, a writer comes after a while and the test fails
        // on the message instead of hanging.
        std::atomic<bool> opened{false};
        // Waits at most 100 * 50 ms = 5 s, looking at the flag between sleeps, so a normal case
        // ends it within about one sleep.
        std::thread rescue([&] {
            for (int i = 0; i < 100 && !opened; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!opened && fs::is_fifo(file)) {
                // With O_NONBLOCK, opening a FIFO for writing fails when nobody is reading, so the
                // rescuer cannot get stuck itself. If a reader is waiting, the open succeeds and
                // releases it, and the close then gives it end of file.
                const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
        });
        ScopedLogCapture capture;
        auto settings = FileSettings::Open(directory.Path());
        opened = true;
        // Joined before the first ASSERT, which may return from the test: destroying a thread that
        // is still joinable ends the program, and the thread uses this iteration's locals by
        // reference.
        rescue.join();

        EXPECT_FALSE(settings->HasKey("coin"));
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(capture.Contains(file.string()));
        EXPECT_TRUE(capture.Contains(c.reason)) << capture.Lines()[0].text;
        EXPECT_TRUE(capture.Contains("starting from default settings")) << capture.Lines()[0].text;
        // symlink_status looks at the link itself. Following it would report on /dev/zero, which
        // exists whether or not the link was moved.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << "left in place";
        // Counted by hand because AsideFiles() looks in the fixture's directory, not in this
        // case's own.
        size_t aside = 0;
        for (const auto& entry : fs::directory_iterator(directory.Path())) {
            if (entry.path().filename().string().starts_with("settings.json.damaged-")) ++aside;
        }
        EXPECT_EQ(aside, 1u);

        settings->SetInt("coin", 9);
        // The save must put a new regular file under the name; writing through a remaining link
        // would send the settings to the device.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(FileSettings::Open(directory.Path())->GetInt("coin"), 9);
    }
}

TEST_F(FileSettingsTest, KeepsUsableValuesAndNamesTheOthers) {
    // Pairs the limits of int with their neighbours: 2147483647 is kept and 2147483648 is not. 5.0
    // is refused although its value is whole, and true is not read as 1.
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

    // One warning covers all ten unusable values, so a badly edited file does not flood the log.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.Contains(SettingsFile().string()));
    EXPECT_TRUE(capture.Contains("expected an integer or a string"));
    // Values are named by JSON Pointer, where "~" is written ~0 and "/" is written ~1, so the key
    // a/b~c appears as a~1b~0c.
    for (const char* pointer :
         {"/values/ratio", "/values/whole float", "/values/flag", "/values/list", "/values/nested",
          "/values/nothing", "/values/too big", "/values/too small", "/values/huge", "/values/a~1b~0c"}) {
        EXPECT_TRUE(capture.Contains(pointer)) << pointer;
    }
    EXPECT_FALSE(capture.Contains("/values/coin"));

    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), original);

    // The file was rewritten with the usable values, so the next start is quiet.
    capture.Clear();
    auto reopened = FileSettings::Open(directory_.Path());
    EXPECT_EQ(reopened->GetInt("coin"), 5);
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(AsideFiles().size(), 1u);
}

// A value of one kind in the file that the game reads as the other (a hand-edited balance in quotes):
// reported at the first read, skipped, and the original file kept, like the unusable values above.
struct MisreadCase {
    const char* name;
    // The plain key, as the program passes it; its escaped form appears only in the expected
    // report.
    std::string key;
    std::string item;      // the value as the file holds it
    bool readAsInteger;    // how it is read
    std::string reported;  // what the warning says about it
};

void PrintTo(const MisreadCase& c, std::ostream* out) {
    *out << c.name;
}

class MisreadValueTest : public FileSettingsTest, public testing::WithParamInterface<MisreadCase> {};

TEST_P(MisreadValueTest, IsReportedAtTheFirstReadSkippedAndTheOriginalKept) {
    const MisreadCase& c = GetParam();
    // The key goes through dump() to be quoted and escaped, while the item is pasted as it is and
    // so must already be JSON. The first case gives {"format": 1, "values": {"gem": 7, "coin":
    // "1234"}}.
    const std::string original =
        R"({"format": 1, "values": {"gem": 7, )" + nlohmann::json(c.key).dump() + ": " + c.item + "}}";
    WriteBytes(SettingsFile(), original);
    ScopedLogCapture capture;
    auto settings = FileSettings::Open(directory_.Path());
    // Both kinds are allowed in the file, so opening cannot tell that one is wrong; that shows
    // only when the program asks for the other kind.
    ASSERT_TRUE(capture.Lines().empty()) << "the file itself is sound";
    // The defaults differ from what the file holds, so getting them back proves that the stored
    // value was neither returned nor converted: "1234" does not become 1234.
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
    // The first read drops the value from the store, which is why the second read below finds
    // nothing to report.
    EXPECT_FALSE(settings->HasKey(c.key));
    EXPECT_EQ(settings->GetInt("gem"), 7);

    // Reading again and then storing a value of the kind read, as the game does, is quiet.
    EXPECT_TRUE(readGivesTheDefault());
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
        // The default -1 differs from the stored 0, so a value missing from the file would show
        // here.
        EXPECT_EQ(reopened->GetInt(c.key, -1), 0);
    } else {
        EXPECT_EQ(reopened->GetString(c.key, "default"), "");
    }
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(AsideFiles().size(), 1u);
}

// The third case checks that the report escapes the key in its pointer, and that an empty string
// counts as text rather than as a missing value.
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
    // "level" and "name" came from the file with the other kind, and "fresh" was never in it.
    // Storing a value makes it the program's own, so the file's kind no longer matters.
    settings->SetInt("name", 1);
    settings->SetString("fresh", "x");
    EXPECT_EQ(settings->GetInt("level", -1), -1);
    EXPECT_EQ(settings->GetString("name", "none"), "none");
    EXPECT_EQ(settings->GetInt("fresh", -1), -1);
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_TRUE(AsideFiles().empty());

    EXPECT_EQ(settings->GetInt("coin"), 0);
    EXPECT_EQ(settings->GetInt("gem"), 0);
    ASSERT_EQ(capture.Count(LogLevel::Warning), 2u);
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    // The three stores above have already rewritten settings.json, so the copy cannot be taken
    // from the file as it is now; it has to be the contents found by Open.
    EXPECT_EQ(ReadBytes(aside[0]), original) << "the copy is the file as it was read at the start";
    for (const LogLine& line : capture.Lines()) {
        EXPECT_NE(line.text.find(aside[0].string()), std::string::npos) << line.text;
    }
    EXPECT_TRUE(capture.Contains("/values/coin"));
    EXPECT_TRUE(capture.Contains("/values/gem"));

    auto reopened = FileSettings::Open(directory_.Path());
    // The dropped values are gone from the file too, so the next start does not meet them again.
    EXPECT_FALSE(reopened->HasKey("coin"));
    EXPECT_FALSE(reopened->HasKey("gem"));
    EXPECT_EQ(reopened->GetString("level"), "three");
    EXPECT_EQ(reopened->GetInt("name"), 1);
}

TEST_F(FileSettingsTest, FailedWriteIsLoggedOnceAndKeptInMemory) {
    auto settings = FileSettings::Open(directory_.Path());
    settings->SetInt("before", 1);
    // A non-empty directory where the settings file goes makes every save fail, even for root.
    const fs::path blocker = SettingsFile();
    // The first save created a regular file here, which has to go before a directory can take its
    // name.
    fs::remove(blocker);
    fs::create_directory(blocker);
    WriteBytes(blocker / "keep", "x");
    ScopedLogCapture capture;

    settings->SetInt("coin", 5);
    settings->SetString("name", "abc");

    EXPECT_EQ(settings->GetInt("coin"), 5);
    EXPECT_EQ(settings->GetString("name"), "abc");
    // Two saves failed but one error is logged: a lasting failure is not repeated for every
    // change.
    ASSERT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains(SettingsFile().string()));
    EXPECT_TRUE(capture.Contains(std::strerror(EISDIR)));
    EXPECT_TRUE(settings->HasUnsavedChanges());
    EXPECT_EQ(settings->LastSaveError(), std::strerror(EISDIR));
    EXPECT_TRUE(TemporaryFiles().empty()) << "a failed save takes its temporary file away";

    // Once saving works again, the next change writes everything kept in memory.
    fs::remove_all(blocker);
    settings->SetInt("after", 2);
    // The single SetInt wrote the whole store, including "coin" and "name" from the failed saves,
    // and that success clears the stored error as well.
    EXPECT_FALSE(settings->HasUnsavedChanges());
    EXPECT_TRUE(settings->LastSaveError().empty());
    auto reopened = FileSettings::Open(directory_.Path());
    EXPECT_EQ(reopened->GetInt("before"), 1);
    EXPECT_EQ(reopened->GetInt("coin"), 5);
    EXPECT_EQ(reopened->GetString("name"), "abc");
    EXPECT_EQ(reopened->GetInt("after"), 2);
}

TEST_F(FileSettingsTest, ReadOnlyDirectoryIsLoggedAndKeptInMemory) {
    auto settings = FileSettings::Open(directory_.Path());
    // 0500 leaves reading and searching but not creating files, so a save cannot put its temporary
    // file here.
    ASSERT_EQ(chmod(directory_.Path().c_str(), 0500), 0);
    const bool stillWritable = access(directory_.Path().c_str(), W_OK) == 0;
    if (stillWritable) {
        // Permissions are restored before the skip, which returns from the test at once.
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
    chmod(directory_.Path().c_str(), 0700);
}

}  // namespace
}  // namespace platform
