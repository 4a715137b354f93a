#include "platform/ui/Button.h"

namespace platform {

bool Button::Press() {
    if (!IsLive() || !Interactable) return false;
    OnClick.Raise();
    return true;
}

}  // namespace platform
