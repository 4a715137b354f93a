#include "puzzle/InputManager.h"

#include "platform/core/FieldCodec.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiInput.h"
#include "puzzle/Jelly.h"
#include "shell/managers/GameManager.h"

namespace jelly {

void InputManager::Describe(platform::ClassBuilder<InputManager>& c) {
    c.Field("JellyPointLayer", &InputManager::JellyPointLayer)
        .Field("GroundLayer", &InputManager::GroundLayer);
}

namespace {

/// The jelly whose tagged point the press ray hit, or none.
Jelly* JellyHit(const platform::RaycastHit& hit) {
    if (!hit.collider || !hit.object || !hit.object->HasTag("JellyPoint")) return nullptr;
    return hit.object->FindInAncestors<Jelly>();
}

}  // namespace

void InputManager::OnEveryFrame() {
    GameManager* game = GameManager::Instance();
    if (game == nullptr || game->GameStatus != GameStatus::Playing) return;
    platform::Engine& engine = GetEngine();
    platform::Input& input = platform::InputOf(engine);
    platform::PhysicsWorld3D* world = platform::PhysicsWorld3D::Of(*this);
    platform::Camera* camera = platform::Camera::Main();

    auto cast = [&](platform::LayerMask mask) {
        hit = {};
        if (world == nullptr || camera == nullptr) return false;
        platform::Ray ray = camera->ScreenPointToRay(input.PointerPosition());
        return world->Raycast(ray.origin, ray.direction, kRayLength, mask.bits, hit);
    };

    if (input.PointerWentDown()) {
        // A press on a button of the screen interface is the button's, not the play field's.
        const platform::UiInput* ui = engine.GetSystem<platform::UiInput>();
        if (ui != nullptr && ui->PointerOverInterface()) return;
        if (cast(JellyPointLayer) && JellyHit(hit) != nullptr) {
            lastJelly = JellyHit(hit);
            lastJelly->Select();
        }
    } else if (input.PointerHeld()) {
        Jelly* jelly = lastJelly.Get();
        if (jelly == nullptr) return;
        if (cast(GroundLayer) && hit.collider) jelly->Move({hit.point.x, hit.point.y, 0});
    } else if (input.PointerWentUp() && lastJelly) {
        lastJelly->CallLater("Unselect", kUnselectDelay);
        lastJelly.Reset();
    }
}

Jelly* InputManager::JellyUnder(platform::Vec2 screen) const {
    const platform::PhysicsWorld3D* world = platform::PhysicsWorld3D::Of(*this);
    const platform::Camera* camera = platform::Camera::Main();
    if (world == nullptr || camera == nullptr) return nullptr;
    const platform::Ray ray = camera->ScreenPointToRay(screen);
    platform::RaycastHit found;
    if (!world->Raycast(ray.origin, ray.direction, kRayLength, JellyPointLayer.bits, found)) return nullptr;
    return JellyHit(found);
}

}  // namespace jelly
