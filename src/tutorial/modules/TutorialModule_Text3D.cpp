/*
 * Shows a label in the world and restarts its animation at each switch-on. OnSetUp writes the text
 * and reports a missing component; ActiveTheModuleEnum then applies the draw mode again and hands
 * the movement to TweenData.
 */
#include "tutorial/modules/TutorialModule_Text3D.h"

#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/render/DrawOverScene.h"
#include "tutorial/TutorialManager.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

void TutorialModule_Text3D::Describe(platform::ClassBuilder<TutorialModule_Text3D>& c) {
    c.About("A floating label in the 3D world with a looping animation restarted at each switch-on.");
    c.Inherit<TutorialModule>();
    c.Field("text", &TutorialModule_Text3D::text)
        .Field("textContent", &TutorialModule_Text3D::textContent)
        .Field("TweenData", &TutorialModule_Text3D::TweenData)
        .Field("drawOverScene", &TutorialModule_Text3D::drawOverScene);
}

void TutorialModule_Text3D::OnSetUp() {
    platform::WorldText* label = textContent.Get();
    if (label == nullptr) {
        TutorialManager::Report(
            GetObject().GetName() + ": the Text3D's textContent is not set, so no label is shown",
            &GetObject(), DebugType::Error);
        return;
    }
    if (!text.empty()) label->SetText(text);
    platform::DrawOverScene::Set(label->GetObject(), drawOverScene);
}

platform::Routine TutorialModule_Text3D::ActiveTheModuleEnum() {
    // A missing label was already reported by OnSetUp, so it is passed over silently here.
    if (platform::WorldText* label = textContent.Get())
        platform::DrawOverScene::Set(label->GetObject(), drawOverScene);
    // Stops the routines of an earlier switch-on before starting new ones, so repeated showings do
    // not stack animations.
    TweenData.TweenAnimation(*this);
    co_await platform::EndOfFrame();
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
