/*
 * Rebuilds the draw lists from the scene's list, letting each component with the drawn role add
 * itself to the world layer or the one over it.
 */
#include "platform/render/Drawable.h"

#include "platform/core/objects/Scene.h"
#include "platform/render/WorldDrawList.h"

namespace platform {

void WorldDrawList::Gather(const Scene& scene) {
    Clear();
    for (const Scene::DrawnComponent& entry : scene.GetDrawList()) {
        if ((entry.role & Component::kDrawn) == 0) continue;
        // Only a `Drawable` takes a drawing role.
        static_cast<const Drawable*>(entry.component)->AddTo(*this, entry.over ? over : world);
    }
}

}  // namespace platform
