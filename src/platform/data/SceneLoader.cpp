#include "platform/data/SceneLoader.h"

#include <initializer_list>
#include <vector>

#include "platform/core/ClassRegistry.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/ObjectCopier.h"
#include "platform/core/Scene.h"
#include "platform/data/AssetStore.h"

namespace platform {

namespace {

struct PendingFields {
    Component* component;
    const nlohmann::json* json;
    std::vector<std::string> path;
};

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

const nlohmann::json* Member(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

std::string LoadString(const nlohmann::json& j, LoadContext& c) {
    std::string s;
    FieldCodec<std::string>::Load(j, s, c);
    return s;
}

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
    ObjectScope(LoadContext& c, SceneObject* object) : c_(c), saved_(c.GetObject()) { c.SetObject(object); }
    ~ObjectScope() { c_.SetObject(saved_); }
    ObjectScope(const ObjectScope&) = delete;
    ObjectScope& operator=(const ObjectScope&) = delete;

private:
    LoadContext& c_;
    SceneObject* saved_;
};

SceneObject& BuildObject(const nlohmann::json& j, Scene& into, Transform* parent, LoadContext& c,
                         std::vector<PendingFields>& pending) {
    // Until the object exists, errors name the object it goes under.
    ObjectScope naming(c, parent != nullptr ? &parent->GetObject() : nullptr);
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
        object = &ObjectCopier::Copy(root, into, parent);
        fromTemplate = true;
    } else {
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
            pending.push_back({component, &entry, c.GetPath()});
        }
    }
    if (auto* children = Member(j, "children")) {
        auto scope = c.Enter("children");
        if (!children->is_array()) detail::FailType(c, "an array of scene objects", *children);
        for (size_t i = 0; i < children->size(); ++i) {
            auto item = c.Enter(i);
            BuildObject((*children)[i], into, &object->GetTransform(), c, pending);
        }
    }
    return *object;
}

Result<std::unique_ptr<Scene>> BuildGuarded(const nlohmann::json& document, std::string fileName,
                                            AssetStore* assets, std::string sceneName, bool single,
                                            std::string assetPath) {
    auto scene = std::make_unique<Scene>(nullptr, std::move(sceneName));
    scene->SetAssetPath(std::move(assetPath));
    LoadContext context(std::move(fileName), assets);
    try {
        SceneLoader::Build(document, *scene, context);
        if (single && scene->GetRoots().size() != 1) {
            auto at = context.Enter("objects");
            context.Fail("expected exactly one top-level object in an asset template, found " +
                         std::to_string(scene->GetRoots().size()));
        }
    } catch (const DataError& e) {
        return Failure{e.what()};
    } catch (const std::exception& e) {
        return Failure{context.GetFile() + ": " + e.what()};
    }
    return scene;
}

}  // namespace

void SceneLoader::Build(const nlohmann::json& document, Scene& into, LoadContext& c) {
    if (!document.is_object()) detail::FailType(c, "a scene: an object with an \"objects\" array", document);
    CheckKeys(document, {"objects", "format"}, "a scene file", c);
    if (auto* format = Member(document, "format")) {
        auto scope = c.Enter("format");
        if (!format->is_number_integer() || format->get<int64_t>() != 1) c.Fail("expected format 1");
    }
    const nlohmann::json* objects = Member(document, "objects");
    if (objects == nullptr) c.Fail("expected an \"objects\" array");
    std::vector<PendingFields> pending;
    {
        auto scope = c.Enter("objects");
        if (!objects->is_array()) detail::FailType(c, "an array of scene objects", *objects);
        for (size_t i = 0; i < objects->size(); ++i) {
            auto item = c.Enter(i);
            BuildObject((*objects)[i], into, nullptr, c, pending);
        }
    }
    // Fields last: every id in the file is known by now.
    for (const PendingFields& p : pending) {
        std::vector<std::string> saved = c.GetPath();
        c.SetPath(p.path);
        ObjectScope naming(c, &p.component->GetObject());
        detail::LoadFields(p.component->GetClass().GetFields(), *p.json, *p.component, c,
                           {"type", "enabled"});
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

Result<std::unique_ptr<Scene>> SceneLoader::LoadTemplateFile(AssetStore& assets,
                                                             const std::filesystem::path& file,
                                                             std::string assetPath) {
    std::string display = assets.DisplayName(file);
    auto document = ReadJsonFile(file, display);
    if (!document) return Failure{document.error()};
    return BuildGuarded(*document, display, &assets, assetPath, true, assetPath);
}

}  // namespace platform
