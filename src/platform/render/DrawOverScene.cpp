/*
 * Puts an object over the scene or back in it through a marker component, added on first need and
 * then only switched on or off.
 */
#include "platform/render/DrawOverScene.h"

#include "platform/core/objects/SceneObject.h"

namespace platform {

void DrawOverScene::Describe(ClassBuilder<DrawOverScene>&) {}

void DrawOverScene::Set(SceneObject& object, bool over) {
    DrawOverScene* marker = object.Find<DrawOverScene>();
    if (marker == nullptr) {
        if (!over) return;
        marker = object.AddComponent<DrawOverScene>();
    }
    if (marker->IsEnabled() != over) marker->SetEnabled(over);
}

}  // namespace platform
