#pragma once
/// An engine's note that the picture on show may no longer be what its scene would draw: a scene object
/// moved, switched on or off, came or went, a component went live or stopped, a reshaped mesh was
/// edited, input arrived, a tween ran, a physics body was awake, a video showed a new frame. Whatever
/// changes such a thing marks its engine's note (`Engine::GetRedraw`, or `Scene::MarkRedraw` from a
/// scene, which marks nothing for a dormant scene: none of it is on show); the renderer, having drawn
/// and shown a frame, clears it, and while nothing marks it again a still screen need not be drawn
/// again. Each engine has its own, as each has its own picture; a mark too many costs one frame drawn,
/// one too few a stale screen, so code that cannot tell marks.

namespace platform {

class Redraw {
public:
    void Mark() { marked_ = true; }
    bool IsMarked() const { return marked_; }
    /// Called by the renderer once it has drawn what the scene holds now.
    void Clear() { marked_ = false; }

private:
    bool marked_ = true;  // nothing is on show yet
};

}  // namespace platform
