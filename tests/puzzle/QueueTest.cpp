// The pipe queue: its order and places, the drop zone, the waiting row, the queue's advance, the win and
// the fail check.

#include <functional>
#include <map>
#include <string>

#include "PuzzleFixture.h"

namespace jelly::test {
namespace {

using platform::Vec3;

/// Sits on the drop zone beside the slot manager and notes when each jelly's first point entered it.
class ZoneWatch : public platform::Component {
public:
    void OnTriggerEnter(const platform::TriggerInfo& trigger) override {
        const platform::SceneObject* other = trigger.otherObject.Get();
        if (other == nullptr || !other->HasTag("JellyPoint")) return;
        if (const Jelly* j = other->FindInAncestors<Jelly>())
            entries[j].push_back(GetEngine().GetTime().Time());
    }
    size_t Entries(const Jelly& j) const { return entries.contains(&j) ? entries.at(&j).size() : 0; }

    /// The times at which points of each jelly entered the zone.
    std::map<const Jelly*, std::vector<double>> entries;
};

class QueueFixture : public PuzzleTest {
protected:
    void Start(const LevelSpec& level) {
        StartLevelFrom(level);
        watch = Slots().GetObject().AddComponent<ZoneWatch>();
        levelJellies = Jellies();
    }
    /// Runs frames until `done` holds; the seconds from `since` to that frame, or -1 when it has not
    /// happened within `limit` seconds.
    double SecondsUntil(double since, const std::function<bool()>& done, double limit = 6.0) {
        while (!done()) {
            if (Now() - since > limit) return -1;
            engine.RunFrame();
        }
        return Now() - since;
    }
    /// Runs frames until `seconds` have passed since `since`.
    void RunUntil(double since, double seconds) {
        while (Now() < since + seconds - kFrame / 2) engine.RunFrame();
    }
    /// Drags `jelly` until one of its points enters the drop zone, keeps dragging for `holdFrames` more
    /// frames, and lets go; the time at which the first point entered.
    double DropIn(Jelly& jelly, int holdFrames = 0) {
        const size_t before = watch->Entries(jelly);
        Press(jelly);
        for (int i = 0; i < 60 && watch->Entries(jelly) == before; ++i) DragTo(DropZone(), 1);
        if (watch->Entries(jelly) == before) {
            ADD_FAILURE() << "the jelly never reached the drop zone";
            Release();
            return Now();
        }
        if (holdFrames > 0) DragTo(DropZone(), holdFrames);
        Release();
        return watch->entries[&jelly][before];
    }
    /// Puts the jellies into the waiting row as the drop zone would.
    void Wait(std::initializer_list<Jelly*> jellies) {
        for (Jelly* j : jellies) ASSERT_TRUE(Slots().SetToEmptySlot(*j));
    }
    /// Offers the point `point` of `jelly` to the drop zone as the physics world would.
    void Touch(platform::SceneObject& point) {
        Slots().OnTriggerEnter(
            {point.Find<platform::Collider>(), point, Slots().GetObject().Find<platform::Collider>()});
    }
    void Touch(Jelly& jelly) { Touch(jelly.Points.front()->GetObject()); }

    Pipe& Current() { return *Slots().GetCurrentPipe(); }
    Pipe& PipeAt(size_t i) { return *Slots().GetPipes().at(i); }
    Slot& Waiting(size_t i) { return *Slots().Slots.at(i); }
    /// The waiting slot holding `j`, or -1.
    int WaitingSlotOf(const Jelly& j) {
        for (size_t i = 0; i < Slots().Slots.size(); ++i)
            if (Slots().Slots[i]->MyObject.Get() == &j) return int(i);
        return -1;
    }
    int FreeWaitingSlots() {
        int n = 0;
        for (const auto& slot : Slots().Slots) n += slot->IsFull() ? 0 : 1;
        return n;
    }
    int PipeSlotsHolding(const Pipe& pipe, const Jelly& j) {
        int n = 0;
        for (const auto& slot : pipe.GetSlots()) n += slot->MyObject.Get() == &j ? 1 : 0;
        return n;
    }
    GameStatus Status() { return Game().GameStatus; }
    int Reports(std::string_view prefix) const {
        int n = 0;
        for (const std::string& call : calls) n += call.starts_with(prefix) ? 1 : 0;
        return n;
    }
    static Vec3 Position(const Pipe& pipe) { return pipe.GetTransform().GetPosition(); }
    /// The jellies of the level, in the order the level lists them (placed ones move in the hierarchy).
    Jelly& J(size_t i) { return *levelJellies.at(i); }

    ZoneWatch* watch = nullptr;
    std::vector<Jelly*> levelJellies;
};

MATCHER_P(Near, expected, "") {
    return glm::distance(arg, expected) < 0.01f;
}

/// A row of spots along the bottom of the play field for jellies that the pointer drags, and a second
/// row further down for those that tests place directly.
Vec3 Spot(int i) {
    return {-3.0f + 1.5f * float(i), 0, 0};
}
Vec3 Spare(int i) {
    return {-3.0f + 1.5f * float(i), -2.5f, 0};
}

// --- The queue --------------------------------------------------------------------------------------------

struct OrderCase {
    const char* name;
    std::vector<LevelSpec::Thing> pipes;
    std::vector<JellyColor> queue;
};

class QueueOrderTest : public QueueFixture, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(QueueOrderTest, PipesQueueRightmostFirst) {
    Start({.pipes = GetParam().pipes});
    std::vector<JellyColor> queue;
    for (const auto& pipe : Slots().GetPipes()) queue.push_back(pipe->JellyColor);
    EXPECT_EQ(queue, GetParam().queue);
    EXPECT_EQ(Slots().GetCurrentPipeIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Queue, QueueOrderTest,
    ::testing::Values(OrderCase{"ByX",
                                {{{0, 5.5f, 0}, "Blue"}, {{-3, 5.5f, 0}, "Green"}, {{3, 5.5f, 0}, "Red"}},
                                {JellyColor::Red, JellyColor::Blue, JellyColor::Green}},
                      // Equal x keep the level's order.
                      OrderCase{"EqualXKeepLevelOrder",
                                {{{1, 5.5f, 0}, "Blue"}, {{1, 7, 0}, "Red"}, {{2, 5.5f, 0}, "Green"}},
                                {JellyColor::Green, JellyColor::Blue, JellyColor::Red}}),
    [](const auto& info) { return std::string(info.param.name); });

class QueueTest : public QueueFixture {};

TEST_F(QueueTest, PipesSlideToTheirPlacesAndTheFrontOneTilts) {
    Start({.pipes = {{{0, 5.5f, 0}, "Blue"}, {{-3, 5.5f, 0}, "Green"}, {{3, 5.5f, 0}, "Red"}}});
    // Still on the way after the first frames.
    EXPECT_GT(Position(PipeAt(0)).x, 1.0f);
    RunFor(0.6);
    EXPECT_THAT(Position(PipeAt(0)), Near(Vec3(0, 5.5f, 0)));
    EXPECT_THAT(Position(PipeAt(1)), Near(Vec3(-2.5f, 7.25f, 0)));
    EXPECT_THAT(Position(PipeAt(2)), Near(Vec3(-5, 7.25f, 0)));
    EXPECT_THAT(PipeAt(0).GetTransform().GetEulerAngles(), Near(Vec3(10, 0, 0)));
    EXPECT_THAT(PipeAt(1).GetTransform().GetEulerAngles(), Near(Vec3(0, 0, 0)));
    EXPECT_THAT(PipeAt(2).GetTransform().GetEulerAngles(), Near(Vec3(0, 0, 0)));
    EXPECT_EQ(PipeAt(0).GetLabel()->GetText(), "0/3");
}

TEST_F(QueueTest, ThirdJellyAdvancesTheQueueOneAndAHalfSecondsLater) {
    Start({.pipes = {{{3, 5.5f, 0}, "Red"}, {{0, 5.5f, 0}, "Blue"}, {{-3, 5.5f, 0}, "Green"}},
           .jellies = {{Spot(1), "Red"}, {Spot(2), "Red"}, {Spot(3), "Red"}}});
    Pipe& first = PipeAt(0);
    Pipe& second = PipeAt(1);
    second.GetLabel()->SetText("-");
    platform::Ref<platform::SceneObject> firstObject = first.GetObject();
    platform::Ref<Jelly> carried = J(0);
    DropIn(J(0));
    DropIn(J(1));
    EXPECT_FALSE(first.PipeIsFull());
    const double filled = DropIn(J(2));
    EXPECT_TRUE(first.PipeIsFull());

    EXPECT_NEAR(SecondsUntil(filled, [&] { return Slots().GetCurrentPipeIndex() == 1; }), 1.5, kWithinAFrame);
    const double advanced = Now();
    EXPECT_EQ(Slots().GetCurrentPipe(), &second);
    EXPECT_TRUE(second.GetLabel()->GetObject().IsActiveSelf());
    EXPECT_EQ(second.GetLabel()->GetText(), "0/3");
    EXPECT_TRUE(second.GetParticle()->IsActiveSelf());
    EXPECT_FALSE(PipeAt(2).GetLabel()->GetObject().IsActiveSelf());

    RunUntil(advanced, 0.52);
    EXPECT_THAT(Position(first), Near(Vec3(10, 5.5f, 0)));
    EXPECT_THAT(Position(second), Near(Vec3(0, 5.5f, 0)));
    EXPECT_THAT(Position(PipeAt(2)), Near(Vec3(-2.5f, 7.25f, 0)));
    EXPECT_THAT(second.GetTransform().GetEulerAngles(), Near(Vec3(10, 0, 0)));

    // The departed pipe leaves the scene shortly after it arrived, with its jellies.
    EXPECT_NEAR(SecondsUntil(advanced, [&] { return !firstObject; }), 0.6, kWithinTwoFrames);
    EXPECT_FALSE(carried);

    // One advance per pipe.
    RunFor(2.0);
    EXPECT_EQ(Slots().GetCurrentPipeIndex(), 1);
    EXPECT_EQ(Status(), GameStatus::Playing);
}

struct LeaveWaitCase {
    const char* name;
    const char* nextColour;
    bool movesOn;
};

class QueueLeaveWaitTest : public QueueFixture, public ::testing::WithParamInterface<LeaveWaitCase> {};

// A jelly of the full pipe's colour waits, and moves on only into a pipe of its colour.
TEST_P(QueueLeaveWaitTest, WaitsAndMovesOnOnlyIntoItsColour) {
    Start({.pipes = {{{3, 5.5f, 0}, "Red"}, {{0, 5.5f, 0}, GetParam().nextColour}, {{-3, 5.5f, 0}, "Green"}},
           .jellies = {{Spot(0), "Red"}, {Spot(1), "Red"}, {Spot(2), "Red"}, {Spot(3), "Red"}}});
    Pipe& next = PipeAt(1);
    DropIn(J(0));
    DropIn(J(1));
    const double filled = DropIn(J(2));
    Jelly& late = J(3);
    DropIn(late);
    ASSERT_LT(Now() - filled, 1.5) << "the late drop must come while the full pipe waits to leave";
    EXPECT_TRUE(late.Disabled());
    EXPECT_EQ(WaitingSlotOf(late), 0);
    EXPECT_EQ(PipeAt(0).AcceptedCount(), 3);

    SecondsUntil(filled, [&] { return Slots().GetCurrentPipeIndex() == 1; });
    if (GetParam().movesOn) {
        EXPECT_EQ(WaitingSlotOf(late), -1);
        EXPECT_EQ(next.AcceptedCount(), 1);
        EXPECT_EQ(next.GetSlots()[0]->MyObject.Get(), &late);
    } else {
        EXPECT_EQ(WaitingSlotOf(late), 0);
        EXPECT_EQ(next.AcceptedCount(), 0);
    }
    RunFor(2.0);
    EXPECT_EQ(Slots().GetCurrentPipeIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Queue, QueueLeaveWaitTest,
                         ::testing::Values(LeaveWaitCase{"NextPipeSameColour", "Red", true},
                                           LeaveWaitCase{"NextPipeOtherColour", "Blue", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueueTest, NextPipeDrawsInWaitingJelliesOfItsColourInSlotOrder) {
    Start({.pipes = {{{3, 5.5f, 0}, "Red"}, {{0, 5.5f, 0}, "Blue"}},
           .jellies = {{Spot(1), "Red"},
                       {Spot(2), "Red"},
                       {Spot(3), "Red"},
                       {Spare(0), "Blue"},
                       {Spare(1), "Green"},
                       {Spare(2), "Blue"},
                       {Spare(3), "Blue"},
                       {Spare(4), "Blue"}}});
    Jelly &a = J(3), &g = J(4), &b = J(5), &c = J(6), &d = J(7);
    Wait({&a, &g, &b, &c, &d});
    Pipe& blue = PipeAt(1);
    DropIn(J(0));
    DropIn(J(1));
    const double filled = DropIn(J(2));
    SecondsUntil(filled, [&] { return Slots().GetCurrentPipeIndex() == 1; });
    const double advanced = Now();

    // In the very frame of the advance: the first three blues, in waiting-slot order, and their slots free.
    EXPECT_EQ(blue.GetSlots()[0]->MyObject.Get(), &a);
    EXPECT_EQ(blue.GetSlots()[1]->MyObject.Get(), &b);
    EXPECT_EQ(blue.GetSlots()[2]->MyObject.Get(), &c);
    EXPECT_FALSE(Waiting(0).IsFull());
    EXPECT_EQ(Waiting(1).MyObject.Get(), &g);
    EXPECT_FALSE(Waiting(2).IsFull());
    EXPECT_FALSE(Waiting(3).IsFull());
    EXPECT_EQ(Waiting(4).MyObject.Get(), &d) << "no room left for the fourth blue";
    EXPECT_EQ(blue.AcceptedCount(), 3);

    // They follow the pipe as it slides forward and tilts, and come to rest in its places.
    RunUntil(advanced, 1.3);
    EXPECT_THAT(Position(blue), Near(Vec3(0, 5.5f, 0)));
    for (size_t i = 0; i < 3; ++i) {
        const Jelly& j = *blue.GetSlots()[i]->MyObject;
        EXPECT_EQ(j.GetTransform().GetParent(), &blue.GetSlots()[i]->GetTransform()) << "place " << i;
        EXPECT_THAT(j.GetCenter()->GetTransform().GetPosition(),
                    Near(blue.GetSlots()[i]->GetTransform().GetPosition()))
            << "place " << i;
    }

    // Filled from the row alone, the last pipe leaves in its turn and the level is won.
    EXPECT_NEAR(SecondsUntil(advanced, [&] { return Logged("win"); }), 1.5, kWithinAFrame);
    EXPECT_EQ(Status(), GameStatus::Win);
}

TEST_F(QueueTest, LastPipeLeavingWinsTheLevel) {
    Start({.pipes = {{{0, 5.5f, 0}, "Red"}},
           .jellies = {{Spot(1), "Red"}, {Spot(2), "Red"}, {Spot(3), "Red"}}});
    platform::Ref<platform::SceneObject> pipeObject = Current().GetObject();
    const int completionsBefore = Reports("publisher completed") + Reports("progression complete");
    DropIn(J(0));
    DropIn(J(1));
    const double filled = DropIn(J(2));

    RunUntil(filled, 1.5 - kFrame);
    EXPECT_FALSE(Logged("win"));
    EXPECT_EQ(Status(), GameStatus::Playing);
    EXPECT_NEAR(SecondsUntil(filled, [&] { return Logged("win"); }), 1.5, kWithinAFrame);
    EXPECT_EQ(Status(), GameStatus::Win);
    EXPECT_EQ(Slots().GetCurrentPipeIndex(), 0);
    // Nothing is reported until the player moves on.
    EXPECT_EQ(Reports("publisher completed") + Reports("progression complete"), completionsBefore);
    EXPECT_EQ(Reports("publisher failed") + Reports("progression fail"), 0);

    const double won = Now();
    RunUntil(won, 0.52);
    ASSERT_TRUE(pipeObject);
    EXPECT_THAT(pipeObject->GetTransform().GetPosition(), Near(Vec3(10, 5.5f, 0)));
    EXPECT_NEAR(SecondsUntil(won, [&] { return !pipeObject; }), 0.6, kWithinTwoFrames);
    RunFor(1.0);
    EXPECT_EQ(Status(), GameStatus::Win);
}

TEST_F(QueueTest, OtherColoursFlyAlongTheRowIntoTheFirstFreeWaitingSlots) {
    Start({.pipes = {{{0, 5.5f, 0}, "Red"}}, .jellies = {{Spot(1), "Blue"}, {Spot(3), "Green"}}});
    Jelly& blue = J(0);
    Jelly& green = J(1);
    const double dropped = DropIn(blue);
    EXPECT_TRUE(blue.Disabled());
    EXPECT_EQ(WaitingSlotOf(blue), 0);
    EXPECT_EQ(Current().AcceptedCount(), 0);

    // Off the slot to the row's waypoints, then back under the slot on arrival.
    platform::Transform& slot = Waiting(0).GetTransform();
    EXPECT_NEAR(SecondsUntil(dropped, [&] { return blue.GetTransform().GetParent() == nullptr; }), 0.45,
                kWithinTwoFrames);
    EXPECT_NEAR(SecondsUntil(dropped, [&] { return blue.GetTransform().GetParent() == &slot; }), 0.95,
                kWithinTwoFrames);
    EXPECT_LT(glm::distance(blue.GetCenter()->GetTransform().GetPosition(), slot.GetPosition()), 0.01f);

    DropIn(green);
    EXPECT_EQ(WaitingSlotOf(green), 1);
    RunFor(1.2);
    EXPECT_EQ(green.GetTransform().GetParent(), &Waiting(1).GetTransform());
}

TEST_F(QueueTest, WaitingSlotWhoseJellyLeftTheSceneIsFree) {
    Start({.pipes = {{{0, 5.5f, 0}, "Red"}}, .jellies = {{Spot(1), "Blue"}, {Spare(0), "Green"}}});
    Jelly& gone = J(1);
    Wait({&gone});
    engine.Destroy(gone.GetObject());
    engine.RunFrame();
    EXPECT_FALSE(Waiting(0).IsFull());
    Jelly& blue = J(0);
    DropIn(blue);
    EXPECT_EQ(WaitingSlotOf(blue), 0);
}

TEST_F(QueueTest, SettledNotificationOncePerJellyPutIntoTheWaitingRow) {
    Start({.pipes = {{{3, 5.5f, 0}, "Red"}, {{0, 5.5f, 0}, "Blue"}},
           .jellies = {{Spot(0), "Red"},
                       {Spot(1), "Blue"},
                       {Spot(2), "Red"},
                       {Spot(3), "Green"},
                       {Spot(4), "Red"},
                       {Spare(0), "Yellow"},
                       {Spare(1), "Yellow"},
                       {Spare(2), "Yellow"},
                       {Spare(3), "Yellow"},
                       {Spare(4), "Yellow"}}});
    int settled = 0;
    Slots().OnSetlledAnyJellyToSlot.Add([&] { ++settled; });
    DropIn(J(0), 10);  // into the pipe
    EXPECT_EQ(settled, 0);
    DropIn(J(1), 10);  // held on while its other points enter too
    EXPECT_GT(watch->Entries(J(1)), 1u);
    EXPECT_EQ(settled, 1);
    DropIn(J(2));
    const double filled = DropIn(J(4));
    EXPECT_EQ(settled, 1);
    SecondsUntil(filled, [&] { return Slots().GetCurrentPipeIndex() == 1; });
    EXPECT_EQ(PipeAt(1).AcceptedCount(), 1) << "the waiting blue moved on";
    EXPECT_EQ(settled, 1);

    Wait({&J(5), &J(6), &J(7), &J(8), &J(9)});
    EXPECT_EQ(settled, 6);
    EXPECT_EQ(FreeWaitingSlots(), 0);
    DropIn(J(3));  // finds no room
    EXPECT_FALSE(J(3).Disabled());
    EXPECT_EQ(settled, 6);
}

// --- The fail check --------------------------------------------------------------------------------------

/// A red pipe in front, the waiting row full of yellows, and a green jelly that fits nowhere.
LevelSpec NoRoomLevel() {
    return {.pipes = {{{0, 5.5f, 0}, "Red"}},
            .jellies = {{Spot(2), "Green"},
                        {Spare(0), "Yellow"},
                        {Spare(1), "Yellow"},
                        {Spare(2), "Yellow"},
                        {Spare(3), "Yellow"},
                        {Spare(4), "Yellow"}}};
}

struct NoRoomCase {
    const char* name;
    /// When a waiting slot frees, in seconds after the drop; negative: never.
    double slotFreesAt;
    bool fails;
};

class QueueNoRoomTest : public QueueFixture, public ::testing::WithParamInterface<NoRoomCase> {};

// A drop that fits nowhere fails the level two and a half seconds later, unless a slot frees.
TEST_P(QueueNoRoomTest, FailsLaterUnlessASlotFrees) {
    Start(NoRoomLevel());
    Wait({&J(1), &J(2), &J(3), &J(4), &J(5)});
    Jelly& green = J(0);
    const double dropped = DropIn(green);
    EXPECT_FALSE(green.Disabled());
    EXPECT_EQ(Status(), GameStatus::Playing);

    if (GetParam().slotFreesAt >= 0) {
        RunUntil(dropped, GetParam().slotFreesAt);
        Waiting(3).MyObject.Reset();
    }
    RunUntil(dropped, 2.5 - kFrame);
    EXPECT_EQ(Status(), GameStatus::Playing);
    if (GetParam().fails) {
        EXPECT_NEAR(SecondsUntil(dropped, [&] { return Status() == GameStatus::GameOver; }), 2.5,
                    kWithinAFrame);
        EXPECT_EQ(Reports("publisher failed 1"), 1);
        EXPECT_EQ(Reports("progression fail Level_1"), 1);
    } else {
        RunFor(2.0);
        EXPECT_EQ(Status(), GameStatus::Playing);
        EXPECT_EQ(Reports("publisher failed"), 0);
        // The freed slot is not given to the jelly: the player has to drop it again.
        EXPECT_FALSE(Waiting(3).IsFull());
        EXPECT_FALSE(green.Disabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Queue, QueueNoRoomTest,
                         ::testing::Values(NoRoomCase{"NoRoomAppears", -1, true},
                                           NoRoomCase{"SlotFreeAtTheFirstLook", 1.4, false},
                                           NoRoomCase{"SlotFreedAfterTheFirstLook", 1.6, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class QueueFailTest : public QueueFixture {
protected:
    /// The red pipe in front with two reds seated and the third red, J(0), at spot 1; the pipe of
    /// `second` behind it (and one of `third` behind that, when given) with its jelly, J(1), at spot 3;
    /// the waiting row full, its third and fourth slots holding `waitingPair` and the rest yellow.
    void StartBehindANearlyFullRedPipe(const char* second, const char* waitingPair = "Yellow",
                                       const char* third = nullptr) {
        LevelSpec level{.pipes = {{{3, 5.5f, 0}, "Red"}, {{0, 5.5f, 0}, second}},
                        .jellies = {{Spot(1), "Red"},
                                    {Spot(3), second},
                                    {Spare(0), "Red"},
                                    {Spare(1), "Red"},
                                    {Spare(2), waitingPair},
                                    {Spare(3), waitingPair},
                                    {Spare(4), "Yellow"},
                                    {{-3, -4, 0}, "Yellow"},
                                    {{0, -4, 0}, "Yellow"}}};
        if (third != nullptr) level.pipes.push_back({{-3, 5.5f, 0}, third});
        Start(level);
        Wait({&J(4), &J(5), &J(6), &J(7), &J(8)});
        Current().SetTheSlot(J(2));
        Current().SetTheSlot(J(3));
    }
};

TEST_F(QueueFailTest, CheckPutsTheJellyOnceIntoAPipeOfItsColourThatCameForward) {
    StartBehindANearlyFullRedPipe("Blue");
    const double filled = DropIn(J(0));
    Jelly& blue = J(1);
    // Held on so that several of its points enter, each starting a check of its own.
    const double dropped = DropIn(blue, 10);
    EXPECT_GT(watch->Entries(blue), 1u);
    EXPECT_FALSE(blue.Disabled());
    ASSERT_LT(dropped - filled, 1.0) << "the blue pipe must come forward before the last look";

    EXPECT_NEAR(SecondsUntil(dropped, [&] { return blue.Disabled(); }), 2.5, kWithinAFrame);
    Pipe& bluePipe = PipeAt(1);
    EXPECT_EQ(Slots().GetCurrentPipe(), &bluePipe);
    RunFor(1.0);
    EXPECT_EQ(bluePipe.AcceptedCount(), 1);
    EXPECT_EQ(PipeSlotsHolding(bluePipe, blue), 1);
    EXPECT_EQ(Status(), GameStatus::Playing);
}

TEST_F(QueueFailTest, CheckThatFillsAPipeAdvancesTheQueue) {
    StartBehindANearlyFullRedPipe("Blue", "Blue", "Green");
    Jelly& blue = J(1);
    const double dropped = DropIn(blue);
    // The red pipe fills after the drop, so the row is still full at the first look and the blue pipe,
    // with the two waiting blues, is in front at the last.
    const double filled = DropIn(J(0));
    ASSERT_GT(filled, dropped);
    ASSERT_LT(filled - dropped, 1.0);

    SecondsUntil(filled, [&] { return Slots().GetCurrentPipeIndex() == 1; });
    EXPECT_EQ(PipeAt(1).AcceptedCount(), 2);
    EXPECT_EQ(Status(), GameStatus::Playing);

    EXPECT_NEAR(SecondsUntil(dropped, [&] { return blue.Disabled(); }), 2.5, kWithinAFrame);
    EXPECT_TRUE(PipeAt(1).PipeIsFull());
    EXPECT_NEAR(SecondsUntil(dropped, [&] { return Slots().GetCurrentPipeIndex() == 2; }), 4.0,
                kWithinAFrame);
    EXPECT_EQ(Status(), GameStatus::Playing);
}

// A check whose jelly has been placed in the meantime ends quietly: the jelly keeps its one place.
TEST_F(QueueFailTest, CheckLeavesAJellyThatWasDroppedAgainIntoAFreedWaitingSlot) {
    Start(NoRoomLevel());
    Wait({&J(1), &J(2), &J(3), &J(4), &J(5)});
    Jelly& green = J(0);
    const double dropped = DropIn(green);
    RunUntil(dropped, 0.7);  // back where it started
    Waiting(4).MyObject.Reset();
    DropIn(green);
    EXPECT_EQ(WaitingSlotOf(green), 4);

    RunUntil(dropped, 4.0);
    EXPECT_EQ(Status(), GameStatus::Playing);
    EXPECT_EQ(Reports("publisher failed"), 0);
    EXPECT_EQ(WaitingSlotOf(green), 4);
    EXPECT_EQ(PipeSlotsHolding(Current(), green), 0);
}

TEST_F(QueueFailTest, CheckLeavesAJellyThatWasDroppedAgainIntoItsPipe) {
    StartBehindANearlyFullRedPipe("Green");
    const double filled = DropIn(J(0));
    Jelly& green = J(1);
    const double dropped = DropIn(green);
    EXPECT_FALSE(green.Disabled());

    SecondsUntil(filled, [&] { return Slots().GetCurrentPipeIndex() == 1; });
    ASSERT_LT(Now() - dropped, 2.0);
    RunUntil(Now(), 0.3);
    DropIn(green);
    ASSERT_LT(Now() - dropped, 2.5) << "the second drop must come before the check's last look";
    Pipe& greenPipe = PipeAt(1);
    EXPECT_EQ(greenPipe.AcceptedCount(), 1);

    RunUntil(dropped, 4.0);
    EXPECT_EQ(greenPipe.AcceptedCount(), 1);
    EXPECT_EQ(PipeSlotsHolding(greenPipe, green), 1);
    EXPECT_EQ(Status(), GameStatus::Playing);
}

// --- The drop zone ---------------------------------------------------------------------------------------

struct ZoneCase {
    const char* name;
    /// Prepares the red jelly `j` and returns the object that enters the zone.
    std::function<platform::SceneObject&(Jelly& j)> prepare;
    bool placed;
};

class QueueZoneTest : public QueueFixture, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(QueueZoneTest, OnlyAPointOfAHeldJellyIsTaken) {
    Start({.pipes = {{{0, 5.5f, 0}, "Red"}}, .jellies = {{Spot(1), "Red"}, {Spot(3), "Blue"}}});
    Jelly& red = J(0);
    platform::SceneObject& entering = GetParam().prepare(red);
    const int pipeBefore = Current().AcceptedCount();
    const int freeBefore = FreeWaitingSlots();
    Touch(entering);
    EXPECT_EQ(Current().AcceptedCount(), pipeBefore + (GetParam().placed ? 1 : 0));
    EXPECT_EQ(FreeWaitingSlots(), freeBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Queue, QueueZoneTest,
    ::testing::Values(
        ZoneCase{"HeldJellyPoint",
                 [](Jelly& j) -> platform::SceneObject& {
                     j.Select();
                     return j.Points.front()->GetObject();
                 },
                 true},
        // The small sphere below a point belongs to the jelly but carries no tag.
        ZoneCase{"UntaggedColliderOfAHeldJelly",
                 [](Jelly& j) -> platform::SceneObject& {
                     j.Select();
                     return j.Points.front()->GetTransform().GetChild(0)->GetObject();
                 },
                 false},
        ZoneCase{"JellyNotHeld",
                 [](Jelly& j) -> platform::SceneObject& { return j.Points.front()->GetObject(); }, false},
        ZoneCase{"JellyAlreadyInTheRow",
                 [](Jelly& j) -> platform::SceneObject& {
                     j.Select();
                     SlotManager::Require().SetToEmptySlot(j);
                     return j.Points.back()->GetObject();
                 },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReleaseCase {
    const char* name;
    double touchAfter;
    bool placed;
};

class QueueReleaseTest : public QueueFixture, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(QueueReleaseTest, ReleasedJellyCountsUntilItLetsGo) {
    Start({.pipes = {{{0, 5.5f, 0}, "Red"}}, .jellies = {{Spot(3), "Red"}}});
    Jelly& red = J(0);
    Press(red);
    DragTo({2.8f, 3.4f, 0}, 30);  // beside the zone
    ASSERT_EQ(watch->Entries(red), 0u);
    Release();
    const double released = Now();
    RunUntil(released, GetParam().touchAfter);
    Touch(red);
    EXPECT_EQ(red.Disabled(), GetParam().placed);
    EXPECT_EQ(Current().AcceptedCount(), GetParam().placed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Queue, QueueReleaseTest,
                         ::testing::Values(ReleaseCase{"WithinTheMoment", 0.1, true},
                                           ReleaseCase{"AfterLettingGo", 0.2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A let-go jelly floats home back along the way it was dragged, which never crossed the zone (it would
// have been placed). Put beyond the zone while it is held some other way, it floats home straight across.
TEST_F(QueueTest, JellyFloatingBackAcrossTheZoneIsIgnored) {
    const Vec3 home{0, 6.5f, 0};
    Start({.pipes = {{{0, 5.5f, 0}, "Red"}}, .jellies = {{home, "Red"}}});
    Jelly& red = J(0);
    Press(red);
    Release();  // still held for a moment, while the pointer leads it no more
    red.GetCenter()->GetTransform().SetPosition({2, 0, 0});
    engine.RunFrame();
    ASSERT_TRUE(red.Selected());
    ASSERT_EQ(watch->Entries(red), 0u);
    RunFor(1.0);
    EXPECT_GT(watch->Entries(red), 0u) << "the way home should cross the zone";
    EXPECT_FALSE(red.Disabled());
    EXPECT_EQ(Current().AcceptedCount(), 0);
    EXPECT_EQ(FreeWaitingSlots(), 5);
    EXPECT_LT(glm::distance(red.GetCenter()->GetTransform().GetPosition(), home), 0.01f);
}

}  // namespace
}  // namespace jelly::test
