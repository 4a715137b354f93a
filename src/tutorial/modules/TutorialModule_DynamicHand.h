#pragma once
/// A pointing hand that shows the player what to do: it travels along a path of points and acts out a
/// gesture at each (rest, press and hold, tap, double tap); after the last point it shrinks away, hides
/// for `waitTimeForReplay`, grows again at the first point and plays the path again, for as long as the
/// module is on.
///
/// The module moves its own scene object; the hand visual sits on a child object, which the module
/// scales, switches off and on, and gives the open or the pressing picture. The visual is a world
/// sprite (`hand`, `TransformSpace` ThreeD) or an interface image (`handImage`, UI).
///
///     switch-on --> Appearing (0.5 s) --> Travelling to point i --> Gesturing at i (+ waitingTime)
///        --> Travelling to i + 1 ... --> Disappearing (0.5 s) --> Hidden (waitTimeForReplay) --> Appearing
///
/// Where the hand goes, P(i):
/// - ThreeD: the world position of `Points[i].Point` plus `Offset` in world units; the module's object
///   moves in the world.
/// - UI: on the screen, in pixels. A target with a rectangle is taken at its pivot, a world object is
///   projected through the main camera; `Offset` is then in interface units (the module's own, so it
///   keeps its size on every screen). The module's object needs a rectangle, whose pivot is moved.
/// Travel distances and the 0.025 arrival rule are in world units or screen pixels accordingly.
///
/// The world hand is drawn over the scene by default (`drawOverScene`), so a floor or the object it
/// points at does not cut it; the screen hand is on the interface, over the scene anyway.
///
/// The screen hand takes no presses (it is switched so at each start): a press on the hand reaches the
/// control it points at.
///
/// A restart always shows the hand at the size it was configured with (taken at the first start) and
/// switches its object on. A point after the first without a target is skipped. A missing visual, or a
/// missing picture, is reported once; without a visual nothing is shown, a missing picture is not put on.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/time/Routine.h"
#include "platform/data/AssetRef.h"
#include "platform/graphics/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/ScreenImage.h"
#include "tutorial/modules/TutorialModule.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

/// What the hand does on reaching a point.
enum class HandEventType : int32_t {
    /// Shows the open hand.
    Normal = 0,
    /// Shows the pressing hand, kept while travelling to the next point: a drag.
    Holding = 1,
    /// Presses for 0.25 s, then opens.
    Click = 2,
    /// Presses 0.25 s, opens 0.15 s, presses 0.25 s, then opens.
    DoubleClick = 3,
};

/// One point of the hand's path.
struct HandPointStruct {
    /// One line of what the record is for, in the class reference.
    static constexpr const char* kAbout =
        "One point of the hand's path: where it goes and the gesture it acts out there.";
    /// The object the hand goes to, read anew every frame, so the hand follows it when it moves.
    platform::Ref<platform::Transform> Point;
    /// Added to the target's position: world units for a world hand, interface units on the screen.
    platform::Vec3 Offset{0, 0, 0};
    QUORVANT::TUTORIAL_SYSTEM::HandEventType HandEventType = QUORVANT::TUTORIAL_SYSTEM::HandEventType::Normal;

    static void Describe(platform::RecordBuilder<HandPointStruct>& r);
};

class TutorialModule_DynamicHand : public TutorialModule {
public:
    // Settings
    /// ThreeD uses `hand`, UI uses `handImage`; the other one is left alone.
    TransformSpaceType TransformSpace = TransformSpaceType::ThreeD;
    /// The path, in order.
    std::vector<HandPointStruct> Points;
    /// Travel rate: a travel eases in and lasts at most 20 / speed seconds.
    float speed = 1;
    /// Seconds of pause after each point's gesture.
    float waitingTime = 0.5f;
    /// Seconds the hand stays hidden between two passes.
    float waitTimeForReplay = 1;
    /// The open and the pressing hand pictures.
    platform::AssetRef<platform::Sprite> normalHand;
    platform::AssetRef<platform::Sprite> clickHand;
    /// The hand visual for ThreeD, on a child object.
    platform::Ref<platform::SpriteRenderer> hand;
    /// The hand visual for UI, on a child object under a canvas.
    platform::Ref<platform::ScreenImage> handImage;
    /// Draw the ThreeD hand's object over the scene: after the world, never hidden by it. Read at set-up
    /// and at each switch-on.
    bool drawOverScene = true;

    static void Describe(platform::ClassBuilder<TutorialModule_DynamicHand>& c);

    /// Stops the loop started last, if any, starts a new one, waits for the end of the frame and ends:
    /// each switch-on runs exactly one loop.
    platform::Routine ActiveTheModuleEnum() override;

    /// Puts the ThreeD hand over the scene or in it, as `drawOverScene` says.
    void OnSetUp() override;

    /// Whether the loop started last is still under way.
    bool IsLooping() const { return loopCoroutine.IsRunning(); }

private:
    platform::RoutineHandle loopCoroutine;

    /// The hand's size as configured, taken at the first start.
    std::optional<platform::Vec3> configuredHandScale;
    /// Each kind of bad set-up is reported once.
    bool missingVisualReported = false;
    bool visualOnModuleReported = false;
    bool missingRectReported = false;
    bool missingNormalHandReported = false;
    bool missingClickHandReported = false;
    bool missingCameraReported = false;
    std::vector<bool> missingPointReported;

    platform::Routine StartLoop();
    void ApplyDrawOverScene();
    /// Moves the hand's scale toward `target` by `factor` of the way (0..1).
    void ScaleHandToward(platform::Vec3 target, float factor);
    /// Gives the hand the open or the pressing picture; a picture that is not set is not put on.
    void ShowPicture(bool pressed);

    /// The visual of the chosen space, or null.
    platform::Component* Visual() const;
    /// Whether the loop can run: a visual on an object of its own, and a rectangle on the screen.
    /// Reports what is missing, once.
    bool CheckSetUp();
    /// P(i) in the space the module moves in (world units, or screen pixels with z 0), or nothing when
    /// point i has no target (reported once) or a world target cannot be placed on the screen.
    std::optional<platform::Vec3> PointPosition(size_t i);
    /// The module's place in that space, and moving it there.
    platform::Vec3 ModulePosition() const;
    void PlaceModule(platform::Vec3 position);
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM

template <>
struct platform::EnumNames<QUORVANT::TUTORIAL_SYSTEM::HandEventType> {
    using E = QUORVANT::TUTORIAL_SYSTEM::HandEventType;
    static constexpr std::array<std::pair<E, const char*>, 4> values = {{{E::Normal, "Normal"},
                                                                         {E::Holding, "Holding"},
                                                                         {E::Click, "Click"},
                                                                         {E::DoubleClick, "DoubleClick"}}};
};
