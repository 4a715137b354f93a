#include "platform/ui/ScreenText.h"

namespace platform {

namespace {
std::function<void(const ScreenText&)>& Watcher() {
    static std::function<void(const ScreenText&)> watcher;
    return watcher;
}
}  // namespace

void ScreenText::SetText(std::string text) {
    Text = std::move(text);
    if (Watcher()) Watcher()(*this);
}

void ScreenText::SetWatcher(std::function<void(const ScreenText&)> watcher) {
    Watcher() = std::move(watcher);
}

}  // namespace platform
