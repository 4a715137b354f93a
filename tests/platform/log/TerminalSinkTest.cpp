/*
 * Checks the exact bytes that the terminal sink writes, using two temporary files as its output
 * streams. A table of lines is written once with colours off and once with colours on, and each
 * test also checks that the other stream stayed empty. Two further tests cover the automatic
 * colour mode and a single file used for both streams. The files are read back below the stdio
 * buffer, so a missing flush shows up as missing text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "AnsiReset.h"
#include "platform/log/TerminalSink.h"

namespace platform {
namespace {

// Gives the sink two temporary files in place of stdout and stderr and reads back what it wrote.
class TerminalSinkTest : public testing::Test {
protected:
    // The files are opened here and not in a constructor because the ASSERT macros return from the
    // function, which a constructor does not allow. tmpfile removes each file when it is closed.
    void SetUp() override {
        info_ = std::tmpfile();
        problems_ = std::tmpfile();
        ASSERT_NE(info_, nullptr);
        ASSERT_NE(problems_, nullptr);
    }

    void TearDown() override {
        // TearDown runs even when an assertion in SetUp failed, so either pointer may still be
        // null.
        if (info_ != nullptr) std::fclose(info_);
        if (problems_ != nullptr) std::fclose(problems_);
    }

    // The bytes that have reached the file. Read with pread, below the stream's buffer, so only what
    // the sink flushed counts: a sink that forgets to flush fails here.
    static std::string Contents(std::FILE* file) {
        std::string text;
        const int fd = fileno(file);
        char buffer[256];
        off_t offset = 0;
        for (;;) {
            // pread takes its own offset and leaves the file position alone, so reading does not
            // disturb where the sink writes next. Zero at the end of the file and -1 on an error
            // both end the loop.
            const ssize_t n = pread(fd, buffer, sizeof buffer, offset);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
            offset += n;
        }
        return text;
    }

    std::FILE* info_ = nullptr;
    std::FILE* problems_ = nullptr;
};

struct FormatCase {
    const char* name;
    LogLine line;
    std::string plain;    // output with colours off
    std::string colored;  // output with colours on
};

void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

// TerminalSinkTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TerminalSinkFormatTest : public TerminalSinkTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(TerminalSinkFormatTest, WritesWithoutColors) {
    const FormatCase& c = GetParam();
    TerminalSink sink(info_, problems_, TerminalSink::ColorMode::Never);
    sink.Write(c.line);

    // Info lines belong in the first stream, warnings and errors in the second.
    const bool isInfo = c.line.level == LogLevel::Info;
    EXPECT_EQ(Contents(isInfo ? info_ : problems_), c.plain);
    EXPECT_EQ(Contents(isInfo ? problems_ : info_), "");
}

TEST_P(TerminalSinkFormatTest, WritesWithColors) {
    const FormatCase& c = GetParam();
    TerminalSink sink(info_, problems_, TerminalSink::ColorMode::Always);
    sink.Write(c.line);

    const bool isInfo = c.line.level == LogLevel::Info;
    EXPECT_EQ(Contents(isInfo ? info_ : problems_), c.colored);
    EXPECT_EQ(Contents(isInfo ? problems_ : info_), "");
}

const std::string kPurple = "\x1b[38;2;159;127;255m";
using testing_ansi::kReset;

// With colours on, only the level label and the tagged text are coloured. For Warning the label is
// reset before the message, so "low" is plain and "fuel" has its own colour and reset. A context
// follows after two spaces, in brackets and uncoloured; info lines have no label.
INSTANTIATE_TEST_SUITE_P(
    Lines, TerminalSinkFormatTest,
    testing::Values(FormatCase{"Info", {LogLevel::Info, "hello", ""}, "hello\n", "hello\n"},
                    FormatCase{"InfoWithContext",
                               {LogLevel::Info, "spawned", "Player"},
                               "spawned  [Player]\n",
                               "spawned  [Player]\n"},
                    FormatCase{
                        "InfoWithTags",
                        {LogLevel::Info, "<color=#9F7FFF>QUORVANT TUTORIAL SYSTEM:</color>\nhello", ""},
                        "QUORVANT TUTORIAL SYSTEM:\nhello\n",
                        kPurple + "QUORVANT TUTORIAL SYSTEM:" + kReset + "\nhello\n"},
                    FormatCase{"Warning",
                               {LogLevel::Warning, "low <color=#9F7FFF>fuel</color>", ""},
                               "warning: low fuel\n",
                               "\x1b[1;33mwarning:" + kReset + " low " + kPurple + "fuel" + kReset + "\n"},
                    FormatCase{"ErrorWithContext",
                               {LogLevel::Error, "no sprite", "Jelly (3)"},
                               "error: no sprite  [Jelly (3)]\n",
                               "\x1b[1;31merror:" + kReset + " no sprite  [Jelly (3)]\n"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// A temporary file is not a terminal, so Auto must choose no colours, yet the tags still have to
// be stripped.
TEST_F(TerminalSinkTest, AutoModeLeavesFilesUncolored) {
    TerminalSink sink(info_, problems_, TerminalSink::ColorMode::Auto);
    sink.Write({LogLevel::Info, "<color=#FF0000>red</color>", ""});
    sink.Write({LogLevel::Error, "bad", ""});

    EXPECT_EQ(Contents(info_), "red\n");
    EXPECT_EQ(Contents(problems_), "error: bad\n");
}

// Both levels go to the same FILE here, so their lines must come out in the order of the calls.
TEST_F(TerminalSinkTest, KeepsLinesInOrderOnOneSharedStream) {
    TerminalSink sink(info_, info_, TerminalSink::ColorMode::Never);
    sink.Write({LogLevel::Info, "one", ""});
    sink.Write({LogLevel::Warning, "two", ""});
    sink.Write({LogLevel::Info, "three", ""});

    EXPECT_EQ(Contents(info_), "one\nwarning: two\nthree\n");
}

}  // namespace
}  // namespace platform
