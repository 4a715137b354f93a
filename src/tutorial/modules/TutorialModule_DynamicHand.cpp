/*
 * Runs the pointing hand as one long routine, `StartLoop`, which `ActiveTheModuleEnum` starts anew
 * at each switch-on after stopping the one before. In each pass the loop asks `PointPosition` for
 * a goal, moves the module's own object there with `PlaceModule`, and acts out the gesture by
 * swapping pictures on a child visual. `PointPosition`, `ModulePosition` and `PlaceModule` share
 * one coordinate space, chosen by `TransformSpace`, so their values can be subtracted and compared
 * directly. `CheckSetUp` must pass before the loop touches the visual, and the configured scale
 * must be captured before the first change of scale.
 */
#include "tutorial/modules/TutorialModule_DynamicHand.h"

#include <algorithm>
#include <string>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetRefCodec.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawOverScene.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "tutorial/TutorialManager.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

namespace {

/// How near its point the travelling hand counts as there.
constexpr float kArrived = 0.025f;
/// The hand's scale when it starts to grow, and the share of its size it shrinks to.
constexpr float kGrowFrom = 0.001f;
// A share of the configured scale, while `kGrowFrom` is a scale in itself: a hand of scale 2
// shrinks to 0.02.
constexpr float kShrinkTo = 0.01f;
/// How long a press of a tap lasts, and the open moment between the two presses of a double tap.
constexpr float kPressSeconds = 0.25f;
constexpr float kBetweenPressesSeconds = 0.15f;

}  // namespace

void HandPointStruct::Describe(platform::RecordBuilder<HandPointStruct>& r) {
    r.Field("Point", &HandPointStruct::Point)
        .Field("Offset", &HandPointStruct::Offset)
        .Field("HandEventType", &HandPointStruct::HandEventType);
}

void TutorialModule_DynamicHand::Describe(platform::ClassBuilder<TutorialModule_DynamicHand>& c) {
    c.About(
        "A pointing hand that travels along `Points` and acts out a gesture at each (rest, press and hold, "
        "tap, double tap), replaying the path while the module is on.");
    c.Inherit<TutorialModule>();
    c.Field("TransformSpace", &TutorialModule_DynamicHand::TransformSpace)
        .Field("Points", &TutorialModule_DynamicHand::Points)
        .Field("speed", &TutorialModule_DynamicHand::speed)
        .Field("waitingTime", &TutorialModule_DynamicHand::waitingTime)
        .Field("waitTimeForReplay", &TutorialModule_DynamicHand::waitTimeForReplay)
        .Field("normalHand", &TutorialModule_DynamicHand::normalHand)
        .Field("clickHand", &TutorialModule_DynamicHand::clickHand)
        .Field("hand", &TutorialModule_DynamicHand::hand)
        .Field("handImage", &TutorialModule_DynamicHand::handImage)
        .Field("drawOverScene", &TutorialModule_DynamicHand::drawOverScene);
}

void TutorialModule_DynamicHand::OnSetUp() {
    ApplyDrawOverScene();
}

void TutorialModule_DynamicHand::ApplyDrawOverScene() {
    // The UI hand is an interface image, so a `hand` that happens to be set as well keeps its own
    // drawing order.
    if (TransformSpace == TransformSpaceType::UI) return;
    if (platform::SpriteRenderer* visual = hand.Get())
        platform::DrawOverScene::Set(visual->GetObject(), drawOverScene);
}

platform::Routine TutorialModule_DynamicHand::ActiveTheModuleEnum() {
    // Applied again here because `drawOverScene` or `hand` may have changed since set-up.
    ApplyDrawOverScene();
    // Two loops at once would both move the module and scale the visual. The old one is stopped
    // before its handle is overwritten, while the handle can still reach it.
    if (loopCoroutine.IsRunning()) StopRoutine(loopCoroutine);
    loopCoroutine = StartRoutine(StartLoop());
    co_await platform::EndOfFrame();
}

platform::Component* TutorialModule_DynamicHand::Visual() const {
    if (TransformSpace == TransformSpaceType::UI) return handImage.Get();
    return hand.Get();
}

bool TutorialModule_DynamicHand::CheckSetUp() {
    const std::string& name = GetObject().GetName();
    const bool ui = TransformSpace == TransformSpaceType::UI;
    platform::Component* visual = Visual();
    // This test comes first because the next one dereferences `visual`.
    if (visual == nullptr) {
        if (!missingVisualReported) {
            missingVisualReported = true;
            TutorialManager::Report(name + (ui ? ": handImage is not set, so the UI hand is not shown"
                                               : ": hand is not set, so the ThreeD hand is not shown"),
                                    &GetObject(), DebugType::Error);
        }
        return false;
    }
    if (&visual->GetObject() == &GetObject()) {
        // Hiding the hand between passes would switch the module itself off.
        if (!visualOnModuleReported) {
            visualOnModuleReported = true;
            TutorialManager::Report(name + (ui ? ": handImage" : ": hand") +
                                        " must sit on a child object, not on the module's own object",
                                    &GetObject(), DebugType::Error);
        }
        return false;
    }
    if (ui && GetObject().Find<platform::RectTransform>() == nullptr) {
        if (!missingRectReported) {
            missingRectReported = true;
            TutorialManager::Report(
                name + ": TransformSpace is UI but the module's object has no RectTransform to move",
                &GetObject(), DebugType::Error);
        }
        return false;
    }
    // A missing picture is reported but does not fail the check: the hand still travels and keeps
    // whatever picture it has.
    if (!normalHand && !missingNormalHandReported) {
        missingNormalHandReported = true;
        TutorialManager::Report(name + ": normalHand is not set, so the open hand is not shown", &GetObject(),
                                DebugType::Error);
    }
    if (!clickHand && !missingClickHandReported) {
        missingClickHandReported = true;
        TutorialManager::Report(name + ": clickHand is not set, so the pressing hand is not shown",
                                &GetObject(), DebugType::Error);
    }
    return true;
}

std::optional<platform::Vec3> TutorialModule_DynamicHand::PointPosition(size_t i) {
    // `Points` is public and may change while the loop is suspended, so the index is tested on
    // every call.
    if (i >= Points.size()) return std::nullopt;
    const platform::Transform* target = Points[i].Point.Get();
    const platform::Vec3 offset = Points[i].Offset;
    if (target == nullptr) {
        // The flags grow on demand: a first miss at point 3 makes the list four long, with the new
        // entries false.
        if (missingPointReported.size() <= i) missingPointReported.resize(i + 1, false);
        if (!missingPointReported[i]) {
            missingPointReported[i] = true;
            TutorialManager::Report(GetObject().GetName() + ": Points[" + std::to_string(i) +
                                        "].Point is not set, so the hand skips that point",
                                    &GetObject(), DebugType::Error);
        }
        return std::nullopt;
    }
    if (TransformSpace != TransformSpaceType::UI) return target->GetPosition() + offset;

    // Screen size and target are read on every call, so a resized screen or a moved control shifts
    // the goal in the middle of a travel.
    const platform::Vec2 screen = platform::Screen::Size();
    platform::Vec2 point;
    if (const auto* rect = target->GetObject().Find<platform::RectTransform>()) {
        point = platform::ScreenPivotOf(*rect, screen);
    } else if (const platform::Camera* camera = platform::Camera::Main()) {
        const platform::Vec3 projected = camera->WorldToScreenPoint(target->GetPosition());
        point = {projected.x, projected.y};
    } else {
        if (!missingCameraReported) {
            missingCameraReported = true;
            TutorialManager::Report(GetObject().GetName() + ": Points[" + std::to_string(i) +
                                        "].Point is a world object and there is no main camera to put it "
                                        "on the screen, so the hand skips it",
                                    &GetObject(), DebugType::Error);
        }
        return std::nullopt;
    }
    // The offset is in the module's interface units, so it keeps its look on every screen size.
    const auto* own = GetObject().Find<platform::RectTransform>();
    // With a scale of 2, an offset of (10, 5) becomes 20 by 10 pixels; `offset.z` plays no part on
    // the screen. Without a rectangle the offset counts as plain pixels.
    const platform::Vec2 unit = own != nullptr ? platform::ScreenScaleAt(*own, screen) : platform::Vec2(1);
    point += platform::Vec2(offset.x, offset.y) * unit;
    // z is 0 here and in the UI result of `ModulePosition`, so the arrival distance is measured in
    // the screen plane alone.
    return platform::Vec3(point, 0);
}

platform::Vec3 TutorialModule_DynamicHand::ModulePosition() const {
    if (TransformSpace == TransformSpaceType::UI) {
        if (const auto* rect = GetObject().Find<platform::RectTransform>())
            return platform::Vec3(platform::ScreenPivotOf(*rect, platform::Screen::Size()), 0);
    }
    return GetTransform().GetPosition();
}

void TutorialModule_DynamicHand::PlaceModule(platform::Vec3 position) {
    if (TransformSpace == TransformSpaceType::UI) {
        if (auto* rect = GetObject().Find<platform::RectTransform>())
            platform::MovePivotTo(*rect, {position.x, position.y}, platform::Screen::Size());
        return;
    }
    GetTransform().SetPosition(position);
}

void TutorialModule_DynamicHand::ScaleHandToward(platform::Vec3 target, float factor) {
    platform::Component* visual = Visual();
    if (visual == nullptr) return;
    platform::Transform& transform = visual->GetTransform();
    const platform::Vec3 scale = transform.GetLocalScale();
    // Covers a share of the remaining gap, not of the whole way. At the loop's rate of 2 and
    // frames of 0.125 s the factors are 0.25, 0.5, 0.75 and 1, leaving 75%, 37.5%, about 9% and
    // then none of the gap, so the last step lands on the target.
    transform.SetLocalScale(scale + (target - scale) * factor);
}

void TutorialModule_DynamicHand::ShowPicture(bool pressed) {
    const platform::AssetRef<platform::Sprite>& picture = pressed ? clickHand : normalHand;
    // The picture already shown stays on: without `clickHand`, a tap looks like a pause of the
    // open hand.
    if (!picture) return;
    if (TransformSpace == TransformSpaceType::UI) {
        if (platform::ScreenImage* image = handImage.Get()) image->SetSprite(picture);
    } else if (platform::SpriteRenderer* renderer = hand.Get()) {
        renderer->SetSprite(picture);
    }
}

platform::Routine TutorialModule_DynamicHand::StartLoop() {
    // Every pass starts at the first point, so its target is required, while a later point without
    // one is merely skipped. This report has no once-only flag and is made at each such start.
    if (Points.empty() || !Points[0].Point) {
        TutorialManager::Report("Point list is null!", &GetObject(), DebugType::Error);
        co_return;
    }
    // Past this check `Visual()` is not null, and no frame passes before the uses of `visual`
    // below, so they need no test of their own.
    if (!CheckSetUp()) co_return;

    // In UI, a world target without a main camera gives no position; the hand then appears where
    // the module already is.
    if (const std::optional<platform::Vec3> first = PointPosition(0)) PlaceModule(*first);

    // The size the hand was configured with, whatever an earlier loop left it at; and shown again, in
    // case that loop was switched off while the hand was hidden.
    platform::Component* visual = Visual();
    // Must come before the scale is set below. Taken at every start instead, it could catch a hand
    // stopped at 0.01 of its size and keep it that small.
    if (!configuredHandScale) configuredHandScale = visual->GetTransform().GetLocalScale();
    const platform::Vec3 handScale = *configuredHandScale;
    visual->GetObject().SetActive(true);
    visual->GetTransform().SetLocalScale(platform::Vec3(kGrowFrom));
    // On the screen the hand is drawn over the control it points at; the player's press must reach it.
    if (platform::ScreenImage* image = handImage.Get(); image != nullptr && visual == image)
        image->TakesPresses = false;

    // Appear, in half a second.
    for (PhaseProgress t0; !t0.Reached();) {
        t0.Advance(2);
        ScaleHandToward(handScale, Clamp01(float(t0.Get())));
        co_await platform::EndOfFrame();
    }
    // A loop stopped in mid-press may have left the pressing picture on, so the path begins with
    // the open hand.
    ShowPicture(false);

    for (;;) {
        // A point that has no position from the outset uses up no frame, but the phases after this
        // loop do, so a pass that skips every point still yields to the engine.
        for (size_t i = 0; i < Points.size(); ++i) {
            // Travel, easing in; it ends on the point, or after 20 / speed seconds.
            bool reached = true;
            // Progress starts from zero for each point, so each travel begins slowly.
            for (PhaseProgress t; !t.Reached();) {
                const std::optional<platform::Vec3> goal = PointPosition(i);
                if (!goal) {
                    reached = false;
                    break;
                }
                t.Advance(double(speed) / 20);
                const platform::Vec3 now = ModulePosition();
                // The growing factor acts on the distance still left, so arrival usually comes
                // long before the time limit. At speed 1 and 60 frames per second, a travel of 10
                // units gets within 0.025 after about 2 seconds, against a limit of 20.
                PlaceModule(now + (*goal - now) * Clamp01(float(t.Get())));
                if (glm::distance(ModulePosition(), *goal) < kArrived) break;
                co_await platform::EndOfFrame();
            }
            // Skips the gesture and the pause too. If the target vanished on the way, the hand
            // stays where it had got to and sets off for the next point from there.
            if (!reached) continue;

            switch (Points[i].HandEventType) {
                case HandEventType::Normal:
                    // Also the release of a drag: it replaces the pressing picture left on by an
                    // earlier `Holding` point.
                    ShowPicture(false);
                    break;
                case HandEventType::Holding:
                    // Nothing here opens the hand again. The pressing picture stays until a later
                    // gesture changes it or, after the last point, until the hand is hidden.
                    ShowPicture(true);
                    break;
                case HandEventType::Click:
                    ShowPicture(true);
                    co_await platform::WaitSeconds(kPressSeconds);
                    ShowPicture(false);
                    break;
                case HandEventType::DoubleClick:
                    ShowPicture(true);
                    co_await platform::WaitSeconds(kPressSeconds);
                    ShowPicture(false);
                    co_await platform::WaitSeconds(kBetweenPressesSeconds);
                    ShowPicture(true);
                    co_await platform::WaitSeconds(kPressSeconds);
                    ShowPicture(false);
                    break;
            }
            // Comes on top of the gesture's own time: with the default 0.5 s, a click holds the
            // hand at its point for 0.75 s and a double click for 1.15 s.
            co_await platform::WaitSeconds(waitingTime);
        }

        // Disappear.
        for (PhaseProgress t1; !t1.Reached();) {
            t1.Advance(2);
            ScaleHandToward(handScale * kShrinkTo, Clamp01(float(t1.Get())));
            co_await platform::EndOfFrame();
        }

        // Hidden, back at the first point.
        if (platform::Component* v = Visual()) v->GetObject().SetActive(false);
        if (const std::optional<platform::Vec3> first = PointPosition(0)) PlaceModule(*first);
        // Ends a press held since the last point while the change cannot be seen.
        ShowPicture(false);
        co_await platform::WaitSeconds(waitTimeForReplay);

        // Reappear.
        if (platform::Component* v = Visual()) v->GetObject().SetActive(true);
        // This growth starts from the shrunken hand, 0.01 of its configured size, and not from
        // `kGrowFrom`.
        for (PhaseProgress t1; !t1.Reached();) {
            t1.Advance(2);
            ScaleHandToward(handScale, Clamp01(float(t1.Get())));
            co_await platform::EndOfFrame();
        }
        co_await platform::EndOfFrame();
    }
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
