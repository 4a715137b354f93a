/*
 * Starts a module's activation at its switch-on and gives module animations their frame step. The
 * switch-on and the scene operation start the same virtual routine, so a derived class changes
 * both by overriding it.
 */
#include "tutorial/modules/TutorialModule.h"

#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/FieldCodec.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

void TutorialModule::Describe(platform::ClassBuilder<TutorialModule>& c) {
    c.About(
        "The base of the visual aids a stage shows while it runs: the stage switches a module's object on "
        "when it shows and off when it ends.");
    c.Operation("ActiveTheModule", &TutorialModule::ActiveTheModule);
}

void TutorialModuleStruct::Describe(platform::RecordBuilder<TutorialModuleStruct>& r) {
    r.Field("Name", &TutorialModuleStruct::Name)
        .Field("WorldType", &TutorialModuleStruct::WorldType)
        .Field("TutorialModule", &TutorialModuleStruct::TutorialModule);
}

void TutorialModule::OnSwitchedOn() {
    // Set before the routine starts, so an override finds the module active however early it first
    // runs.
    IsActive = true;
    StartRoutine(ActiveTheModuleEnum());
}

void TutorialModule::OnSwitchedOff() {
    IsActive = false;
}

// An activation already under way is not stopped here; an override that must not overlap itself
// ends its earlier routine first.
void TutorialModule::ActiveTheModule() {
    StartRoutine(ActiveTheModuleEnum());
}

platform::Routine TutorialModule::ActiveTheModuleEnum() {
    co_await platform::WaitSeconds(0.01f);
}

float FrameTime() {
    return platform::Engine::Current().GetTime().DeltaTime();
}

int64_t FrameMicros() {
    return platform::Engine::Current().GetTime().DeltaMicros();
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
