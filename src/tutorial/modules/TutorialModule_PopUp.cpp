/*
 * Shows and dismisses a panel through short routines that animate its scale, alpha or position.
 * `ActiveTheModuleEnum` finds the panel, hides it for the delay and starts the entrance; `CloseMe`
 * stops whatever is running and starts the matching exit. One routine per effect serves both
 * directions, and its end value decides whether it finishes in `Opened` or in `Closed`, which
 * switches the module off. The panel is kept in `child` and read anew after each wait, because it
 * may disappear between frames.
 */
#include "tutorial/modules/TutorialModule_PopUp.h"

#include <algorithm>
#include <vector>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScreenImage.h"
#include "tutorial/TutorialManager.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

namespace {

/// How far from its target a scale or a slide may stop.
constexpr float kCloseEnough = 0.05f;
/// How far above or below its place a sliding panel starts or ends, in interface units.
constexpr float kSlideDistance = 1920;

// Collects references rather than bare pointers because the fade keeps them over many frames; one
// that no longer resolves is passed over in `SetAlpha`.
template <class T>
void CollectVisuals(const platform::SceneObject& root, std::vector<platform::Ref<T>>& into) {
    for (T* visual : root.FindAllInDescendants<T>()) into.emplace_back(visual);
}

// The member pointer lets one function serve both `Tint` and `TextColor`. Just the alpha is
// written, so the colour itself is kept.
template <class T, class Colour>
void SetAlpha(const std::vector<platform::Ref<T>>& visuals, Colour T::*colour, float alpha) {
    for (const platform::Ref<T>& visual : visuals) {
        if (T* v = visual.Get()) (v->*colour).a = alpha;
    }
}

}  // namespace

void TutorialModule_PopUp::Describe(platform::ClassBuilder<TutorialModule_PopUp>& c) {
    c.About(
        "A panel with a message and a button on the interface canvas; the button (bound to `CloseMe`) plays "
        "its exit and raises `OnNextButtonClicked`.");
    c.Inherit<TutorialModule>();
    c.Field("PopUpType", &TutorialModule_PopUp::PopUpType)
        .Field("startDelay", &TutorialModule_PopUp::startDelay)
        .AtLeast(0)
        .Field("speed", &TutorialModule_PopUp::speed)
        .Field("OnNextButtonClicked", &TutorialModule_PopUp::OnNextButtonClicked)
        .Field("OnPopUpOpened", &TutorialModule_PopUp::OnPopUpOpened)
        .Field("OnPopUpClosed", &TutorialModule_PopUp::OnPopUpClosed)
        .Field("content", &TutorialModule_PopUp::content)
        .Field("button", &TutorialModule_PopUp::button)
        .Field("contentText", &TutorialModule_PopUp::contentText)
        .Field("buttonText", &TutorialModule_PopUp::buttonText);
    c.Operation("CloseMe", &TutorialModule_PopUp::CloseMe);
}

void TutorialModule_PopUp::OnSetUp() {
    if (platform::ScreenText* text = contentText.Get(); text != nullptr && !content.empty())
        text->SetText(content);
    if (platform::ScreenText* text = buttonText.Get(); text != nullptr && !button.empty())
        text->SetText(button);
}

platform::Routine TutorialModule_PopUp::ActiveTheModuleEnum() {
    platform::Transform* first = GetTransform().GetChild(0);
    // Set even when there is no child, so that a panel from an earlier switch-on is not used
    // again.
    child = first != nullptr ? &first->GetObject() : nullptr;
    if (first == nullptr) {
        if (!missingChildReported) {
            missingChildReported = true;
            TutorialManager::Report(GetObject().GetName() + ": the pop-up has no child to show as its panel",
                                    &GetObject(), DebugType::Error);
        }
        co_return;
    }
    // Hidden before the wait, or the panel would stand in view during the delay.
    first->GetObject().SetActive(false);
    co_await platform::WaitSeconds(startDelay);
    platform::SceneObject* panel = child.Get();
    if (panel == nullptr) co_return;
    // The entrance runs as a routine of its own, so this one ends without waiting for it.
    panel->SetActive(true);
    switch (PopUpType) {
        case PopUpType::Scale:
            StartRoutine(Scale(0, 1));
            break;
        case PopUpType::Fade:
            StartRoutine(Fade(0, 1));
            break;
        case PopUpType::SlideToBottom:
            StartRoutine(Slide(false, 1));
            break;
        case PopUpType::SlideToTop:
            StartRoutine(Slide(true, 1));
            break;
        case PopUpType::None:
            break;
    }
}

void TutorialModule_PopUp::CloseMe() {
    // Must come before the exit starts, since it would stop that too. It also ends a pending
    // delay, which would otherwise show the panel again, and an entrance that would pull against
    // the exit.
    StopAllRoutines();
    switch (PopUpType) {
        case PopUpType::None:
            GetObject().SetActive(false);
            break;
        case PopUpType::Scale:
            // The exit sets out from the full size, however far the entrance had got; the fade and
            // the slides likewise begin from their shown state.
            StartRoutine(Scale(1, 0));
            break;
        case PopUpType::Fade:
            StartRoutine(Fade(1, 0));
            break;
        case PopUpType::SlideToBottom:
            StartRoutine(Slide(false, 0));
            break;
        case PopUpType::SlideToTop:
            StartRoutine(Slide(true, 0));
            break;
    }
    // Raised for every type, `None` included, whose object is already switched off by this point.
    OnNextButtonClicked.Raise();
}

platform::Routine TutorialModule_PopUp::Scale(float startScale, float endScale) {
    const platform::Vec3 target(endScale);
    if (platform::SceneObject* panel = child.Get()) {
        panel->GetTransform().SetLocalScale(platform::Vec3(startScale));
        PhaseProgress t;
        while (platform::SceneObject* p = child.Get()) {
            t.Advance(double(speed) * 0.1);
            // The phase would take 10 / speed seconds to fill, but each step covers a share of the
            // remaining gap, so at speed 1 and 60 frames per second the scale is close enough
            // after about 1.1 seconds.
            platform::Transform& transform = p->GetTransform();
            const platform::Vec3 scale = transform.GetLocalScale();
            transform.SetLocalScale(scale + (target - scale) * Clamp01(float(t.Get())));
            // The distance spans three axes, so 0.05 means a gap of about 0.029 on each: an
            // entrance can end at a scale of about 0.97 and is not snapped to 1.
            if (glm::distance(transform.GetLocalScale(), target) < kCloseEnough) break;
            co_await platform::EndOfFrame();
            if (t.Reached()) break;
        }
    }
    // Without a panel there is nothing to move, and the animation is over at once.
    if (endScale != 0) {
        Opened();
    } else {
        Closed();
    }
}

platform::Routine TutorialModule_PopUp::Fade(float startAlpha, float endAlpha) {
    std::vector<platform::Ref<platform::ScreenImage>> images;
    std::vector<platform::Ref<platform::RawImage>> rawImages;
    std::vector<platform::Ref<platform::ScreenText>> texts;
    // The search starts at the module's object, not at the panel, so visuals beside the panel fade
    // as well. The lists are made once; a visual added during the fade is not in them.
    CollectVisuals(GetObject(), images);
    CollectVisuals(GetObject(), rawImages);
    CollectVisuals(GetObject(), texts);
    const auto setAlpha = [&](float alpha) {
        SetAlpha(images, &platform::ScreenImage::Tint, alpha);
        SetAlpha(rawImages, &platform::RawImage::Tint, alpha);
        SetAlpha(texts, &platform::ScreenText::TextColor, alpha);
    };
    setAlpha(startAlpha);
    PhaseProgress t;
    for (;;) {
        t.Advance(speed);
        // Linear, unlike the scale and the slide: at a quarter of the time an entrance is at 0.25
        // and an exit at 0.75. The value replaces each visual's own alpha, so a half-transparent
        // image ends its entrance opaque.
        setAlpha(float(endAlpha != 0 ? endAlpha * t.Get() : 1 - startAlpha * t.Get()));
        co_await platform::EndOfFrame();
        if (t.Reached()) break;
    }
    if (endAlpha != 0) {
        Opened();
    } else {
        Closed();
    }
}

platform::Routine TutorialModule_PopUp::Slide(bool top, float direction) {
    // `top` names the way the entrance moves: true starts 1920 below and rises, and its exit goes
    // back down. `direction` is merely tested against zero: non-zero enters, zero leaves.
    const platform::Vec3 away(0, top ? -kSlideDistance : kSlideDistance, 0);
    const platform::Vec3 target = direction != 0 ? platform::Vec3(0) : away;
    if (platform::SceneObject* panel = child.Get()) {
        // The panel's place is local zero, so a different position given to it in the scene is
        // lost once it slides.
        panel->GetTransform().SetLocalPosition(direction != 0 ? away : platform::Vec3(0));
        PhaseProgress t;
        while (platform::SceneObject* p = child.Get()) {
            t.Advance(double(speed) * 0.1);
            platform::Transform& transform = p->GetTransform();
            const platform::Vec3 position = transform.GetLocalPosition();
            transform.SetLocalPosition(position + (target - position) * Clamp01(float(t.Get())));
            if (glm::distance(transform.GetLocalPosition(), target) < kCloseEnough) break;
            co_await platform::EndOfFrame();
            // Tested after the frame has ended, so the last position is on screen before the event
            // is raised.
            if (t.Reached()) break;
        }
    }
    if (direction != 0) {
        Opened();
    } else {
        Closed();
    }
}

void TutorialModule_PopUp::Opened() {
    // Reached from the animated entrances alone; a `None` pop-up is shown without this event.
    OnPopUpOpened.Raise();
}

void TutorialModule_PopUp::Closed() {
    // Raised before the switch-off, so listeners run while the module's object is still on.
    OnPopUpClosed.Raise();
    GetObject().SetActive(false);
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
