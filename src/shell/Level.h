#pragma once
/// Marks the level object that a level template creates in the game scene.

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/ClassRegistry.h"

namespace jelly {

class Level : public platform::Component {
public:
    /// The level's centre, set in the template.
    platform::Ref<platform::Transform> CenterPoint;

    static void Describe(platform::ClassBuilder<Level>& c);
    /// Levels come only from templates; this does nothing.
    void GenerateRandomLevel() {}
};

}  // namespace jelly
