/*
 * Registers the engine's components and then the tutorial system's own classes with the global
 * class registry. The work sits in the initialiser of a function-local static, so the first call
 * does it and later calls pass straight through.
 */
#include "tutorial/TutorialComponents.h"

#include "platform/EngineComponents.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "tutorial/CollisionListener.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialEventTrigger.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialNavigation.h"
#include "tutorial/TutorialStage.h"
#include "tutorial/modules/TutorialModule.h"
#include "tutorial/modules/TutorialModule_Arrow.h"
#include "tutorial/modules/TutorialModule_CutOutMask.h"
#include "tutorial/modules/TutorialModule_DynamicHand.h"
#include "tutorial/modules/TutorialModule_PopUp.h"
#include "tutorial/modules/TutorialModule_Progress.h"
#include "tutorial/modules/TutorialModule_QuestMarker.h"
#include "tutorial/modules/TutorialModule_Text3D.h"
#include "tutorial/modules/TutorialModule_VideoPanel.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

void RegisterTutorialComponents() {
    // C++ runs this initialiser once even when several threads arrive together; the others wait
    // for it. If it throws, the next call tries again.
    static const bool registered = [] {
        platform::RegisterEngineComponents();
        auto& registry = platform::ClassRegistry::Global();
        // A further component class that scene data is to name needs its own line in this list.
        registry.Register<TutorialManager>();
        registry.Register<Tutorial>();
        registry.Register<TutorialStage>();
        registry.Register<TutorialEventTrigger>();
        registry.Register<CollisionListener>();
        registry.Register<TutorialModule>();
        registry.Register<TutorialModule_PopUp>();
        registry.Register<TutorialModule_Arrow>();
        registry.Register<TutorialModule_Text3D>();
        registry.Register<TutorialModule_QuestMarker>();
        registry.Register<TutorialModule_CutOutMask>();
        registry.Register<TutorialModule_DynamicHand>();
        registry.Register<TutorialModule_VideoPanel>();
        registry.Register<TutorialNavigation>();
        registry.Register<TutorialModule_Progress>();
        // The value carries no meaning; the lambda returns it so that there is something to
        // initialise.
        return true;
    }();
    (void)registered;
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
