// References in scene data resolve to the object, transform or component they name, wherever in the
// file that is.

#include <functional>

#include "DataFixtures.h"

namespace platform::datatest {
namespace {

using json = nlohmann::json;

// Loads a small scene in which A's probe holds one reference and checks that it resolves to the
// right target. Each RefCase names the field, gives the reference as JSON and supplies two
// functions: one finds the target through the scene, the other reads the field. SceneReferring
// places the reference in a fixed document, so cases differ only in that value. Both functions
// return plain addresses, which lets objects, transforms and components share one comparison. A
// separate test covers references going both ways and those held in lists, records and events.
struct RefCase {
    const char* name;
    const char* field;
    // Used as the field's value exactly as given; nullptr becomes a JSON null, which must load as
    // an empty reference.
    json ref;
    /// The target the field should hold, found in the loaded scene.
    std::function<const void*(const Scene&)> expected;
    // Has to read the same field that `field` names, otherwise the case compares an unrelated
    // reference.
    std::function<const void*(const DataProbe&)> actual;
};

void PrintTo(const RefCase& c, std::ostream* os) {
    *os << c.name;
}

/// A's probe refers forwards to B, and to C which sits under B further down the file.
json SceneReferring(const char* field, const json& ref) {
    // The cases depend on this layout. B has two DataTargets, so an index is needed to reach the
    // second. C has a DataSpecialProbe before a DataProbe, so counting by the base type gives the
    // special one index 0 and the plain one index 1.
    json doc = json::parse(R"({"objects": [
        {"id": "a", "name": "A"},
        {"id": "b", "name": "B", "components": [{"type": "DataTarget"}, {"type": "DataTarget"}],
         "children": [{"id": "c", "name": "C",
                       "components": [{"type": "DataSpecialProbe"}, {"type": "DataProbe"}]}]}
    ]})");
    json probe = {{"type", "DataProbe"}};
    probe[field] = ref;
    // A is objects[0] and gets this probe as its only component. The loader expects a list there
    // even for a single entry, so the array is built explicitly.
    doc["objects"][0]["components"] = json::array({probe});
    return doc;
}

const void* ObjectOf(const Ref<SceneObject>& r) {
    return r.Get();
}

// Without "component" the field's own type decides what is looked for: Target with {"ref": "b"}
// takes B's first DataTarget. With {"ref": "c", "component": "DataProbe", "index": 1} the
// DataSpecialProbe counts as number 0, so the plain DataProbe is the answer.
const RefCase kRefCases[] = {
    {"ObjectForwardAndNested",
     "Other",
     {{"ref", "c"}},
     [](const Scene& s) -> const void* { return &Named(s, "C"); },
     [](const DataProbe& p) -> const void* { return ObjectOf(p.Other); }},
    {"ObjectItself",
     "Other",
     {{"ref", "a"}},
     [](const Scene& s) -> const void* { return &Named(s, "A"); },
     [](const DataProbe& p) -> const void* { return ObjectOf(p.Other); }},
    {"TransformOfAnObject",
     "Pivot",
     {{"ref", "c"}},
     [](const Scene& s) -> const void* { return &Named(s, "C").GetTransform(); },
     [](const DataProbe& p) -> const void* { return p.Pivot.Get(); }},
    {"FirstComponentOfTheFieldsType",
     "Target",
     {{"ref", "b"}},
     [](const Scene& s) -> const void* { return &Nth<DataTarget>(s, "B", 0); },
     [](const DataProbe& p) -> const void* { return p.Target.Get(); }},
    {"SecondComponentByIndex",
     "Target",
     {{"ref", "b"}, {"index", 1}},
     [](const Scene& s) -> const void* { return &Nth<DataTarget>(s, "B", 1); },
     [](const DataProbe& p) -> const void* { return p.Target.Get(); }},
    {"SecondComponentByTypeAndIndex",
     "Target",
     {{"ref", "b"}, {"component", "DataTarget"}, {"index", 1}},
     [](const Scene& s) -> const void* { return &Nth<DataTarget>(s, "B", 1); },
     [](const DataProbe& p) -> const void* { return p.Target.Get(); }},
    {"DerivedClassCountsAsItsBase",
     "Peer",
     {{"ref", "c"}},
     [](const Scene& s) -> const void* { return &Nth<DataSpecialProbe>(s, "C", 0); },
     [](const DataProbe& p) -> const void* { return p.Peer.Get(); }},
    {"BaseTypeIndexCountsDerivedOnes",
     "Peer",
     {{"ref", "c"}, {"component", "DataProbe"}, {"index", 1}},
     [](const Scene& s) -> const void* { return &Nth<DataProbe>(s, "C", 1); },
     [](const DataProbe& p) -> const void* { return p.Peer.Get(); }},
    {"DerivedTypeByName",
     "Peer",
     {{"ref", "c"}, {"component", "DataSpecialProbe"}},
     [](const Scene& s) -> const void* { return &Nth<DataSpecialProbe>(s, "C", 0); },
     [](const DataProbe& p) -> const void* { return p.Peer.Get(); }},
    {"Null", "Other", nullptr, [](const Scene&) -> const void* { return nullptr; },
     [](const DataProbe& p) -> const void* { return ObjectOf(p.Other); }},
};

class DataReferences : public ::testing::TestWithParam<RefCase> {};

TEST_P(DataReferences, ResolveToTheNamedTarget) {
    const RefCase& c = GetParam();
    // Goes through text rather than handing over the JSON value, so the parser is part of the
    // test.
    auto loaded = LoadText(SceneReferring(c.field, c.ref).dump());
    ASSERT_TRUE(loaded) << loaded.error();
    // The first star takes the value out of the result and the second follows the pointer to the
    // scene; the ASSERT above must come first, since a failed result has no value.
    const Scene& scene = **loaded;
    // Compares addresses, so an equal but different component would fail. In the Null case both
    // sides are null.
    EXPECT_EQ(c.actual(Nth<DataProbe>(scene, "A")), c.expected(scene));
}

INSTANTIATE_TEST_SUITE_P(DataCases, DataReferences, ::testing::ValuesIn(kRefCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Objects refer to each other both ways and from deep inside lists, records and events.
TEST(DataReferencesAcrossTheFile, ResolveBackwardsForwardsAndInsideValues) {
    // First refers only to objects further down, while Middle refers back to First, so neither
    // direction can depend on the target having been read already.
    auto loaded = LoadText(R"({"objects": [
        {"id": "first", "name": "First",
         "components": [{"type": "DataProbe", "Other": {"ref": "last"},
                         "Others": [{"ref": "middle"}, {"ref": "last"}],
                         "Route": [{"Target": {"ref": "last"}}],
                         "OnHit": [{"target": {"ref": "last", "component": "DataTarget"}, "operation": "Hit"}]}]},
        {"id": "middle", "name": "Middle",
         "components": [{"type": "DataProbe", "Other": {"ref": "first"}, "Peer": {"ref": "first"}}]},
        {"id": "last", "name": "Last", "components": [{"type": "DataTarget"}]}
    ]})");
    ASSERT_TRUE(loaded) << loaded.error();
    const Scene& s = **loaded;
    const DataProbe& first = Nth<DataProbe>(s, "First");
    const DataProbe& middle = Nth<DataProbe>(s, "Middle");

    EXPECT_EQ(first.Other.Get(), &Named(s, "Last"));
    // Checked as an ASSERT before the elements are indexed, here and for Route.
    ASSERT_EQ(first.Others.size(), 2u);
    EXPECT_EQ(first.Others[0].Get(), &Named(s, "Middle"));
    EXPECT_EQ(first.Others[1].Get(), &Named(s, "Last"));
    ASSERT_EQ(first.Route.size(), 1u);
    EXPECT_EQ(first.Route[0].Target.Get(), &Named(s, "Last"));
    // The listener's target is tested through its effect: raising the event must call Hit on
    // Last's DataTarget exactly once.
    first.OnHit.Raise();
    EXPECT_EQ(Nth<DataTarget>(s, "Last").Hits, 1);

    EXPECT_EQ(middle.Other.Get(), &Named(s, "First"));
    // The reference gives only First's id, so the probe is found through the type of the Peer
    // field.
    EXPECT_EQ(middle.Peer.Get(), &first);
}

}  // namespace
}  // namespace platform::datatest
