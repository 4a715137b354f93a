#pragma once
/// The haptics service: short vibrations, with an application-wide switch that outlives scene loads.
/// On a desktop there is nothing to vibrate; the service counts what it would have played.

#include <cstdint>

#include "platform/core/engine/EngineSystem.h"

namespace platform {

class Haptics : public EngineSystem {
public:
    /// One light tap; ignored while the service is switched off.
    virtual void LightImpact() {
        if (active_) ++impacts_;
    }
    void SetActive(bool active) { active_ = active; }
    bool IsActive() const { return active_; }
    /// Light taps played (not counting those asked for while switched off).
    int64_t GetImpactCount() const { return impacts_; }

private:
    bool active_ = true;
    int64_t impacts_ = 0;
};

}  // namespace platform
