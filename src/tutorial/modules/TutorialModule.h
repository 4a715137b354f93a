#pragma once
/// The base of the visual aids a tutorial stage shows while it runs (a pop-up, a pointing hand, a
/// cut-out mask...). A stage holds references to modules and switches their scene objects on when it
/// shows and off when it ends; switching a module's object on is what starts the module's activation.
///
/// Each switch-on sets `IsActive` and starts the module's activation routine, `ActiveTheModuleEnum`,
/// from its beginning, so a module shown a second time replays its entrance. Switching off clears
/// `IsActive`; the routines the module hosts end with it. A module knows nothing of stages, tutorials
/// or the game.

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/time/GameTime.h"
#include "platform/core/time/Routine.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

/// Where a module's visual lives.
enum class TransformSpaceType : int32_t {
    /// A sprite placed in the 3D world.
    ThreeD = 0,
    /// An image on the screen-space interface canvas.
    UI = 1,
};

class TutorialModule : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<TutorialModule>& c);

    /// Starts the activation routine again, leaving `IsActive` as it is. Nothing in the system calls
    /// it; it is there for scene events (a button's click list, for instance).
    void ActiveTheModule();
    /// The module's activation routine, started on the module at every switch-on. The base version
    /// waits 0.01 s and ends.
    virtual platform::Routine ActiveTheModuleEnum();

    bool GetIsActive() const { return IsActive; }

    void OnSwitchedOn() override;
    void OnSwitchedOff() override;

protected:
    /// True from the module's switch-on to its switch-off; per-frame work of a module waits for it.
    bool IsActive = false;
};

/// One entry of the tutorial manager's catalogue of ready-made modules: a module template by name and
/// by the space it works in. Configuration only: nothing in the running system reads it.
struct TutorialModuleStruct {
    /// One line of what the record is for, in the class reference.
    static constexpr const char* kAbout =
        "One entry of the manager's catalogue of ready-made module templates, by name and space; nothing at "
        "run time reads it.";
    std::string Name;
    TransformSpaceType WorldType = TransformSpaceType::ThreeD;
    /// The module on the root of an asset template (or any module in the scene).
    platform::Ref<QUORVANT::TUTORIAL_SYSTEM::TutorialModule> TutorialModule;

    static void Describe(platform::RecordBuilder<TutorialModuleStruct>& r);
};

/// The length of the frame under way in seconds, from the current engine's clock: the step of every
/// module's animation.
float FrameTime();
/// The same length in the whole microseconds the engine's game time advances by.
int64_t FrameMicros();

/// How far a timed phase of an animation has come, counted from the frames' whole microseconds as
/// game time itself is. A phase therefore ends in the same frame as a wait of its length: one second
/// at 0.02 s a frame takes fifty steps, where fifty float frame times added up fall just short of it
/// and take a fifty-first.
class PhaseProgress {
public:
    /// Counts the frame under way at `rate` phases a second (1: the phase lasts one second; the rate
    /// may change from one frame to the next). Returns the progress so far.
    double Advance(double rate = 1) {
        scaledMicros_ += double(FrameMicros()) * rate;
        return Get();
    }
    /// 0 at the start, 1 when a phase of the rate's length is over.
    double Get() const { return scaledMicros_ / 1e6; }
    /// Whether the progress has reached `length` (in seconds, at rate 1), as a wait of that length
    /// would have.
    bool Reached(double length = 1) const {
        return scaledMicros_ >= double(platform::GameTime::ToMicros(length));
    }

private:
    double scaledMicros_ = 0;
};

inline float Clamp01(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM

template <>
struct platform::EnumNames<QUORVANT::TUTORIAL_SYSTEM::TransformSpaceType> {
    using E = QUORVANT::TUTORIAL_SYSTEM::TransformSpaceType;
    static constexpr std::array<std::pair<E, const char*>, 2> values = {
        {{E::ThreeD, "ThreeD"}, {E::UI, "UI"}}};
};
