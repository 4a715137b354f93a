// Object pools: made a few per frame, handed out least recently used first, switched off after their
// life time.

#include <filesystem>
#include <fstream>

#include "ShellFixture.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "shell/managers/PoolManager.h"

namespace jelly::test {
namespace {

using ::testing::ElementsAre;

/// Writes down what the pool tells it, and the frame.
class PoolProbe : public platform::Component, public IPoolObject {
public:
    // One list serves all probes, because the copies that hold them are made by the pool, where a
    // test can't hand them a recorder. It outlives a single test, so the fixture empties it at the
    // start of each.
    static std::vector<std::string>& Heard() {
        static std::vector<std::string> heard;
        return heard;
    }
    // Builds entries such as "probe get@3": the copy's object name, the event and the engine's
    // frame count when it was heard.
    void Note(const char* what) {
        Heard().push_back(GetObject().GetName() + " " + what + "@" +
                          std::to_string(GetEngine().GetTime().FrameCount()));
    }
    void OnObjectSpawn() override { Note("spawn"); }
    void OnObjectGet() override { Note("get"); }
    void OnObjectDeactive() override { Note("off"); }
};

// Gives each test an asset folder of its own, holding two templates: Probe, whose component
// records the pool's calls, and Plain, which has no components listed. A test adds its scene
// through StartPools.
class PoolTest : public ShellTest {
protected:
    // Static because it runs before the base class is built: its result is the asset path that
    // ShellTest passes to the engine.
    static std::filesystem::path MakeAssets() {
        // Runs the registration once per process, however many tests build the fixture; the comma
        // expression only supplies a value for the static. The scene loader needs the name
        // "PoolProbe" known before it reads Probe.json.
        static const bool registered =
            (platform::ClassRegistry::Global().Register<PoolProbe>("PoolProbe"), true);
        (void)registered;
        // The running test's name is part of the folder name, so two tests of this fixture don't
        // write to the same Pools.json.
        auto root =
            std::filesystem::temp_directory_path() /
            ("jelly-pools-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(root / "Scenes");
        std::filesystem::create_directories(root / "Templates");
        std::ofstream(root / "Templates" / "Probe.json")
            << R"({"objects": [{"name": "probe", "transform": {"position": [1, 2, 3]},
                                "components": [{"type": "PoolProbe"}]}]})";
        std::ofstream(root / "Templates" / "Plain.json") << R"({"objects": [{"name": "plain"}]})";
        return root;
    }
    PoolTest() : ShellTest(MakeAssets()) { PoolProbe::Heard().clear(); }
    // The derived destructor runs before the base members go, so the engine can still be asked for
    // its asset root here.
    ~PoolTest() override { std::filesystem::remove_all(assets().GetRoot()); }

    /// A scene with one pool manager configured by `pools` (JSON), after its first frame.
    PoolManager& StartPools(const std::string& pools) {
        // The stream is a temporary, closed at the end of this statement, so the scene file is
        // complete on disk before OpenScene reads it.
        std::ofstream(assets().GetRoot() / "Scenes" / "Pools.json")
            << R"({"objects": [{"name": "Pools", "components": [{"type": "PoolManager", "Pools": )" << pools
            << "}]}]}";
        // Opening runs no frame here, so the caller's first RunFrame is frame 1 in the counts
        // below.
        EXPECT_TRUE(engine.OpenScene("Pools"));
        return *PoolManager::Instance();
    }
    std::vector<std::string> Take() {
        auto heard = std::move(PoolProbe::Heard());
        // A moved-from vector has no guaranteed content, so it is cleared explicitly; the next
        // Take then returns just what was heard after this one.
        PoolProbe::Heard().clear();
        return heard;
    }
};

TEST_F(PoolTest, CopiesAreMadeOneThenTwentyPerFrame) {
    PoolManager& pools = StartPools(
        R"([{"Tag": "a", "ObjectPrefab": {"asset": "Templates/Plain"}, "ObjectCount": 45},
            {"Tag": "b", "ObjectPrefab": {"asset": "Templates/Plain"}, "ObjectCount": 1}])");
    std::vector<size_t> copies;
    std::vector<bool> aReady, bReady;
    for (int frame = 1; frame <= 5; ++frame) {
        engine.RunFrame();
        copies.push_back(pools.GetTransform().GetChildCount());
        // A pause follows copies 0, 20 and 40 of a pool. Copy 44, the last of "a", has none after
        // it, so "a" is ready in frame 4 and "b" begins in that same frame. The pause after copy 0
        // of "b" delays its readiness to frame 5.
        aReady.push_back(pools.HasPool("a"));
        bReady.push_back(pools.HasPool("b"));
    }
    // Frame 1: copy 0; frame 2: 1-20; frame 3: 21-40; frame 4: 41-44, then b's first copy.
    EXPECT_THAT(copies, ElementsAre(1, 21, 41, 46, 46));
    EXPECT_THAT(aReady, ElementsAre(false, false, false, true, true));
    EXPECT_THAT(bReady, ElementsAre(false, false, false, false, true));
    // Copies wait switched off until a request hands them out.
    for (const platform::Transform* child : pools.GetTransform().GetChildren()) {
        EXPECT_FALSE(child->GetObject().IsActiveSelf());
    }
}

TEST_F(PoolTest, ThreeCopiesRequestedFourTimesWithinOneLifeTime) {
    PoolManager& pools =
        StartPools(R"([{"Tag": "fx", "ObjectPrefab": {"asset": "Templates/Probe"}, "ObjectCount": 3}])");
    engine.RunFrames(3);  // frame 1: copy 0; frame 2: copies 1 and 2; the pool is ready
    ASSERT_TRUE(pools.HasPool("fx"));
    // Taking the spawn entries here leaves only gets and offs for the check at the end.
    EXPECT_THAT(Take(), ElementsAre("probe spawn@1", "probe spawn@2", "probe spawn@2"));

    // Life time 0.1 s = 5 frames of 0.02 s. Requests at frames 3, 4, 5 and 6.
    std::vector<PoolProbe*> got;
    for (int i = 0; i < 4; ++i) {
        // The x coordinate carries the request's number, so a copy's position later tells which
        // request placed it last.
        got.push_back(
            pools.GetObjectFromPool<PoolProbe>("fx", platform::Vec3(float(i), 0, 0), std::nullopt, 0.1f));
        engine.RunFrame();
    }
    // With three copies, request 3 wraps round to copy 0 although its life time hasn't run out: it
    // was asked at frame 3 and lasts to frame 8. A pool with all copies in use reuses the oldest
    // instead of returning null.
    EXPECT_EQ(got[3], got[0]) << "the fourth request takes the first copy again";
    EXPECT_NE(got[1], got[0]);
    EXPECT_NE(got[2], got[1]);
    // Asked at frame 3 (t = 0.06 s), the first timer ends at 0.16 s: frame 8, halfway through the copy's
    // second use (asked at frame 6, ending at frame 11).
    engine.RunFrames(3);
    // The loop ended at frame 7, so this is frame 10: the first timer has fired at frame 8, and x
    // = 3 shows that the fourth request's placement stands.
    platform::SceneObject& first = got[0]->GetObject();
    EXPECT_FALSE(first.IsActiveSelf());
    EXPECT_EQ(first.GetTransform().GetPosition(), platform::Vec3(3, 0, 0));
    first.SetActive(true);  // watch the second timer switch it off again
    engine.RunFrames(4);
    EXPECT_FALSE(first.IsActiveSelf());
    // Four offs for three copies: each request has its own timer, and a new request doesn't cancel
    // the earlier one. Switching the copy on by hand adds no "get", since that comes from the
    // pool.
    EXPECT_THAT(Take(), ElementsAre("probe get@3", "probe get@4", "probe get@5", "probe get@6", "probe off@8",
                                    "probe off@9", "probe off@10", "probe off@11"));
}

TEST_F(PoolTest, RequestsThatYieldNothing) {
    PoolManager& pools = StartPools(
        R"([{"Tag": "fx", "ObjectPrefab": {"asset": "Templates/Plain"}, "ObjectCount": 2},
            {"Tag": "none", "ObjectPrefab": {"asset": "Templates/Plain"}, "ObjectCount": 0}])");
    EXPECT_EQ(pools.GetObjectFromPool<platform::Transform>("fx"), nullptr) << "not made yet";
    engine.RunFrames(3);
    EXPECT_EQ(pools.GetObjectFromPool<PoolProbe>("FX"), nullptr) << "tags are exact";
    EXPECT_EQ(pools.GetObjectFromPool<PoolProbe>("none"), nullptr) << "an empty pool yields nothing";

    // A component the copy lacks: nothing returned, but the copy is handed out and timed all the same.
    EXPECT_EQ(pools.GetObjectFromPool<PoolProbe>("fx", std::nullopt, std::nullopt, 0.0f), nullptr);
    // Child 0 is the first copy of "fx", made before anything else, and so the one the request
    // above handed out.
    platform::SceneObject& copy = pools.GetTransform().GetChild(0)->GetObject();
    EXPECT_TRUE(copy.IsActiveSelf()) << "a life time of 0 still waits for a later frame";
    engine.RunFrame();
    EXPECT_FALSE(copy.IsActiveSelf());
}

TEST_F(PoolTest, ARepeatedTagIsADataErrorAndEndsTheMaking) {
    PoolManager& pools = StartPools(
        R"([{"Tag": "a", "ObjectPrefab": {"asset": "Templates/Plain"}, "ObjectCount": 1},
            {"Tag": "a", "ObjectPrefab": {"asset": "Templates/Plain"}, "ObjectCount": 1},
            {"Tag": "c", "ObjectPrefab": {"asset": "Templates/Plain"}, "ObjectCount": 1}])");
    // This first error comes from opening the scene, before any frame has run.
    ASSERT_EQ(log.Count(platform::LogLevel::Error), 1u);
    EXPECT_THAT(log.Lines()[0].text,
                testing::HasSubstr("Pools.json: at /objects/0/components/0/Pools/1/Tag: the tag "
                                   "\"a\" is already used by pool 0"));
    engine.RunFrames(5);
    EXPECT_TRUE(pools.HasPool("a"));
    EXPECT_FALSE(pools.HasPool("c"));
    // The second error comes while the pools are being made. The repeated tag stops the work
    // there, so "a" stays usable and "c", listed after it, is not made.
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 2u);
}

TEST_F(PoolTest, MakingThePoolsAgainLeavesTheOldCopiesInTheScene) {
    PoolManager& pools =
        StartPools(R"([{"Tag": "fx", "ObjectPrefab": {"asset": "Templates/Plain"}, "ObjectCount": 2}])");
    engine.RunFrames(3);
    pools.CreatePools();
    engine.RunFrames(3);
    // Two old copies plus two new ones. The old ones remain children 0 and 1 but have left the
    // pool, so the first request gets child 2.
    EXPECT_EQ(pools.GetTransform().GetChildCount(), 4);
    platform::Transform* handed = pools.GetObjectFromPool<platform::Transform>("fx");
    EXPECT_EQ(handed, pools.GetTransform().GetChild(2));
}

}  // namespace
}  // namespace jelly::test
