// Files written to hurt that one file alone cannot express: templates that multiply or nest without end
// (the single-file ones, numbers beyond a double and nesting thousands deep, are among the cases of
// LoadErrorTest). Each fails its load with a clean message, and leaves no object behind.

#include <csignal>
#include <string>

#include "DataFixtures.h"
#include "platform/core/engine/StopRequest.h"
#include "platform/core/objects/Handle.h"
#include "platform/json/JsonReader.h"

namespace platform::datatest {
namespace {

using ::testing::HasSubstr;

// Templates whose every copy holds ten copies of the next ask for 10^29 objects: refused before any is
// made, whether the scene or a template asks.
TEST(HostileTemplates, TenCopiesOfTheNextAreRefusedBeforeAnythingIsBuilt) {
    AssetFolder folder;
    const int kLevels = 30;
    for (int i = 0; i < kLevels; ++i) {
        std::string children;
        if (i + 1 < kLevels) {
            for (int k = 0; k < 10; ++k)
                children += std::string(k ? ", " : "") + R"({"template": "Templates/T)" +
                            std::to_string(i + 1) + "\"}";
        }
        folder.Write("Templates/T" + std::to_string(i),
                     R"({"objects": [{"name": "T", "children": [)" + children + "]}]}");
    }
    folder.Write("Scenes/Bomb", R"({"objects": [{"template": "Templates/T0"}]})");
    AssetStore assets(folder.Root());
    const uint32_t objectsBefore = HandleTable::LiveCount();

    auto loaded = SceneLoader::LoadScene(assets, "Bomb");

    ASSERT_FALSE(loaded);
    EXPECT_THAT(loaded.error(), HasSubstr("the file asks for more than 1000000 objects"));
    EXPECT_THAT(loaded.error(), HasSubstr("T"));
    // The templates that fit stay loaded for later copies; the scene made nothing.
    assets.Clear();
    EXPECT_EQ(HandleTable::LiveCount(), objectsBefore);
}

TEST(HostileTemplates, ChainsDeeperThanTheLimitsAreRefused) {
    AssetFolder folder;
    // Each template is nothing but a copy of the next: a depth of reading, not of objects.
    for (int i = 0; i < 100; ++i) {
        folder.Write("Templates/Root" + std::to_string(i),
                     R"({"objects": [{"template": "Templates/Root)" + std::to_string(i + 1) + "\"}]}");
    }
    folder.Write("Templates/Root100", R"({"objects": [{"name": "End"}]})");
    // Each template nests 100 objects and ends in the next: 300 levels of objects in all.
    for (int i = 0; i < 3; ++i) {
        std::string end = i < 2 ? R"({"template": "Templates/Tall)" + std::to_string(i + 1) + "\"}" : "{}";
        folder.Write("Templates/Tall" + std::to_string(i),
                     R"({"objects": [)" + Repeat(R"({"children": [)", 99) + end + Repeat("]}", 99) + "]}");
    }
    folder.Write("Scenes/Roots", R"({"objects": [{"template": "Templates/Root0"}]})");
    folder.Write("Scenes/Tall", R"({"objects": [{"template": "Templates/Tall0"}]})");
    AssetStore assets(folder.Root());

    auto roots = SceneLoader::LoadScene(assets, "Roots");
    ASSERT_FALSE(roots);
    EXPECT_THAT(roots.error(), HasSubstr("is reached through more than 64 templates, each using the next"));

    auto tall = SceneLoader::LoadScene(assets, "Tall");
    ASSERT_FALSE(tall);
    EXPECT_THAT(tall.error(), HasSubstr("objects nested deeper than 256 levels"));
}

// The reader itself: the limit is exact, and a value at the limit still reads.
TEST(JsonReader, ReadsUpToTheNestingLimitAndNoFurther) {
    auto at = ReadJsonText(Repeat("[", 256) + Repeat("]", 256));
    EXPECT_TRUE(at.value) << at.error;
    auto past = ReadJsonText(Repeat("[", 257) + Repeat("]", 257));
    EXPECT_FALSE(past.value);
    EXPECT_EQ(past.error, "1:257: malformed JSON: nested deeper than 256 levels");
    auto syntax = ReadJsonText("{\n  \"a\": 1,,\n}");
    EXPECT_EQ(syntax.error.substr(0, 5), "2:10:") << syntax.error;
}

// A read given a stop check ends at its first value once a stop is asked for, keeping nothing of the
// document; a read without one reads on.
TEST(JsonReader, GivesWayToAStopOnlyWhereAllowed) {
    struct Case {
        JsonGiveUpCheck giveUp;
        bool stopAsked;
        bool stopped;
    };
    const Case cases[] = {
        {IsStopRequested, true, true},
        {nullptr, true, false},
        {IsStopRequested, false, false},
    };
    const std::string text = R"({"objects": [{"name": "A"}, {"name": "B", "children": [[1, 2], {}]}]})";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.giveUp != nullptr ? "may give up" : "must finish") +
                     (c.stopAsked ? ", a stop asked for" : ", no stop"));
        if (c.stopAsked) RequestStop(SIGINT);
        auto read = ReadJsonText(text, kMaxJsonDepth, c.giveUp);
        ClearStopRequest();
        EXPECT_EQ(read.stopped, c.stopped);
        if (c.stopped) {
            EXPECT_FALSE(read.value);
            EXPECT_EQ(read.error, "stopped");
        } else {
            ASSERT_TRUE(read.value) << read.error;
            EXPECT_EQ(*read.value, nlohmann::json::parse(text));
        }
    }
}

}  // namespace
}  // namespace platform::datatest
