// The program as scene events reach it: quitting at once or after a delay in game time, and opening
// another scene.

#include "EngineFixture.h"
#include "platform/core/engine/Application.h"
#include "platform/core/objects/SceneEvent.h"
#include "platform/core/objects/SceneObject.h"

namespace platform::test {
namespace {

struct QuitCase {
    const char* name;
    const char* operation;
    OperationArgument argument;
    /// The game time since the event at which the quit must be asked for, at the earliest.
    double after;
};

void PrintTo(const QuitCase& c, std::ostream* out) {
    *out << c.name;
}

class ApplicationQuitTest : public EngineTest, public ::testing::WithParamInterface<QuitCase> {};

// A scene event quits the program no earlier than asked, and within a frame of it.
TEST_P(ApplicationQuitTest, OnTimeFromASceneEvent) {
    const QuitCase& c = GetParam();
    Application& app = *engine.CreateObject("Application").AddComponent<Application>();
    SceneEvent event;
    ASSERT_TRUE(event.AddDataListener(app, c.operation, c.argument));
    engine.RunFrame();
    const int64_t raisedAt = engine.GetTime().NowMicros();
    event.Raise();
    const int64_t dueAt = raisedAt + GameTime::ToMicros(c.after);
    const int64_t step = GameTime::ToMicros(0.02);

    for (int frame = 0; frame < 1000 && !engine.IsQuitRequested(); ++frame) {
        // Nothing is said about quitting until it happens.
        ASSERT_EQ(log.Count(LogLevel::Info), 0u) << log.Lines()[0].text;
        engine.RunFrame();
        if (engine.GetTime().NowMicros() < dueAt) {
            ASSERT_FALSE(engine.IsQuitRequested()) << "quit before it was due";
        }
    }
    ASSERT_TRUE(engine.IsQuitRequested());
    EXPECT_GE(engine.GetTime().NowMicros(), dueAt) << "quit before it was due";
    EXPECT_LT(engine.GetTime().NowMicros(), std::max(dueAt, raisedAt) + step + 1);
    ASSERT_EQ(log.Count(LogLevel::Info), 1u);
    EXPECT_NE(log.Lines()[0].text.find("asks the program to quit"), std::string::npos) << log.Lines()[0].text;
}

INSTANTIATE_TEST_SUITE_P(Application, ApplicationQuitTest,
                         ::testing::Values(QuitCase{"Now", "Quit", {}, 0.0},
                                           QuitCase{"AfterThreeSeconds", "QuitAfter", 3.0f, 3.0},
                                           QuitCase{"AfterAFractionOfAFrame", "QuitAfter", 0.005f, 0.005},
                                           QuitCase{"AfterNoTime", "QuitAfter", 0.0f, 0.0},
                                           QuitCase{"AfterANegativeTime", "QuitAfter", -1.0f, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A menu's button opens a scene by name at the end of the frame; the one that cannot be read leaves the
// current scene in place.
TEST_F(EngineTest, ApplicationLoadsTheSceneAButtonNames) {
    Application& app = *engine.CreateObject("Application").AddComponent<Application>();
    SceneEvent event;
    ASSERT_TRUE(event.AddDataListener(app, "LoadScene", std::string("NoSuchScene")));
    engine.RunFrame();
    event.Raise();
    EXPECT_EQ(engine.GetPendingScene(), std::optional<std::string>("NoSuchScene"));
    engine.RunFrame();
    EXPECT_FALSE(engine.GetPendingScene());
    EXPECT_NE(engine.GetScene().FindByName("Application"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace platform::test
