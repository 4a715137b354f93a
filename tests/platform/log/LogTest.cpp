/*
 * Exercises the global log through sinks that record lines or act on the log while a line is being
 * delivered. Sinks are registered by plain pointer, so each test removes its own before the object
 * goes out of scope, while ScopedLogCapture does this by scope. The later tests cover changes to
 * the sink list in mid-write, logging from inside a write, and what reaches stderr while a capture
 * is alive.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/log/CaptureSink.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

// A sink that runs a callback for every line, to act on the log from inside a write.
class CallbackSink : public LogSink {
public:
    explicit CallbackSink(std::function<void(const LogLine&)> onWrite) : onWrite_(std::move(onWrite)) {}
    void Write(const LogLine& line) override { onWrite_(line); }

private:
    std::function<void(const LogLine&)> onWrite_;
};

TEST(LogTest, DeliversLevelTextAndContext) {
    ScopedLogCapture capture;
    Log::Info("spawned", "Player");
    Log::Warning("<color=#FF0000>low</color> fuel");
    Log::Error("no sprite", std::string("Jelly"));
    // A null context is allowed and arrives as an empty string, the same as leaving the context
    // out.
    Log::Write(LogLevel::Info, "plain", nullptr);

    // Fatal on purpose: the lines below index up to 3 and would read past the end if a line were
    // missing.
    ASSERT_EQ(capture.Lines().size(), 4u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(capture.Lines()[0].text, "spawned");
    EXPECT_EQ(capture.Lines()[0].context, "Player");
    EXPECT_EQ(capture.Lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(capture.Lines()[1].text, "<color=#FF0000>low</color> fuel");
    EXPECT_EQ(capture.Lines()[1].context, "");
    EXPECT_EQ(capture.Lines()[2].level, LogLevel::Error);
    EXPECT_EQ(capture.Lines()[2].context, "Jelly");
    EXPECT_EQ(capture.Lines()[3].context, "");

    EXPECT_EQ(capture.Count(LogLevel::Info), 2u);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

TEST(LogTest, CaptureFindsFragmentsWithOrWithoutTags) {
    ScopedLogCapture capture;
    Log::Info("<color=#9F7FFF>QUORVANT TUTORIAL SYSTEM:</color>\nhello");

    // This fragment exists only once the tags are removed, because the closing tag sits between
    // the colon and the line break. The next one exists only in the raw text, so Contains has to
    // search both forms.
    EXPECT_TRUE(capture.Contains("QUORVANT TUTORIAL SYSTEM:\nhello"));
    EXPECT_TRUE(capture.Contains("<color=#9F7FFF>QUORVANT"));
    EXPECT_FALSE(capture.Contains("goodbye"));

    capture.Clear();
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_FALSE(capture.Contains("hello"));
}

TEST(LogTest, RemovedSinkGetsNothingMore) {
    ScopedLogCapture outer;
    CaptureSink sink;
    Log::AddSink(&sink);
    Log::AddSink(&sink);  // a second add must not double the lines
    Log::Info("one");
    Log::RemoveSink(&sink);
    Log::RemoveSink(&sink);  // removing again is harmless
    Log::Info("two");

    ASSERT_EQ(sink.Lines().size(), 1u);
    EXPECT_EQ(sink.Lines()[0].text, "one");
    EXPECT_EQ(outer.Lines().size(), 2u);
}

TEST(LogTest, NestedCapturesBothReceiveUntilTheInnerEnds) {
    ScopedLogCapture outer;
    {
        ScopedLogCapture inner;
        Log::Info("both");
        EXPECT_TRUE(inner.Contains("both"));
    }
    Log::Info("outer only");

    EXPECT_TRUE(outer.Contains("both"));
    EXPECT_TRUE(outer.Contains("outer only"));
}

TEST(LogTest, SinkCanRemoveItselfDuringWrite) {
    ScopedLogCapture capture;
    int calls = 0;
    CallbackSink* self = nullptr;
    // The callback holds self by reference, so it sees the address assigned below, after the sink
    // is built but before the first line is logged.
    CallbackSink once([&](const LogLine&) {
        ++calls;
        Log::RemoveSink(self);
    });
    self = &once;
    Log::AddSink(&once);

    Log::Info("first");
    Log::Info("second");

    EXPECT_EQ(calls, 1);
    // The capture still gets both lines, so a sink leaving in mid-write must not cost the others
    // theirs.
    EXPECT_EQ(capture.Lines().size(), 2u);
}

TEST(LogTest, SinkCanRemoveAndDestroyALaterSinkDuringWrite) {
    ScopedLogCapture capture;
    auto later = std::make_unique<CaptureSink>();
    CallbackSink remover([&](const LogLine&) {
        if (later != nullptr) {
            Log::RemoveSink(later.get());
            later.reset();  // a sink removed mid-write may be gone before the write reaches it
        }
    });
    // The order matters: remover must be reached first, so that later is destroyed while the same
    // line is still on its way to it.
    Log::AddSink(&remover);
    Log::AddSink(later.get());

    Log::Info("line");
    Log::RemoveSink(&remover);

    EXPECT_EQ(later, nullptr);
    EXPECT_TRUE(capture.Contains("line"));
}

TEST(LogTest, SinkThatLogsFromItsWriteDoesNotRecurseForever) {
    ScopedLogCapture capture;
    CallbackSink echo([](const LogLine& line) { Log::Info("echo of " + line.text); });
    Log::AddSink(&echo);
    Log::Info("start");
    Log::RemoveSink(&echo);

    EXPECT_TRUE(capture.Contains("start"));
    EXPECT_TRUE(capture.Contains("echo of start"));
    // A loose bound: the test asks only that the echoing stops, not after how many lines.
    EXPECT_LT(capture.Lines().size(), 100u);
}

TEST(LogTest, CaptureMutesTheTerminalOnlyWhileItLives) {
    // Redirects stderr until GetCapturedStderr is called below, so the terminal output of all
    // three errors ends up in one string.
    testing::internal::CaptureStderr();
    {
        ScopedLogCapture capture;
        Log::Error("while captured");
    }
    Log::Error("after capture");
    {
        // Unchanged records lines without muting the terminal, unlike the default used above.
        ScopedLogCapture shown(ScopedLogCapture::Terminal::Unchanged);
        Log::Error("captured and shown");
    }
    const std::string terminal = testing::internal::GetCapturedStderr();

    EXPECT_EQ(terminal.find("while captured"), std::string::npos);
    EXPECT_NE(terminal.find("error: after capture"), std::string::npos);
    EXPECT_NE(terminal.find("error: captured and shown"), std::string::npos);
}

}  // namespace
}  // namespace platform
