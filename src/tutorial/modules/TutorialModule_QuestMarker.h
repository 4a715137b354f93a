#pragma once
/// A marker on the screen interface that points the player at an object in the 3D world: every frame
/// while the module is on, the marker image's pivot is put on the target's projected screen point,
/// kept inside the screen's edges when the target is off screen, and sent to the far side edge when
/// the target is behind the camera. A screen text may show the distance to the target in whole units
/// followed by "m" ("12m").
///
/// At its first frame (the first frame after its first switch-on) the module fills the references left
/// unset: the image on its own object, the first screen text on its object or under it, and the main
/// camera with its transform as the point distances are measured from. The distance text starts empty.

#include <string>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/ScreenText.h"
#include "tutorial/modules/TutorialModule.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

class TutorialModule_QuestMarker : public TutorialModule {
public:
    // Settings
    /// The world object marked.
    platform::Ref<platform::Transform> Target;
    /// World offset added to the target's position before it is projected to the screen.
    platform::Vec3 Offset{0, 0, 0};
    /// Whether the distance to the target is written into `distanceText`.
    bool ShowDistanceText = true;
    /// The marker; the image on the module's own object when unset. Its object needs a rectangle
    /// (RectTransform) below a canvas, so that the marker can be placed.
    platform::Ref<platform::ScreenImage> questMarkerImage;
    /// Shows the distance; the first screen text on the module's object or its switched-on descendants
    /// when unset.
    platform::Ref<platform::ScreenText> distanceText;
    /// Projects the target to the screen; the scene's main camera when unset.
    platform::Ref<platform::Camera> Cam;
    /// Where distances are measured from; the main camera's transform when unset.
    platform::Ref<platform::Transform> PlayerTransform;

    static void Describe(platform::ClassBuilder<TutorialModule_QuestMarker>& c);

    /// Fills the unset references (see above) and empties the distance text.
    void OnFirstFrame() override;
    /// Places the marker and writes the distance, while the module is on and has its image.
    void OnEveryFrame() override;

private:
    void Init();
    void UpdateMarkerPosition();
    /// Reports a configuration problem of this module through the tutorial log.
    void ReportOnce(bool& reported, const std::string& problem);

    // State
    bool camMissingReported = false;
    bool playerMissingReported = false;
    bool rectMissingReported = false;
    bool distanceTextMissingReported = false;
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM
