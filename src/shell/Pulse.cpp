/*
 * Drives scale and opacity from one phase taken from the engine clock. OnSetUp captures the
 * resting scale and colour, and Apply computes from those each frame instead of altering the
 * current values, so no error builds up. A mesh takes precedence over a screen image: once
 * `material` is set, the image branches are not reached.
 */
#include "shell/Pulse.h"

#include <cmath>
#include <numbers>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/ScreenImage.h"

namespace jelly {

void Pulse::Describe(platform::ClassBuilder<Pulse>& c) {
    c.Field("Period", &Pulse::Period)
        .Field("ScaleAmount", &Pulse::ScaleAmount)
        .Field("MinAlpha", &Pulse::MinAlpha)
        .Field("MaxAlpha", &Pulse::MaxAlpha);
    c.Check([](const Pulse& p, platform::LoadContext& context) {
        // Phase divides by Period, so zero must not get through; the negated test turns away NaN
        // as well.
        if (!(p.Period > 0)) {
            auto at = context.Enter("Period");
            context.Fail("expected a period above 0 seconds, got " + std::to_string(p.Period));
        }
    });
}

void Pulse::OnSetUp() {
    baseScale = GetTransform().GetLocalScale();
    if (auto* mesh = GetObject().Find<platform::MeshRenderer>()) {
        const platform::AssetRef<platform::Material>& shared = mesh->GetMaterial();
        // Works on a copy, so that fading this object leaves others with the same material
        // unchanged; a mesh without a material gets a default one.
        material = std::make_shared<platform::Material>(shared ? *shared.Get() : platform::Material{});
        baseColor = material->mainColor;
        mesh->SetMaterial(platform::AssetRef<platform::Material>(shared.GetPath(), material));
    } else if (auto* image = GetObject().Find<platform::ScreenImage>()) {
        baseColor = image->Tint;
    }
}

void Pulse::OnSwitchedOn() {
    startedAt = GetEngine().GetTime().Time();
    Apply();
}

void Pulse::OnSwitchedOff() {
    GetTransform().SetLocalScale(baseScale);
    if (material) {
        material->mainColor = baseColor;
    } else if (auto* image = GetObject().Find<platform::ScreenImage>()) {
        image->Tint = baseColor;
    }
}

void Pulse::OnEveryFrame() {
    Apply();
}

float Pulse::Phase() const {
    const double elapsed = GetEngine().GetTime().Time() - startedAt;
    // Only the fraction of a turn matters: with Period 0.8 and 1 second elapsed, turn is 1.25, the
    // fraction 0.25 and the phase 0.5.
    const double turn = elapsed / double(Period);
    // A raised cosine: gentle at both ends of the throb.
    return float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * (turn - std::floor(turn))));
}

void Pulse::SetColor(platform::Color color) {
    baseColor = color;
    // While live, Apply combines the new colour with the current phase; writing it directly would
    // show its full opacity until the next frame.
    if (IsLive()) {
        Apply();
    } else if (material) {
        material->mainColor = baseColor;
    } else if (auto* image = GetObject().Find<platform::ScreenImage>()) {
        image->Tint = baseColor;
    }
}

void Pulse::Apply() {
    const float phase = Phase();
    GetTransform().SetLocalScale(baseScale * (1 + ScaleAmount * phase));
    platform::Color color = baseColor;
    // With a base opacity of 0.8, MinAlpha 0.5, MaxAlpha 1 and phase 0.5, the result is 0.8 * 0.75
    // = 0.6.
    color.a = baseColor.a * (MinAlpha + (MaxAlpha - MinAlpha) * phase);
    if (material) {
        material->mainColor = color;
    } else if (auto* image = GetObject().Find<platform::ScreenImage>()) {
        image->Tint = color;
    }
}

}  // namespace jelly
