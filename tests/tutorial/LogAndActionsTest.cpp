// The tutorial log's line format and switch, the callback lists, and the random key.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/engine/Engine.h"
#include "platform/core/maths/Random.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/log/CaptureSink.h"
#include "tutorial/Actions.h"
#include "tutorial/DebugLog.h"
#include "tutorial/Utilities.h"

namespace QUORVANT::TUTORIAL_SYSTEM {
namespace {

// Line formatting is compared as a plain string first, then checked again through a captured log
// that also shows level and context. The callback list tests share a fixture of two listeners in
// one engine: an invocation appends to the listeners' own records, and Take joins and empties
// them, so its result covers just the calls since the previous Take. The key test uses fixed
// seeds, which keeps its results repeatable.
const std::string kBanner = "<color=#9F7FFF>QUORVANT TUTORIAL SYSTEM:</color>\n";

TEST(TutorialLog, EachKindWritesTheBannerThenTheMessageInItsColourAtInformationLevel) {
    struct Case {
        DebugType type;
        const char* code;
    };
    // The cast value 7 expects the same empty colour code as None: the colour tag is still
    // written, with nothing after its hash sign.
    for (Case c :
         {Case{DebugType::None, ""}, Case{DebugType::Normal, "FFFFFF"}, Case{DebugType::Info, "00D2FF"},
          Case{DebugType::Successful, "0EFF0B"}, Case{DebugType::Error, "FF4058"}, Case{DebugType(7), ""}}) {
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(FormatDebugLine("Stage started", c.type),
                  kBanner + "<color=#" + c.code + ">Stage started</color>");
    }

    platform::ScopedLogCapture log;
    platform::Engine engine;
    platform::SceneObject& stage = engine.CreateObject("Stage 1");
    // The object passed supplies the line's context through its name; the null in the next call
    // must give an empty context.
    WriteDebugLine(true, "no collider", &stage, DebugType::Error);
    WriteDebugLine(true, "done", nullptr, DebugType::Successful);
    WriteDebugLine(false, "never written", &stage, DebugType::Error);
    // Three calls, two lines: the one with false is dropped. This must be an ASSERT, because the
    // indexing below would run past a shorter list.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Info) << "errors too are information lines";
    EXPECT_EQ(log.Lines()[0].context, "Stage 1");
    EXPECT_NE(log.Lines()[0].text.find("no collider"), std::string::npos);
    EXPECT_EQ(log.Lines()[1].context, "");
}

/// Notes what its callbacks hear; one of them changes the list it was called from.
struct Listener : platform::Component {
    static void Describe(platform::ClassBuilder<Listener>&) {}
    std::vector<std::string> heard;
    // Not owned. It must point to a live list before RemoveMyself or AddSecond runs, as both use
    // it unchecked.
    StandardAction* list = nullptr;
    void First() { heard.push_back("first"); }
    void Second() { heard.push_back("second"); }
    void Text(std::string s) { heard.push_back("text:" + s); }
    void RemoveMyself() {
        heard.push_back("remove");
        list->Remove(*this, &Listener::RemoveMyself);
    }
    void AddSecond() {
        heard.push_back("add");
        list->Add(*this, &Listener::Second);
    }
};

class TutorialActions : public ::testing::Test {
protected:
    // Runs once, before the first fixture is constructed; SetUp would come after the member
    // initialisers below had already added Listener components.
    static void SetUpTestSuite() {
        platform::ClassRegistry::Global().Register<Listener>("TutorialTestListener");
    }
    // Declared before the listeners because members are initialised in declaration order and both
    // are created from it.
    platform::Engine engine;
    Listener& a = *engine.CreateObject("A").AddComponent<Listener>();
    Listener& b = *engine.CreateObject("B").AddComponent<Listener>();
    // Puts a's entries before b's whatever order the calls came in, so it shows order only within
    // one listener.
    std::vector<std::string> Take() {
        std::vector<std::string> all = a.heard;
        all.insert(all.end(), b.heard.begin(), b.heard.end());
        a.heard.clear();
        b.heard.clear();
        return all;
    }
};

TEST_F(TutorialActions, AddingTwiceRunsTwiceAndRemovingTakesTheLastEqualEntry) {
    StandardAction action;
    action.Invoke();  // empty: nothing at all
    action.Add(a, &Listener::First);
    action.Add(a, &Listener::Second);
    action.Add(a, &Listener::First);
    action.Invoke();
    EXPECT_THAT(Take(), ::testing::ElementsAre("first", "second", "first"));

    action.Remove(a, &Listener::First);  // the last "first" goes, the order of the rest stays
    action.Invoke();
    // Taking out the earlier equal entry would have left "second", "first", so the order shows
    // which one went.
    EXPECT_THAT(Take(), ::testing::ElementsAre("first", "second"));

    action.Remove(b, &Listener::First);  // same operation, another target: not in the list
    // The reverse mismatch: a known target with an operation that was not added. Neither removal
    // may change the count of 2.
    action.Remove(a, &Listener::RemoveMyself);
    EXPECT_EQ(action.Count(), 2u);
    action.Remove(a, &Listener::First);
    action.Remove(a, &Listener::Second);
    EXPECT_TRUE(action.IsEmpty());
}

TEST_F(TutorialActions, ChangesDuringAnInvocationTakeEffectFromTheNextOne) {
    StandardAction action;
    a.list = &action;
    action.Add(a, &Listener::RemoveMyself);
    action.Add(a, &Listener::AddSecond);
    action.Add(a, &Listener::First);
    action.Invoke();
    EXPECT_THAT(Take(), ::testing::ElementsAre("remove", "add", "first"))
        << "the removed callback ran in this pass; the added one waits";
    // AddSecond runs again here and appends another entry, yet "second" is heard once, from the
    // entry added in the first pass.
    action.Invoke();
    EXPECT_THAT(Take(), ::testing::ElementsAre("add", "first", "second"));
}

TEST_F(TutorialActions, ArgumentsReachEveryEntryAndDestroyedTargetsAreSkipped) {
    StringAction action;
    action.Add(a, &Listener::Text);
    action.Add(b, &Listener::Text);
    action.Invoke("hello");
    EXPECT_THAT(Take(), ::testing::ElementsAre("text:hello", "text:hello"));

    engine.Destroy(b.GetObject());
    engine.RunFrame();
    action.Invoke("again");
    // Reads a directly, since Take would also touch b, whose object has been destroyed.
    EXPECT_EQ(a.heard, std::vector<std::string>{"text:again"});
}

TEST(TutorialUtilities, ARandomKeyIsEightHexCharactersDrawnFromTheGenerator) {
    platform::Random random(42);
    std::set<std::string> keys;
    std::set<char> seen;
    // 200 keys of 8 characters make 1600 draws, about 100 for each of the 16 characters if they
    // are evenly spread.
    for (int i = 0; i < 200; ++i) {
        std::string key = Utilities::GetRandomKey(random);
        ASSERT_EQ(key.size(), 8u);
        for (char c : key) {
            ASSERT_NE(std::string_view("0123456789abcdef").find(c), std::string_view::npos) << key;
            seen.insert(c);
        }
        keys.insert(key);
    }
    EXPECT_EQ(seen.size(), 16u) << "every character of the key set is drawn";
    EXPECT_GT(keys.size(), 190u);
    // Separate generators with equal seeds, because drawing a key from one would advance its state
    // before the second draw.
    platform::Random first(7), second(7);
    EXPECT_EQ(Utilities::GetRandomKey(first), Utilities::GetRandomKey(second))
        << "the same seed, the same key";
    EXPECT_EQ(QVPackageInfo::PackageName, "QV Tutorial System");
    EXPECT_EQ(QVPackageInfo::Version, "1.2.0");
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM
