/*
 * Shows an arrow that can chase a target, and starts its tween at each activation. The activation
 * routine and the follow step run independently: the step relies only on the active flag that the
 * base class sets and clears, and it looks the target up afresh each time.
 */
#include "tutorial/modules/TutorialModule_Arrow.h"

#include <algorithm>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/render/DrawOverScene.h"
#include "tutorial/TutorialManager.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

void TutorialModule_Arrow::Describe(platform::ClassBuilder<TutorialModule_Arrow>& c) {
    c.About(
        "An arrow in the 3D world that points at something, staying put or chasing `Target` at "
        "`followOffset`.");
    c.Inherit<TutorialModule>();
    c.Field("ArrowType", &TutorialModule_Arrow::ArrowType)
        .Field("Target", &TutorialModule_Arrow::Target)
        .Field("followOffset", &TutorialModule_Arrow::followOffset)
        .Field("followSpeed", &TutorialModule_Arrow::followSpeed)
        .Field("TweenData", &TutorialModule_Arrow::TweenData)
        .Field("drawOverScene", &TutorialModule_Arrow::drawOverScene);
}

void TutorialModule_Arrow::OnSetUp() {
    platform::DrawOverScene::Set(GetObject(), drawOverScene);
}

platform::Routine TutorialModule_Arrow::ActiveTheModuleEnum() {
    // Applied again after set-up so that a setting changed in between takes effect.
    platform::DrawOverScene::Set(GetObject(), drawOverScene);
    TweenData.TweenAnimation(*this);
    co_await platform::EndOfFrame();
}

void TutorialModule_Arrow::OnAfterEveryFrame() {
    if (!IsActive || ArrowType == ArrowMovementType::Static) return;
    const platform::Transform* target = Target.Get();
    if (target == nullptr) {
        // Said again every frame while the target is missing: the tutorial log is a debugging aid,
        // written only while the manager's debug mode is on.
        TutorialManager::Report("(" + GetObject().GetName() + ") Follow Target is null", &GetObject(),
                                DebugType::Error);
        return;
    }
    const float dt = GetEngine().GetTime().DeltaTime();
    // The cap keeps a long frame from carrying the arrow past its goal. At 0.02 s a frame, a
    // `followSpeed` of 5 closes a tenth of the way and one of 60 closes all of it; zero or less
    // leaves the arrow still.
    const float factor = std::clamp(dt * followSpeed, 0.0f, 1.0f);
    // The offset is added in world axes, so turning the target does not swing the arrow around it.
    const platform::Vec3 goal = target->GetPosition() + followOffset;
    platform::Transform& self = GetTransform();
    const platform::Vec3 current = self.GetPosition();
    self.SetPosition(current + (goal - current) * factor);
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
