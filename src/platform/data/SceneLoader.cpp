/*
 * Builds scenes and asset templates from JSON. FromJson, LoadScene and LoadTemplateFile meet in
 * BuildGuarded, which owns the new scene, calls Build and turns what it throws into a Failure.
 * Build works in three passes: it counts the objects asked for, makes objects and components, and
 * last loads the component fields, so that a field may refer to an id defined further down. The
 * `pending` list links the last two passes; it points into the document and the scene, so both
 * must stay in place until Build returns. The LoadContext carries the path and object that errors
 * name.
 */
#include "platform/data/SceneLoader.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/core/engine/StopRequest.h"
#include "platform/core/objects/ObjectCopier.h"
#include "platform/core/objects/Scene.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetStore.h"

namespace platform {

namespace {

/// What one load may ask for. A real level holds hundreds of objects a few levels deep; these stop a
/// hostile file (templates that each hold ten copies of the next, children nested thousands deep) with a
/// clean error before it eats the memory or the stack.
constexpr size_t kMaxObjectsPerLoad = 1'000'000;
// Levels inside a template copy count as well. BuildObject calls itself once per level of
// children, so this also bounds its depth of calls.
constexpr size_t kMaxObjectDepth = 256;

/// The objects a load has made so far.
struct LoadBudget {
    size_t objects = 0;
};

/// How many levels `parent` lies below the top (0 for none: an object made under it is at level 1).
size_t DepthOf(const Transform* parent) {
    size_t depth = 0;
    for (const Transform* t = parent; t != nullptr; t = t->GetParent()) ++depth;
    return depth;
}

/// The number of objects in `root`'s subtree and the number of levels it spans, without recursion.
std::pair<size_t, size_t> SizeOf(const SceneObject& root) {
    size_t count = 0, height = 0;
    // Each entry holds a transform and its level, the root being 1: a root with two children, one
    // of which has a child, gives {4, 3}.
    std::vector<std::pair<const Transform*, size_t>> open{{&root.GetTransform(), 1}};
    while (!open.empty()) {
        auto [t, level] = open.back();
        open.pop_back();
        ++count;
        height = std::max(height, level);
        for (const Transform* child : t->GetChildren()) open.emplace_back(child, level + 1);
    }
    return {count, height};
}

/// Takes `count` objects spanning `height` levels under `parent` from the budget, or fails the load.
void Spend(LoadBudget& budget, size_t count, size_t height, const Transform* parent, LoadContext& c) {
    // Under a parent at depth 200 a template of 56 levels fits (256 in all), but one of 57 does
    // not.
    if (DepthOf(parent) + height > kMaxObjectDepth)
        c.Fail("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    // Compared with what is left of the cap, so that adding a large count cannot overflow.
    if (count > kMaxObjectsPerLoad - budget.objects)
        c.Fail("the file asks for more than " + std::to_string(kMaxObjectsPerLoad) + " objects");
    budget.objects += count;
}

/// The objects `objects` (a file's "objects" or an object's "children") would make, templates counted
/// with their whole subtree, added to `total`; fails as soon as the total passes the cap, before anything
/// is built. Bad entries are left for the build to report.
void CountRequested(const nlohmann::json& objects, LoadContext& c, size_t& total) {
    if (!objects.is_array()) return;
    for (size_t i = 0; i < objects.size(); ++i) {
        const nlohmann::json& j = objects[i];
        if (!j.is_object()) continue;
        auto item = c.Enter(i);
        // A template's count includes its root and so replaces this 1; children listed beside it
        // are added below. A template of 10 objects with two plain children makes 12.
        size_t count = 1;
        auto path = j.find("template");
        if (path != j.end() && path->is_string()) {
            auto scope = c.Enter("template");
            count = SizeOf(c.ResolveTemplate(path->get<std::string>())).first;
        }
        if (count > kMaxObjectsPerLoad - total)
            c.Fail("the file asks for more than " + std::to_string(kMaxObjectsPerLoad) + " objects");
        total += count;
        if (auto children = j.find("children"); children != j.end()) {
            auto scope = c.Enter("children");
            CountRequested(*children, c, total);
        }
    }
}

// A component whose fields wait for the last pass. `component` belongs to the scene being built
// and `json` points into the document, so neither is owned here. `path` is a copy, because the
// context has moved on by the time it is used.
struct PendingFields {
    Component* component;
    const nlohmann::json* json;
    std::vector<std::string> path;
};

// Fails on the first key outside `allowed`, so a misspelled key is reported and not passed over.
// `j` must already be known to be an object, since the iterator's key() needs one. The bad key is
// entered before failing so that the error's path ends at it.
void CheckKeys(const nlohmann::json& j, std::initializer_list<std::string_view> allowed, const char* what,
               LoadContext& c) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (auto a : allowed) ok = ok || it.key() == a;
        if (ok) continue;
        std::string list;
        for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        auto scope = c.Enter(it.key());
        c.Fail("unknown key \"" + it.key() + "\" in " + what + "; expected one of: " + list);
    }
}

// Null means the key is absent; a key holding JSON null gives a pointer to that null, which is
// then read like another value. The pointer is into `j` and lasts no longer than it.
const nlohmann::json* Member(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

std::string LoadString(const nlohmann::json& j, LoadContext& c) {
    std::string s;
    FieldCodec<std::string>::Load(j, s, c);
    return s;
}

// Sets just the parts that are present, so on a template copy {"position": ...} moves the object
// and leaves its rotation and scale alone.
void LoadTransform(const nlohmann::json& j, Transform& t, LoadContext& c) {
    if (!j.is_object()) detail::FailType(c, "an object with position, rotation and scale", j);
    CheckKeys(j, {"position", "rotation", "scale"}, "a transform", c);
    if (auto* p = Member(j, "position")) {
        auto scope = c.Enter("position");
        Vec3 v;
        FieldCodec<Vec3>::Load(*p, v, c);
        t.SetLocalPosition(v);
    }
    if (auto* r = Member(j, "rotation")) {
        auto scope = c.Enter("rotation");
        Quat q;
        FieldCodec<Quat>::Load(*r, q, c);
        t.SetLocalRotation(q);
    }
    if (auto* s = Member(j, "scale")) {
        auto scope = c.Enter("scale");
        Vec3 v;
        FieldCodec<Vec3>::Load(*s, v, c);
        t.SetLocalScale(v);
    }
}

/// The component an entry of "components" stands for. On a copy of a template the n-th entry of a type
/// configures the n-th component of that type already there; anything else adds a component.
Component* MakeComponent(const nlohmann::json& entry, SceneObject& object, bool fromTemplate,
                         std::vector<const ClassInfo*>& seenTypes, LoadContext& c) {
    if (!entry.is_object()) detail::FailType(c, "a component {\"type\": \"Name\", ...}", entry);
    const nlohmann::json* typeJson = Member(entry, "type");
    if (typeJson == nullptr) c.Fail("expected a component with a \"type\"");
    std::string typeName;
    {
        auto scope = c.Enter("type");
        typeName = LoadString(*typeJson, c);
    }
    const ClassInfo* type = ClassRegistry::Global().Find(typeName);
    if (type == nullptr) {
        auto scope = c.Enter("type");
        c.Fail("unknown component type \"" + typeName +
               "\"; expected the name of a registered component class");
    }
    Component* component = nullptr;
    if (fromTemplate) {
        int earlier = 0;
        for (const ClassInfo* seen : seenTypes) earlier += seen == type;
        // Counted by exact class: a component of a derived class is configured by entries of its own type.
        for (const auto& existing : object.GetComponents()) {
            // The count goes down only on a component of this class. For the second entry of a
            // type `earlier` is 1: the first match takes it to 0, and the second match is chosen.
            if (&existing->GetClass() == type && earlier-- == 0) {
                component = existing.get();
                break;
            }
        }
    }
    seenTypes.push_back(type);
    if (component == nullptr) {
        component = object.AddComponent(*type);
        if (component == nullptr) {
            auto scope = c.Enter("type");
            c.Fail("the component type \"" + typeName + "\" is abstract and cannot be created");
        }
    }
    if (const nlohmann::json* enabled = Member(entry, "enabled")) {
        auto scope = c.Enter("enabled");
        bool on = true;
        FieldCodec<bool>::Load(*enabled, on, c);
        component->SetEnabled(on);
    }
    return component;
}

/// Names `object` in the errors raised while it is read, and the one read before it again afterwards.
class ObjectScope {
public:
    // `saved_` is read before SetObject replaces the object. Restoring in the destructor also
    // covers leaving by an exception, and nested scopes unwind in the right order.
    ObjectScope(LoadContext& c, SceneObject* object) : c_(c), saved_(c.GetObject()) { c.SetObject(object); }
    ~ObjectScope() { c_.SetObject(saved_); }
    ObjectScope(const ObjectScope&) = delete;
    ObjectScope& operator=(const ObjectScope&) = delete;

private:
    LoadContext& c_;
    SceneObject* saved_;
};

// Makes one object with its components, then its children by calling itself. Component fields are
// not read here but queued in `pending`, those of a parent ahead of its children's. Keys given
// beside "template" are applied over the copy, so what they leave out stays as the copy has it.
SceneObject& BuildObject(const nlohmann::json& j, Scene& into, Transform* parent, LoadContext& c,
                         std::vector<PendingFields>& pending, LoadBudget& budget) {
    // Until the object exists, errors name the object it goes under.
    ObjectScope naming(c, parent != nullptr ? &parent->GetObject() : nullptr);
    // Between objects is a safe point: a stop asked for from outside ends even a long load.
    if (IsStopRequested()) c.Fail("stopped");
    if (!j.is_object()) detail::FailType(c, "a scene object {\"name\": ..., \"components\": [...]}", j);
    CheckKeys(j,
              {"id", "name", "tag", "layer", "active", "transform", "worldTransform", "components",
               "children", "template"},
              "a scene object", c);
    SceneObject* object = nullptr;
    bool fromTemplate = false;
    if (auto* path = Member(j, "template")) {
        auto scope = c.Enter("template");
        SceneObject& root = c.ResolveTemplate(LoadString(*path, c));
        auto [count, height] = SizeOf(root);
        // Spent before copying, so a copy that would pass a limit is not made at all.
        Spend(budget, count, height, parent, c);
        object = &ObjectCopier::Copy(root, into, parent);
        fromTemplate = true;
    } else {
        Spend(budget, 1, 1, parent, c);
        object = &into.CreateObject("Object", parent);
    }
    c.SetObject(object);
    if (auto* name = Member(j, "name")) {
        auto scope = c.Enter("name");
        object->SetName(LoadString(*name, c));
    }
    if (auto* tag = Member(j, "tag")) {
        auto scope = c.Enter("tag");
        object->SetTag(LoadString(*tag, c));
    }
    if (auto* layer = Member(j, "layer")) {
        auto scope = c.Enter("layer");
        int n = 0;
        FieldCodec<int>::Load(*layer, n, c);
        if (n < 0 || n > 31) c.Fail("expected a layer from 0 to 31, got " + std::to_string(n));
        object->SetLayer(n);
    }
    if (auto* active = Member(j, "active")) {
        auto scope = c.Enter("active");
        bool on = true;
        FieldCodec<bool>::Load(*active, on, c);
        object->SetActive(on);
    }
    if (auto* transform = Member(j, "transform")) {
        auto scope = c.Enter("transform");
        LoadTransform(*transform, object->GetTransform(), c);
    }
    if (auto* id = Member(j, "id")) {
        auto scope = c.Enter("id");
        c.DefineId(LoadString(*id, c), *object);
    }
    if (auto* components = Member(j, "components")) {
        auto scope = c.Enter("components");
        if (!components->is_array()) detail::FailType(c, "an array of components", *components);
        std::vector<const ClassInfo*> seenTypes;
        for (size_t i = 0; i < components->size(); ++i) {
            auto item = c.Enter(i);
            const nlohmann::json& entry = (*components)[i];
            Component* component = MakeComponent(entry, *object, fromTemplate, seenTypes, c);
            // The path is copied while the scopes still name this entry.
            pending.push_back({component, &entry, c.GetPath()});
        }
    }
    if (auto* children = Member(j, "children")) {
        auto scope = c.Enter("children");
        if (!children->is_array()) detail::FailType(c, "an array of scene objects", *children);
        for (size_t i = 0; i < children->size(); ++i) {
            auto item = c.Enter(i);
            // On a template copy these join the children the copy brought; they do not configure
            // them, as component entries do with components.
            BuildObject((*children)[i], into, &object->GetTransform(), c, pending, budget);
        }
    }
    return *object;
}

// Runs Build and hands its exceptions on as a Failure; the half-built scene is then destroyed with
// its unique_ptr. With `single`, used for templates, the scene must end up with one top-level
// object, because AssetStore::LoadTemplate hands out the first root as the template.
Result<std::unique_ptr<Scene>> BuildGuarded(const nlohmann::json& document, std::string fileName,
                                            AssetStore* assets, std::string sceneName, bool single,
                                            std::string assetPath) {
    auto scene = std::make_unique<Scene>(nullptr, std::move(sceneName));
    scene->SetAssetPath(std::move(assetPath));
    // Declared outside the try block, since the second handler asks it for the file name.
    LoadContext context(std::move(fileName), assets);
    try {
        SceneLoader::Build(document, *scene, context);
        if (single && scene->GetRoots().size() != 1) {
            auto at = context.Enter("objects");
            context.Fail("expected exactly one top-level object in an asset template, found " +
                         std::to_string(scene->GetRoots().size()));
        }
    } catch (const DataError& e) {
        // DataError is itself a std::exception, so it must be caught first. Its text already has
        // the file and the place, while other exceptions get the file name put in front.
        return Failure{e.what()};
    } catch (const std::exception& e) {
        return Failure{context.GetFile() + ": " + e.what()};
    }
    return scene;
}

}  // namespace

// Throws on bad input, and `into` may then hold part of the objects; BuildGuarded drops such a
// scene.
void SceneLoader::Build(const nlohmann::json& document, Scene& into, LoadContext& c) {
    if (!document.is_object()) detail::FailType(c, "a scene: an object with an \"objects\" array", document);
    CheckKeys(document, {"objects", "format"}, "a scene file", c);
    if (auto* format = Member(document, "format")) {
        auto scope = c.Enter("format");
        // The type is tested first, so the number is read from an integer alone: 1.0 or "1" fails,
        // while a file without "format" is accepted.
        if (!format->is_number_integer() || format->get<int64_t>() != 1) c.Fail("expected format 1");
    }
    const nlohmann::json* objects = Member(document, "objects");
    if (objects == nullptr) c.Fail("expected an \"objects\" array");
    std::vector<PendingFields> pending;
    LoadBudget budget;
    {
        auto scope = c.Enter("objects");
        size_t requested = 0;
        CountRequested(*objects, c, requested);
    }
    {
        auto scope = c.Enter("objects");
        if (!objects->is_array()) detail::FailType(c, "an array of scene objects", *objects);
        for (size_t i = 0; i < objects->size(); ++i) {
            auto item = c.Enter(i);
            BuildObject((*objects)[i], into, nullptr, c, pending, budget);
        }
    }
    // Fields last: every id in the file is known by now.
    for (const PendingFields& p : pending) {
        if (IsStopRequested()) c.Fail("stopped");
        // The context is moved to the entry's recorded path and back, so that errors from its
        // fields point at the component.
        std::vector<std::string> saved = c.GetPath();
        c.SetPath(p.path);
        ObjectScope naming(c, &p.component->GetObject());
        detail::LoadFields(p.component->GetClass().GetFields(), *p.json, *p.component, c,
                           {"type", "enabled"});
        // Run once this component's own fields are in. Components later in `pending` have not been
        // loaded yet, so a check cannot count on their values.
        for (const auto& check : p.component->GetClass().GetChecks()) check(*p.component, c);
        c.SetPath(std::move(saved));
    }
}

Result<std::unique_ptr<Scene>> SceneLoader::FromJson(const nlohmann::json& document, std::string fileName,
                                                     AssetStore* assets, std::string sceneName) {
    return BuildGuarded(document, std::move(fileName), assets, std::move(sceneName), false, {});
}

Result<std::unique_ptr<Scene>> SceneLoader::LoadScene(AssetStore& assets, std::string_view name) {
    auto file = assets.Resolve("Scenes/" + std::string(name));
    if (!file) return Failure{"cannot open the scene \"" + std::string(name) + "\": " + file.error()};
    std::string display = assets.DisplayName(*file);
    auto document = ReadJsonFile(*file, display);
    if (!document) return Failure{document.error()};
    return BuildGuarded(*document, display, &assets, std::string(name), false, {});
}

// Called by AssetStore::LoadTemplate, which has already resolved the file and marked the path as
// loading, to catch a template that contains itself. `assetPath` becomes both scene name and asset
// path, so it is copied and not moved: both arguments are made in the same call.
Result<std::unique_ptr<Scene>> SceneLoader::LoadTemplateFile(AssetStore& assets,
                                                             const std::filesystem::path& file,
                                                             std::string assetPath) {
    std::string display = assets.DisplayName(file);
    auto document = ReadJsonFile(file, display);
    if (!document) return Failure{document.error()};
    return BuildGuarded(*document, display, &assets, assetPath, true, assetPath);
}

}  // namespace platform
