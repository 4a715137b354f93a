#include "tutorial/modules/TutorialModule.h"

#include "platform/core/FieldCodec.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

void TutorialModule::Describe(platform::ClassBuilder<TutorialModule>&) {}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
