// Field values: each kind loads to the right value, is written back in its canonical form, and that form
// loads to the same value again.

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "DataFixtures.h"
#include "platform/data/SceneWriter.h"

namespace platform::datatest {
namespace {

using ::testing::HasSubstr;
using json = nlohmann::json;

// Runs a table of JSON values through loading and writing, one DataProbe field at a time.
// SceneWith wraps the value of a case in a fixed three-object scene, the loader turns it into
// components, and the case's check inspects the result. The scene is then written, compared with
// the expected form, loaded again and put through the same check, and a second writing must equal
// the first. Two separate tests cover what the table cannot: fields missing from the document, and
// floats that have no JSON form.
struct FieldCase {
    const char* name;
    const char* field;
    json value;
    /// What the writer gives back for the field.
    json written;
    // Called twice per case, on the loaded scene and on the reloaded one, so it must find objects
    // through the scene it is given and keep nothing between calls.
    std::function<void(const DataProbe&, const Scene&)> check;
};

// gtest finds this by argument type and prints the case name in messages, in place of the raw
// bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

/// The scene every case is loaded into; the writer numbers objects o1, o2, o3 in this same order, so
/// references read back as they were written.
json SceneWith(const char* field, const json& value) {
    // The probe under test is the first component of the first object, where RoundTrip looks for
    // it. The second probe on A Child and the second target on B give references with an index
    // something to tell apart.
    json probe = {{"type", "DataProbe"}};
    probe[field] = value;
    return {{"format", 1},
            {"objects",
             {{{"id", "o1"},
               {"name", "A"},
               {"components", {probe, {{"type", "DataTarget"}}}},
               {"children",
                {{{"id", "o2"},
                  {"name", "A Child"},
                  {"components", {{{"type", "DataProbe"}}, {{"type", "DataProbe"}}}}}}}},
              {{"id", "o3"},
               {"name", "B"},
               {"components", {{{"type", "DataTarget"}}, {{"type", "DataTarget"}}}}}}}};
}

// A quaternion and its negative are the same rotation, hence the absolute value: -90 and 270
// degrees about Y give a dot product of -1. Both arguments must have unit length; the margin lets
// through a difference of roughly 0.16 degrees.
bool SameRotation(Quat a, Quat b) {
    return std::fabs(glm::dot(a, b)) > 1 - 1e-6f;
}
// glm takes radians. For 90 degrees this gives w and y of about 0.7071, the same numbers as in the
// XYZW case below.
Quat AboutY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0));
}
// The margin is absolute and meant for colour channels from 0 to 1; one step of an 8-bit channel,
// about 0.0039, is far outside it.
bool Near(float a, float b) {
    return std::fabs(a - b) < 1e-6f;
}

// Each row gives name, field, value to load, expected written form and check. Nested braces follow
// nlohmann's rule: a list made up only of pairs that start with a string becomes an object, any
// other list an array. An empty list needs json::array(), since plain braces would give null.
const FieldCase kFieldCases[] = {
    {"BoolTrue", "Flag", true, true, [](const DataProbe& p, const Scene&) { EXPECT_TRUE(p.Flag); }},
    {"IntNegative", "Count", -42, -42, [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Count, -42); }},
    {"IntFromWholeFloat", "Count", 7.0, 7, [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Count, 7); }},
    {"IntLargest", "Count", 2147483647, 2147483647,
     [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Count, 2147483647); }},
    {"IntSmallest", "Count", -2147483648LL, -2147483648LL,
     [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Count, -2147483647 - 1); }},
    {"Float", "Speed", 2.5, 2.5, [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Speed, 2.5f); }},
    {"FloatFromInteger", "Speed", 3, 3, [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Speed, 3.0f); }},
    {"FloatShortestDigits", "Speed", 0.1, 0.1,
     [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Speed, 0.1f); }},
    {"FloatLargest", "Speed", 3.4028235e38, 3.4028235e38,
     [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Speed, std::numeric_limits<float>::max()); }},
    {"FloatLowest", "Speed", -3.4028235e38, -3.4028235e38,
     [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Speed, std::numeric_limits<float>::lowest()); }},
    {"String", "Label", "h\u00e9llo \"quoted\"", "h\u00e9llo \"quoted\"",
     [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Label, "h\u00e9llo \"quoted\""); }},
    {"EnumByName", "Mood", "Sleepy", "Sleepy",
     [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Mood, DataMood::Sleepy); }},
    {"NamedEnumByNumberIsWrittenByName", "Mood", 1, "Angry",
     [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Mood, DataMood::Angry); }},
    {"EnumWithoutNames", "Level", 5, 5,
     [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Level, DataLevel::High); }},
    {"Vec2",
     "Size",
     {1.5, -2},
     {1.5, -2},
     [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Size, Vec2(1.5f, -2)); }},
    {"Vec3",
     "Offset",
     {1, 2, 3},
     {1, 2, 3},
     [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Offset, Vec3(1, 2, 3)); }},
    {"Vec4",
     "Bounds",
     {1, 2, 3, 4},
     {1, 2, 3, 4},
     [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Bounds, Vec4(1, 2, 3, 4)); }},
    {"RotationAsEulerDegrees",
     "Turn",
     {0, 90, 0},
     {0, 90, 0},
     [](const DataProbe& p, const Scene&) { EXPECT_TRUE(SameRotation(p.Turn, AboutY(90))); }},
    {"RotationAsQuaternionXYZW",
     "Turn",
     {0, 0.70710678, 0, 0.70710678},
     {0, 90, 0},
     [](const DataProbe& p, const Scene&) { EXPECT_TRUE(SameRotation(p.Turn, AboutY(90))); }},
    {"QuaternionIsNormalised",
     "Turn",
     {0, 0, 0, 2},
     {0, 0, 0},
     [](const DataProbe& p, const Scene&) { EXPECT_TRUE(SameRotation(p.Turn, Quat(1, 0, 0, 0))); }},
    {"NegativeAnglesReadBackInZeroTo360",
     "Turn",
     {0, -90, 0},
     {0, 270, 0},
     [](const DataProbe& p, const Scene&) { EXPECT_TRUE(SameRotation(p.Turn, AboutY(-90))); }},
    {"ColourHexWithAlpha",
     "Tint",
     "#FF800040",
     {1, 128 / 255.0, 0, 64 / 255.0},
     [](const DataProbe& p, const Scene&) {
         // The digit pairs are red, green, blue, alpha: FF is 255/255, 80 is 128/255, 00 is 0 and
         // 40 is 64/255. The written form is four numbers, not hex.
         EXPECT_TRUE(Near(p.Tint.r, 1) && Near(p.Tint.g, 128 / 255.0f) && Near(p.Tint.b, 0) &&
                     Near(p.Tint.a, 64 / 255.0f));
     }},
    {"ColourHexOpaque",
     "Tint",
     "#336699",
     {0.2, 0.4, 0.6, 1},
     [](const DataProbe& p, const Scene&) {
         // 33, 66 and 99 are 51, 102 and 153 out of 255, so 0.2, 0.4 and 0.6. With no fourth pair
         // alpha is exactly 1.
         EXPECT_TRUE(Near(p.Tint.r, 0.2f) && Near(p.Tint.g, 0.4f) && Near(p.Tint.b, 0.6f) && p.Tint.a == 1);
     }},
    {"ColourThreeNumbers",
     "Tint",
     {0.25, 0.5, 0.75},
     {0.25, 0.5, 0.75, 1},
     [](const DataProbe& p, const Scene&) {
         // Quarters are exact in a float, so plain equality holds here; the missing fourth number
         // gives alpha 1.
         EXPECT_EQ(p.Tint, (Color{0.25f, 0.5f, 0.75f, 1}));
     }},
    {"ColourFourNumbers",
     "Tint",
     {0, 0, 0, 0.5},
     {0, 0, 0, 0.5},
     [](const DataProbe& p, const Scene&) {
         EXPECT_EQ(p.Tint, (Color{0, 0, 0, 0.5f}));
     }},
    {"ObjectReference",
     "Other",
     {{"ref", "o2"}},
     {{"ref", "o2"}},
     [](const DataProbe& p, const Scene& s) { EXPECT_EQ(p.Other.Get(), &Named(s, "A Child")); }},
    {"NullReference", "Other", nullptr, nullptr,
     [](const DataProbe& p, const Scene&) { EXPECT_FALSE(p.Other.IsSet()); }},
    {"TransformReference",
     "Pivot",
     {{"ref", "o3"}},
     {{"ref", "o3"}},
     [](const DataProbe& p, const Scene& s) { EXPECT_EQ(p.Pivot.Get(), &Named(s, "B").GetTransform()); }},
    {"ComponentReferenceByTypeAndIndex",
     "Peer",
     {{"ref", "o2"}, {"component", "DataProbe"}, {"index", 1}},
     {{"ref", "o2"}, {"component", "DataProbe"}, {"index", 1}},
     [](const DataProbe& p, const Scene& s) { EXPECT_EQ(p.Peer.Get(), &Nth<DataProbe>(s, "A Child", 1)); }},
    {"ComponentReferenceToItself",
     "Peer",
     {{"ref", "o1"}},
     {{"ref", "o1"}, {"component", "DataProbe"}},
     [](const DataProbe& p, const Scene&) { EXPECT_EQ(p.Peer.Get(), &p); }},
    {"ComponentReferenceByIndexAlone",
     "Target",
     {{"ref", "o3"}, {"index", 1}},
     {{"ref", "o3"}, {"component", "DataTarget"}, {"index", 1}},
     [](const DataProbe& p, const Scene& s) { EXPECT_EQ(p.Target.Get(), &Nth<DataTarget>(s, "B", 1)); }},
    {"ListOfNumbers",
     "Counts",
     {3, 1, 2},
     {3, 1, 2},
     [](const DataProbe& p, const Scene&) {
         // The values are out of order on purpose: a list keeps the order of the file.
         EXPECT_EQ(p.Counts, (std::vector<int>{3, 1, 2}));
     }},
    {"EmptyList", "Counts", json::array(), json::array(),
     [](const DataProbe& p, const Scene&) { EXPECT_TRUE(p.Counts.empty()); }},
    {"ListOfBools",
     "Flags",
     {true, false, true},
     {true, false, true},
     [](const DataProbe& p, const Scene&) {
         // std::vector<bool> packs its elements and hands out proxies instead of bool references,
         // so code that fills other lists element by element may not work for it.
         EXPECT_EQ(p.Flags, (std::vector<bool>{true, false, true}));
     }},
    {"ListOfStrings",
     "Names",
     {"a", "b"},
     {"a", "b"},
     [](const DataProbe& p, const Scene&) {
         EXPECT_EQ(p.Names, (std::vector<std::string>{"a", "b"}));
     }},
    {"ListOfReferences",
     "Others",
     {{{"ref", "o3"}}, nullptr, {{"ref", "o1"}}},
     {{{"ref", "o3"}}, nullptr, {{"ref", "o1"}}},
     [](const DataProbe& p, const Scene& s) {
         // Guards the indexing below. A null entry stays in the list as an unset reference, so
         // later entries do not move up.
         ASSERT_EQ(p.Others.size(), 3u);
         EXPECT_EQ(p.Others[0].Get(), &Named(s, "B"));
         EXPECT_FALSE(p.Others[1].IsSet());
         EXPECT_EQ(p.Others[2].Get(), &Named(s, "A"));
     }},
    {"ListOfRecords",
     "Route",
     {{{"Label", "start"}, {"Wait", 0.5}, {"Target", {{"ref", "o2"}}}}, {{"Label", "end"}}},
     {{{"Label", "start"}, {"Wait", 0.5}, {"Target", {{"ref", "o2"}}}},
      {{"Label", "end"}, {"Wait", 0}, {"Target", nullptr}}},
     [](const DataProbe& p, const Scene& s) {
         // The second waypoint gives only its Label, yet is written with Wait 0 and a null Target:
         // a record is written with its default fields too.
         ASSERT_EQ(p.Route.size(), 2u);
         EXPECT_EQ(p.Route[0].Label, "start");
         EXPECT_EQ(p.Route[0].Wait, 0.5f);
         EXPECT_EQ(p.Route[0].Target.Get(), &Named(s, "A Child"));
         EXPECT_EQ(p.Route[1].Label, "end");
         EXPECT_FALSE(p.Route[1].Target.IsSet());
     }},
    {"RecordKeepsDefaultsOfFieldsLeftOut",
     "Home",
     {{"Target", {{"ref", "o3"}}}},
     {{"Label", ""}, {"Wait", 0}, {"Target", {{"ref", "o3"}}}},
     [](const DataProbe& p, const Scene& s) {
         // Label was absent from the record, so it keeps the empty default, and the written form
         // then spells it out.
         EXPECT_EQ(p.Home.Label, "");
         EXPECT_EQ(p.Home.Target.Get(), &Named(s, "B"));
     }},
    {"SceneEvent",
     "OnHit",
     {{{"target", {{"ref", "o3"}, {"component", "DataTarget"}, {"index", 1}}},
       {"operation", "Add"},
       {"argument", 4}},
      {{"target", {{"ref", "o2"}}}, {"operation", "SetActive"}, {"argument", false}},
      {{"target", {{"ref", "o1"}, {"component", "DataProbe"}}}, {"operation", "Ping"}}},
     {{{"target", {{"ref", "o3"}, {"component", "DataTarget"}, {"index", 1}}},
       {"operation", "Add"},
       {"argument", 4}},
      {{"target", {{"ref", "o2"}}}, {"operation", "SetActive"}, {"argument", false}},
      {{"target", {{"ref", "o1"}, {"component", "DataProbe"}}}, {"operation", "Ping"}}},
     [](const DataProbe& p, const Scene& s) {
         // Runs once per load, so the journal is emptied each time; otherwise the second run would
         // find two pings. Raising also changes the first scene before it is written.
         Journal().clear();
         p.OnHit.Raise();
         // Total is not a described field, so it starts from 0 again after the reload and is 4
         // both times, not 8. The zero on the other target shows that the index was obeyed.
         EXPECT_EQ(Nth<DataTarget>(s, "B", 1).Total, 4);
         EXPECT_EQ(Nth<DataTarget>(s, "B", 0).Total, 0);
         EXPECT_FALSE(Named(s, "A Child").IsActiveSelf());
         // The probe's Label is empty, so the entry falls back to the object's name, A.
         EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Ping"}));
     }},
};

class DataFieldCodec : public ::testing::TestWithParam<FieldCase> {};

// Each value loads, is written, and loads back the same.
TEST_P(DataFieldCodec, RoundTrip) {
    const FieldCase& c = GetParam();
    // Goes through text so that the value is parsed as it would be from a file; 7.0 is dumped with
    // its decimal point and reaches the loader as a float.
    auto loaded = LoadText(SceneWith(c.field, c.value).dump());
    ASSERT_TRUE(loaded) << loaded.error();
    const Scene& first = **loaded;
    // Checks the load before anything is written, so a failure here points at the loader and not
    // at the writer.
    c.check(Nth<DataProbe>(first, "A"), first);

    json written = SceneWriter::Write(first);
    // A and its first component, the place where SceneWith put the probe; the type check below
    // confirms it before the field is read.
    const json& probe = written["objects"][0]["components"][0];
    ASSERT_EQ(probe["type"], "DataProbe");
    // Angles pass through a quaternion and come back slightly rounded, so numbers need only agree
    // to within the default tolerance of 1e-5.
    EXPECT_TRUE(JsonNear(probe[c.field], c.written));

    auto reloaded = SceneLoader::FromJson(written, "written.json", nullptr);
    ASSERT_TRUE(reloaded) << reloaded.error();
    c.check(Nth<DataProbe>(**reloaded, "A"), **reloaded);
    // Exact this time: the written form must reproduce itself, so repeated loading and saving
    // cannot drift. An angle of -90 is written as 270, and 270 must come back as 270.
    EXPECT_EQ(SceneWriter::Write(**reloaded)["objects"][0]["components"][0][c.field], probe[c.field]);
}

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(DataKinds, DataFieldCodec, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A field left out keeps the constructor's default, even on an object that sets others.
TEST(DataFieldDefaults, FieldsLeftOutKeepTheirDefaults) {
    auto loaded =
        LoadText(R"({"objects": [{"name": "A", "components": [{"type": "DataProbe", "Count": 3}]}]})");
    ASSERT_TRUE(loaded) << loaded.error();
    const DataProbe& p = Nth<DataProbe>(**loaded, "A");
    // Belongs to no object and serves only for its field values, so the test still holds when a
    // default in the class changes.
    const DataProbe defaults;
    EXPECT_EQ(p.Count, 3);
    EXPECT_EQ(p.Speed, defaults.Speed);
    EXPECT_EQ(p.Tint, defaults.Tint);
    EXPECT_TRUE(SameRotation(p.Turn, defaults.Turn));
    EXPECT_FALSE(p.Other.IsSet());
}

// A float that JSON cannot hold is written as null rather than breaking the whole dump, and loading that
// dump names the field.
TEST(DataFieldCodecNonFinite, NonFiniteFloatIsWrittenAsNullAndRefusedOnLoad) {
    // This scene is built by hand, without LoadText or an AssetFolder, so nothing else in the test
    // registers the classes the loader needs later.
    RegisterDataClasses();
    Scene scene(nullptr, "S");
    auto* probe = scene.CreateObject("A").AddComponent<DataProbe>();
    probe->Speed = std::nanf("");
    // Only the middle number is infinite, to show that its neighbours survive.
    probe->Offset = {1, std::numeric_limits<float>::infinity(), 3};

    json written;
    ASSERT_NO_THROW(written = SceneWriter::Write(scene));
    const json& fields = written["objects"][0]["components"][0];
    EXPECT_TRUE(fields["Speed"].is_null());
    // The null replaces the single bad element; the list keeps its length and the other two
    // values.
    EXPECT_EQ(fields["Offset"], json({1, nullptr, 3}));

    auto reloaded = SceneLoader::FromJson(written, "dump.json", nullptr);
    ASSERT_FALSE(reloaded);
    // The path goes down to the element, index 1 of Offset. Speed is null as well, but the test
    // only requires this message to appear.
    EXPECT_THAT(reloaded.error(),
                HasSubstr("dump.json: at /objects/0/components/0/Offset/1: expected a number"));
}

}  // namespace
}  // namespace platform::datatest
