#pragma once
/// An event trigger: fires when its object is switched on, switched off or destroyed, when the pointer
/// presses on the object's 3D collider, or when something calls `CallMyEvent` (outside code, or a scene
/// event such as a button's click). Stages wired to it add their callbacks to `MyStandardEvent`.

#include <array>
#include <cstdint>
#include <utility>

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "tutorial/Actions.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

/// What fires an event trigger.
enum class EventType : int32_t {
    /// Read as `ManualCall`.
    None = 0,
    OnEnable = 1,
    OnDisable = 2,
    OnDestroy = 3,
    /// A pointer press on the object's 3D collider.
    OnClick = 4,
    /// Only a call of `CallMyEvent`.
    ManualCall = 5,
};

class TutorialEventTrigger : public platform::Component {
public:
    // Settings
    /// What fires the trigger; read once, at set-up.
    TUTORIAL_SYSTEM::EventType EventType = TUTORIAL_SYSTEM::EventType::ManualCall;

    /// Invoked whenever the trigger fires.
    StandardAction MyStandardEvent;

    static void Describe(platform::ClassBuilder<TutorialEventTrigger>& c);

    /// Fires the trigger.
    void CallMyEvent();

    void OnSetUp() override;
    void OnSwitchedOn() override;
    void OnSwitchedOff() override;
    void OnDestroyed() override;
    void OnPointerPress() override;

private:
    StandardAction onEnable;
    StandardAction onDisable;
    StandardAction onDestroy;
    StandardAction onClick;
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM

template <>
struct platform::EnumNames<QUORVANT::TUTORIAL_SYSTEM::EventType> {
    using E = QUORVANT::TUTORIAL_SYSTEM::EventType;
    static constexpr std::array<std::pair<E, const char*>, 6> values = {{{E::None, "None"},
                                                                         {E::OnEnable, "OnEnable"},
                                                                         {E::OnDisable, "OnDisable"},
                                                                         {E::OnDestroy, "OnDestroy"},
                                                                         {E::OnClick, "OnClick"},
                                                                         {E::ManualCall, "ManualCall"}}};
    /// One line of meaning for each value, in the class reference.
    static constexpr std::array<const char*, 6> meanings = {
        {"Read as `ManualCall`.", "The trigger's object is switched on.",
         "The trigger's object is switched off.", "The trigger's object is destroyed.",
         "A pointer press on the object's 3D collider.", "Only a call of `CallMyEvent`."}};
};
