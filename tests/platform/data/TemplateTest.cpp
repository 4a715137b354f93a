// Asset templates: objects made as copies of a template's root with their own overrides, templates inside
// templates, and the asset paths the store refuses.

#include <map>

#include "DataFixtures.h"

namespace platform::datatest {
namespace {

using ::testing::HasSubstr;
using json = nlohmann::json;

// Writes small JSON assets and scenes into an asset folder, loads them through AssetStore and
// SceneLoader, and checks either the objects that come out or the text of the error. Most of the
// tests build on this crate, and its values (Count 1, Hits 3, layer 2, scale 2) differ from the
// overrides, so an expectation shows which side a value came from. The fixtures write the crate
// before the test body runs; scene text goes to "Scenes/Test" and is loaded by the name "Test".
// Two tables drive the failing cases, matching pieces of the message instead of the whole.
const char* kCrate = R"({"format": 1, "objects": [
  {"id": "crate", "name": "Crate", "tag": "Box", "layer": 2,
   "transform": {"position": [0, 1, 0], "scale": [2, 2, 2]},
   "components": [
     {"type": "DataProbe", "Count": 1, "Label": "crate", "Other": {"ref": "lid"},
      "Peer": {"ref": "lid", "component": "DataProbe"},
      "OnHit": [{"target": {"ref": "crate", "component": "DataTarget"}, "operation": "Hit"}]},
     {"type": "DataTarget", "Hits": 3}],
   "children": [{"id": "lid", "name": "Lid", "components": [{"type": "DataProbe", "Label": "lid"}]}]}
]})";

class DataTemplates : public ::testing::Test {
protected:
    // The members below are already built when this body runs, so the folder exists and the crate
    // is in it before a test asks the store for anything.
    DataTemplates() { folder.Write("Templates/Crate", kCrate); }

    // Replaces the text of the one scene file on each call. The result owns the scene, so a test
    // must keep it alive while it uses references to objects inside.
    Result<std::unique_ptr<Scene>> LoadSceneText(const std::string& text) {
        folder.Write("Scenes/Test", text);
        return SceneLoader::LoadScene(assets, "Test");
    }

    // Must stay ahead of the store: members are built in the order of declaration, and the store's
    // initializer reads this folder's root.
    AssetFolder folder;
    AssetStore assets{folder.Root()};
};

// Searches direct children only and gives the first one with the name. A missing child throws,
// which ends the test with a readable message where a null result would have to be checked by each
// caller.
SceneObject& ChildNamed(const SceneObject& parent, const std::string& name) {
    for (Transform* child : parent.GetTransform().GetChildren()) {
        if (child->GetObject().GetName() == name) return child->GetObject();
    }
    throw std::runtime_error("'" + parent.GetName() + "' has no child '" + name + "'");
}

TEST_F(DataTemplates, CopyTakesTheTemplateAndAppliesTheOverrides) {
    // The scene gives a position but no scale, tag or layer, and its DataTarget entry gives
    // nothing but the enabled flag, so the checks below can see values being merged one field at a
    // time.
    auto loaded = LoadSceneText(R"({"objects": [
      {"id": "x", "name": "Crate A", "template": "Templates/Crate",
       "transform": {"position": [5, 0, 0]},
       "components": [
         {"type": "DataProbe", "Count": 5},
         {"type": "DataProbe", "Label": "added", "Other": {"ref": "x"}},
         {"type": "DataTarget", "enabled": false}],
       "children": [{"name": "Extra"}]}
    ]})");
    ASSERT_TRUE(loaded) << loaded.error();
    // The first star opens the Result, the second the unique_ptr.
    const Scene& s = **loaded;
    SceneObject& a = Named(s, "Crate A");
    SceneObject& lid = ChildNamed(a, "Lid");

    // What the object sets replaces the template's values; the rest is the template's.
    EXPECT_EQ(a.GetTag(), "Box");
    EXPECT_EQ(a.GetLayer(), 2);
    EXPECT_EQ(a.GetTransform().GetLocalPosition(), Vec3(5, 0, 0));
    EXPECT_EQ(a.GetTransform().GetLocalScale(), Vec3(2, 2, 2));
    // One child comes from the template and one from the scene. The template's come first, so
    // indexes 0 and 1 are fixed; the count is asserted because both are dereferenced next.
    ASSERT_EQ(a.GetTransform().GetChildCount(), 2);
    EXPECT_EQ(a.GetTransform().GetChild(0)->GetObject().GetName(), "Lid");
    EXPECT_EQ(a.GetTransform().GetChild(1)->GetObject().GetName(), "Extra");

    // The first DataProbe entry configures the template's probe; the second one is added.
    std::vector<DataProbe*> probes = a.FindAll<DataProbe>();
    // One probe in the template and two entries in the scene make two, not three, since the first
    // entry is used up on the existing probe.
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->Count, 5);
    // The first entry sets only Count, so the label is still the template's.
    EXPECT_EQ(probes[0]->Label, "crate");
    EXPECT_EQ(probes[1]->Label, "added");
    // "x" is the id the scene gives to the copy, so a reference written in the scene reaches the
    // copy's root by that id.
    EXPECT_EQ(probes[1]->Other.Get(), &a);
    // The template's inner references point into this copy.
    EXPECT_EQ(probes[0]->Other.Get(), &lid);
    EXPECT_EQ(probes[0]->Peer.Get(), lid.Find<DataProbe>());

    std::vector<DataTarget*> targets = a.FindAll<DataTarget>();
    // The DataTarget entry found a component to configure, so none was added, and Hits keeps its 3
    // because the entry does not mention it.
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_FALSE(targets[0]->IsEnabled());
    EXPECT_EQ(targets[0]->Hits, 3);
    // The template wires OnHit to "crate", its own root. In the copy that has to mean this
    // object's target, so Hits goes from 3 to 4 here while the template's target still has 3
    // below. The call arrives even though the target is disabled.
    probes[0]->OnHit.Raise();
    EXPECT_EQ(targets[0]->Hits, 4);

    // The template itself is untouched.
    auto root = assets.LoadTemplate("Templates/Crate");
    // The store hands back the root it already loaded for the scene, so an override or a raised
    // event that leaked into the template would show in these checks.
    ASSERT_TRUE(root) << root.error();
    EXPECT_EQ((*root)->Find<DataProbe>()->Count, 1);
    EXPECT_EQ((*root)->Find<DataTarget>()->Hits, 3);
    EXPECT_TRUE((*root)->Find<DataTarget>()->IsEnabled());
    EXPECT_EQ((*root)->GetTransform().GetChildCount(), 1);
}

// Each entry of a type configures the component of exactly that type, even when a component of a
// derived class comes first.
TEST_F(DataTemplates, OverrideConfiguresTheComponentOfItsOwnType) {
    folder.Write("Templates/Pair", R"({"objects": [{"name": "Pair", "components": [
        {"type": "DataSpecialProbe", "Label": "special"}, {"type": "DataProbe", "Label": "plain"}]}]})");
    // The entries stand in the opposite order to the template's components. Pairing by position,
    // or accepting a derived class for "DataProbe", would give the special probe Count 2 instead
    // of 9.
    auto loaded = LoadSceneText(R"({"objects": [{"name": "P", "template": "Templates/Pair",
        "components": [{"type": "DataProbe", "Count": 2}, {"type": "DataSpecialProbe", "Count": 9}]}]})");
    ASSERT_TRUE(loaded) << loaded.error();
    SceneObject& p = Named(**loaded, "P");
    // Two components, as in the template: both entries found their match and neither was added.
    ASSERT_EQ(p.GetComponents().size(), 2u);
    auto* special = dynamic_cast<DataSpecialProbe*>(p.GetComponents()[0].get());
    // This cast would succeed for the derived class as well, so it is the label checked below that
    // proves which component this is.
    auto* plain = dynamic_cast<DataProbe*>(p.GetComponents()[1].get());
    ASSERT_NE(special, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(special->Label, "special");
    EXPECT_EQ(special->Count, 9);
    EXPECT_EQ(plain->Label, "plain");
    EXPECT_EQ(plain->Count, 2);
}

TEST_F(DataTemplates, TemplatesInsideTemplatesGiveIndependentCopies) {
    // "top" and "bottom" are ids given where the crates are placed, so the shelf's references must
    // lead to the roots of the nested copies. Only Top overrides Count; Bottom has to keep the
    // crate's 1.
    folder.Write("Templates/Shelf", R"({"objects": [{"name": "Shelf",
      "components": [{"type": "DataProbe", "Others": [{"ref": "top"}, {"ref": "bottom"}]}],
      "children": [
        {"id": "top", "name": "Top", "template": "Templates/Crate", "components": [{"type": "DataProbe", "Count": 7}]},
        {"id": "bottom", "name": "Bottom", "template": "Templates/Crate"}]}]})");
    auto loaded = LoadSceneText(R"({"objects": [
      {"name": "Left", "template": "Templates/Shelf"},
      {"name": "Right", "template": "Templates/Shelf"}]})");
    ASSERT_TRUE(loaded) << loaded.error();
    const Scene& s = **loaded;
    // A shelf is itself plus two crates of two objects each (crate and lid), so 5, and two shelves
    // make 10. Objects belonging to the templates themselves are not counted in the scene.
    EXPECT_EQ(s.ObjectCount(), 2u * (1 + 2 * 2));

    std::vector<const SceneObject*> crates;
    for (const char* shelfName : {"Left", "Right"}) {
        SCOPED_TRACE(shelfName);
        SceneObject& shelf = Named(s, shelfName);
        SceneObject& top = ChildNamed(shelf, "Top");
        SceneObject& bottom = ChildNamed(shelf, "Bottom");
        const DataProbe& probe = *shelf.Find<DataProbe>();
        ASSERT_EQ(probe.Others.size(), 2u);
        EXPECT_EQ(probe.Others[0].Get(), &top);
        EXPECT_EQ(probe.Others[1].Get(), &bottom);
        EXPECT_EQ(top.Find<DataProbe>()->Count, 7);
        EXPECT_EQ(bottom.Find<DataProbe>()->Count, 1);
        for (SceneObject* crate : {&top, &bottom}) {
            // The id "lid" occurs once in every copy of the crate, four times in this scene, and
            // must resolve within its own copy each time.
            EXPECT_EQ(crate->Find<DataProbe>()->Other.Get(), &ChildNamed(*crate, "Lid"));
            crates.push_back(crate);
        }
    }
    // Four distinct crates, each with its own lid.
    for (size_t i = 0; i < crates.size(); ++i) {
        for (size_t j = i + 1; j < crates.size(); ++j) EXPECT_NE(crates[i], crates[j]);
    }
}

TEST_F(DataTemplates, AssetReferenceNamesTheTemplatesRoot) {
    // An "asset" reference makes no copy: it points at the template's root itself, or with
    // "component" at a component on that root.
    auto loaded = LoadSceneText(R"({"objects": [{"name": "Spawner", "components": [
        {"type": "DataProbe", "Other": {"asset": "Templates/Crate"},
         "Peer": {"asset": "Templates/Crate", "component": "DataProbe"}}]}]})");
    ASSERT_TRUE(loaded) << loaded.error();
    // Comparing pointers works because the store returns the same root here as the one the scene's
    // references were resolved to.
    auto root = assets.LoadTemplate("Templates/Crate");
    ASSERT_TRUE(root) << root.error();
    const DataProbe& spawner = Nth<DataProbe>(**loaded, "Spawner");
    EXPECT_EQ(spawner.Other.Get(), *root);
    EXPECT_EQ(spawner.Peer.Get(), (*root)->Find<DataProbe>());
    // The root belongs to a scene of its own that is not live, and that scene records the asset
    // path as it was asked for, without a file extension.
    EXPECT_FALSE((*root)->GetScene()->IsLive());
    EXPECT_EQ((*root)->GetScene()->GetAssetPath(), "Templates/Crate");
}

// One load that must fail: the files to write, keyed by asset path, and the scene that leads to
// them.
struct TemplateFailure {
    const char* name;
    std::map<std::string, std::string> files;
    std::string scene;
    // Each of these must occur somewhere in the error. The text between them, such as the folder
    // in front of a file name, goes unchecked.
    std::vector<std::string> fragments;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct.
void PrintTo(const TemplateFailure& c, std::ostream* os) {
    *os << c.name;
}

// An error inside a template carries two places: where the scene names the template, then where
// the template's own file goes wrong. A cycle is reported at the reference that closes it, so Ping
// containing Pong containing Ping fails in Pong.json. For the torn file, 2:12 is the closing brace
// found where a value should be: two spaces, a brace, six characters of "name" with its quotes, a
// colon and a space fill columns 1 to 11.
const TemplateFailure kTemplateFailures[] = {
    {"IncludesItself",
     {{"Templates/Loop", R"({"objects": [{"name": "Loop", "children": [{"template": "Templates/Loop"}]}]})"}},
     R"({"objects": [{"template": "Templates/Loop"}]})",
     {"Test.json: at /objects/0/template: ",
      "Loop.json: at /objects/0/children/0/template: the asset template \"Templates/Loop\" contains a copy "
      "of "
      "itself"}},
    {"IncludesItselfThroughAnother",
     {{"Templates/Ping", R"({"objects": [{"name": "Ping", "children": [{"template": "Templates/Pong"}]}]})"},
      {"Templates/Pong", R"({"objects": [{"name": "Pong", "children": [{"template": "Templates/Ping"}]}]})"}},
     R"({"objects": [{"template": "Templates/Ping"}]})",
     {"Pong.json: at /objects/0/children/0/template: the asset template \"Templates/Ping\" contains a copy "
      "of "
      "itself"}},
    {"MissingTemplate",
     {},
     R"({"objects": [{"name": "A"}, {"template": "Templates/Nope"}]})",
     {"Test.json: at /objects/1/template: ", "Nope.json: missing asset \"Templates/Nope\" (no such file)"}},
    {"MissingAssetInAReference",
     {},
     R"({"objects": [{"components": [{"type": "DataProbe", "Other": {"asset": "Templates/Nope"}}]}]})",
     {"Test.json: at /objects/0/components/0/Other/asset: ", "missing asset \"Templates/Nope\""}},
    {"TemplateWithTwoRoots",
     {{"Templates/Two", R"({"objects": [{"name": "A"}, {"name": "B"}]})"}},
     R"({"objects": [{"template": "Templates/Two"}]})",
     {"Two.json: at /objects: expected exactly one top-level object in an asset template, found 2"}},
    {"BadFieldInsideTemplate",
     {{"Templates/Broken",
       R"({"objects": [{"name": "B", "components": [{"type": "DataProbe", "Count": "x"}]}]})"}},
     R"({"objects": [{"template": "Templates/Broken"}]})",
     {"Test.json: at /objects/0/template: ",
      "Broken.json: at /objects/0/components/0/Count: expected a whole number"}},
    {"MalformedTemplate",
     {{"Templates/Torn", "{\"objects\": [\n  {\"name\": }\n]}"}},
     R"({"objects": [{"template": "Templates/Torn"}]})",
     {"Torn.json:2:12: malformed JSON: syntax error while parsing value"}},
    {"TemplatePathNotAString",
     {},
     R"({"objects": [{"template": 3}]})",
     {"Test.json: at /objects/0/template: expected a string"}},
};

class DataTemplateFailures : public ::testing::TestWithParam<TemplateFailure> {};

TEST_P(DataTemplateFailures, FailTheLoadWithAMessage) {
    const TemplateFailure& c = GetParam();
    AssetFolder folder;
    for (const auto& [path, text] : c.files) folder.Write(path, text);
    folder.Write("Scenes/Test", c.scene);
    AssetStore assets(folder.Root());
    // Taken before the load and compared after it, so the check holds whatever else is alive.
    // Equal counts mean a failed load leaves no objects behind, even when a valid one such as "A"
    // is listed ahead of the bad one.
    const uint32_t objectsBefore = HandleTable::LiveCount();

    auto loaded = SceneLoader::LoadScene(assets, "Test");

    ASSERT_FALSE(loaded);
    for (const std::string& fragment : c.fragments) EXPECT_THAT(loaded.error(), HasSubstr(fragment));
    EXPECT_EQ(HandleTable::LiveCount(), objectsBefore);
}

// Case names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(DataCases, DataTemplateFailures, ::testing::ValuesIn(kTemplateFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A template that failed to load is not remembered as loading or as loaded: once its file is mended,
// it loads.
TEST_F(DataTemplates, FailedTemplateLoadsOnceMended) {
    folder.Write("Templates/Outer",
                 R"({"objects": [{"name": "Outer", "children": [{"template": "Templates/Inner"}]}]})");
    folder.Write("Templates/Inner",
                 R"({"objects": [{"name": "Inner", "components": [{"type": "DataProbe", "Count": "x"}]}]})");
    // The same store serves all three loads in this test. The fault is in Inner, yet Outer was
    // being loaded at the time too, so neither may be left marked.
    auto first = assets.LoadTemplate("Templates/Outer");
    ASSERT_FALSE(first);
    EXPECT_THAT(first.error(), HasSubstr("expected a whole number"));

    folder.Write("Templates/Inner",
                 R"({"objects": [{"name": "Inner", "components": [{"type": "DataProbe", "Count": 4}]}]})");
    auto second = assets.LoadTemplate("Templates/Outer");
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(ChildNamed(**second, "Inner").Find<DataProbe>()->Count, 4);
    // Loaded once, then the same root every time.
    auto again = assets.LoadTemplate("Templates/Outer");
    ASSERT_TRUE(again);
    // Compares the root pointers, not the contents.
    EXPECT_EQ(*again, *second);
}

// --- Asset paths ------------------------------------------------------------------------------------

struct PathCase {
    const char* name;
    std::string path;
    // Expected in all three errors: from resolving the path, from loading it as a template and
    // from loading a scene that names it.
    std::string message;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

// Paths are judged by how they are written: "./Templates/Crate" and "Templates//Crate" are refused
// although Templates/Crate exists. The two link cases have nothing wrong in their spelling and are
// caught only by where the links lead.
const PathCase kRefusedPaths[] = {
    {"ParentPart", "../Outside/Secret", "must not contain '.' or '..' parts"},
    {"ParentPartInTheMiddle", "Templates/../../Outside/Secret", "must not contain '.' or '..' parts"},
    {"DotPart", "./Templates/Crate", "must not contain '.' or '..' parts"},
    {"Absolute", "/etc/passwd", "must not start with '/'"},
    {"Backslash", "Templates\\Crate", "may not contain control characters, '\\' or ':'"},
    {"Colon", "C:Templates/Crate", "may not contain control characters, '\\' or ':'"},
    {"ControlCharacter", std::string("Templates/Cr\nate"), "may not contain control characters"},
    {"EmptyPart", "Templates//Crate", "must not contain empty parts"},
    {"TrailingSlash", "Templates/", "must not contain empty parts"},
    {"Empty", "", "must not be empty"},
    {"FolderLinkLeadingOut", "LinkOut/Secret", "leads outside the asset folder"},
    {"FileLinkLeadingOut", "Escape", "leads outside the asset folder"},
};

class DataAssetPaths : public ::testing::TestWithParam<PathCase> {
protected:
    DataAssetPaths() {
        // A valid template outside the asset folder, so that a path reaching it would load.
        testing_support::WriteBytes(outside.Path() / "Secret.json", R"({"objects": [{"name": "Secret"}]})");
        folder.Write("Templates/Crate", kCrate);
        std::filesystem::create_directory_symlink(outside.Path(), folder.Root() / "LinkOut");
        // The link carries the extension because the store adds ".json" to a path, so the asset
        // path "Escape" arrives at this file.
        std::filesystem::create_symlink(outside.Path() / "Secret.json", folder.Root() / "Escape.json");
        std::filesystem::create_directory_symlink(folder.Root() / "Templates", folder.Root() / "LinkIn");
    }

    testing_support::TempDirectory outside;
    AssetFolder folder;
    AssetStore assets{folder.Root()};
};

TEST_P(DataAssetPaths, AreRefusedWithAReason) {
    const PathCase& c = GetParam();
    auto resolved = assets.Resolve(c.path);
    ASSERT_FALSE(resolved) << "resolved to " << *resolved;
    // The path is quoted in the error exactly as given, including the line break of the control
    // character case.
    EXPECT_THAT(resolved.error(), HasSubstr("bad asset path \"" + c.path + "\": "));
    EXPECT_THAT(resolved.error(), HasSubstr(c.message));

    auto root = assets.LoadTemplate(c.path);
    ASSERT_FALSE(root);
    EXPECT_THAT(root.error(), HasSubstr(c.message));

    // Named by a scene, the path fails the scene's load at the place it is written.
    folder.Write("Scenes/Test", json({{"objects", {{{"template", c.path}}}}}).dump());
    // The scene was written through json's dump, which escapes backslashes and control characters,
    // so the loader reads back exactly the path of the case.
    auto scene = SceneLoader::LoadScene(assets, "Test");
    ASSERT_FALSE(scene);
    EXPECT_THAT(scene.error(), HasSubstr("Test.json: at /objects/0/template: bad asset path"));
    EXPECT_THAT(scene.error(), HasSubstr(c.message));
}

INSTANTIATE_TEST_SUITE_P(DataCases, DataAssetPaths, ::testing::ValuesIn(kRefusedPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// Links that stay inside the asset folder are followed; scene names are confined the same way.
TEST_F(DataAssetPaths, LinkInsideTheFolderIsFollowedAndSceneNamesAreConfined) {
    auto root = assets.LoadTemplate("LinkIn/Crate");
    ASSERT_TRUE(root) << root.error();
    EXPECT_EQ((*root)->GetName(), "Crate");

    // No scene file is written in this test, so checking for "bad asset path" matters: it
    // separates a refused name from a scene that simply is not there.
    for (const char* name : {"../Scenes/Test", "/Scenes/Test", "Sub\\Test", ""}) {
        auto scene = SceneLoader::LoadScene(assets, name);
        ASSERT_FALSE(scene) << name;
        EXPECT_THAT(scene.error(),
                    HasSubstr("cannot open the scene \"" + std::string(name) + "\": bad asset path"));
    }
}

}  // namespace
}  // namespace platform::datatest
