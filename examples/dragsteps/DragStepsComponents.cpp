/*
 * One call registers the tutorial system's components first, then adds this example's own two
 * component classes to the global class registry.
 */
#include "DragStepsComponents.h"

#include "Draggable.h"
#include "StepBadge.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "tutorial/TutorialComponents.h"

namespace dragsteps {

void RegisterDragStepsComponents() {
    QUORVANT::TUTORIAL_SYSTEM::RegisterTutorialComponents();
    auto& registry = platform::ClassRegistry::Global();
    registry.Register<Draggable>();
    registry.Register<StepBadge>();
}

}  // namespace dragsteps
