/*
 * Turns the state of an input source into per-frame edges and values, then into presses and
 * releases delivered to scene objects. `Input::BeginFrame` has the source advance first and reads
 * it afterwards; `PointerEvents` relies on the edges and position this leaves behind, so it must
 * run later in the same frame. The scripted source likewise keeps pending state apart from what
 * its reads return.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/ColliderEvents.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/render/Camera.h"

namespace platform {

// Merges the front queued frame into the pending state the setters also write, so a queued value
// wins over a setter's for the same item.
void ScriptedInput::BeginFrame() {
    if (!frames_.empty()) {
        Frame& f = frames_.front();
        if (f.pressed) next_.pressed = *f.pressed;
        if (f.position) next_.position = *f.position;
        for (auto& [name, value] : f.axes) nextAxes_[name] = value;
        for (auto& [name, down] : f.buttons) nextButtons_[name] = down;
        frames_.pop_front();
    }
    // Copied, not moved: an axis set to 1 once keeps reading 1 until something changes it.
    pointer_ = next_;
    axes_ = nextAxes_;
    buttons_ = nextButtons_;
}

bool ScriptedInput::ReadButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second;
}

float ScriptedInput::ReadAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

float Input::ReadAxisRaw(std::string_view name) const {
    if (!source_) return 0;
    const float value = source_->ReadAxis(name);
    // At exactly 0.2 the result is 0; 0.5 passes unscaled and -3 becomes -1.
    if (!(std::fabs(value) > kAxisDeadZone)) return 0;  // also NaN
    return std::clamp(value, -1.0f, 1.0f);
}

float Input::GetAxisRaw(std::string_view name) {
    auto it = axes_.find(name);
    // The first request reads the source at once and registers the name, which `BeginFrame` then
    // refreshes.
    if (it == axes_.end()) it = axes_.emplace(std::string(name), ReadAxisRaw(name)).first;
    return it->second;
}

void Input::BeginFrame(Engine&) {
    PointerState pointer;
    if (source_) {
        source_->BeginFrame();
        pointer = source_->ReadPointer();
    } else {
        pointer.position = position_;
    }
    // Both edges need last frame's `held_`, so they come before its update: up, down, down, up
    // gives `down_` on the second frame and `up_` on the fourth.
    down_ = pointer.pressed && !held_;
    up_ = !pointer.pressed && held_;
    held_ = pointer.pressed;
    position_ = pointer.position;
    for (auto& [name, value] : axes_) value = ReadAxisRaw(name);
    for (size_t b = 0; b < kButtons.size(); ++b) {
        const bool held = source_ && source_->ReadButton(kButtons[b]);
        buttonsDown_[b] = held && !buttonsHeld_[b];
        buttonsHeld_[b] = held;
    }
}

bool Input::ButtonWentDown(std::string_view name) const {
    for (size_t b = 0; b < kButtons.size(); ++b) {
        if (kButtons[b] == name) return buttonsDown_[b];
    }
    return false;
}

void Input::PointerEvents(Engine& engine) {
    if (up_) {
        // Cleared before delivery, so a release handler already finds no pressed object.
        Ref<SceneObject> pressed = pressed_;
        pressed_.Reset();
        if (SceneObject* object = pressed.Get()) DeliverPointerRelease(*object);
    }
    if (!down_) return;
    pressed_.Reset();
    const Camera* camera = Camera::Main();
    if (camera == nullptr) return;
    const Ray ray = camera->ScreenPointToRay(position_);
    // The nearest collider under the pointer, of either world.
    SceneObject* object = nullptr;
    float nearest = kPointerReach;
    if (const PhysicsWorld3D* world = engine.GetSystem<PhysicsWorld3D>()) {
        RaycastHit hit;
        if (world->Raycast(ray.origin, ray.direction, kPointerReach, 0xFFFFFFFFu, hit)) {
            object = hit.object.Get();
            if (object == nullptr) {
                if (Collider* collider = hit.collider.Get()) object = &collider->GetObject();
            }
            // A 3D hit at 12 loses to a 2D hit at 8, but wins a tie at 12.
            if (object != nullptr) nearest = hit.distance;
        }
    }
    if (const PhysicsWorld2D* world = engine.GetSystem<PhysicsWorld2D>()) {
        RaycastHit2D hit;
        if (world->RaycastThrough(ray.origin, ray.direction, kPointerReach, 0xFFFFFFFFu, hit) &&
            (object == nullptr || hit.distance < nearest)) {
            if (SceneObject* flat = hit.object.Get()) object = flat;
        }
    }
    if (object == nullptr) return;
    // Stored before delivery, so a press handler can already see it.
    pressed_ = Ref<SceneObject>(object);
    DeliverPointerPress(*object);
}

Input& InputOf(Engine& engine) {
    return engine.RequireSystem<Input>();
}

}  // namespace platform
