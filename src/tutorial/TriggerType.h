#pragma once
/// What starts a tutorial stage, and what completes it.

#include <array>
#include <cstdint>
#include <utility>

#include "platform/core/reflection/ClassRegistry.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

enum class TriggerType : int32_t {
    /// Not a trigger: a stage with it reports a configuration error.
    None = 0,
    /// Start: at once when the stage is wired. End: `endDelay` + 0.05 s after the stage was wired.
    AutomaticRun = 1,
    /// An object with the configured tag touching or entering the configured collider.
    Collision = 2,
    /// A click on the configured button.
    ButtonClick = 3,
    /// The configured event trigger firing.
    Event = 4,
    /// Two configured objects coming closer than a configured distance.
    Distance = 5,
    /// Nothing automatic: outside code calls the stage or the manager.
    ManualCall = 6,
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM

template <>
struct platform::EnumNames<QUORVANT::TUTORIAL_SYSTEM::TriggerType> {
    using E = QUORVANT::TUTORIAL_SYSTEM::TriggerType;
    static constexpr std::array<std::pair<E, const char*>, 7> values = {{{E::None, "None"},
                                                                         {E::AutomaticRun, "AutomaticRun"},
                                                                         {E::Collision, "Collision"},
                                                                         {E::ButtonClick, "ButtonClick"},
                                                                         {E::Event, "Event"},
                                                                         {E::Distance, "Distance"},
                                                                         {E::ManualCall, "ManualCall"}}};
    /// One line of meaning for each value, in the class reference.
    static constexpr std::array<const char*, 7> meanings = {
        {"Not a trigger: a stage with it reports a configuration error.",
         "Start: at once when the stage is wired. End: `endDelay` + 0.05 s after the stage was wired.",
         "An object with the tag of the stage's `TutorialColliderTrigger` touching or entering its collider.",
         "A click on the stage's button target (`StartButtonTarget`, `EndButtonTarget`).",
         "The stage's `TutorialEventTrigger` firing (see `EventType`; `CallMyEvent` from a scene event).",
         "The two objects of the stage's `TutorialDistanceTrigger` coming closer than its `MinDistance`.",
         "Nothing automatic: outside code or a scene event calls the stage (`StageStarted`, "
         "`StageCompleted`)."}};
};
