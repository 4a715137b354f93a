// Bad scene data: every case fails the whole load with one message naming the file, the place in it and
// what was expected there, and leaves no object behind.

#include "DataFixtures.h"
#include "platform/core/objects/Handle.h"

namespace platform::datatest {
namespace {

using ::testing::HasSubstr;

// One row of kBadCases: a whole scene file as text and the message its load must give. The rows
// hold finished strings, so a new kind of error needs a new row and no new test code.
struct BadCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores, which are all that googletest takes there.
    const char* name;
    // The complete text of the file, written unchecked, so it may be torn or no JSON at all.
    std::string text;
    /// What follows the file name in the message.
    std::string message;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase.
// Without it a failing test would print the struct as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

/// A scene whose object "A" carries a DataTarget and then a DataProbe with `fields`; "B" follows.
std::string ProbeWith(const std::string& fields) {
    return R"({"format": 1, "objects": [
  {"id": "a", "name": "A", "components": [{"type": "DataTarget"}, {"type": "DataProbe", )" +
           fields + R"(}]},
  {"id": "b", "name": "B", "components": [{"type": "DataTarget"}]}
]})";
}

// JSON pointer to the DataProbe that ProbeWith writes: index 1, since the DataTarget before it is
// component 0. It must be defined above kBadCases, because the variables of one source file are
// initialised from top to bottom and the rows are built from it.
const std::string kProbe = ": at /objects/0/components/1";

// A message may be just the start of what the loader says, since it is matched as a substring.
// Nesting positions come from counting open brackets. In DeepArraysInAFieldValue five are open
// around the value, so the 252nd of its own is number 257, at column 98 + 252 = 350. In
// ChildrenNestedThousandsDeep two are open after 13 characters, and 127 rounds of 14 characters
// open 254 more, so the next brace fails at 13 + 1778 + 1 = 1792.
const BadCase kBadCases[] = {
    {"StringForInt", ProbeWith(R"("Count": "7")"),
     kProbe + "/Count: expected a whole number, got string \"7\""},
    {"FractionForInt", ProbeWith(R"("Count": 1.5)"),
     kProbe + "/Count: expected a whole number, got number 1.5"},
    {"IntTooLarge", ProbeWith(R"("Count": 2147483648)"),
     kProbe + "/Count: expected a whole number that fits in 32 bits"},
    {"IntTooSmall", ProbeWith(R"("Count": -2147483649)"),
     kProbe + "/Count: expected a whole number that fits in 32 bits"},
    {"StringForFloat", ProbeWith(R"("Speed": "fast")"),
     kProbe + "/Speed: expected a number, got string \"fast\""},
    {"FloatOutOfRange", ProbeWith(R"("Speed": 1e39)"),
     kProbe + "/Speed: expected a number in the range of a float"},
    {"NumberForBool", ProbeWith(R"("Flag": 1)"), kProbe + "/Flag: expected true or false, got number 1"},
    {"NumberForString", ProbeWith(R"("Label": 3)"), kProbe + "/Label: expected a string, got number 3"},
    {"ArrayOfWrongLength", ProbeWith(R"("Offset": [1, 2])"),
     kProbe + "/Offset: expected an array of 3 numbers [x, y, z], got array [1,2]"},
    {"ArrayElementNotANumber", ProbeWith(R"("Size": [1, "x"])"), kProbe + "/Size/1: expected a number"},
    {"RotationOfWrongLength", ProbeWith(R"("Turn": [1, 2])"),
     kProbe + "/Turn: expected Euler angles [x, y, z] in degrees, or a quaternion [x, y, z, w]"},
    {"ZeroQuaternion", ProbeWith(R"("Turn": [0, 0, 0, 0])"),
     kProbe + "/Turn: expected a quaternion [x, y, z, w] of non-zero length"},
    {"ColourWithBadDigits", ProbeWith(R"("Tint": "#GG0000")"),
     kProbe + "/Tint: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"#GG0000\""},
    {"ColourTooShort", ProbeWith(R"("Tint": "#FFF")"), kProbe + "/Tint: expected a colour \"#RRGGBB\""},
    {"ColourOfTwoNumbers", ProbeWith(R"("Tint": [1, 1])"), kProbe + "/Tint: expected a colour [r, g, b]"},
    {"UnknownEnumName", ProbeWith(R"("Mood": "Grumpy")"),
     kProbe + "/Mood: expected one of Calm (0), Angry (1), Sleepy (2), or its number; got \"Grumpy\""},
    {"EnumNumberWithoutAName", ProbeWith(R"("Mood": 7)"),
     kProbe + "/Mood: expected one of Calm (0), Angry (1), Sleepy (2), or its number; got 7"},
    {"ValueBelowTheMinimum", ProbeWith(R"("Home": {"Wait": -1})"),
     kProbe + "/Home/Wait: expected at least 0, got -1 (in the object \"A\")"},
    {"ErrorNamesTheObjectByItsPathOfNames",
     R"({"objects": [{"name": "A", "children": [{"name": "C", "components": [{"type": "DataProbe",
                                                                              "Count": "x"}]}]}]})",
     ": at /objects/0/children/0/components/0/Count: expected a whole number, got string \"x\" "
     "(in the object \"A/C\")"},
    {"ErrorBeforeAChildIsMadeNamesItsParent", R"({"objects": [{"name": "A", "children": [{"kids": []}]}]})",
     ": at /objects/0/children/0/kids: unknown key \"kids\" in a scene object; expected one of: id, name, "
     "tag, "
     "layer, active, transform, worldTransform, components, children, template (in the object \"A\")"},
    {"NameForEnumWithoutNames", ProbeWith(R"("Level": "High")"), kProbe + "/Level: expected a whole number"},
    {"UnknownField", ProbeWith(R"("Sped": 3)"),
     kProbe + "/Sped: unknown field \"Sped\"; expected one of: Flag, Count, Speed"},
    {"FieldNameIsEscapedInThePointer", ProbeWith(R"("a/b~c": 3)"), kProbe + "/a~1b~0c: unknown field"},
    {"ListElementOfWrongType", ProbeWith(R"("Counts": [1, "two"])"),
     kProbe + "/Counts/1: expected a whole number"},
    {"NotAList", ProbeWith(R"("Names": "a")"), kProbe + "/Names: expected an array"},
    {"UnknownFieldInRecord", ProbeWith(R"("Home": {"Lable": "x"})"),
     kProbe + "/Home/Lable: unknown field \"Lable\""},
    {"RecordNotAnObject", ProbeWith(R"("Home": 3)"), kProbe + "/Home: expected an object"},
    {"UnknownComponentType",
     R"({"objects": [{"name": "A", "components": [{"type": "DataProbe"}, {"type": "DataNope"}]}]})",
     ": at /objects/0/components/1/type: unknown component type \"DataNope\""},
    {"ComponentWithoutType", R"({"objects": [{"name": "A", "components": [{"Count": 1}]}]})",
     ": at /objects/0/components/0: expected a component with a \"type\""},
    {"DisabledFlagNotABool",
     R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "enabled": 0}]}]})",
     ": at /objects/0/components/0/enabled: expected true or false"},
    {"UnknownKeyInObject", R"({"objects": [{"name": "A", "colour": "red"}]})",
     ": at /objects/0/colour: unknown key \"colour\" in a scene object"},
    {"UnknownKeyInNestedChild", R"({"objects": [{"name": "A", "children": [{"name": "C", "kids": []}]}]})",
     ": at /objects/0/children/0/kids: unknown key \"kids\""},
    {"UnknownKeyInTransform", R"({"objects": [{"name": "A", "transform": {"pos": [0, 0, 0]}}]})",
     ": at /objects/0/transform/pos: unknown key \"pos\" in a transform"},
    {"UnknownKeyInScene", R"({"objects": [], "extra": 1})",
     ": at /extra: unknown key \"extra\" in a scene file"},
    {"UnknownKeyInReference", ProbeWith(R"("Other": {"ref": "b", "reff": "a"})"),
     kProbe + "/Other/reff: unknown key \"reff\" in a reference"},
    {"UnknownKeyInListener",
     ProbeWith(
         R"("OnHit": [{"target": {"ref": "a"}, "operation": "SetActive", "argument": true, "delay": 1}])"),
     kProbe + "/OnHit/0/delay: unknown key \"delay\" in a listener"},
    {"LayerOutOfRange", R"({"objects": [{"name": "A", "layer": 32}]})",
     ": at /objects/0/layer: expected a layer from 0 to 31, got 32"},
    {"NameNotAString", R"({"objects": [{"name": 5}]})", ": at /objects/0/name: expected a string"},
    {"MissingObjects", R"({"format": 1})", ": at the top: expected an \"objects\" array"},
    {"WrongFormat", R"({"format": 2, "objects": []})", ": at /format: expected format 1"},
    {"NotAnObjectAtTheTop", R"([1, 2])", ": at the top: expected a scene"},
    {"ReferenceToMissingId", ProbeWith(R"("Other": {"ref": "ghost"})"),
     kProbe + "/Other/ref: expected the id of an object in this file; there is no object with id \"ghost\""},
    {"ReferenceDeepInsideRecordList", ProbeWith(R"("Route": [{"Label": "x"}, {"Target": {"ref": "ghost"}}])"),
     kProbe + "/Route/1/Target/ref: expected the id of an object in this file"},
    {"ReferenceWithRefAndAsset", ProbeWith(R"("Other": {"ref": "a", "asset": "Templates/X"})"),
     kProbe + "/Other: expected a reference with either \"ref\""},
    {"ReferenceNotAnObject", ProbeWith(R"("Other": "b")"), kProbe + "/Other: expected a reference"},
    {"DuplicateId", R"({"objects": [{"id": "a", "name": "A"}, {"name": "B", "children": [{"id": "a"}]}]})",
     ": at /objects/1/children/0/id: the id \"a\" is used twice in this file"},
    {"ReferenceToComponentTheObjectLacks", ProbeWith(R"("Peer": {"ref": "b"})"),
     kProbe + "/Peer: expected a reference to a component of type DataProbe; 'B' has none"},
    {"ReferenceToComponentIndexBeyondThoseThere",
     ProbeWith(R"("Target": {"ref": "b", "component": "DataTarget", "index": 1})"),
     kProbe +
         "/Target: expected a reference to a component of type DataTarget; 'B' has no DataTarget number 1"},
    {"ReferenceToComponentOfAnotherType", ProbeWith(R"("Peer": {"ref": "a", "component": "DataTarget"})"),
     kProbe + "/Peer: expected a reference to a component of type DataProbe; a DataTarget is not one"},
    {"ReferenceToUnknownComponentType", ProbeWith(R"("Peer": {"ref": "a", "component": "DataNope"})"),
     kProbe + "/Peer/component: unknown component type \"DataNope\""},
    {"NegativeComponentIndex", ProbeWith(R"("Target": {"ref": "b", "index": -1})"),
     kProbe + "/Target/index: expected an index of 0 or more"},
    {"ObjectReferenceNamingAComponent", ProbeWith(R"("Other": {"ref": "b", "component": "DataTarget"})"),
     kProbe + "/Other: expected a reference to a scene object, without \"component\""},
    {"ListenerWithNullTarget", ProbeWith(R"("OnHit": [{"target": null, "operation": "Ping"}])"),
     kProbe + "/OnHit/0/target: expected a listener target, got null"},
    {"ListenerOperationUnknown",
     ProbeWith(R"("OnHit": [{"target": {"ref": "b", "component": "DataTarget"}, "operation": "Explode"}])"),
     kProbe + "/OnHit/0/operation: DataTarget has no operation \"Explode\"; expected one of: Hit, Add"},
    {"ListenerOperationOfSceneObjectUnknown",
     ProbeWith(R"("OnHit": [{"target": {"ref": "b"}, "operation": "Hit"}])"),
     kProbe + "/OnHit/0/operation: a scene object has no operation \"Hit\""},
    {"ListenerMissingArgument", ProbeWith(R"("OnHit": [{"target": {"ref": "b"}, "operation": "SetActive"}])"),
     kProbe + "/OnHit/0: the operation \"SetActive\" needs an \"argument\""},
    {"ListenerArgumentOfWrongType",
     ProbeWith(R"("OnHit": [{"target": {"ref": "b", "component": "DataTarget"}, "operation": "Add",
                             "argument": "three"}])"),
     kProbe + "/OnHit/0/argument: expected a whole number"},
    {"ListenerArgumentForOperationWithout",
     ProbeWith(R"("OnHit": [{"target": {"ref": "b", "component": "DataTarget"}, "operation": "Hit",
                             "argument": 1}])"),
     kProbe + "/OnHit/0/argument: the operation \"Hit\" takes no argument"},
    {"ListenerTargetComponentMissing",
     ProbeWith(R"("OnHit": [{"target": {"ref": "b", "component": "DataProbe"}, "operation": "Ping"}])"),
     kProbe + "/OnHit/0/operation: 'B' has no DataProbe"},
    {"MalformedJsonShowsLineAndColumn", "{\n  \"objects\": [\n    {\"name\": \"A\",,}\n  ]\n}",
     ":3:18: malformed JSON: syntax error while parsing object key"},
    {"TruncatedJson", "{\"objects\": [", ":1:14: malformed JSON: syntax error"},
    // Written to hurt: the reader and the loader stop them with the same kind of message.
    {"NumberBeyondADoubleInAField", ProbeWith(R"("Speed": 1e400)"), ":2:98: the number 1e400 is too large"},
    {"NumberBeyondADoubleInAPosition", R"({"objects": [{"transform": {"position": [1e309, 0, 0]}}]})",
     ":1:42: the number 1e309 is too large"},
    {"DeepArraysInAFieldValue", ProbeWith(R"("Counts": )" + Repeat("[", 300) + Repeat("]", 300)),
     ":2:350: malformed JSON: nested deeper than 256 levels"},
    {"ChildrenNestedThousandsDeep",
     R"({"objects": [)" + Repeat(R"({"children": [)", 3000) + Repeat("]}", 3000) + "]}",
     ":1:1792: malformed JSON: nested deeper than 256 levels"},
    {"HugeValueOfTheWrongType",
     ProbeWith(R"("Label": [)" + Repeat(R"("a long piece of text", )", 20000) + "1]"),
     kProbe + "/Label: expected a string, got array [\"a long piece of text\",\"a long "
              "piece... (in the object \"A\")"},
};

// Has no state of its own: each case builds its folder and store in the test body, so nothing
// carries over from one bad file to the next.
class DataLoadErrors : public ::testing::TestWithParam<BadCase> {};

// The message names the file, the place in it, and what was expected there.
TEST_P(DataLoadErrors, NameFileAndPlace) {
    const BadCase& c = GetParam();
    AssetFolder folder;
    folder.Write("Scenes/Case", c.text);
    AssetStore assets(folder.Root());
    // Taken after the store is made and before the load, so a difference at the end is due to the
    // load alone. The folder holds just the scene file, so no template can stay loaded and keep
    // objects alive, and the store needs no Clear before the counts are compared.
    const uint32_t objectsBefore = HandleTable::LiveCount();

    auto loaded = SceneLoader::LoadScene(assets, "Case");

    // Must end the test here, since a result that holds a scene has no error to read below. The
    // file is cut because some cases are huge: HugeValueOfTheWrongType repeats a piece of 24
    // characters 20000 times, 480000 in all.
    ASSERT_FALSE(loaded) << "loaded a scene from:\n" << c.text.substr(0, 400);
    // File name and message are matched as one string, so the place must follow the name directly,
    // as in "Case.json: at /format" or "Case.json:3:18". What stands before the name, such as the
    // folder, is left open.
    EXPECT_THAT(loaded.error(), HasSubstr("Case.json" + c.message));
    // Bounds the whole message, with the path and the object's name in it, so it must hold however
    // large the offending value is.
    EXPECT_LT(loaded.error().size(), 400u) << "a message describes a value, never dumps it";
    // Checked for equality, not just for growth, so a load that released a handle it did not make
    // would fail too.
    EXPECT_EQ(HandleTable::LiveCount(), objectsBefore) << "objects of the failed load are still alive";
}

// Names each run after its row, as in DataCases/DataLoadErrors.NameFileAndPlace/StringForInt, so
// one case can be picked with a filter. Without the naming function the runs would be numbered,
// and the numbers would shift when a row is added in the middle.
INSTANTIATE_TEST_SUITE_P(DataCases, DataLoadErrors, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same checks apply to a document already in memory; without an asset folder a template is refused.
TEST(DataLoadErrorsInMemory, NameTheGivenFileName) {
    auto bad = LoadText(ProbeWith(R"("Speed": "fast")"));
    ASSERT_FALSE(bad);
    // Compares the whole message, where the table tests match a part: nothing may come before the
    // given name, and the name of the object must close it.
    EXPECT_EQ(bad.error(),
              "data.json: at /objects/0/components/1/Speed: expected a number, got string \"fast\" (in the "
              "object \"A\")");

    // No such template exists anywhere, yet the message must say that templates cannot be used,
    // not that a file is missing, so the refusal has to come before any search for it.
    auto noAssets = LoadText(R"({"objects": [{"template": "Templates/X"}]})");
    ASSERT_FALSE(noAssets);
    EXPECT_THAT(noAssets.error(),
                HasSubstr("data.json: at /objects/0/template: asset templates cannot be used"));
}

}  // namespace
}  // namespace platform::datatest
