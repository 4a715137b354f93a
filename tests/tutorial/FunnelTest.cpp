// The funnel of tutorial steps read from players' journals: counts per stage, times, drop-out, lines
// that are torn or foreign, and a journal written by a real run of a tutorial.

#include <filesystem>
#include <fstream>

#include "TutorialFixture.h"
#include "platform/services/EventJournal.h"
#include "platform/services/LocalServices.h"
#include "platform/ui/Button.h"
#include "tutorial/TutorialFunnel.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

/// A journal line of a stage step.
std::string Step(const std::string& event, int stage, double seconds = -1,
                 const std::string& tutorial = "T") {
    // The time is the same on each line, so a duration in these tests can come only from the
    // "seconds" field.
    nlohmann::ordered_json line = {{"time", "2027-01-04T10:00:00Z"},
                                   {"service", "tutorial"},
                                   {"event", event},
                                   {"tutorial", tutorial},
                                   {"tutorialIndex", 0}};
    // Tutorial-level events pass -1 and carry no stage fields at all; stage 0 is a real stage and
    // is written.
    if (stage >= 0) {
        line["stage"] = "S" + std::to_string(stage);
        line["stageIndex"] = stage;
    }
    // The default -1 leaves the field out, while a time of 0 would still be written.
    if (seconds >= 0) line["seconds"] = seconds;
    // The closing newline lets steps be joined with + into the text of one journal.
    return line.dump() + "\n";
}

// Looks in the first tutorial only. A missing tutorial or stage makes at() throw, which fails the
// test instead of reading past the end. The reference points into `summary`, which must outlive
// it.
const FunnelStage& StageOf(const FunnelSummary& summary, int index) {
    return summary.tutorials.at(0).stages.at(size_t(index));
}

TEST(Funnel, CountsPlayersPerStageWithTimesAndDropOut) {
    TutorialFunnel funnel;
    // Three players: one completes both stages, one leaves at the second, one goes back once and skips.
    funnel.AddPlayer(Step("tutorial started", -1) + Step("stage shown", 0) + Step("stage completed", 0, 2) +
                     Step("stage shown", 1) + Step("stage completed", 1, 4) + Step("tutorial completed", -1));
    // This player's journal stops with stage 1 shown and no event that leaves it, so it adds no
    // seconds to that stage.
    funnel.AddPlayer(Step("tutorial started", -1) + Step("stage shown", 0) + Step("stage completed", 0, 6) +
                     Step("stage shown", 1));
    funnel.AddPlayer(Step("tutorial started", -1) + Step("stage shown", 0) + Step("stage completed", 0, 1) +
                     Step("stage shown", 1) + Step("stage back", 1, 3) + Step("stage shown", 0) +
                     Step("stage completed", 0, 3) + Step("stage shown", 1) + Step("stage skipped", 1, 5) +
                     Step("tutorial skipped", -1));
    const FunnelSummary summary = funnel.Summarise();
    ASSERT_EQ(summary.tutorials.size(), 1u);
    const FunnelTutorial& t = summary.tutorials[0];
    EXPECT_EQ(t.started, 3);
    EXPECT_EQ(t.completed, 1);
    EXPECT_EQ(t.skipped, 1);
    const FunnelStage& first = StageOf(summary, 0);
    EXPECT_EQ(first.reached, 3) << "players, not shows: the third saw it twice";
    // The third player completed this stage twice and still counts once.
    EXPECT_EQ(first.completed, 3);
    EXPECT_EQ(first.dropped, 0);
    // Seconds a player: 2, 6, and 1 + 3 = 4 for the one who came back.
    EXPECT_DOUBLE_EQ(first.medianSeconds, 4);
    // With 2, 4 and 6 the 90th percentile is the largest value itself; interpolating between
    // neighbours would give 5.6.
    EXPECT_DOUBLE_EQ(first.p90Seconds, 6);
    const FunnelStage& second = StageOf(summary, 1);
    EXPECT_EQ(second.name, "S1");
    EXPECT_EQ(second.reached, 3);
    EXPECT_EQ(second.completed, 1);
    EXPECT_EQ(second.skipped, 1);
    EXPECT_EQ(second.wentBack, 1);
    // Dropped is reached less completed, 3 - 1 = 2: the player who stopped and the one who
    // skipped. A skip therefore counts in both `skipped` and `dropped`.
    EXPECT_EQ(second.dropped, 2);
    // Only players who left it say how long: 4, and 3 + 5 = 8.
    EXPECT_DOUBLE_EQ(second.medianSeconds, 4);
    // Of the two values 4 and 8 the median is the lower one, not their mean 6, and the 90th
    // percentile is the upper one.
    EXPECT_DOUBLE_EQ(second.p90Seconds, 8);
}

struct LineCase {
    const char* name;
    // Without a newline; the test adds it.
    std::string line;
    // Lines that are not one whole, valid JSON object.
    int64_t torn;
    // Valid objects whose "service" is absent or not text. A line that names another service
    // counts neither here nor as torn.
    int64_t foreign;
    int64_t reached;  // players who reached stage 0 of "T"
};

class FunnelLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(FunnelLines, TornAndForeignLinesArePassedOver) {
    const LineCase& c = GetParam();
    TutorialFunnel funnel;
    // The newline after the case's line matters: without it a torn line would run into the
    // completion event and take that down with it. The start before and the completion after show
    // that reading goes on past a bad line.
    funnel.AddPlayer(Step("tutorial started", -1) + c.line + "\n" + Step("tutorial completed", -1));
    const FunnelSummary summary = funnel.Summarise();
    EXPECT_EQ(summary.tornLines, c.torn);
    EXPECT_EQ(summary.foreignLines, c.foreign);
    ASSERT_EQ(summary.tutorials.size(), 1u);
    EXPECT_EQ(summary.tutorials[0].started, 1) << "the lines around it are read";
    EXPECT_EQ(summary.tutorials[0].completed, 1);
    // Where the case's line is passed over no stage is recorded, so the empty list is read as 0
    // rather than indexed.
    const int64_t reached = summary.tutorials[0].stages.empty() ? 0 : summary.tutorials[0].stages[0].reached;
    EXPECT_EQ(reached, c.reached);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FunnelLines,
    ::testing::Values(
        LineCase{"Whole",
                 R"({"service":"tutorial","event":"stage shown","tutorial":"T","stage":"S0","stageIndex":0})",
                 0, 0, 1},
        LineCase{"TornMidText", R"({"service":"tutorial","event":"stage sh)", 1, 0, 0},
        LineCase{"TornAfterComma", R"({"service":"tutorial","event":"stage shown",)", 1, 0, 0},
        LineCase{"TrailingGarbage",
                 R"({"service":"tutorial","event":"stage shown","tutorial":"T","stageIndex":0} x)", 1, 0, 0},
        LineCase{"NotJson", "Segmentation fault (core dumped)", 1, 0, 0},
        LineCase{"ArrayLine", R"([1, 2, 3])", 1, 0, 0},
        LineCase{"NoService", R"({"event":"stage shown","tutorial":"T","stageIndex":0})", 0, 1, 0},
        LineCase{"ServiceNotText", R"({"service":7,"event":"stage shown","tutorial":"T","stageIndex":0})", 0,
                 1, 0},
        LineCase{"OtherService", R"({"service":"progression","event":"start","progression":"Level_1"})", 0, 0,
                 0},
        LineCase{
            "Escapes",
            R"({"service":"tutorial","event":"stage\u0020shown","tutorial":"\u0054","stage":"S\"0","stageIndex":0})",
            0, 0, 1},
        LineCase{
            "NestedValue",
            R"({"service":"tutorial","extra":{"a":[1]},"event":"stage shown","tutorial":"T","stageIndex":0})",
            0, 0, 1},
        LineCase{"BadEscape", R"({"service":"tutorial","event":"stage \q shown"})", 1, 0, 0},
        LineCase{"NegativeIndex",
                 R"({"service":"tutorial","event":"stage shown","tutorial":"T","stageIndex":-1})", 0, 0, 0},
        LineCase{"BlankLine", "   ", 0, 0, 0},
        LineCase{"BadNumber",
                 R"({"service":"tutorial","event":"stage shown","tutorial":"T","stageIndex":01})", 1, 0, 0},
        LineCase{"ExponentIndex",
                 R"({"service":"tutorial","event":"stage shown","tutorial":"T","stageIndex":0e0})", 0, 0, 1}),
    CaseName<LineCase>);

TEST(Funnel, TheTableAndTheChartSayTheSameAndEscapeNames) {
    TutorialFunnel funnel;
    // The name holds the characters that markup must escape; the plain table prints them as they
    // are, the SVG may not.
    funnel.AddPlayer(Step("tutorial started", -1, -1, "Drag <&> drop") +
                     Step("stage shown", 0, -1, "Drag <&> drop") +
                     Step("stage completed", 0, 2.5, "Drag <&> drop"));
    funnel.AddPlayer(Step("tutorial started", -1, -1, "Drag <&> drop") +
                     Step("stage shown", 0, -1, "Drag <&> drop"));
    const FunnelSummary summary = funnel.Summarise();
    const std::string table = TutorialFunnel::Table(summary);
    EXPECT_THAT(table, ::testing::HasSubstr("Drag <&> drop: 2 started, 0 completed, 0 skipped"));
    // The row numbers the stage from 1 though its index is 0. Two reached it and one completed it,
    // so one dropped, 1 / 2 = 50.0%. The single time 2.5 is both median and 90th percentile. " +"
    // accepts any column width.
    EXPECT_THAT(table, ::testing::ContainsRegex("1  S0 +2 +1 +0 +0 +2\\.5 +2\\.5 +1 \\(50\\.0%\\)"));
    const std::string svg = TutorialFunnel::Svg(summary);
    EXPECT_THAT(svg, ::testing::HasSubstr("Drag &lt;&amp;&gt; drop"));
    // Finding the escaped name above does not rule out a raw copy elsewhere in the picture; this
    // does.
    EXPECT_THAT(svg, ::testing::Not(::testing::HasSubstr("<&>")));
    EXPECT_THAT(svg, ::testing::HasSubstr("1/2, drop 50%"));
}

// A real tutorial run writes the journal through the local analytics service; the funnel reads it back.
class FunnelFromARun : public TutorialTest {};

TEST_F(FunnelFromARun, ReadsWhatTheJournalWrote) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("funnel-run-" + std::to_string(::getpid()));
    // A failed ASSERT below returns before the clean-up at the end, and process ids are reused, so
    // an old folder may still be there.
    std::filesystem::remove_all(folder);
    {
        // The inner block ends the journal's life before the test appends to its file and reads it
        // back.
        platform::EventJournal journal(folder / "player1" / "events.jsonl");
        engine.AddSystem(std::make_unique<platform::LocalProgressionAnalytics>(journal));
        // The ids "ok" and "m" are what the stage's references below name; the test itself finds
        // the button by its name "OK".
        json objects = {{{"id", "ok"}, {"name", "OK"}, {"components", {{{"type", "Button"}}}}},
                        {{"id", "m"}, {"name", "M"}, {"components", {{{"type", "TutorialModule"}}}}}};
        Start(SceneWith({{"ReportSteps", true}},
                        {TutorialObject("Welcome", {StageObject("Tap", {{"StageEndTrigger", "ButtonClick"},
                                                                        {"EndButtonTarget", {{"ref", "ok"}}},
                                                                        {"MyModules", {ModuleRef("m")}}})})},
                        objects));
        // Sets how long the stage stays open, and so the seconds expected at the end.
        RunUntil(1.5);
        Named("OK").Find<platform::Button>()->Press();
        // Gives the press frames in which to end the stage, and with it the one-stage tutorial,
        // before the scene is destroyed.
        engine.RunFrames(2);
        engine.GetScene().DestroyAll();
    }
    // A torn last line, as a copy taken mid-write would have.
    std::ofstream(folder / "player1" / "events.jsonl", std::ios::app) << R"({"service":"tutorial","ev)";
    // The stream above is a temporary, closed at the end of its statement, so the torn tail is in
    // the file before the funnel reads it.
    TutorialFunnel funnel;
    std::string error;
    // Given the folder above "player1", so the journal has to be found one level down.
    ASSERT_TRUE(funnel.AddPath(folder, &error)) << error;
    const FunnelSummary summary = funnel.Summarise();
    EXPECT_EQ(summary.players, 1);
    // Just the tail added by hand: each line the journal wrote itself must parse.
    EXPECT_EQ(summary.tornLines, 1);
    ASSERT_EQ(summary.tutorials.size(), 1u);
    EXPECT_EQ(summary.tutorials[0].name, "Welcome");
    EXPECT_EQ(summary.tutorials[0].started, 1);
    EXPECT_EQ(summary.tutorials[0].completed, 1);
    ASSERT_EQ(summary.tutorials[0].stages.size(), 1u);
    EXPECT_EQ(summary.tutorials[0].stages[0].name, "Tap");
    EXPECT_EQ(summary.tutorials[0].stages[0].completed, 1);
    // Accepts 1.479 to 1.501, which allows for the stage opening slightly after time 0 and the
    // press coming at about 1.5.
    EXPECT_NEAR(summary.tutorials[0].stages[0].medianSeconds, 1.49, 0.011);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
