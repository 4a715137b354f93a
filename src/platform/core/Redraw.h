#pragma once
/// The engine's note that the picture on show may no longer be what the scene would draw: a scene object
/// moved, switched on or off, came or went, a component went live or stopped, a reshaped mesh was
/// edited, input arrived, a tween ran, a physics body was awake, a video showed a new frame. Whatever
/// changes such a thing marks it; the renderer, having drawn and shown a frame, clears it, and while
/// nothing marks it again a still screen need not be drawn again. One note for the process, as there is
/// one picture on show; a mark too many costs one frame drawn, one too few a stale screen, so code that
/// cannot tell marks.

namespace platform {

class Redraw {
public:
    Redraw() = delete;
    static void Mark() { marked_ = true; }
    static bool IsMarked() { return marked_; }
    /// Called by the renderer once it has drawn what the scene holds now.
    static void Clear() { marked_ = false; }

private:
    static inline bool marked_ = true;
};

}  // namespace platform
