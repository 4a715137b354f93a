// The shell's side of how the game feels: the title once per run, the outcome's cards, sounds, burst and
// coins, and the camera framing the play field for every window shape.

#include "ShellFixture.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "shell/CameraFraming.h"
#include "shell/CardEntrance.h"
#include "shell/PlaySession.h"
#include "shell/managers/DataManager.h"
#include "shell/managers/GameManager.h"
#include "shell/managers/SceneManagement.h"

namespace jelly::test {
namespace {

using platform::Vec2;
using platform::Vec3;
using ::testing::Contains;

class FeedbackTest : public ShellTest {
protected:
    GameManager& game() { return *GameManager::Instance(); }
    bool On(std::string_view name) { return Named(name).IsActiveInHierarchy(); }
    void Press(std::string_view name) { ASSERT_TRUE(Named(name).Find<platform::Button>()->Press()) << name; }
    /// The sounds played so far, by file name.
    std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const auto& play : audio->GetPlays())
            names.push_back(play.clip.substr(play.clip.rfind('/') + 1));
        return names;
    }
    void Reload() {
        engine.RunFrame();  // the load, at the end of the frame
        engine.RunFrame();  // the new scene's first frame
    }
};

// The title shows at the start of a run; after Next and after Retry the level starts at once. Without a
// session of the program every load shows the title.
TEST_F(FeedbackTest, TheTitleShowsOncePerRun) {
    engine.AddSystem(std::make_unique<PlaySession>());
    StartGame();
    EXPECT_TRUE(On("MenuPanel"));
    EXPECT_EQ(game().GameStatus, GameStatus::Null);
    Press("Play");
    EXPECT_EQ(game().GameStatus, GameStatus::Playing);
    game().Win();
    calls.clear();
    Press("Next");
    Reload();
    EXPECT_EQ(TextOf("LevelText"), "Level 2");
    EXPECT_EQ(game().GameStatus, GameStatus::Playing);
    EXPECT_FALSE(On("MenuPanel"));
    EXPECT_TRUE(On("GamePanel"));
    EXPECT_THAT(calls, Contains("publisher started 2"));
    game().Fail();
    Press("Restart");
    Reload();
    EXPECT_EQ(TextOf("LevelText"), "Level 2");
    EXPECT_EQ(game().GameStatus, GameStatus::Playing);
    EXPECT_FALSE(On("MenuPanel"));
}

TEST_F(FeedbackTest, WithoutASessionEveryLoadShowsTheTitle) {
    StartGame();
    Press("Play");
    game().Win();
    Press("Next");
    Reload();
    EXPECT_EQ(game().GameStatus, GameStatus::Null);
    EXPECT_TRUE(On("MenuPanel"));
}

// A win pays the level's coins into the store at once, through its own operation and event; the card
// says how many; the counter counts from the old balance to the new one and then chimes. The win sound
// plays and each burst throws out its particles. A second outcome adds nothing.
TEST_F(FeedbackTest, AWinPaysCoinsCountedIntoTheCounter) {
    settings().SetInt("coin", 5);
    StartGame();
    int earned = 0;
    DataManager::Instance()->OnEarnedCoin.Add([&] { ++earned; });
    Press("Play");
    EXPECT_EQ(TextOf("RewardText"), "+10");
    audio = engine.GetSystem<platform::SilentAudioOutput>();
    game().Win();
    EXPECT_EQ(settings().GetInt("coin", 0), 15);
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(TextOf("CoinText"), "5");
    EXPECT_EQ(Sounds().back(), "Win.wav");
    for (const char* burst : {"WinBurst0", "WinBurst1", "WinBurst2"}) {
        auto* effect = Named(burst).Find<platform::ParticleEffect>();
        EXPECT_TRUE(effect->IsLive()) << burst;
        EXPECT_EQ(effect->GetParticles().size(), 90u) << burst;
    }
    // Half-way through the count (0.5 s wait, 0.8 s count) the text is between the two balances.
    engine.RunFrames(45);
    const std::string middle = TextOf("CoinText");
    EXPECT_NE(middle, "5");
    EXPECT_NE(middle, "15");
    engine.RunFrames(30);
    EXPECT_EQ(TextOf("CoinText"), "15");
    EXPECT_EQ(Sounds().back(), "Coin.wav");

    game().Win();
    game().Fail();
    EXPECT_EQ(settings().GetInt("coin", 0), 15);
    EXPECT_EQ(earned, 1);
}

// A level's coins are paid once for each value of the level counter: the counter moves on only at
// Next, so a win, a reload without Next and a second win of the same level pay once (the card then
// says "+0"), while a win after Next pays again. Each step is a win, a reload of the game scene with
// the same counter, or Next.
TEST_F(FeedbackTest, EachLevelCounterPaysItsCoinsOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        int coins;
        std::string card;  // the reward text after the last win
    };
    const Case cases[] = {
        {"one win", {"win"}, 10, "+10"},
        {"won again after a reload", {"win", "reload", "win"}, 10, "+0"},
        {"won three times without Next", {"win", "reload", "win", "reload", "win"}, 10, "+0"},
        {"lost, then won after a retry", {"fail", "reload", "win"}, 10, "+10"},
        {"the next level pays", {"win", "next", "win"}, 20, "+10"},
        {"the next level after a reload", {"win", "reload", "win", "next", "win"}, 20, "+10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().DeleteAll();
        StartGame();
        Press("Play");
        for (const std::string& step : c.steps) {
            if (step == "win") {
                game().Win();
            } else if (step == "fail") {
                game().Fail();
            } else if (step == "reload") {
                SceneManagement::Instance()->RestartScene();
                Reload();
                Press("Play");
            } else {
                Press("Next");
                Reload();
                Press("Play");
            }
        }
        EXPECT_EQ(settings().GetInt("coin", 0), c.coins);
        EXPECT_EQ(TextOf("RewardText"), c.card);
    }
}

// A loss plays the lose sound and pays nothing; the buttons click.
TEST_F(FeedbackTest, ALossSoundsAndButtonsClick) {
    StartGame();
    Press("Play");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Button.wav"});
    game().Fail();
    EXPECT_EQ(Sounds().back(), "Lose.wav");
    EXPECT_EQ(settings().GetInt("coin", 0), 0);
    Press("Restart");
    EXPECT_EQ(Sounds().back(), "Button.wav");
}

// The win and lose cards come in: from half their size, past their own size, to rest at exactly it, and
// fading in meanwhile. The interface draws them so, about their centre.
TEST_F(FeedbackTest, TheCardsComeIn) {
    const Vec2 screen(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);
    auto centre = [](const platform::ScreenRect& r) { return (r.min + r.max) * 0.5f; };
    for (const char* outcome : {"win", "lose"}) {
        StartGame();
        Press("Play");
        outcome == std::string("win") ? game().Win() : game().Fail();
        platform::SceneObject* panel = &Named(outcome == std::string("win") ? "WinPanel" : "LosePanel");
        platform::SceneObject* found = nullptr;
        for (platform::Transform* child : panel->GetTransform().GetChildren())
            if (child->GetObject().GetName() == "Card") found = &child->GetObject();
        ASSERT_NE(found, nullptr);
        auto* entrance = found->Find<CardEntrance>();
        ASSERT_NE(entrance, nullptr);
        const auto* title = found->FindInDescendants<platform::ScreenText>();
        EXPECT_LT(found->GetTransform().GetLocalScale().x, 0.6f) << outcome;
        EXPECT_LT(title->TextColor.a, 0.5f) << outcome;
        const auto& rect = *found->Find<platform::RectTransform>();
        const platform::ScreenRect first = platform::ScreenRectOf(rect, screen);
        float largest = 0, widest = 0;
        for (int i = 0; i < 40 && entrance->IsEntering(); ++i) {
            engine.RunFrame();
            largest = std::max(largest, found->GetTransform().GetLocalScale().x);
            widest = std::max(widest, platform::ScreenRectOf(rect, screen).Size().x);
        }
        EXPECT_FALSE(entrance->IsEntering());
        EXPECT_GT(largest, 1.02f) << outcome;
        EXPECT_FLOAT_EQ(found->GetTransform().GetLocalScale().x, 1.0f) << outcome;
        const platform::ScreenRect rest = platform::ScreenRectOf(rect, screen);
        EXPECT_NEAR(first.Size().x, rest.Size().x * found->Find<CardEntrance>()->FromScale, 1) << outcome;
        EXPECT_GT(widest, rest.Size().x * 1.02f) << outcome;
        EXPECT_NEAR(centre(first).x, centre(rest).x, 0.5f) << outcome;
        EXPECT_NEAR(centre(first).y, centre(rest).y, 0.5f) << outcome;
        EXPECT_FLOAT_EQ(title->TextColor.a, 1.0f) << outcome;
    }
    EXPECT_FLOAT_EQ(CardEntrance::ScaleAt(0, 0.5f, 0.08f), 0.5f);
    EXPECT_FLOAT_EQ(CardEntrance::ScaleAt(1, 0.5f, 0.08f), 1.0f);
}

struct Shape {
    const char* name;
    int width, height;
};

class FramingTest : public FeedbackTest, public ::testing::WithParamInterface<Shape> {
protected:
    ~FramingTest() override {
        platform::Screen::SetSize(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);
    }
    platform::ScreenRect RectOf(std::string_view name) {
        return platform::ScreenRectOf(*Named(name).Find<platform::RectTransform>(), size);
    }
    Vec2 ScreenOf(Vec3 world) {
        Vec3 s = platform::Camera::Main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    Vec2 size;
};

bool Overlap(const platform::ScreenRect& a, const platform::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// In every window shape the play area fills the part of the screen the interface leaves free, the floor
// covers the whole screen (no edge of the scene shows), and no pill or button covers a waiting slot, the
// front pipe or the drop zone.
TEST_P(FramingTest, ThePlayFieldFitsEveryWindowShape) {
    const Shape shape = GetParam();
    platform::Screen::SetSize(shape.width, shape.height);
    size = {float(shape.width), float(shape.height)};
    StartGame();
    Press("Play");
    engine.RunFrame();

    auto& framing = *Named("Main Camera").Find<CameraFraming>();
    const Vec2 low = ScreenOf({framing.GetAreaMin(), 0});
    const Vec2 high = ScreenOf({framing.GetAreaMax(), 0});
    const float scale = Named("Canvas").Find<platform::Canvas>()->ScaleFor(size);
    EXPECT_GE(low.y, 136 * scale - 1) << "above the bottom margin";
    EXPECT_LE(high.y, size.y - 104 * scale + 1) << "below the top margin";
    EXPECT_GE(low.x, -1);
    EXPECT_LE(high.x, size.x + 1);
    const bool fillsHeight = std::abs((high.y - low.y) - (size.y - 240 * scale)) < 2;
    const bool fillsWidth = std::abs((high.x - low.x) - size.x) < 2;
    EXPECT_TRUE(fillsHeight || fillsWidth) << "the area is as large as the free screen allows";

    auto& world = engine.RequireSystem<platform::PhysicsWorld3D>();
    for (Vec2 corner : {Vec2(0, 0), Vec2(size.x, 0), Vec2(0, size.y), size, size * 0.5f}) {
        platform::Ray ray = platform::Camera::Main()->ScreenPointToRay(corner);
        platform::RaycastHit hit;
        EXPECT_TRUE(world.Raycast(ray.origin, ray.direction, 200, 1u << 9, hit))
            << "the floor is behind the screen point " << corner.x << "," << corner.y;
    }

    std::vector<platform::ScreenRect> field;
    for (int i = 0; i < 6; ++i) {
        const Vec3 slot = Named("WaitingSlot" + std::to_string(i)).GetTransform().GetPosition();
        field.push_back({ScreenOf(slot - Vec3(0.6f, 0.6f, 0)), ScreenOf(slot + Vec3(0.6f, 0.6f, 0))});
    }
    const Vec3 zone = Named("DropZone").GetTransform().GetPosition();
    field.push_back({ScreenOf(zone - Vec3(1.2f, 1, 0)), ScreenOf(zone + Vec3(1.2f, 1, 0))});
    // The front pipe, above the drop zone wherever the window's shape puts it.
    field.push_back({ScreenOf(zone + Vec3(-0.75f, 0.4f, 0)), ScreenOf(zone + Vec3(0.75f, 3.9f, 0))});
    const std::vector<const char*> controls = {"LevelText",   "CoinBar",       "CoinIcon",  "GemBar",
                                               "GemIcon",     "SettingsGroup", "ExtraSlot", "UndoButton",
                                               "PauseButton", "Hint"};
    // The buttons of play keep clear of the other controls.
    for (const char* button : {"UndoButton", "PauseButton", "Hint"}) {
        for (const char* control : controls) {
            if (std::string_view(control) != button) {
                EXPECT_FALSE(Overlap(RectOf(button), RectOf(control))) << button << " covers " << control;
            }
        }
    }
    for (const char* control : controls) {
        for (size_t i = 0; i < field.size(); ++i) {
            const platform::ScreenRect rect = field[i];
            EXPECT_FALSE(Overlap(RectOf(control), rect)) << control << " covers part " << i;
            EXPECT_GE(rect.min.x, 0) << i;
            EXPECT_LE(rect.max.x, size.x) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, FramingTest,
                         ::testing::Values(Shape{"Portrait720", 720, 1280}, Shape{"Portrait1080", 1080, 1920},
                                           Shape{"Landscape1280", 1280, 720},
                                           Shape{"Landscape1920", 1920, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jelly::test
