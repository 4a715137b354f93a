// The video player on the game clock, headless (no output: the frames are counted, not drawn): the frame
// on show at each frame number, the same on every run and without drift over many passes; the end of
// the clip with and without a loop; pausing, and a game clock that stands still; switching off and on;
// broken clips; and players let go in the middle of their work.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "VideoFixture.h"
#include "platform/EngineComponents.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/data/SceneLoader.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"

namespace platform::test {
namespace {

/// A fixed step that the test can change between frames (0: the game clock stands still).
class SteppingClock final : public FrameClock {
public:
    explicit SteppingClock(double& step) : step_(step) {}
    double NextFrame(int) override { return step_; }

private:
    double& step_;
};

class VideoPlayerTest : public ::testing::Test {
protected:
    VideoPlayerTest() {
        RegisterEngineComponents();
        demo = AssetRef<VideoClip>("Videos/Demo", VideoClip::Open(DemoClip()));
    }

    static EngineOptions Options(double& step) {
        EngineOptions options = FixedStepOptions();
        options.clock = std::make_unique<SteppingClock>(step);
        return options;
    }

    /// A switched-on player of `clip`, playing on start unless told otherwise; it counts its clip ends.
    VideoPlayer& MakePlayer(const AssetRef<VideoClip>& clip, bool loop = false, bool playOnStart = true) {
        SceneObject& object = engine.CreateObject("Video");
        object.SetActive(false);
        auto* player = object.AddComponent<VideoPlayer>();
        player->Clip = clip;
        player->Loop = loop;
        player->PlayOnStart = playOnStart;
        player->OnClipEnd.AddListener([this] { ++clipEnds; });
        object.SetActive(true);
        return *player;
    }
    /// Runs frames until `seconds` of game time have passed since the engine began.
    void RunUntil(double seconds) {
        while (engine.GetTime().Time() < seconds - 1e-9) engine.RunFrame();
    }
    /// The frame of the demonstration clip due `seconds` into a pass: 25 frames a second.
    static int64_t FrameAt(double seconds) { return int64_t(seconds * 25 + 1e-6); }

    ScopedLogCapture log;
    double step = 0.02;
    Engine engine{Options(step)};
    AssetRef<VideoClip> demo;
    int clipEnds = 0;
};

// Played from the start of the game (time 0), the frame on show at each frame number is the clip's
// frame for the game time, frame by frame, with nothing drawn headless; at the end the last frame stays,
// playback stops and the end is raised once.
TEST_F(VideoPlayerTest, ShowsTheFrameForTheGameTimeAtEveryFrameAndStopsAtTheEnd) {
    VideoPlayer& player = MakePlayer(demo);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.GetShownFrame(), -1) << "nothing before the first update";
    for (int frame = 1; frame <= 199; ++frame) {
        engine.RunFrame();
        ASSERT_EQ(player.GetShownFrame(), FrameAt(frame * 0.02)) << "at frame " << frame;
        ASSERT_NEAR(player.GetTime(), frame * 0.02, 1e-9);
        ASSERT_TRUE(player.IsPlaying());
    }
    EXPECT_EQ(clipEnds, 0);
    engine.RunFrame();  // 4.00 s: the end
    EXPECT_EQ(player.GetShownFrame(), 99);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(clipEnds, 1);
    EXPECT_DOUBLE_EQ(player.GetTime(), 4.0);
    EXPECT_EQ(player.HeldBytes(), 0u) << "the thread and its pictures are let go at the end";
    RunUntil(5);
    EXPECT_EQ(player.GetShownFrame(), 99);
    EXPECT_EQ(clipEnds, 1);
    EXPECT_EQ(player.GetUploads(), 0) << "headless: nothing is drawn";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Looping, the frame follows the time within each pass, over ten passes, with the end raised at each;
// two runs on the same fixed step show the same frame at every frame number.
TEST_F(VideoPlayerTest, LoopsWithoutDriftAndTheSameOnEveryRun) {
    step = 0.03;  // frames that do not fall on the clip's frame boundaries
    std::vector<int64_t> runs[2];
    for (auto& shown : runs) {
        VideoPlayer& player = MakePlayer(demo, true);
        const int64_t start = engine.GetTime().NowMicros();
        int ends = clipEnds;
        for (int frame = 1; frame <= 1400; ++frame) {  // 42 s: ten passes and more
            engine.RunFrame();
            const int64_t elapsed = engine.GetTime().NowMicros() - start;
            ASSERT_EQ(player.GetShownFrame(), (elapsed % 4'000'000) / 40'000) << "at frame " << frame;
            ASSERT_EQ(player.GetClipEnds(), elapsed / 4'000'000);
            shown.push_back(player.GetShownFrame());
        }
        EXPECT_EQ(clipEnds - ends, 10);
        EXPECT_TRUE(player.IsPlaying());
        engine.Destroy(player.GetObject());
        engine.RunFrame();
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// A pause holds the time and the picture while the game goes on; playing again goes on from there. A
// game clock that stands still (frames of no time) holds the video too.
TEST_F(VideoPlayerTest, PausesOnAPauseAndWhenTheGameClockStandsStill) {
    VideoPlayer& player = MakePlayer(demo);
    RunUntil(1.0);
    EXPECT_EQ(player.GetShownFrame(), 25);
    player.Pause();
    EXPECT_TRUE(player.IsPaused());
    RunUntil(3.0);
    EXPECT_EQ(player.GetShownFrame(), 25);
    EXPECT_DOUBLE_EQ(player.GetTime(), 1.0);
    player.Play();
    RunUntil(3.5);
    EXPECT_EQ(player.GetShownFrame(), FrameAt(1.5));
    EXPECT_NEAR(player.GetTime(), 1.5, 1e-9);

    step = 0;
    for (int i = 0; i < 50; ++i) engine.RunFrame();
    EXPECT_EQ(player.GetShownFrame(), FrameAt(1.5));
    step = 0.02;
    engine.RunFrame();
    EXPECT_NEAR(player.GetTime(), 1.52, 1e-9);
}

// Switched off the player stops and lets its thread go; switched on it plays from the start again.
// Stop goes back to the start; a new clip plays from its own start.
TEST_F(VideoPlayerTest, StartsOverWhenSwitchedOnAgainStoppedOrGivenAClip) {
    VideoPlayer& player = MakePlayer(demo);
    RunUntil(2.0);
    EXPECT_EQ(player.GetShownFrame(), 50);
    EXPECT_GT(player.HeldBytes(), 0u);
    player.GetObject().SetActive(false);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.HeldBytes(), 0u);
    RunUntil(2.5);
    player.GetObject().SetActive(true);
    RunUntil(2.7);
    EXPECT_EQ(player.GetShownFrame(), FrameAt(0.2));

    player.Stop();
    EXPECT_EQ(player.GetShownFrame(), -1);
    RunUntil(3.0);
    EXPECT_EQ(player.GetShownFrame(), -1) << "stopped";
    player.Play();
    RunUntil(3.4);
    EXPECT_EQ(player.GetShownFrame(), FrameAt(0.4));

    player.SetClip(AssetRef<VideoClip>("theora", VideoClip::Open(TestClip("Demo.ogv"))));
    EXPECT_TRUE(player.IsPlaying());
    RunUntil(4.0);
    EXPECT_EQ(player.GetShownFrame(), FrameAt(0.6));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Not playing on start, a player waits for Play; bound to a scene event, Play, Pause and Stop are
// operations scene data can call.
TEST_F(VideoPlayerTest, WaitsForPlayWhenNotPlayingOnStart) {
    VideoPlayer& player = MakePlayer(demo, false, false);
    RunUntil(1.0);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetShownFrame(), -1);
    SceneEvent play;
    ASSERT_TRUE(play.AddDataListener(player, "Play"));
    play.Raise();
    RunUntil(1.5);
    EXPECT_EQ(player.GetShownFrame(), FrameAt(0.5));
    SceneEvent pause;
    ASSERT_TRUE(pause.AddDataListener(player, "Pause"));
    ASSERT_TRUE(SceneEvent().AddDataListener(player, "Stop"));
    pause.Raise();
    EXPECT_TRUE(player.IsPaused());
}

// Scene data names a clip by its asset path, and sets the player's switches and its end event.
TEST_F(VideoPlayerTest, IsConfiguredInSceneData) {
    const nlohmann::json scene = {
        {"format", 1},
        {"objects",
         {{{"name", "Video"},
           {"components",
            {{{"type", "VideoPlayer"}, {"Clip", "Videos/Demo"}, {"Loop", true}, {"PlayOnStart", false}}}}}}}};
    auto loaded = SceneLoader::FromJson(scene, "video.json", dynamic_cast<AssetStore*>(&engine.GetAssets()));
    ASSERT_TRUE(loaded) << loaded.error();
    engine.GetScene().Adopt(**loaded);
    VideoPlayer* player = engine.GetScene().FindByName("Video")->Find<VideoPlayer>();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->Clip);
    EXPECT_EQ(player->Clip->frameCount, 100);
    EXPECT_TRUE(player->Loop);
    EXPECT_FALSE(player->PlayOnStart);
}

class BrokenClipPlayerTest : public VideoPlayerTest, public ::testing::WithParamInterface<BrokenClip> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(WriteBrokenClips(folder)); }
    ScratchFolder folder;
};

// A broken clip gives one error naming its file, shows nothing and stops; the game goes on, and
// asking the player to play it again says nothing more.
TEST_P(BrokenClipPlayerTest, GivesOneErrorAndShowsNothing) {
    const std::string name = GetParam().name;
    VideoPlayer& player = MakePlayer(AssetRef<VideoClip>(name, VideoClip::Open(folder.Path() / name, name)));
    RunUntil(0.5);
    player.Play();
    RunUntil(1.0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back().text.rfind(name + ": ", 0), 0u) << log.Lines().back().text;
    EXPECT_EQ(log.Lines().back().context, "Video");
    EXPECT_TRUE(player.HasFailed());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetShownFrame(), -1);
}

INSTANTIATE_TEST_SUITE_P(Video, BrokenClipPlayerTest, ::testing::ValuesIn(BrokenClips()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// A clip whose file goes away after it was loaded fails when its thread opens it: one error too.
TEST_F(VideoPlayerTest, AClipWhoseFileWentAwayGivesOneError) {
    ScratchFolder folder;
    const auto file = folder.Path() / "Gone.webm";
    std::filesystem::copy_file(DemoClip(), file);
    AssetRef<VideoClip> clip("Gone", VideoClip::Open(file, "Gone.webm"));
    ASSERT_TRUE(clip->IsPlayable());
    std::filesystem::remove(file);
    VideoPlayer& player = MakePlayer(clip);
    RunUntil(1.0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Gone.webm: no such file"));
    EXPECT_TRUE(player.HasFailed());
    EXPECT_EQ(player.GetShownFrame(), -1);
}

// Players destroyed in the middle of their work, or with their whole scene, stop their threads.
TEST_F(VideoPlayerTest, PlayersLetGoMidDecodeStopTheirThreads) {
    std::vector<VideoPlayer*> players;
    for (int i = 0; i < 6; ++i) players.push_back(&MakePlayer(demo, i % 2 == 0));
    engine.RunFrame();
    for (VideoPlayer* player : players) EXPECT_EQ(player->GetShownFrame(), 0);
    engine.Destroy(players[0]->GetObject());
    engine.Destroy(*players[1]);
    engine.RunFrame();
    EXPECT_EQ(engine.GetScene().FindAllActive<VideoPlayer>().size(), 4u);
    engine.GetScene().DestroyAll();
    EXPECT_EQ(engine.GetScene().FindAllActive<VideoPlayer>().size(), 0u);
}

}  // namespace
}  // namespace platform::test
