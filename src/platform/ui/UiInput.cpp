/*
 * Turns pointer edges into button presses: down stores the target, up compares it with the button
 * now under the pointer.
 */
#include "platform/ui/UiInput.h"

#include "platform/core/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"

namespace platform {

void UiInput::PointerEvents(Engine& engine) {
    const Input& input = InputOf(engine);
    // Cleared before the early return, so a click lasts one frame.
    clicked_ = nullptr;
    if (!input.PointerWentDown() && !input.PointerWentUp()) return;
    const Vec2 screen{float(Screen::Width()), float(Screen::Height())};
    const Vec2 pointer = input.PointerPosition();
    if (input.PointerWentDown()) {
        const PressTarget target = PressTargetAt(engine.GetScene(), screen, pointer);
        pressed_ = target.button;
        piece_ = target.piece;
    }
    // Checked second, so both edges in one frame can still make a press.
    if (input.PointerWentUp()) {
        Button* pressed = pressed_.Get();
        pressed_ = nullptr;
        piece_ = nullptr;
        // Without the null test, a release over empty space would match null with null.
        if (pressed != nullptr && ButtonAt(engine.GetScene(), screen, pointer) == pressed) {
            clicked_ = pressed;
            pressed->Press();
        }
    }
}

}  // namespace platform
