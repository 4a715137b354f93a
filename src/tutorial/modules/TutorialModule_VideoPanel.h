#pragma once
/// A panel on the interface canvas that plays a short video and, once a bar has filled over
/// `buttonActivationDelay` seconds, shows an OK button that pulses to draw the eye. The module's scene
/// object carries the video player; the video shows through `videoImage`, a raw image.
///
/// At each switch-on the module makes a new render target of `videoSize` and `videoDepth`, gives it to
/// the player (with `videoClip`) and to `videoImage`, and lets the target of the showing before go: the
/// panel holds one target whatever the number of showings. Playing is the player's own business (its
/// `PlayOnStart`). Headless, where no render target can be made, the player plays into none.
///
///     Off --switch-on--> Counting (OK button hidden, second child shown, bar filling)
///         --buttonActivationDelay--> Ready (OK button shown, pulsing) --switch-off--> Off
///
/// The OK button is hidden again at each switch-on and shown when its bar is full, so that every
/// showing makes the player wait the same delay, not only the first one; and it is put back to the size
/// it had at the first showing before it pulses, so that pulses cut short by a switch-off never add up
/// to a smaller button. The module never switches itself off; a stage switches it off.

#include <memory>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/data/AssetRef.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScreenImage.h"
#include "platform/video/VideoClip.h"
#include "tutorial/modules/TutorialModule.h"
#include "tutorial/modules/TweenData.h"

namespace platform {
class RenderTarget;
class SceneObject;
}  // namespace platform

namespace QUORVANT::TUTORIAL_SYSTEM {

class TutorialModule_VideoPanel : public TutorialModule {
public:
    // Settings
    /// Seconds before the OK button shows; also the time the bar takes to fill. At 0 or below the
    /// button shows at once and the bar is left as it is.
    float buttonActivationDelay = 5;
    /// Size in pixels of the render target the video plays into.
    platform::Vec2Int videoSize{1080, 1920};
    /// Depth-buffer bits of that render target.
    int videoDepth = 24;
    platform::AssetRef<platform::VideoClip> videoClip;
    /// Shows the render target.
    platform::Ref<platform::RawImage> videoImage;
    /// Drawn filled, from empty to full over `buttonActivationDelay`.
    platform::Ref<platform::ScreenImage> timeBar;
    /// Shown when the wait is over; what its press does is set in scene data.
    platform::Ref<platform::SceneObject> okButton;

    TutorialModule_VideoPanel();
    ~TutorialModule_VideoPanel() override;
    static void Describe(platform::ClassBuilder<TutorialModule_VideoPanel>& c);

    /// Prepares the video, shows the second child, fills the bar over `buttonActivationDelay`, then
    /// shows the OK button and pulses it.
    platform::Routine ActiveTheModuleEnum() override;

    /// The render target of the current showing; null before the first and headless.
    platform::RenderTarget* GetRenderTarget() const { return renderTarget.get(); }

    void OnDestroyed() override;

private:
    /// Makes the showing's render target and hands it and the clip to the player and the image.
    void Init();

    std::shared_ptr<platform::RenderTarget> renderTarget;
    /// The OK button's pulse: only `scale` on, at the default speed, restarted at each showing.
    QUORVANT::TUTORIAL_SYSTEM::TweenData okButtonPulse;
    /// The OK button's size at the first showing, the rest size of every pulse.
    platform::Vec3 okButtonRestScale{1, 1, 1};
    bool okButtonScaleKnown = false;
    /// Configuration errors are said once, not at every showing.
    bool noPlayerReported = false;
    bool noSecondChildReported = false;
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM
