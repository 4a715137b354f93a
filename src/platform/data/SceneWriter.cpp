/*
 * Turns live scene objects into a JSON document in two walks over the same hierarchy. The first
 * gives each object an id in a `SaveContext`; the second writes the objects, handing that context
 * to every field it saves. The first walk must finish before the second starts, so that the
 * context already knows objects that are written later.
 */
#include "platform/data/SceneWriter.h"

#include <string>

#include "platform/core/objects/Scene.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/reflection/FieldCodec.h"

namespace platform {

namespace {

nlohmann::json Placement(Vec3 position, Quat rotation, Vec3 scale, SaveContext& c) {
    return {{"position", FieldCodec<Vec3>::Save(position, c)},
            {"rotation", FieldCodec<Quat>::Save(rotation, c)},
            {"scale", FieldCodec<Vec3>::Save(scale, c)}};
}

nlohmann::json WriteObject(const SceneObject& o, SaveContext& c) {
    nlohmann::json j = nlohmann::json::object();
    j["id"] = c.IdOf(o);
    j["name"] = o.GetName();
    // Tag, layer and a component's "enabled" are written only when they differ from "Untagged", 0
    // and true.
    if (o.GetTag() != "Untagged") j["tag"] = o.GetTag();
    if (o.GetLayer() != 0) j["layer"] = o.GetLayer();
    j["active"] = o.IsActiveSelf();
    const Transform& t = o.GetTransform();
    j["transform"] = Placement(t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale(), c);
    j["worldTransform"] = Placement(t.GetPosition(), t.GetRotation(), t.GetLossyScale(), c);
    // Made an array up front: an object without components then writes [] and not null.
    nlohmann::json components = nlohmann::json::array();
    for (const auto& component : o.GetComponents()) {
        nlohmann::json cj = nlohmann::json::object();
        cj["type"] = component->GetTypeName();
        if (!component->IsEnabled()) cj["enabled"] = false;
        // Fields share one JSON object with "type" and "enabled", so a field of either name would
        // overwrite that entry.
        for (const auto& field : component->GetClass().GetFields()) {
            cj[field->GetName()] = field->Save(*component, c);
        }
        components.push_back(std::move(cj));
    }
    j["components"] = std::move(components);
    nlohmann::json children = nlohmann::json::array();
    for (const Transform* child : t.GetChildren()) children.push_back(WriteObject(child->GetObject(), c));
    j["children"] = std::move(children);
    return j;
}

// Numbers a parent before its children: a root with children A and B, where A has a child C, gives
// root o1, A o2, C o3, B o4. The shared counter carries on from one root to the next.
void DefineIds(const SceneObject& o, SaveContext& c, int& counter) {
    c.DefineId(o, "o" + std::to_string(++counter));
    for (const Transform* child : o.GetTransform().GetChildren()) DefineIds(child->GetObject(), c, counter);
}

}  // namespace

nlohmann::json SceneWriter::Write(const Scene& scene) {
    SaveContext c;
    int counter = 0;
    for (const Transform* root : scene.GetRoots()) DefineIds(root->GetObject(), c, counter);
    nlohmann::json objects = nlohmann::json::array();
    for (const Transform* root : scene.GetRoots()) objects.push_back(WriteObject(root->GetObject(), c));
    return {{"format", 1}, {"objects", std::move(objects)}};
}

// Only the subtree gets ids, starting again at o1.
nlohmann::json SceneWriter::WriteSubtree(const SceneObject& root) {
    SaveContext c;
    int counter = 0;
    DefineIds(root, c, counter);
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back(WriteObject(root, c));
    return {{"format", 1}, {"objects", std::move(objects)}};
}

}  // namespace platform
