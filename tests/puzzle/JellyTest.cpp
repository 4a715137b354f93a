// The jelly's soft body: its anchor holder, springs and records, colouring, outline and disabling.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "PuzzleFixture.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/SpringJoint.h"
#include "platform/render/Outline.h"
#include "puzzle/VisualManager.h"

namespace jelly::test {
namespace {

using nlohmann::json;
using platform::Vec3;

// Absolute tolerance for places and speeds that should match exactly but for float rounding;
// checks made after physics has run use wider ones, such as 0.05.
constexpr float kEps = 1e-4f;

/// The make-up of a jelly asset template written for one test: `points` balls on a ring round the centre,
/// `springs` spring joints on the centre, the centre set off from the root by `centreOffset`.
struct JellyMakeUp {
    // The two counts may differ: with fewer springs than points the last balls get no spring, and
    // with more the surplus springs sit on the centre without an anchor or a ball.
    int points = 6;
    int springs = 6;
    // A non-zero offset sets the centre apart from the jelly's root, so that a test can tell which
    // of the two places the code used.
    Vec3 centreOffset{0, 0, 0};
    const char* outlineMode = "OutlineAll";
};

// A vector as the three-number array that the template uses for positions and spring anchors.
json Vector(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// Builds the root, the centre below it and the balls below the centre. The springs are gathered
// apart from the balls because they are components of the centre, while each ball is a child
// object of it. Both lists are filled in the same loop, which keeps spring i and ball i at the
// same index.
json JellyTemplate(const JellyMakeUp& m) {
    json springs = json::array();
    json points = json::array();
    for (int i = 0; i < m.points; ++i) {
        // The ring starts at the top and runs anticlockwise. With 6 points the step is 60 degrees:
        // point 0 stands at (0, 0.32) and point 1, at 150 degrees, near (-0.277, 0.16).
        const float angle = float(M_PI / 2 + 2 * M_PI * i / m.points);
        const Vec3 at{0.32f * std::cos(angle), 0.32f * std::sin(angle), 0};
        // The anchor is the ball's own place relative to the centre, so the spring is at rest when
        // the ball is where the template puts it.
        if (i < m.springs) springs.push_back({{"type", "SpringJoint"}, {"Anchor", Vector(at)}});
        points.push_back(
            {{"name", "Point" + std::to_string(i)},
             {"tag", "JellyPoint"},
             {"layer", 8},
             {"transform", {{"position", Vector(at)}, {"scale", {0.3, 0.3, 0.3}}}},
             {"components",
              {{{"type", "JellyPoint"}},
               {{"type", "MeshRenderer"}, {"Mesh", "Sphere"}, {"Material", "Materials/Default"}},
               {{"type", "RigidBody"},
                {"Mass", 0.05},
                {"UseGravity", false},
                {"Drag", 6},
                {"AngularDrag", 6},
                {"FreezePositionZ", true},
                {"FreezeRotationX", true},
                {"FreezeRotationY", true},
                {"FreezeRotationZ", true}},
               {{"type", "SphereCollider"}, {"Radius", 0.5}},
               {{"type", "Outline"}, {"enabled", false}, {"Mode", m.outlineMode}, {"OutlineWidth", 3}}}},
             {"children",
              {{{"name", "MiniSphere"},
                {"layer", 8},
                {"components", {{{"type", "SphereCollider"}, {"Radius", 0.25}}}}}}}});
    }
    // Runs only when there are more springs than points: 4 points and 6 springs add two bare
    // springs, numbers 4 and 5.
    for (int i = m.points; i < m.springs; ++i) springs.push_back({{"type", "SpringJoint"}});
    json centre = {{"id", "center"},
                   {"name", "Center"},
                   {"transform", {{"position", Vector(m.centreOffset)}}},
                   {"components", json::array()},
                   {"children", points}};
    // The body goes in before the springs, which are joints on it, and the centre is kinematic so
    // that the balls' pull does not move it.
    centre["components"].push_back(
        {{"type", "RigidBody"}, {"Mass", 1}, {"IsKinematic", true}, {"UseGravity", false}});
    // Appended in number order, since the n-th spring on the centre belongs to the n-th point.
    for (const json& s : springs) centre["components"].push_back(s);
    // The jelly finds its centre through the id given above, so the id and the reference must stay
    // the same text.
    return {
        {"format", 1},
        {"objects",
         {{{"name", "Jelly"},
           {"components", {{{"type", "Jelly"}, {"Center", {{"ref", "center"}, {"component", "RigidBody"}}}}}},
           {"children", {centre}}}}}};
}

/// One pipe out of the way, so that the level is neither empty nor won.
const LevelSpec::Thing kPipe{{0, 5.5f, 0}, "Red"};

// Fixture for levels whose jellies may come from a template written by the test. Templates and
// levels go into the test's own folder and have to be there before the level is opened. The
// lookups below go by object name or by record order.
class JellyTest : public PuzzleTest {
protected:
    /// Writes `level` with its jellies made from the asset template `path` (written beforehand unless it
    /// is the game's own) and starts it.
    void StartWithTemplate(const LevelSpec& level, const std::string& path, bool play = true) {
        WriteLevel(level, path);
        StartLevel(1, play);
    }
    // Points the jellies of the level at another template. Only children that use the game's jelly
    // template are changed; pipes and children without a template pass through as they are, and
    // giving the game's own path changes nothing.
    void WriteLevel(const LevelSpec& level, const std::string& path) {
        json data = level.ToJson();
        for (json& child : data["objects"][0]["children"])
            if (child.value("template", "") == "Templates/Jelly") child["template"] = path;
        // Stored as level 1, the number that StartWithTemplate and OpenOnly go on to open.
        folder.Write(1, data);
    }
    // The path is relative to the test folder and has no extension; its directory must already
    // exist, as a file stream creates none. The stream is a temporary, so the file is flushed and
    // closed by the end of the statement, before a level can load it.
    void WriteTemplate(const std::string& path, const JellyMakeUp& makeUp) {
        std::ofstream(folder.Root() / (path + ".json")) << JellyTemplate(makeUp).dump(2);
    }
    /// Opens the game scene with level 1 and runs no frame.
    void OpenOnly() {
        engine.GetSettings().SetInt("SceneSaved", 1);
        // On failure the last log line is shown as the likely reason; the check for an empty log
        // keeps back() from being called on an empty list.
        ASSERT_TRUE(engine.OpenScene("Game")) << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
    // Throws when the object is absent or carries no jelly, so the reference returned is always to
    // a real one and the calling test fails with the name in its message.
    Jelly& Named(const std::string& name) {
        platform::SceneObject* object = engine.GetScene().FindByName(name);
        if (object == nullptr || object->Find<Jelly>() == nullptr)
            throw std::runtime_error("no jelly " + name);
        return *object->Find<Jelly>();
    }
    // The centre body's world position, which differs from the jelly's root by the template's
    // centre offset.
    static Vec3 CentreOf(const Jelly& j) { return j.GetCenter()->GetTransform().GetPosition(); }
    /// How many records, counted from the first, are drawn with `material`.
    static int ColouredPrefix(const Jelly& j, const platform::AssetRef<platform::Material>& material) {
        // Stops at the first record with another material. For red, red, default, red the prefix
        // is 2 while ColouredCount gives 3; the two agree only when the colouring runs from the
        // front without a gap.
        int n = 0;
        while (n < int(j.PointDatas.size()) && j.PointDatas[n].PointRenderer->GetMaterial() == material) ++n;
        return n;
    }
    static int ColouredCount(const Jelly& j, const platform::AssetRef<platform::Material>& material) {
        int n = 0;
        for (const PointData& d : j.PointDatas) n += d.PointRenderer->GetMaterial() == material ? 1 : 0;
        return n;
    }
    // The text of every error logged so far, in log order. A test that cares only about new errors
    // compares the number before and after.
    std::vector<std::string> Errors() const {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines())
            if (line.level == platform::LogLevel::Error) lines.push_back(line.text);
        return lines;
    }
};

// With the offset, a jelly at (-2, 0, 0) has its centre at (-1.5, -0.25, 0). The holder must stand
// at the first place and the return target at the second, so mixing up the two fails here.
TEST_F(JellyTest, AnchorHolderStandsAtTheRootsPlaceAtTheSceneRoot) {
    WriteTemplate("Templates/OffsetJelly", {.centreOffset = {0.5f, -0.25f, 0}});
    StartWithTemplate({.pipes = {kPipe}, .jellies = {{{-2, 0, 0}, "Red"}, {{2, 0.5f, 0}, "Blue"}}},
                      "Templates/OffsetJelly");
    for (const char* name : {"Jelly1", "Jelly2"}) {
        SCOPED_TRACE(name);
        Jelly& j = Named(name);
        const Vec3 root = j.GetTransform().GetPosition();
        platform::SceneObject* holder = engine.GetScene().FindByName(std::string(name) + "_fxd");
        ASSERT_NE(holder, nullptr);
        // No parent means the holder is not carried along when the jelly's own objects move.
        EXPECT_EQ(holder->GetTransform().GetParent(), nullptr);
        EXPECT_LT(glm::distance(holder->GetTransform().GetPosition(), root), kEps);
        platform::RigidBody* body = holder->Find<platform::RigidBody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->IsKinematic);
        EXPECT_EQ(j.GetAnchorHolder(), body);

        platform::FixedJoint* joint = j.GetAnchorJoint();
        ASSERT_NE(joint, nullptr);
        // The joint is a component of the centre and connects to the holder, not the other way
        // round.
        EXPECT_EQ(&joint->GetObject(), &j.GetCenter()->GetObject());
        EXPECT_EQ(joint->ConnectedBody.Get(), body);
        EXPECT_EQ(joint->MassScale, 20);
        EXPECT_EQ(joint->ConnectedMassScale, 20);
        // The return target is the centre's own place, which the offset sets apart from the holder's.
        EXPECT_LT(glm::distance(j.GetLastPos(), root + Vec3(0.5f, -0.25f, 0)), kEps);
    }

    // Taking the jelly out of play removes the joint, never the holder.
    Named("Jelly1").Disable();
    // The joint is looked for after one frame, so its removal need not be complete when Disable
    // returns.
    engine.RunFrame();
    EXPECT_EQ(Named("Jelly1").GetAnchorJoint(), nullptr);
    EXPECT_NE(engine.GetScene().FindByName("Jelly1_fxd"), nullptr);
}

TEST_F(JellyTest, SetUpTiesPointNumberIToSpringNumberI) {
    StartLevelFrom({.pipes = {kPipe}, .jellies = {{{0, 0, 0}, "Green"}}});
    Jelly& j = FirstJelly(JellyColor::Green);
    // The points in hierarchy order and the springs in component order are the two independent
    // lists that the jelly's records are compared with, index by index.
    const std::vector<JellyPoint*> inHierarchy = j.GetObject().FindAllInDescendants<JellyPoint>(false);
    const std::vector<platform::SpringJoint*> springs =
        j.GetCenter()->GetObject().FindAll<platform::SpringJoint>();
    // The sizes are asserted first because the loop indexes all four lists up to 6.
    ASSERT_EQ(inHierarchy.size(), 6u);
    ASSERT_EQ(j.Points.size(), 6u);
    ASSERT_EQ(j.PointDatas.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const PointData& d = j.PointDatas[i];
        platform::SceneObject& object = inHierarchy[i]->GetObject();
        EXPECT_EQ(j.Points[i].Get(), inHierarchy[i]);
        EXPECT_EQ(inHierarchy[i]->MyJelly.Get(), &j);
        EXPECT_EQ(d.PointBody.Get(), object.Find<platform::RigidBody>());
        EXPECT_EQ(d.PointRenderer.Get(), object.Find<platform::MeshRenderer>());
        EXPECT_EQ(d.MiniSphereCollider.Get(),
                  object.GetTransform().GetChild(0)->GetObject().Find<platform::SphereCollider>());
        // The template anchors each spring at its point's resting place on the centre.
        EXPECT_NEAR(d.Distance, glm::length(springs[i]->Anchor), 1e-3f);
        // Without this a distance of zero would agree with an anchor of zero and the comparison
        // above would prove nothing.
        EXPECT_GT(d.Distance, 0.1f);
        // Asserted, not just expected, because the next lines read through the joint.
        ASSERT_EQ(d.Joint.Get(), springs[i]);
        EXPECT_EQ(d.Joint->ConnectedBody.Get(), d.PointBody.Get());
        EXPECT_EQ(d.Joint->Spring, Jelly::NORMAL_SPRING);
        EXPECT_FLOAT_EQ(d.Joint->Damper, 0.2f);
        EXPECT_FLOAT_EQ(d.Joint->MaxDistance, 0.001f);
    }
    // The springs hold the shape: a second of play later every point is still in its place round the centre.
    RunFor(1.0);
    // The distance from the centre is compared with the anchor's length, with 0.05 allowed for the
    // springs' give.
    for (size_t i = 0; i < 6; ++i) {
        const Vec3 at = j.PointDatas[i].PointBody->GetTransform().GetPosition();
        EXPECT_NEAR(glm::distance(at, CentreOf(j)), glm::length(springs[i]->Anchor), 0.05f) << "point " << i;
    }
}

// Six balls share four springs, so points 4 and 5 have nothing to hold them. They must be left
// without a record and without an owner, while the first four work as usual.
TEST_F(JellyTest, TemplateWithTooFewSpringsIsReportedAndTheExtraPointsAreLeftOut) {
    WriteTemplate("Templates/ShortJelly", {.points = 6, .springs = 4});
    StartWithTemplate({.pipes = {kPipe}, .jellies = {{{0, 0, 0}, "Red"}}}, "Templates/ShortJelly");

    // One and the same line has to name both the file and its point count; two separate errors
    // would not do.
    bool named = false;
    for (const std::string& line : Errors())
        named = named || (line.find("ShortJelly.json") != std::string::npos &&
                          line.find("6 points") != std::string::npos);
    EXPECT_TRUE(named) << ::testing::PrintToString(Errors());

    Jelly& j = FirstJelly(JellyColor::Red);
    const std::vector<JellyPoint*> all = j.GetObject().FindAllInDescendants<JellyPoint>(false);
    ASSERT_EQ(all.size(), 6u);
    ASSERT_EQ(j.Points.size(), 4u);
    ASSERT_EQ(j.PointDatas.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(j.PointDatas[i].Joint->ConnectedBody.Get(), j.PointDatas[i].PointBody.Get());
    EXPECT_EQ(all[4]->MyJelly.Get(), nullptr);
    EXPECT_EQ(all[5]->MyJelly.Get(), nullptr);

    // The mended jelly still plays: it colours its own points and can be taken and put away.
    RunFor(0.2);
    // Colouring goes one point a frame, so 0.2 s, ten frames of 0.02 s, is ample for four points.
    // The extra balls must still have another material by then.
    const auto red = j.myColourMaterial;
    EXPECT_EQ(ColouredCount(j, red), 4);
    EXPECT_NE(all[4]->GetObject().Find<platform::MeshRenderer>()->GetMaterial(), red);
    Press(j);
    EXPECT_TRUE(j.Selected());
    // Disabled while still held, with the release coming afterwards: the late release must not
    // bring the jelly back into play.
    j.Disable();
    Release();
    RunFor(0.3);
    EXPECT_TRUE(j.Disabled());
}

/// A jelly of `points` balls (0: the game's own template) taken out of play.
class JellyDisableTest : public JellyTest, public ::testing::WithParamInterface<int> {};

TEST_P(JellyDisableTest, ReleasesEveryPointButTheFirstAndStopsThem) {
    const int points = GetParam();
    std::string path = "Templates/Jelly";
    if (points != 0) {
        // A file name for each count keeps the templates of different cases apart.
        path = "Templates/Jelly" + std::to_string(points);
        WriteTemplate(path, {.points = points, .springs = points});
    }
    StartWithTemplate({.pipes = {kPipe}, .jellies = {{{0, -1, 0}, "Blue"}}}, path);
    Jelly& j = FirstJelly(JellyColor::Blue);
    const size_t n = j.PointDatas.size();
    ASSERT_EQ(n, size_t(points != 0 ? points : 6));

    // Every point gets the same speed, so that the first one keeping it and the others losing it
    // can both be seen.
    const Vec3 push{0.5f, 0, 0};
    for (const PointData& d : j.PointDatas) d.PointBody->SetVelocity(push);
    j.Disable();
    EXPECT_TRUE(j.Disabled());
    EXPECT_FALSE(j.Selected());
    EXPECT_TRUE(j.GetCenter()->IsKinematic);
    // Checked straight after Disable with no frame in between, since the drag and the spring would
    // change the first point's speed as soon as physics ran.
    EXPECT_EQ(j.PointDatas[0].Joint->ConnectedBody.Get(), j.PointDatas[0].PointBody.Get());
    EXPECT_LT(glm::distance(j.PointDatas[0].PointBody->GetVelocity(), push), kEps);
    // With a single point this loop and the later ones that start at 1 have nothing to check, and
    // only the first point's rules are tested.
    for (size_t i = 1; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(j.PointDatas[i].Joint->ConnectedBody.Get(), nullptr);
        EXPECT_LT(glm::length(j.PointDatas[i].PointBody->GetVelocity()), kEps);
    }
    engine.RunFrame();
    EXPECT_EQ(j.GetAnchorJoint(), nullptr);

    // Pushed sideways, the first point is pulled back to its place by its spring; the released points
    // cannot be pushed out of the jelly's shape.
    std::vector<Vec3> before;
    for (const PointData& d : j.PointDatas) before.push_back(d.PointBody->GetTransform().GetPosition());
    // The anchor is relative to the centre; adding it directly to the world position works because
    // these centres are neither turned nor scaled.
    const Vec3 home = CentreOf(j) + j.PointDatas[0].Joint->Anchor;
    ASSERT_LT(glm::distance(before[0], home), 0.05f);
    // The released points are kinematic by now, so the speed given here must not carry them off,
    // while the first point does move and has to be drawn back within half a second.
    for (const PointData& d : j.PointDatas) d.PointBody->SetVelocity({2, 0, 0});
    RunFor(0.5);
    EXPECT_LT(glm::distance(j.PointDatas[0].PointBody->GetTransform().GetPosition(), home), 0.05f);
    for (size_t i = 1; i < n; ++i) {
        EXPECT_TRUE(j.PointDatas[i].PointBody->IsKinematic) << "point " << i;
        EXPECT_LT(glm::distance(j.PointDatas[i].PointBody->GetTransform().GetPosition(), before[i]), 1e-4f)
            << "point " << i;
    }

    // A waiting jelly moving on into a pipe is disabled again: nothing changes but the points stopping.
    const size_t errors = Errors().size();
    for (const PointData& d : j.PointDatas) d.PointBody->SetVelocity(push);
    j.Disable();
    for (size_t i = 1; i < n; ++i)
        EXPECT_LT(glm::length(j.PointDatas[i].PointBody->GetVelocity()), kEps) << "point " << i;
    engine.RunFrame();
    EXPECT_TRUE(j.Disabled());
    EXPECT_EQ(j.GetAnchorJoint(), nullptr);
    EXPECT_NE(engine.GetScene().FindByName("Jelly1_fxd"), nullptr);
    EXPECT_EQ(j.PointDatas[0].Joint->ConnectedBody.Get(), j.PointDatas[0].PointBody.Get());
    for (size_t i = 1; i < n; ++i) EXPECT_EQ(j.PointDatas[i].Joint->ConnectedBody.Get(), nullptr);
    EXPECT_EQ(Errors().size(), errors);
}

// One point leaves none to release, five makes a ring unlike the game's six, and 0 stands for the
// game's template.
INSTANTIATE_TEST_SUITE_P(JellyPoints, JellyDisableTest, ::testing::Values(1, 5, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("GameTemplate")
                                                    : std::to_string(info.param) + "Points";
                         });

// Two red jellies of eight points, more than the game's six, share one scene: one is coloured by
// the running frames, the other by the editor call before any frame has run.
TEST_F(JellyTest, PointsTakeTheirColourOneAFrameWhileTheEditorPreviewColoursAllAtOnce) {
    WriteTemplate("Templates/Jelly8", {.points = 8, .springs = 8});
    WriteLevel({.pipes = {kPipe}, .jellies = {{{-1.5f, 0, 0}, "Red"}, {{1.5f, 0, 0}, "Red"}}},
               "Templates/Jelly8");
    // No frame may pass before the first count, which is why the level is only opened. The
    // materials are fetched after it, as the manager belongs to the scene.
    OpenOnly();
    const auto red = VisualManager::Require().GetMaterial(int(JellyColor::Red));
    const auto blue = VisualManager::Require().GetMaterial(int(JellyColor::Blue));
    ASSERT_TRUE(red);
    Jelly& paced = Named("Jelly1");
    Jelly& preview = Named("Jelly2");
    ASSERT_EQ(paced.PointDatas.size(), 8u);
    EXPECT_EQ(paced.myColourMaterial, red);

    // The field alone recolours nothing; the call after it reads the new colour and applies it to
    // all eight records at once.
    preview.JellyColor = JellyColor::Blue;
    preview.UpdateColorByEditor();
    EXPECT_EQ(preview.myColourMaterial, blue);
    EXPECT_EQ(ColouredCount(preview, blue), 8);

    // Set-up coloured the first point; each later frame (0.02 s) colours exactly the next one.
    EXPECT_EQ(ColouredPrefix(paced, red), 1);
    EXPECT_EQ(ColouredCount(paced, red), 1);
    // Frame 1 gives 2 coloured points and frame 7 gives all 8; frames 8 and 9 check that the count
    // then stays put. Testing prefix and total together rules out skipped points and two in one
    // frame.
    for (int frame = 1; frame <= 9; ++frame) {
        engine.RunFrame();
        const int expected = std::min(frame + 1, 8);
        EXPECT_EQ(ColouredPrefix(paced, red), expected) << "frame " << frame;
        EXPECT_EQ(ColouredCount(paced, red), expected) << "frame " << frame;
    }
}

/// Colour materials as the scene's table of `tableSize` entries (the game's first ones) gives them.
struct TableCase {
    // How many entries are kept from the front of the scene's table; 0 leaves it empty.
    int tableSize;
    const char* color;
    const char* material;  ///< "" for none
};

// Found by GoogleTest through the type's namespace, so it must stay beside TableCase; failures
// then show the case in words instead of raw bytes.
void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.color << " in a table of " << c.tableSize;
}

class JellyMaterialTableTest : public JellyTest, public ::testing::WithParamInterface<TableCase> {};

// Shortens the material table in the scene file itself, then starts a level with one jelly. A
// colour number past the end wraps round: in a table of 1 every number leads to entry 0, so Purple
// gets Materials/Default.
TEST_P(JellyMaterialTableTest, ColourNumbersWrapRoundTheTable) {
    const TableCase& c = GetParam();
    const std::filesystem::path scene = folder.Root() / "Scenes" / "Game.json";
    json data = json::parse(std::ifstream(scene));
    for (json& component : data["objects"][0]["components"])
        if (component["type"] == "VisualManager") {
            json& table = component["Materials"];
            // Guards the erase below, whose start would lie beyond the end if the table were
            // shorter than the case asks.
            ASSERT_GE(int(table.size()), c.tableSize);
            table.erase(table.begin() + c.tableSize, table.end());
        }
    // Written back before the level starts, because the scene is read from this file when it
    // opens.
    std::ofstream(scene) << data.dump(2);

    StartLevelFrom({.pipes = {kPipe}, .jellies = {{{0, 0, 0}, c.color}}});
    // Ten frames, enough for all six points to have had their turn.
    RunFor(0.2);
    Jelly& j = *Jellies().front();
    EXPECT_EQ(j.myColourMaterial.GetPath(), c.material);
    for (const PointData& d : j.PointDatas) EXPECT_EQ(d.PointRenderer->GetMaterial().GetPath(), c.material);
    const VisualManager& visuals = VisualManager::Require();
    if (c.tableSize > 0) {
        // Going one whole table length further must lead back to the same entry.
        EXPECT_EQ(visuals.GetMaterial(int(j.JellyColor) + c.tableSize),
                  visuals.GetMaterial(int(j.JellyColor)));
    } else {
        // An empty table has no length to wrap by, so the result is an empty reference and an
        // error that names the table.
        EXPECT_FALSE(visuals.GetMaterial(0));
        bool reported = false;
        for (const std::string& line : Errors())
            reported = reported || line.find("Materials") != std::string::npos;
        EXPECT_TRUE(reported) << ::testing::PrintToString(Errors());
    }
}

INSTANTIATE_TEST_SUITE_P(
    JellyTables, JellyMaterialTableTest,
    ::testing::Values(TableCase{24, "SeaGreen", "Materials/SeaGreen"},
                      TableCase{24, "Blue2", "Materials/Blue2"}, TableCase{12, "SeaGreen", "Materials/Red1"},
                      TableCase{12, "Green1", "Materials/Default"},
                      TableCase{12, "Yellow", "Materials/Yellow"},
                      TableCase{1, "Purple", "Materials/Default"}, TableCase{0, "Red", ""}),
    [](const ::testing::TestParamInfo<TableCase>& info) {
        // Test names must be unique within the suite; colour and size together are, as SeaGreen
        // and others come up with more than one size or share one.
        return std::string(info.param.color) + "InATableOf" + std::to_string(info.param.tableSize);
    });

TEST_F(JellyTest, OutlineShowsRoundTheWholeMeshInTheJellysColourAndHides) {
    // The template starts with a mode other than the one ShowOutline sets, so the switch to
    // OutlineAll can be seen.
    WriteTemplate("Templates/HiddenOutlineJelly", {.outlineMode = "OutlineHidden"});
    StartWithTemplate({.pipes = {kPipe}, .jellies = {{{0, 0, 0}, "Orange"}}}, "Templates/HiddenOutlineJelly");
    Jelly& j = FirstJelly(JellyColor::Orange);
    ASSERT_TRUE(j.myColourMaterial);
    const platform::Color orange = j.myColourMaterial->mainColor;
    // White is ruled out so that the comparisons below are made with a real tint.
    ASSERT_NE(orange, (platform::Color{1, 1, 1, 1}));
    ASSERT_EQ(j.Points.size(), 6u);

    // Set-up colours the outline and leaves its mode and switch as the template has them.
    for (const auto& point : j.Points) {
        const platform::Outline* outline = point->GetOutline();
        ASSERT_NE(outline, nullptr);
        EXPECT_FALSE(outline->IsEnabled());
        EXPECT_EQ(outline->Mode, platform::OutlineMode::OutlineHidden);
        EXPECT_EQ(outline->OutlineColor, orange);
    }
    j.ShowOutline(true);
    for (const auto& point : j.Points) {
        EXPECT_TRUE(point->GetOutline()->IsEnabled());
        EXPECT_EQ(point->GetOutline()->Mode, platform::OutlineMode::OutlineAll);
        EXPECT_EQ(point->GetOutline()->OutlineColor, orange);
    }
    // Hiding only switches the outline off; the colour stays for the next time it is shown.
    j.ShowOutline(false);
    for (const auto& point : j.Points) {
        EXPECT_FALSE(point->GetOutline()->IsEnabled());
        EXPECT_EQ(point->GetOutline()->OutlineColor, orange);
    }
}

// A level of hundreds of jellies, set up row by row, goes into the 3D world in one batch. In the order the
// bodies lie, each lands beside the last and the broadphase tree grows a chain that every later insertion
// walks (2,000 jellies made it 509 levels deep, and opening grew with the square of the jellies).
TEST_F(JellyTest, AGridOfHundredsOfJelliesLeavesTheBroadphaseShallow) {
    LevelSpec level{.pipes = {{{0, 5.5f, 0}, "Red"}}};
    // Rows of ten, 1.05 apart: number 23 is column 3 of row 2 and stands at (-1.55, -0.9). The
    // integer division picks the row.
    for (int i = 0; i < 300; ++i)
        level.jellies.push_back({{float(i % 10) * 1.05f - 4.7f, 1.2f - float(i / 10) * 1.05f, 0}, "Red"});
    StartLevelFrom(level, false);
    // Makes sure the whole grid is there, since fewer bodies would give a shallow tree for the
    // wrong reason.
    ASSERT_EQ(Jellies().size(), 300u);
    // Each jelly brings eight bodies: its centre, six points and the anchor holder. The limit is
    // four times the balanced depth, which leaves room for an uneven tree but not for a chain.
    EXPECT_LT(world->GetBroadphaseDepth(), 48) << "2,400 bodies make a tree about 12 deep when balanced";
}

}  // namespace
}  // namespace jelly::test
