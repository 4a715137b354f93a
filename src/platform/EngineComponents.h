#pragma once
/// Makes every component class of the engine known to scene data: screen interface, sound, cameras and
/// both physics worlds. Programs call it once at start-up, before loading any scene.

namespace platform {

void RegisterEngineComponents();

}  // namespace platform
