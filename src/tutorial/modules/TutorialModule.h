#pragma once
/// The base of the visual aids a tutorial stage shows while it runs (a pop-up, a pointing hand, a
/// cut-out mask...). A stage holds references to modules and switches their scene objects on when it
/// shows and off when it ends; switching a module's object on is what starts the module's activation.
///
/// For now the base carries no behaviour of its own: any scene object with a `TutorialModule` is a
/// module that a stage can show and hide.

#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

class TutorialModule : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<TutorialModule>&);
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM
