#pragma once
/// Presses buttons by the name of their scene object, one after the other, each at the first frame in
/// which such an object is switched on: a way to walk the game's flow without a window.

#include <deque>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace apps {

class ScriptedPresses final : public platform::EngineSystem {
public:
    explicit ScriptedPresses(std::vector<std::string> names) : pending_(names.begin(), names.end()) {}
    void PointerEvents(platform::Engine& engine) override;
    bool IsDone() const { return pending_.empty(); }
    const std::deque<std::string>& Pending() const { return pending_; }

private:
    std::deque<std::string> pending_;
};

}  // namespace apps
