#pragma once
/// A fingerprint of the plain settings of everything the renderer draws: meshes' shapes and materials,
/// outlines, world texts, sprites, particle effects, the main camera, and the screen interface's
/// rectangles, pictures, tints, texts and masks, in drawing order. Game code writes those settings as
/// plain fields (a tint faded a little each frame), which mark nothing, so before the renderer leaves a
/// still frame undrawn it compares this with the fingerprint of the frame it last drew. What moves,
/// comes, goes, switches or is reshaped marks `Redraw` instead and is not part of it.

#include <cstdint>

namespace platform {

class Scene;

uint64_t PictureDigest(const Scene& scene);

}  // namespace platform
