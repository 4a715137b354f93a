/*
 * Copies an object with its subtree into another scene in two passes. CopyTree first creates the
 * objects and components, recording in a shared CopyContext which copy stands for which original.
 * Copy then walks the collected component pairs and copies the declared fields with that context.
 */
#include "platform/data/ObjectCopier.h"

#include <cassert>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/data/ClassRegistry.h"

namespace platform {

namespace {

using Pairs = std::vector<std::pair<const Component*, Component*>>;

// Parents are created before their children, so each recursive call already has the Transform to
// attach to.
SceneObject& CopyTree(const SceneObject& original, Scene& into, Transform* parent, CopyContext& context,
                      Pairs& pairs) {
    SceneObject& copy = into.CreateObject(original.GetName(), parent);
    copy.SetTag(original.GetTag());
    copy.SetLayer(original.GetLayer());
    copy.SetActive(original.IsActiveSelf());
    const Transform& from = original.GetTransform();
    Transform& to = copy.GetTransform();
    to.SetLocalPosition(from.GetLocalPosition());
    to.SetLocalRotation(from.GetLocalRotation());
    to.SetLocalScale(from.GetLocalScale());
    context.Map(original, copy);
    for (const auto& component : original.GetComponents()) {
        Component* made = copy.AddComponent(component->GetClass());
        // No component was made for this class, so it is skipped and stays out of both the map and
        // the pairs.
        if (made == nullptr) continue;
        made->SetEnabled(component->IsEnabled());
        context.Map(*component, *made);
        pairs.emplace_back(component.get(), made);
    }
    for (const Transform* child : from.GetChildren()) CopyTree(child->GetObject(), into, &to, context, pairs);
    return copy;
}

}  // namespace

SceneObject& ObjectCopier::Copy(const SceneObject& original, Scene& into, Transform* parent) {
    assert(!into.IsLive() && "copies are built in a dormant scene, then adopted");
    CopyContext context;
    Pairs pairs;
    SceneObject& root = CopyTree(original, into, parent, context, pairs);
    // Fields last, once every object of the copy exists to be pointed at.
    for (auto [from, to] : pairs) {
        for (const auto& field : from->GetClass().GetFields()) field->Copy(*from, *to, context);
    }
    return root;
}

}  // namespace platform
