#pragma once
/// The input service: at the start of every frame it reads its source once, so the whole frame sees one
/// state of the pointer and the axes, and works out whether the pointer went down or up since the last
/// frame. After the physics steps it hands presses and releases of the pointer to the collider under it.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/engine/EngineSystem.h"
#include "platform/core/maths/Math.h"
#include "platform/core/objects/Ref.h"
#include "platform/input/InputSource.h"

namespace platform {

class SceneObject;

class Input final : public EngineSystem {
public:
    explicit Input(std::unique_ptr<InputSource> source = nullptr) : source_(std::move(source)) {}

    /// Replaces the source; the new one is first read at the start of the next frame.
    template <class T>
    T& SetSource(std::unique_ptr<T> source) {
        T& ref = *source;
        source_ = std::move(source);
        return ref;
    }
    InputSource* GetSource() const { return source_.get(); }
    /// Hands the source over (to wrap it in another, say); until it is given one again the service has
    /// none, and the pointer stays up where it was.
    std::unique_ptr<InputSource> TakeSource() { return std::move(source_); }

    // --- The primary pointer, as read at the start of this frame
    /// It went down this frame.
    bool PointerWentDown() const { return down_; }
    /// It is down (including the frame it went down).
    bool PointerHeld() const { return held_; }
    /// It came up this frame.
    bool PointerWentUp() const { return up_; }
    /// Where it is, in pixels from the bottom-left corner; where it was last seen once lifted.
    Vec2 PointerPosition() const { return position_; }

    /// The axis `name` ("Horizontal", "Vertical", ...) as the source gives it, -1 to 1 with no
    /// smoothing: a half-tilted stick reads about 0.5, a key -1, 0 or 1. A value whose size is at most
    /// `kAxisDeadZone` reads 0 (a stick at rest is seldom exactly still), one beyond -1..1 is held to
    /// it, and one that is no number reads 0.
    float GetAxisRaw(std::string_view name);
    static constexpr float kAxisDeadZone = 0.2f;

    /// Whether the button `name` ("Submit", "Back" or "Menu", see `InputSource::ReadButton`) went down
    /// this frame; false for any other name.
    bool ButtonWentDown(std::string_view name) const;
    /// The buttons read at the start of every frame.
    static constexpr std::array<std::string_view, 3> kButtons = {"Submit", "Back", "Menu"};

    /// The maximum distance from the main camera at which a press finds a collider.
    static constexpr float kPointerReach = 1000;
    /// The scene object the pointer went down on and that hears its release; empty when the pointer
    /// went down over no collider, or is up.
    SceneObject* GetPressedObject() const { return pressed_.Get(); }

    void BeginFrame(Engine&) override;
    /// When the pointer went down this frame: casts a ray from the main camera through it into the 3D
    /// world and through the 2D world (every layer, triggers excluded; a 2D collider is met in the plane
    /// of its object) and hands the press to the object of the nearest collider hit, of either world. When it
    /// came up: hands the release to the object that had the press, if it still exists.
    void PointerEvents(Engine& engine) override;

private:
    float ReadAxisRaw(std::string_view name) const;

    std::unique_ptr<InputSource> source_;
    bool down_ = false;
    bool held_ = false;
    bool up_ = false;
    Vec2 position_{0, 0};
    // The axes asked for so far, each read once per frame.
    std::map<std::string, float, std::less<>> axes_;
    Ref<SceneObject> pressed_;
    // Each of `kButtons`: down this frame, and went down this frame.
    std::array<bool, kButtons.size()> buttonsHeld_{};
    std::array<bool, kButtons.size()> buttonsDown_{};
};

/// The engine's input service, which the program adds (after the interface's pointer, before the
/// worlds); throws `MissingSystemError` when it has not.
Input& InputOf(Engine& engine);

}  // namespace platform
