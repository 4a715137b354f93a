/*
 * Raises a button's click event and looks buttons up by object name. Press checks the button's
 * state itself, so callers need not do so first.
 */
#include "platform/ui/Button.h"

#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"

namespace platform {

bool Button::Press() {
    if (!IsLive() || !Interactable) return false;
    OnClick.Raise();
    return true;
}

Button* Button::FindLive(const Scene& scene, std::string_view name) {
    Button* button = nullptr;
    scene.ForEachObject([&](SceneObject& object) {
        // A matching object without a Button leaves the result null, so the search goes on to the
        // next object of that name.
        if (button == nullptr && object.GetName() == name && object.IsActiveInHierarchy())
            button = object.Find<Button>();
    });
    return button != nullptr && button->IsLive() ? button : nullptr;
}

}  // namespace platform

namespace platform {

void Button::Describe(ClassBuilder<Button>& c) {
    c.Field("Interactable", &Button::Interactable).Field("OnClick", &Button::OnClick);
    c.Operation("Click", &Button::Click);
}

}  // namespace platform
