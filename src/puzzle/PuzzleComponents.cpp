/*
 * Makes the puzzle's component types known to the platform's global class registry, so that scene
 * data can name them. One call registers the shell's types and then the puzzle's own; later calls
 * find the work done and change nothing.
 */
#include "puzzle/PuzzleComponents.h"

#include "platform/core/reflection/ClassRegistry.h"
#include "puzzle/ColorShape.h"
#include "puzzle/DropGuide.h"
#include "puzzle/DropUndo.h"
#include "puzzle/ExtraSlotShop.h"
#include "puzzle/HintShop.h"
#include "puzzle/InputManager.h"
#include "puzzle/Jelly.h"
#include "puzzle/JellySkin.h"
#include "puzzle/Pipe.h"
#include "puzzle/QueuePreview.h"
#include "puzzle/RowWarning.h"
#include "puzzle/ShapeLayout.h"
#include "puzzle/Slot.h"
#include "puzzle/SlotManager.h"
#include "puzzle/VisualManager.h"
#include "shell/ShellComponents.h"

namespace jelly {

void RegisterPuzzleComponents() {
    // The lambda runs while this function-local static is initialised, which C++ does once even
    // when threads call together. Without the static, a second call would register each type
    // again.
    static const bool registered = [] {
        RegisterShellComponents();
        auto& registry = platform::ClassRegistry::Global();
        registry.Register<VisualManager>();
        registry.Register<Jelly>();
        registry.Register<JellyPoint>();
        registry.Register<JellySkin>();
        registry.Register<ColorShape>();
        registry.Register<InputManager>();
        registry.Register<Slot>();
        registry.Register<Pipe>();
        registry.Register<SlotManager>();
        registry.Register<DropGuide>();
        registry.Register<RowWarning>();
        registry.Register<ExtraSlotShop>();
        registry.Register<DropUndo>();
        registry.Register<HintShop>();
        registry.Register<QueuePreview>();
        registry.Register<ShapeLayout>();
        return true;
    }();
    (void)registered;
}

}  // namespace jelly
