// Pipes: the counter label and particle effect, how a pipe takes jellies into its places, the carrying
// routine with its blob sound, and each pipe's own material.

#include <functional>

#include "PuzzleFixture.h"
#include "puzzle/VisualManager.h"

namespace jelly::test {
namespace {

using platform::Vec3;

class PipeTest : public PuzzleTest {
protected:
    /// Runs frames until `done` holds; the seconds from `since` to that frame, or -1 when it has not
    /// happened within `limit` seconds.
    double SecondsUntil(double since, const std::function<bool()>& done, double limit = 5.0) {
        while (!done()) {
            if (Now() - since > limit) return -1;
            engine.RunFrame();
        }
        return Now() - since;
    }
    /// Drags `jelly` into the drop zone and lets go; the time at which it was placed.
    double DropIn(Jelly& jelly) {
        Drag(jelly, DropZone());
        EXPECT_TRUE(jelly.Disabled()) << "the jelly never reached the drop zone";
        const double placed = Now();
        Release();
        return placed;
    }
    Pipe& Current() { return *Slots().GetCurrentPipe(); }
    static std::string Label(const Pipe& pipe) { return pipe.GetLabel()->GetText(); }
    static bool LabelShown(const Pipe& pipe) { return pipe.GetLabel()->GetObject().IsActiveSelf(); }
    static bool ParticleShown(const Pipe& pipe) { return pipe.GetParticle()->IsActiveSelf(); }
    int BlobPlays() const {
        int n = 0;
        for (const auto& play : audio->GetPlays()) n += play.clip.find("Blob") != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(PipeTest, OnlyTheCurrentPipeShowsItsLabelAndParticle) {
    StartLevelFrom({.pipes = {{{3, 5.5f, 0}, "Red"}, {{0, 5.5f, 0}, "Blue"}, {{-3, 5.5f, 0}, "Green"}}});
    const auto& pipes = Slots().GetPipes();
    ASSERT_EQ(pipes.size(), 3u);
    for (size_t i = 0; i < pipes.size(); ++i) {
        SCOPED_TRACE("queue place " + std::to_string(i));
        EXPECT_EQ(LabelShown(*pipes[i]), i == 0);
        EXPECT_EQ(ParticleShown(*pipes[i]), i == 0);
    }
    EXPECT_EQ(Label(*pipes[0]), "0/3");
}

TEST_F(PipeTest, AJellyIsCountedSoundedAndSeatedOnItsTimeline) {
    StartLevelFrom(
        {.pipes = {{{0, 5.5f, 0}, "Red"}}, .jellies = {{{-1.5f, 0, 0}, "Red"}, {{1.5f, 0, 0}, "Red"}}});
    Jelly& first = FirstJelly(JellyColor::Red);
    const double taken = DropIn(first);
    // Counted from the drop: the pick had a tap of its own.
    const int64_t tapsBefore = haptics->GetImpactCount();
    Pipe& pipe = Current();
    EXPECT_EQ(pipe.AcceptedCount(), 1);
    EXPECT_EQ(pipe.GetSlots()[0]->MyObject.Get(), &first);

    // The label and the blob sound wait until the jelly sets off towards the last waypoint.
    EXPECT_NEAR(SecondsUntil(taken, [&] { return Label(pipe) != "0/3"; }), 0.5, kWithinAFrame);
    EXPECT_EQ(Label(pipe), "1/3");
    EXPECT_NEAR(SecondsUntil(taken, [&] { return BlobPlays() > 0; }), 0.5, kWithinAFrame);
    EXPECT_EQ(haptics->GetImpactCount(), tapsBefore + 1);

    // It arrives in its place 1.2 s after it was taken and rests there as a child of the slot.
    platform::Transform& slot = pipe.GetSlots()[0]->GetTransform();
    EXPECT_NEAR(SecondsUntil(taken, [&] { return first.GetTransform().GetParent() == &slot; }), 1.2,
                kWithinTwoFrames);
    RunFor(1.0);
    EXPECT_LT(glm::distance(first.GetCenter()->GetTransform().GetPosition(), slot.GetPosition()), 0.01f);
    EXPECT_EQ(first.GetTransform().GetParent(), &slot);
    EXPECT_EQ(BlobPlays(), 1) << "one sound per jelly";
    EXPECT_EQ(haptics->GetImpactCount(), tapsBefore + 1);

    Jelly& second = FirstJelly(JellyColor::Red);
    const double secondTaken = DropIn(second);
    const int64_t tapsAtSecond = haptics->GetImpactCount();
    EXPECT_NEAR(SecondsUntil(secondTaken, [&] { return BlobPlays() > 1; }), 0.5, kWithinAFrame);
    EXPECT_EQ(Label(pipe), "2/3");
    RunFor(2.0);
    EXPECT_EQ(BlobPlays(), 2);
    EXPECT_EQ(haptics->GetImpactCount(), tapsAtSecond + 1);
    EXPECT_EQ(second.GetTransform().GetParent(), &pipe.GetSlots()[1]->GetTransform());
}

TEST_F(PipeTest, JelliesTakenAtOnceFillThePlacesInOrderAndAFourthIsRefused) {
    StartLevelFrom(
        {.pipes = {{{0, 5.5f, 0}, "Red"}},
         .jellies = {
             {{-3, 0, 0}, "Red"}, {{-1.5f, 0, 0}, "Red"}, {{0, 0, 0}, "Red"}, {{1.5f, 0, 0}, "Red"}}});
    Pipe& pipe = Current();
    std::vector<Jelly*> jellies = Jellies();
    ASSERT_EQ(jellies.size(), 4u);
    platform::Transform* refusedParent = jellies[3]->GetTransform().GetParent();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(pipe.PipeIsFull()) << "before jelly " << i;
        EXPECT_TRUE(pipe.SetTheSlot(*jellies[size_t(i)]));
        EXPECT_TRUE(jellies[size_t(i)]->Disabled());
    }
    // Full at once, while all three are still on their way.
    EXPECT_TRUE(pipe.PipeIsFull());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pipe.GetSlots()[size_t(i)]->MyObject.Get(), jellies[size_t(i)]);

    EXPECT_FALSE(pipe.SetTheSlot(*jellies[3]));
    EXPECT_EQ(pipe.AcceptedCount(), 3);
    EXPECT_FALSE(jellies[3]->Disabled());

    RunFor(1.3);
    EXPECT_EQ(Label(pipe), "3/3");
    EXPECT_EQ(BlobPlays(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(jellies[size_t(i)]->GetTransform().GetParent(), &pipe.GetSlots()[size_t(i)]->GetTransform())
            << "jelly " << i;
    }
    EXPECT_EQ(jellies[3]->GetTransform().GetParent(), refusedParent);
}

TEST_F(PipeTest, PipesOfOneColourEachRenderWithTheirOwnMaterial) {
    StartLevelFrom(
        {.pipes = {{{2, 5.5f, 0}, "Red"}, {{-2, 5.5f, 0}, "Red"}}, .jellies = {{{0, 0, 0}, "Red"}}});
    const auto& pipes = Slots().GetPipes();
    ASSERT_EQ(pipes.size(), 2u);
    const platform::AssetRef<platform::Material> table =
        VisualManager::Require().GetMaterial(int(JellyColor::Red));
    ASSERT_TRUE(table);
    const auto& a = pipes[0]->GetMesh()->GetMaterial();
    const auto& b = pipes[1]->GetMesh()->GetMaterial();
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == table);
    EXPECT_FALSE(b == table);
    for (const auto* copy : {a.Get(), b.Get()}) {
        EXPECT_EQ(copy->mainColor, table->mainColor);
        EXPECT_EQ(copy->smoothness, table->smoothness);
    }
    // The jellies draw with the table's material itself.
    RunFor(0.2);
    Jelly& jelly = FirstJelly(JellyColor::Red);
    EXPECT_TRUE(jelly.PointDatas.front().PointRenderer->GetMaterial() == table);
}

}  // namespace
}  // namespace jelly::test
