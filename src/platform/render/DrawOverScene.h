#pragma once
/// Draws its object and everything under it over the scene: after the rest of the world and without
/// testing depth against it, so nothing in the world hides them (among themselves they still hide one
/// another by depth). Meshes, sprites and world text are drawn so; meshes their owners rebuild, particles
/// and outlines stay with the world. Switching the component off puts its objects back in the world.

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/render/Drawable.h"

namespace platform {

class SceneObject;

class DrawOverScene : public Drawable {
public:
    DrawOverScene() : Drawable(kDrawsOver) {}
    static void Describe(ClassBuilder<DrawOverScene>& c);

    /// Makes `object` and what is under it drawn over the scene (`over`) or with it: switches its
    /// component on, adding one when needed, or off.
    static void Set(SceneObject& object, bool over);
};

}  // namespace platform
