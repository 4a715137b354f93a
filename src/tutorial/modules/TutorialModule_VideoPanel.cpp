/*
 * Runs one showing of a video panel: a fresh render target is handed to the player and the image,
 * a bar fills over the delay, and then the OK button appears and pulses. ActiveTheModuleEnum
 * drives the sequence and calls Init before it shows the second child. The render target, the
 * button's rest scale and the pulse outlive a showing, so that the next one can replace, restore
 * or restart them.
 */
#include "tutorial/modules/TutorialModule_VideoPanel.h"

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetRefCodec.h"
#include "platform/render/RenderTarget.h"
#include "platform/video/VideoPlayer.h"
#include "tutorial/TutorialManager.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

TutorialModule_VideoPanel::TutorialModule_VideoPanel() = default;
TutorialModule_VideoPanel::~TutorialModule_VideoPanel() = default;

void TutorialModule_VideoPanel::Describe(platform::ClassBuilder<TutorialModule_VideoPanel>& c) {
    c.About("A panel on the interface canvas that plays a short video and then shows a pulsing OK button.");
    c.Inherit<TutorialModule>();
    c.Field("buttonActivationDelay", &TutorialModule_VideoPanel::buttonActivationDelay)
        .Field("videoSize", &TutorialModule_VideoPanel::videoSize)
        .Field("videoDepth", &TutorialModule_VideoPanel::videoDepth)
        .Field("videoClip", &TutorialModule_VideoPanel::videoClip)
        .Field("videoImage", &TutorialModule_VideoPanel::videoImage)
        .Field("timeBar", &TutorialModule_VideoPanel::timeBar)
        .Field("okButton", &TutorialModule_VideoPanel::okButton);
}

void TutorialModule_VideoPanel::Init() {
    auto* player = GetObject().Find<platform::VideoPlayer>();
    // Without a player the showing still goes on, so the OK button can appear and the player of
    // the game is not left waiting.
    if (player == nullptr && !noPlayerReported) {
        noPlayerReported = true;
        TutorialManager::Report(GetObject().GetName() + ": the video panel has no video player on its object",
                                &GetObject(), DebugType::Error);
    }
    // Headless there is no drawing, and no render target to make: the player plays into none.
    std::shared_ptr<platform::RenderTarget> target;
    if (platform::RenderTarget::IsAvailable()) {
        auto made = platform::RenderTarget::Create(videoSize.x, videoSize.y, videoDepth);
        if (made) {
            target = std::move(*made);
        } else {
            // After a failure `target` stays null and is still passed on below, so the player and
            // the image do not keep the earlier showing's target.
            TutorialManager::Report(
                GetObject().GetName() + ": no render target for the video: " + made.error(), &GetObject(),
                DebugType::Error);
        }
    }
    if (player != nullptr) {
        player->SetClip(videoClip);
        player->SetOutput(target);
    }
    if (platform::RawImage* image = videoImage.Get()) image->Texture = target;
    // The earlier showing's target goes now that nothing shows it any more.
    renderTarget = std::move(target);
}

platform::Routine TutorialModule_VideoPanel::ActiveTheModuleEnum() {
    if (platform::SceneObject* button = okButton.Get()) {
        // Read only once, before any pulse has run. A later showing may find the button partly
        // shrunk by a pulse that was cut short, and that size must not become the rest size.
        if (!okButtonScaleKnown) {
            okButtonScaleKnown = true;
            okButtonRestScale = button->GetTransform().GetLocalScale();
        }
        button->SetActive(false);
    }
    Init();
    // The index counts from 0, so the order of the children in the scene matters here.
    if (platform::Transform* second = GetTransform().GetChild(1)) {
        second->GetObject().SetActive(true);
    } else if (!noSecondChildReported) {
        noSecondChildReported = true;
        TutorialManager::Report(GetObject().GetName() + ": the video panel has no second child to show",
                                &GetObject(), DebugType::Error);
    }

    // Filled over the delay as a wait of it would last.
    PhaseProgress t;
    // With a delay of 5, a progress of 2.5 fills the bar to 0.5. A delay of 0 skips the loop, and
    // with it the division by the delay.
    while (!t.Reached(buttonActivationDelay)) {
        t.Advance();
        if (platform::ScreenImage* bar = timeBar.Get())
            bar->FillAmount = float(t.Get() / double(buttonActivationDelay));
        co_await platform::EndOfFrame();
    }

    // Looked up again because the button may have been destroyed during the frames waited above.
    platform::SceneObject* button = okButton.Get();
    if (button == nullptr) co_return;
    button->SetActive(true);
    // Must come before the pulse starts: TweenData's Scale takes the scale it finds at its start
    // as the rest size.
    button->GetTransform().SetLocalScale(okButtonRestScale);
    // Set afresh at each showing, as a new TweenData would be, but kept: a restart while the module is
    // on stops the pulse started before instead of running a second one beside it.
    okButtonPulse.Obj = &button->GetTransform();
    okButtonPulse.rotate = false;
    okButtonPulse.scale = true;
    okButtonPulse.yoyo = false;
    okButtonPulse.lookAtCamera = false;
    // Taken from a fresh TweenData, so the default speed is defined in one place.
    okButtonPulse.Speed = TweenData{}.Speed;
    okButtonPulse.TweenAnimation(*this);
}

void TutorialModule_VideoPanel::OnDestroyed() {
    // The texture is cleared only while it is still this module's target; one that something else
    // has put on the image since is left alone.
    if (platform::RawImage* image = videoImage.Get();
        image != nullptr && renderTarget != nullptr && image->Texture == renderTarget.get())
        image->Texture = nullptr;
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
