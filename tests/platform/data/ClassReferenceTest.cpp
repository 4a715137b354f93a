// The component reference written from class descriptions: every field with its type, default and
// least value, the operations with their arguments, the scene events, and the records and enumerations
// the fields use, with the lines of meaning the code registers.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/objects/SceneEvent.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/ClassReference.h"

namespace platform::referencetest {

// Small sample classes, a record and an enumeration are written out as one reference text, which
// the tests then search. Reference() builds the whole text anew on each call, Part() cuts out what
// stands under one heading, and each Expected row names a line that must be found there. The
// samples' Describe functions supply the fields, least values and operations, and the initial
// values of their members show up as the defaults.
enum class Mood : int32_t { Calm = 0, Eager = 3 };

}  // namespace platform::referencetest

// The specialization must come before the first use of EnumNames for Mood, so the enclosing
// namespace is closed here and opened again for the classes that have Mood fields.
template <>
struct platform::EnumNames<platform::referencetest::Mood> {
    using E = platform::referencetest::Mood;
    static constexpr std::array<std::pair<E, const char*>, 2> values = {
        {{E::Calm, "Calm"}, {E::Eager, "Eager"}}};
    // Matched to values by position, not by number: Eager is 3 but takes the second entry, "Goes
    // at once." Reorder both arrays together.
    static constexpr std::array<const char*, 2> meanings = {{"Waits its turn.", "Goes at once."}};
};

namespace platform::referencetest {
namespace {

struct Leg {
    static constexpr const char* kAbout = "One leg of the walk.";
    float Length = 2.5F;
    // Not the enumeration's zero value, so the "Eager" expected in the record's table can only
    // come from this initializer.
    Mood LegMood = Mood::Eager;
    static void Describe(RecordBuilder<Leg>& r) {
        r.Field("Length", &Leg::Length).Field("LegMood", &Leg::LegMood);
    }
};

class Walker : public Component {
public:
    int Steps = 4;
    float Pace = 1.5F;
    std::string Greeting = "hi";
    Mood WalkMood = Mood::Calm;
    std::vector<Leg> Legs;
    Leg FirstLeg;
    Ref<Transform> Goal;
    SceneEvent OnArrived;
    static void Describe(ClassBuilder<Walker>& c) {
        c.About("Walks to its goal.");
        // AtLeast applies to the field named just before it: Steps gets 1 and Pace gets 0.25.
        // Fields without it have an empty last column in the table.
        c.Field("Steps", &Walker::Steps).AtLeast(1).Field("Pace", &Walker::Pace).AtLeast(0.25);
        c.Field("Greeting", &Walker::Greeting).Field("WalkMood", &Walker::WalkMood);
        c.Field("Legs", &Walker::Legs).Field("FirstLeg", &Walker::FirstLeg).Field("Goal", &Walker::Goal);
        c.Field("OnArrived", &Walker::OnArrived);
        c.Operation("Halt", &Walker::Halt).Operation("Turn", &Walker::Turn).Operation("Say", &Walker::Say);
    }
    // The operations do nothing because only their names and argument types are written, as in
    // `Turn(float)`.
    void Halt() {}
    void Turn(float) {}
    void Say(std::string) {}
};

/// Adds a field and its own line to the walker's.
class Runner : public Walker {
public:
    bool Sprinting = true;
    static void Describe(ClassBuilder<Runner>& c) {
        // Brings in Walker's fields, so Steps is also listed under Runner. The line given to About
        // doesn't come along.
        c.Inherit<Walker>();
        c.Field("Sprinting", &Runner::Sprinting);
    }
};

/// Described by the walker's `Describe` alone.
class Stroller : public Walker {};

std::string Reference() {
    return WriteClassReference(
        "Test reference", "Preface.",
        {{"Walkers",
          "Things that walk.",
          {&ClassRegistry::Of<Walker>(), &ClassRegistry::Of<Runner>(), &ClassRegistry::Of<Stroller>()}}});
}

/// The text between the heading `heading` and the next heading.
std::string Part(const std::string& text, const std::string& heading) {
    // The line break makes the heading match to its end: "### Leg" alone would not find "### Leg
    // (record)".
    const size_t start = text.find(heading + "\n");
    if (start == std::string::npos) return {};
    // Only a third-level heading ends a part. The part for "# Test reference" therefore runs on
    // through "## Walkers" up to the first class, and the last part runs to the end of the text.
    const size_t end = text.find("\n### ", start + heading.size());
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

struct Expected {
    const char* name;
    const char* heading;
    const char* line;
};

class ClassReferenceLines : public ::testing::TestWithParam<Expected> {};

TEST_P(ClassReferenceLines, AreUnderTheirHeading) {
    const std::string part = Part(Reference(), GetParam().heading);
    // Stops here when the heading is missing, so that this case is told apart from a missing line
    // and the whole text is shown.
    ASSERT_FALSE(part.empty()) << "no heading " << GetParam().heading << " in\n" << Reference();
    EXPECT_NE(part.find(GetParam().line), std::string::npos) << part;
}

// Table rows read name, type, default, least value for fields, and name, number, meaning for
// enumerations. The first string of each case becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Reference, ClassReferenceLines,
    ::testing::Values(
        Expected{"Title", "# Test reference", "Preface."},
        Expected{"Section", "## Walkers", "Things that walk."},
        Expected{"About", "### Walker", "Walks to its goal."},
        Expected{"IntWithMinimum", "### Walker", "| `Steps` | int | `4` | 1 |"},
        Expected{"FloatWithMinimum", "### Walker", "| `Pace` | float | `1.5` | 0.25 |"},
        Expected{"String", "### Walker", "| `Greeting` | string | `\"hi\"` |  |"},
        Expected{"Enum", "### Walker", "| `WalkMood` | Mood | `\"Calm\"` |  |"},
        Expected{"ListOfRecords", "### Walker", "| `Legs` | list of Leg | `[]` |  |"},
        Expected{"Record", "### Walker", "| `FirstLeg` | Leg | see Leg |  |"},
        Expected{"Reference", "### Walker", "| `Goal` | reference to a transform | `null` |  |"},
        Expected{"SceneEventField", "### Walker", "| `OnArrived` | scene event | `[]` |  |"},
        Expected{"SceneEvents", "### Walker", "Scene events: `OnArrived`."},
        Expected{"Operations", "### Walker", "Operations: `Halt()`, `Turn(float)`, `Say(string)`."},
        Expected{"InheritedFields", "### Runner", "| `Steps` | int | `4` | 1 |"},
        Expected{"OwnField", "### Runner", "| `Sprinting` | bool | `true` |  |"},
        Expected{"RecordAbout", "### Leg (record)", "One leg of the walk."},
        Expected{"RecordDefaults", "### Leg (record)", "| `Length` | float | `2.5` |  |"},
        Expected{"RecordEnum", "### Leg (record)", "| `LegMood` | Mood | `\"Eager\"` |  |"},
        Expected{"EnumValues", "### Mood (enumeration)", "| `Eager` | 3 | Goes at once. |"},
        Expected{"EnumFirstValue", "### Mood (enumeration)", "| `Calm` | 0 | Waits its turn. |"}),
    [](const ::testing::TestParamInfo<Expected>& info) { return std::string(info.param.name); });

// A class says only its own line: not its base's, whether it inherits the base's fields or its whole
// description; and what the fields use is listed once however many classes use it.
TEST(ClassReference, LinesOfMeaningBelongToTheirOwnClass) {
    const std::string text = Reference();
    EXPECT_EQ(Part(text, "### Runner").find("Walks to its goal."), std::string::npos) << text;
    EXPECT_EQ(Part(text, "### Stroller").find("Walks to its goal."), std::string::npos) << text;
    // This also proves that the Stroller heading exists: Part returns an empty string for a
    // missing one, and the check above would pass on that.
    EXPECT_NE(Part(text, "### Stroller").find("| `Pace` | float"), std::string::npos) << text;
    // Leg is used by two fields, Legs and FirstLeg, in each of three classes, yet it must have one
    // entry. Searching again from at + 1 steps past the match just counted.
    size_t records = 0;
    for (size_t at = text.find("### Leg (record)"); at != std::string::npos;
         at = text.find("### Leg (record)", at + 1))
        ++records;
    EXPECT_EQ(records, 1U) << text;
    EXPECT_FALSE(text.ends_with("\n\n"));
}

}  // namespace
}  // namespace platform::referencetest
