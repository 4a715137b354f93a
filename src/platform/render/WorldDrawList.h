#pragma once
/// What the world shows in one frame, as the drawables add it (`Drawable::AddTo`) in hierarchy order and
/// the renderer takes it: without any graphics library, so what is drawn and in which order can be
/// tested headless.

#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/Outline.h"

namespace platform {

class Scene;
struct Sprite;
class SpriteRenderer;
class WorldText;
class ParticleEffect;

/// A built-in mesh at a placement.
struct WorldMesh {
    MeshShape shape;
    Mat4 model;
    Color color;
    float smoothness;
};

/// A sprite standing in the world, at its object's placement.
struct WorldSprite {
    const SpriteRenderer* renderer;
    const Sprite* sprite;
    Mat4 model;
};

/// A mesh its owner rebuilds, its vertices in world space.
struct WorldDynamicMesh {
    const MeshData* mesh;
    Color color;
    float smoothness;
};

/// A ring drawn around a built-in mesh.
struct WorldOutline {
    MeshShape shape;
    OutlineMode mode;
    Mat4 model;
    Color color;
    float width;
};

/// What is drawn together in one go: the world, or what is drawn over it.
struct WorldLayerDrawList {
    std::vector<WorldMesh> meshes;
    std::vector<WorldSprite> sprites;
    std::vector<const WorldText*> texts;

    void Clear() {
        meshes.clear();
        sprites.clear();
        texts.clear();
    }
};

struct WorldDrawList {
    WorldLayerDrawList world, over;
    /// These stay with the world, whichever layer their object is in.
    std::vector<WorldDynamicMesh> dynamicMeshes;
    std::vector<WorldOutline> outlines;
    std::vector<const ParticleEffect*> effects;

    void Clear() {
        world.Clear();
        over.Clear();
        dynamicMeshes.clear();
        outlines.clear();
        effects.clear();
    }
    /// Gathers what the live drawables of `scene` show, in hierarchy order.
    void Gather(const Scene& scene);
};

}  // namespace platform
