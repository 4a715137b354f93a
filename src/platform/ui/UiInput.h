#pragma once
/// Presses on the screen interface's buttons: a button is pressed when the pointer goes down on it and
/// comes up over the same button, so sliding off a button before lifting cancels the press.
///
/// Add it to the engine before `Input` (`engine.AddSystem(std::make_unique<UiInput>())`): its pointer
/// hook then runs before the presses on 3D colliders are handed out, so their handlers can ask
/// `PointerOverInterface()` and ignore a press that landed on a button.

#include "platform/core/engine/EngineSystem.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/ui/Button.h"

namespace platform {

class UiInput final : public EngineSystem {
public:
    /// The pointer went down on a button and has not come up yet.
    bool PointerOverInterface() const { return pressed_.Get() != nullptr; }
    /// The button the pointer went down on, while it is held; null otherwise.
    Button* GetPressedButton() const { return pressed_.Get(); }
    /// What the pointer went down on, while it is held: the topmost piece of the interface under it that
    /// takes presses, whether or not it belongs to a button; null over none.
    const SceneObject* GetPressedPiece() const { return piece_.Get(); }
    /// The button this frame's release pressed; null in a frame without one.
    Button* GetClickedButton() const { return clicked_.Get(); }

    /// Reads the frame's pointer edges from the engine's input service: going down remembers the button
    /// under the pointer, coming up over that same button presses it.
    void PointerEvents(Engine& engine) override;
    void SceneUnloading(Engine&) override {
        pressed_ = nullptr;
        piece_ = nullptr;
        clicked_ = nullptr;
    }

private:
    Ref<Button> pressed_;
    Ref<const SceneObject> piece_;
    Ref<Button> clicked_;
};

}  // namespace platform
