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
        if (cast(JellyPointLayer) && hit.collider && hit.object && hit.object->HasTag("JellyPoint")) {
            lastJelly = hit.object->FindInAncestors<Jelly>();
            if (Jelly* jelly = lastJelly.Get()) jelly->Select();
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

}  // namespace jelly
