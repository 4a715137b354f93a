/*
 * Registers the sample's component classes in the global class registry, after the tutorial's own.
 */
#include "tutorial/samples/SampleComponents.h"

#include "platform/core/reflection/ClassRegistry.h"
#include "tutorial/TutorialComponents.h"
#include "tutorial/samples/Candy.h"
#include "tutorial/samples/CandyManager.h"
#include "tutorial/samples/Player.h"
#include "tutorial/samples/PlayerFollower.h"

namespace QUORVANT::TUTORIAL_SYSTEM::Samples {

void RegisterSampleComponents() {
    // The initialiser of a function's static runs on the first call only, so later calls do not
    // register the classes again.
    static const bool registered = [] {
        RegisterTutorialComponents();
        auto& registry = platform::ClassRegistry::Global();
        registry.Register<Candy>();
        registry.Register<CandyManager>();
        registry.Register<Player>();
        registry.Register<PlayerFollower>();
        return true;
    }();
    (void)registered;
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM::Samples
