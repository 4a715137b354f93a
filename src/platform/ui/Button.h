#pragma once
/// A control that raises its click event when pressed.

#include <string_view>

#include "platform/core/objects/Component.h"
#include "platform/core/objects/SceneEvent.h"
#include "platform/core/reflection/ClassRegistry.h"

namespace platform {

class Scene;

class Button : public Component {
public:
    // Settings
    /// Whether the button takes presses.
    bool Interactable = true;
    /// Raised by each press.
    SceneEvent OnClick;

    static void Describe(ClassBuilder<Button>& c);

    /// A press: raises `OnClick` when the button is live and interactable. Returns whether it did.
    bool Press();
    /// The same, for scene data.
    void Click() { Press(); }

    /// The button on the first switched-on object named `name` in `scene`, in hierarchy order, when it
    /// is live; null otherwise.
    static Button* FindLive(const Scene& scene, std::string_view name);
};

}  // namespace platform
