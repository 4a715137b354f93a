/*
 * Fills the global class registry with the engine's component classes, so that scene data can name
 * them. The interface, sound, video and tween classes are registered here one by one, while the
 * render, 3D and 2D physics groups each bring their own function.
 */
#include "platform/EngineComponents.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/engine/Application.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/physics/RegisterPhysicsComponents.h"
#include "platform/physics2d/Physics2DComponents.h"
#include "platform/render/Camera.h"
#include "platform/tween/Patrol.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LanguageSwitch.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/ScreenText.h"
#include "platform/video/VideoPlayer.h"

namespace platform {

void RegisterEngineComponents() {
    // The registrations run in the initialiser of a function-local static, so the first call does
    // the work and later calls skip it. C++ makes a second thread wait here until a first call in
    // progress has finished.
    static const bool registered = [] {
        auto& registry = ClassRegistry::Global();
        registry.Register<ScreenText>();
        registry.Register<LanguageSwitch>();
        registry.Register<ScreenImage>();
        registry.Register<Button>();
        registry.Register<RawImage>();
        registry.Register<Mask>();
        registry.Register<RectTransform>();
        registry.Register<Canvas>();
        registry.Register<AudioSource>();
        registry.Register<Application>();
        registry.Register<Patrol>();
        registry.Register<VideoPlayer>();
        RegisterRenderComponents();
        RegisterPhysicsComponents();
        RegisterPhysics2DComponents();
        return true;
    }();
    (void)registered;
}

}  // namespace platform
