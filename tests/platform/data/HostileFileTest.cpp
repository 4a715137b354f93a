// Files written to hurt: numbers beyond a double, nesting thousands deep, templates that multiply. Each
// fails its load with a clean message naming the file, and leaves no object behind.

#include <string>

#include "DataFixtures.h"
#include "platform/core/Handle.h"
#include "platform/json/JsonReader.h"

namespace platform::datatest {
namespace {

using ::testing::HasSubstr;

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

/// A scene of one object "A" whose DataProbe has `fields`.
std::string ProbeScene(const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", )" + fields + "}]}]}";
}

struct HostileCase {
    const char* name;
    std::string text;
    /// What the message says after the file name.
    std::string message;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

const HostileCase kHostileCases[] = {
    {"NumberBeyondADoubleInAField", ProbeScene(R"("Speed": 1e400)"), ":1:74: the number 1e400 is too large"},
    {"NumberBeyondADoubleInAPosition", R"({"objects": [{"transform": {"position": [1e309, 0, 0]}}]})",
     ":1:42: the number 1e309 is too large"},
    {"DeepArraysInAFieldValue", ProbeScene(R"("Counts": )" + Repeat("[", 300) + Repeat("]", 300)),
     ":1:326: malformed JSON: nested deeper than 256 levels"},
    {"ChildrenNestedThousandsDeep",
     R"({"objects": [)" + Repeat(R"({"children": [)", 3000) + Repeat("]}", 3000) + "]}",
     ":1:1792: malformed JSON: nested deeper than 256 levels"},
    {"HugeValueOfTheWrongType",
     ProbeScene(R"("Label": [)" + Repeat(R"("a long piece of text", )", 20000) + "1]"),
     ": at /objects/0/components/0/Label: expected a string, got array [\"a long piece of text\",\"a long "
     "piece... (in the object \"A\")"},
};

class HostileFiles : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFiles, FailTheLoadWithAShortMessage) {
    const HostileCase& c = GetParam();
    AssetFolder folder;
    folder.Write("Scenes/Case", c.text);
    AssetStore assets(folder.Root());
    const uint32_t objectsBefore = HandleTable::LiveCount();

    auto loaded = SceneLoader::LoadScene(assets, "Case");

    ASSERT_FALSE(loaded);
    EXPECT_THAT(loaded.error(), HasSubstr("Case.json" + c.message));
    EXPECT_LT(loaded.error().size(), 300u) << "the message should describe the value, not dump it";
    EXPECT_EQ(HandleTable::LiveCount(), objectsBefore);
}

INSTANTIATE_TEST_SUITE_P(Data, HostileFiles, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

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

}  // namespace
}  // namespace platform::datatest
