// One callback list for the engine, the game and the tutorial system: both ways of removing an entry on
// one list, with and without arguments, during a call and between calls.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/core/objects/CallbackList.h"

namespace platform::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

/// Notes what it hears; its methods stand in lists as target-and-method entries.
class Ear : public Component {
public:
    std::vector<std::string>* heard = nullptr;
    void Hear(std::string word) { heard->push_back("ear:" + word); }
    void Again(std::string word) { heard->push_back("again:" + word); }
};

// Each case edits a list of four entries (a token entry, a method entry, a token entry, the method
// entry again) from inside the first entry during a call: what that call and the next one hear.
TEST_F(EngineTest, TokenRemovalEndsAnEntryNowAndPairRemovalFromTheNextCall) {
    struct Case {
        const char* what;
        /// Done by the first entry, with the tokens of the four entries.
        void (*edit)(Callbacks<std::string>& list, Ear& ear,
                     const Callbacks<std::string>::Token (&tokens)[4]);
        std::vector<std::string> duringCall;
        std::vector<std::string> nextCall;
    };
    const Case cases[] = {
        {"nothing",
         [](auto&, auto&, const auto&) {},
         {"one:a", "ear:a", "three:a", "again:a"},
         {"one:b", "ear:b", "three:b", "again:b"}},
        {"a token entry not reached yet",
         [](auto& list, auto&, const auto& t) { list.Remove(t[2]); },
         {"one:a", "ear:a", "again:a"},
         {"one:b", "ear:b", "again:b"}},
        {"a method entry by its token",
         [](auto& list, auto&, const auto& t) { list.Remove(t[1]); },
         {"one:a", "three:a", "again:a"},
         {"one:b", "three:b", "again:b"}},
        {"a method entry by its pair",
         [](auto& list, auto& ear, const auto&) { list.Remove(ear, &Ear::Hear); },
         {"one:a", "ear:a", "three:a", "again:a"},
         {"one:b", "three:b", "again:b"}},
        {"everything", [](auto& list, auto&, const auto&) { list.Clear(); }, {"one:a"}, {}},
        {"an unknown token",
         [](auto& list, auto&, const auto&) { list.Remove(999); },
         {"one:a", "ear:a", "three:a", "again:a"},
         {"one:b", "ear:b", "three:b", "again:b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> heard;
        Ear& ear = *engine.CreateObject("ear").AddComponent<Ear>();
        ear.heard = &heard;
        Callbacks<std::string> list;
        Callbacks<std::string>::Token tokens[4] = {};
        bool edited = false;
        tokens[0] = list.Add([&](std::string word) {
            heard.push_back("one:" + word);
            if (!edited) c.edit(list, ear, tokens);
            edited = true;
        });
        tokens[1] = list.Add(ear, &Ear::Hear);
        tokens[2] = list.Add([&](std::string word) { heard.push_back("three:" + word); });
        tokens[3] = list.Add(ear, &Ear::Again);
        list.Invoke("a");
        EXPECT_THAT(heard, ElementsAreArray(c.duringCall));
        heard.clear();
        list.Invoke("b");
        if (c.nextCall.empty()) {
            EXPECT_TRUE(heard.empty());
        } else {
            EXPECT_THAT(heard, ElementsAreArray(c.nextCall));
        }
    }
}

// An entry ended by its token inside a nested call is not called by the outer call either; after the
// calls, a new entry is called as usual.
TEST_F(EngineTest, AnEntryEndedInANestedCallIsSkippedByTheOuterOne) {
    CallbackList list;
    std::vector<std::string> heard;
    CallbackList::Token last = 0;
    int depth = 0;
    list.Add([&] {
        heard.push_back("first@" + std::to_string(depth));
        if (depth++ == 0) {
            list.Invoke();
        } else {
            list.Remove(last);
        }
    });
    last = list.Add([&] { heard.push_back("last"); });
    list.Invoke();
    EXPECT_THAT(heard, ElementsAre("first@0", "first@1"));
    heard.clear();
    list.Add([&] { heard.push_back("new"); });
    depth = 5;
    list.Invoke();
    EXPECT_THAT(heard, ElementsAre("first@5", "new"));
}

}  // namespace
}  // namespace platform::test
