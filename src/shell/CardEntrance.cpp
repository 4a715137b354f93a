#include "shell/CardEntrance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"

namespace jelly {

void CardEntrance::Describe(platform::ClassBuilder<CardEntrance>& c) {
    c.Field("Duration", &CardEntrance::Duration)
        .AtLeast(0)
        .Field("Delay", &CardEntrance::Delay)
        .AtLeast(0)
        .Field("FromScale", &CardEntrance::FromScale)
        .AtLeast(0)
        .Field("Overshoot", &CardEntrance::Overshoot)
        .AtLeast(0);
}

float CardEntrance::ScaleAt(float t, float fromScale, float overshoot) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Eased towards its own size, with a swell that peaks two thirds of the way and is gone at rest.
    const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
    const float swell = overshoot * std::sin(std::numbers::pi_v<float> * std::pow(t, 0.7f));
    return fromScale + (1 - fromScale) * eased + swell * t;
}

void CardEntrance::OnSetUp() {
    baseScale = GetTransform().GetLocalScale();
    // The pictures and texts of the card, with the opacity the scene gives them.
    for (platform::ScreenImage* image : GetObject().FindAllInDescendants<platform::ScreenImage>(true))
        images.push_back({*image, image->Tint.a});
    for (platform::ScreenText* text : GetObject().FindAllInDescendants<platform::ScreenText>(true))
        texts.push_back({*text, text->TextColor.a});
}

void CardEntrance::OnSwitchedOn() {
    platform::Tweens& tweens = platform::TweensOf(GetEngine());
    tweens.Kill(tween);
    Show(0);
    const float total = Delay + Duration;
    if (total <= 0) {
        Show(1);
        return;
    }
    startedAt = GetEngine().GetTime().Time();
    tween = tweens.Custom(GetObject(), total, [this](float eased) {
        // The card keeps its own curve, counted in time; the tween gives it its frames and its end.
        const float elapsed = float(GetEngine().GetTime().Time() - startedAt);
        Show(eased >= 1 ? 1 : Duration > 0 ? (elapsed - Delay) / Duration : 1);
    });
}

void CardEntrance::OnSwitchedOff() {
    platform::TweensOf(GetEngine()).Kill(tween);
    Show(1);
}

bool CardEntrance::IsEntering() const {
    return platform::TweensOf(GetEngine()).IsActive(tween);
}

void CardEntrance::Show(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    GetTransform().SetLocalScale(baseScale * ScaleAt(t, FromScale, Overshoot));
    // Opaque a third of the way in.
    const float opacity = std::min(1.0f, t * 3);
    for (const auto& [image, alpha] : images) {
        if (image) image->Tint.a = alpha * opacity;
    }
    for (const auto& [text, alpha] : texts) {
        if (text) text->TextColor.a = alpha * opacity;
    }
}

}  // namespace jelly
