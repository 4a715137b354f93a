#include "tutorial/modules/TutorialModule_CutOutMask.h"

#include <algorithm>
#include <array>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiLayout.h"
#include "tutorial/TutorialManager.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

namespace {

/// The blockers the mask needs: below, above, right and left of the hole.
constexpr size_t kBlockerCount = 4;
/// `HoleScale` at the start of the focus animation: a hole far wider than the screen.
constexpr float kFocusStartScale = 250;

enum Problem : uint32_t {
    kNoMaskObject = 1u << 0,
    kNoMaskFill = 1u << 1,
    kMissingBlockers = 1u << 2,
    kMaskObjectUnplaced = 1u << 3,
    kBlockerUnplaced = 1u << 4,
};

platform::RectTransform* RectOf(const platform::ScreenImage* image) {
    return image != nullptr ? image->GetObject().Find<platform::RectTransform>() : nullptr;
}

bool IsCentre(platform::Vec2 anchor) {
    const platform::Vec2 d = anchor - platform::Vec2(0.5f, 0.5f);
    return glm::dot(d, d) < 1e-10f;
}

}  // namespace

void TutorialModule_CutOutMask::Describe(platform::ClassBuilder<TutorialModule_CutOutMask>& c) {
    c.About(
        "Darkens the screen except a rounded hole over one interface control (`TargetUI`) and stops presses "
        "outside the hole.");
    c.Inherit<TutorialModule>();
    c.Field("MaskObject", &TutorialModule_CutOutMask::MaskObject)
        .Field("MaskFill", &TutorialModule_CutOutMask::MaskFill)
        .Field("ClickBlockers", &TutorialModule_CutOutMask::ClickBlockers)
        .Field("HoleScale", &TutorialModule_CutOutMask::HoleScale)
        .Field("HoleRadius", &TutorialModule_CutOutMask::HoleRadius)
        .Field("MaskColor", &TutorialModule_CutOutMask::MaskColor)
        .Field("TargetUI", &TutorialModule_CutOutMask::TargetUI);
}

platform::Routine TutorialModule_CutOutMask::ActiveTheModuleEnum() {
    // A restart from a scene event while the hole is closing in starts the animation over from the
    // configured scale, not from the animation's.
    StopRoutine(focusRoutine);
    EndFocus();
    UpdateData();
    if (!GetEngine().GetTime().IsPlaying()) co_return;
    focusRoutine = StartRoutine(StartFocusAnimation());
    co_await platform::EndOfFrame();
}

platform::Routine TutorialModule_CutOutMask::StartFocusAnimation() {
    configuredHoleScale = HoleScale;
    const float target = HoleScale;
    HoleScale = kFocusStartScale;
    PhaseProgress t;
    while (!t.Reached()) {
        t.Advance();
        HoleScale += (target - HoleScale) * float(t.Get() * 0.1);
        UpdateData();
        // Resumed after the next frame's every-frame calls, before it is drawn.
        co_await platform::NextFrame();
    }
    EndFocus();
    UpdateData();
    // Then the hole stays on the target, which may move or change its size while it is shown.
    for (;;) {
        co_await platform::NextFrame();
        UpdateData();
    }
}

void TutorialModule_CutOutMask::EndFocus() {
    if (configuredHoleScale) HoleScale = *configuredHoleScale;
    configuredHoleScale.reset();
}

void TutorialModule_CutOutMask::OnSwitchedOff() {
    TutorialModule::OnSwitchedOff();
    // The routines end with the switch-off; the setting must not keep the animation's value.
    EndFocus();
}

void TutorialModule_CutOutMask::UpdateData() {
    CheckSetUp();
    platform::ScreenImage* shape = MaskObject.Get();
    if (shape != nullptr)
        shape->PixelsPerUnitMultiplier = std::clamp((1 - HoleRadius - 0.4f) * 10, 0.0f, 10.0f);
    if (platform::ScreenImage* fill = MaskFill.Get()) fill->Tint = MaskColor;

    platform::RectTransform* target = TargetUI.Get();
    if (target == nullptr) return;

    if (platform::RectTransform* hole = RectOf(shape)) {
        hole->AnchorMax = target->AnchorMax;
        hole->AnchorMin = target->AnchorMin;
        hole->Pivot = target->Pivot;
        const float pad = 20 * (HoleScale - 1);
        const platform::Vec2 min = hole->AnchorMin, max = hole->AnchorMax;
        float dx = min.x == 0 ? -pad / 2 : (min.x == 0.5f && max.x == 0.5f) ? 0 : pad / 2;
        float dy = max.y == 0 ? -pad / 2 : (min.y == 0.5f && max.y == 0.5f) ? 0 : pad / 2;
        if (IsCentre(min) && IsCentre(max)) dx = dy = 0;
        hole->SizeDelta = target->SizeDelta + platform::Vec2(pad, pad);
        hole->AnchoredPosition = target->AnchoredPosition + platform::Vec2(dx, dy);
    }

    // The blockers stand off the target's pivot on the screen by interface units drawn at the target's
    // scale. While the hole closes in they already stand around the hole it closes onto: the wide hole
    // only shows the screen, and from the first frame the mask is shown only the target takes presses.
    const platform::Vec2 screen = platform::Screen::Size();
    const platform::Vec2 pivot = platform::ScreenPivotOf(*target, screen);
    const platform::Vec2 unit = platform::ScreenScaleAt(*target, screen);
    const platform::Vec2 p = target->Pivot, z = target->SizeDelta;
    const float blockerScale = configuredHoleScale.value_or(HoleScale);
    const float vertical = 10 * blockerScale + 1250 + p.y * z.y;
    const float horizontal = 10 * blockerScale + 1250 + p.x * z.x;
    const std::array<platform::Vec2, kBlockerCount> offsets = {
        platform::Vec2(0, -vertical), platform::Vec2(0, vertical), platform::Vec2(horizontal, 0),
        platform::Vec2(-horizontal, 0)};
    for (size_t i = 0; i < kBlockerCount && i < ClickBlockers.size(); ++i) {
        if (platform::RectTransform* blocker = RectOf(ClickBlockers[i].Get()))
            platform::MovePivotTo(*blocker, pivot + offsets[i] * unit, screen);
    }
}

void TutorialModule_CutOutMask::CheckSetUp() {
    const platform::ScreenImage* shape = MaskObject.Get();
    if (shape == nullptr) {
        if (FirstTime(kNoMaskObject)) Report("MaskObject is not set; no hole is cut over the target");
    } else if (RectOf(shape) == nullptr && FirstTime(kMaskObjectUnplaced)) {
        Report("MaskObject (" + shape->GetObject().GetName() +
               ") has no RectTransform to lay over the target");
    }
    if (MaskFill.Get() == nullptr && FirstTime(kNoMaskFill))
        Report("MaskFill is not set; the screen is not darkened");
    size_t present = 0;
    for (size_t i = 0; i < kBlockerCount && i < ClickBlockers.size(); ++i) {
        const platform::ScreenImage* blocker = ClickBlockers[i].Get();
        if (blocker == nullptr) continue;
        ++present;
        if (RectOf(blocker) == nullptr && FirstTime(kBlockerUnplaced)) {
            Report("ClickBlockers[" + std::to_string(i) + "] (" + blocker->GetObject().GetName() +
                   ") has no RectTransform to place");
        }
    }
    if (present < kBlockerCount && FirstTime(kMissingBlockers)) {
        Report("ClickBlockers has " + std::to_string(present) +
               " of its 4 blockers (below, above, right, left of the hole); presses outside the hole are not "
               "all stopped");
    }
}

bool TutorialModule_CutOutMask::FirstTime(uint32_t problem) {
    if ((reported & problem) != 0) return false;
    reported |= problem;
    return true;
}

void TutorialModule_CutOutMask::Report(const std::string& message) {
    TutorialManager::Report(GetObject().GetName() + ": " + message, &GetObject(), DebugType::Error);
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
