#include "platform/core/objects/ObjectCopier.h"

#include <cassert>
#include <utility>
#include <vector>

#include "platform/core/objects/Scene.h"
#include "platform/core/reflection/FieldCodec.h"

namespace platform {

namespace {

using Pairs = std::vector<std::pair<const Component*, Component*>>;

/// One object of the subtree being copied, with the place of its parent in the list (-1 for the root).
struct Node {
    const SceneObject* original;
    int parent;
};

/// The subtree in hierarchy order. It is listed before anything is created, so that a copy placed
/// inside the original's own subtree is not copied in turn.
void CollectSubtree(const SceneObject& object, int parent, std::vector<Node>& out) {
    const int index = int(out.size());
    out.push_back({&object, parent});
    for (const Transform* child : object.GetTransform().GetChildren())
        CollectSubtree(child->GetObject(), index, out);
}

SceneObject& CopyObject(const SceneObject& original, Scene& into, Transform* parent, CopyContext& context,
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
        if (made == nullptr) continue;
        made->SetEnabled(component->IsEnabled());
        context.Map(*component, *made);
        pairs.emplace_back(component.get(), made);
    }
    return copy;
}

}  // namespace

SceneObject& ObjectCopier::Copy(const SceneObject& original, Scene& into, Transform* parent) {
    assert(!into.IsLive() && "copies are built in a dormant scene, then adopted");
    CopyContext context;
    Pairs pairs;
    std::vector<Node> nodes;
    CollectSubtree(original, -1, nodes);
    std::vector<SceneObject*> copies;
    copies.reserve(nodes.size());
    for (const Node& node : nodes) {
        Transform* under = node.parent < 0 ? parent : &copies[size_t(node.parent)]->GetTransform();
        copies.push_back(&CopyObject(*node.original, into, under, context, pairs));
    }
    SceneObject& root = *copies.front();
    // Fields last, once every object of the copy exists to be pointed at.
    for (auto [from, to] : pairs) {
        for (const auto& field : from->GetClass().GetFields()) field->Copy(*from, *to, context);
    }
    return root;
}

}  // namespace platform
