#include "tutorial/modules/TutorialModule_QuestMarker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "tutorial/TutorialManager.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

namespace {

/// `value` kept within lo..hi; lo wins when the range is empty (a marker wider than the screen).
float KeepWithin(float value, float lo, float hi) {
    return std::max(lo, std::min(value, hi));
}

/// The distance as the marker writes it: the whole units, truncated and never below 0, then "m".
/// Computed in double, the distance between any two finite positions is finite, and every such value
/// is written out in full (a double's whole part prints exactly); only a distance that is not a number
/// or infinite, from a position that is itself not finite, reads "?m": unknown, in plain ASCII so that
/// every font the interface draws with has the glyph.
std::string DistanceLabel(double distance) {
    if (!std::isfinite(distance)) return "?m";
    const double whole = std::trunc(distance);
    char text[400];  // the largest double has 309 digits
    std::snprintf(text, sizeof text, "%.0f", whole > 0 ? whole : 0.0);
    return std::string(text) + "m";
}

double DistanceBetween(platform::Vec3 a, platform::Vec3 b) {
    const double dx = double(a.x) - double(b.x);
    const double dy = double(a.y) - double(b.y);
    const double dz = double(a.z) - double(b.z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

void TutorialModule_QuestMarker::Describe(platform::ClassBuilder<TutorialModule_QuestMarker>& c) {
    c.About(
        "A marker on the screen interface that points at an object in the 3D world, kept inside the screen's "
        "edges, optionally with the distance.");
    c.Inherit<TutorialModule>();
    c.Field("Target", &TutorialModule_QuestMarker::Target)
        .Field("Offset", &TutorialModule_QuestMarker::Offset)
        .Field("ShowDistanceText", &TutorialModule_QuestMarker::ShowDistanceText)
        .Field("questMarkerImage", &TutorialModule_QuestMarker::questMarkerImage)
        .Field("distanceText", &TutorialModule_QuestMarker::distanceText)
        .Field("Cam", &TutorialModule_QuestMarker::Cam)
        .Field("PlayerTransform", &TutorialModule_QuestMarker::PlayerTransform);
}

void TutorialModule_QuestMarker::OnFirstFrame() {
    Init();
}

void TutorialModule_QuestMarker::OnEveryFrame() {
    if (IsActive && questMarkerImage.Get() != nullptr) UpdateMarkerPosition();
}

void TutorialModule_QuestMarker::Init() {
    platform::SceneObject& self = GetObject();
    if (questMarkerImage.Get() == nullptr) questMarkerImage = self.Find<platform::ScreenImage>();
    if (distanceText.Get() == nullptr) distanceText = self.FindInDescendants<platform::ScreenText>();
    const platform::Scene* scene = self.GetScene();
    if (scene != nullptr && !scene->GetRoots().empty()) {
        // Without a main camera both stay unset; the update says so when it needs them.
        platform::Camera* main = platform::Camera::Main();
        if (Cam.Get() == nullptr) Cam = main;
        if (PlayerTransform.Get() == nullptr && main != nullptr) PlayerTransform = main->GetTransform();
    }
    if (platform::ScreenText* text = distanceText.Get()) text->SetText("");
}

void TutorialModule_QuestMarker::ReportOnce(bool& reported, const std::string& problem) {
    if (reported) return;
    reported = true;
    TutorialManager::Report("Quest Marker (" + GetObject().GetName() + "): " + problem, &GetObject(),
                            DebugType::Error);
}

void TutorialModule_QuestMarker::UpdateMarkerPosition() {
    const platform::Transform* target = Target.Get();
    if (target == nullptr) {
        // Said again every frame while the target is missing, as the other per-frame checks do.
        if (GetEngine().GetTime().IsPlaying())
            TutorialManager::Report("Quest Marker (" + GetObject().GetName() + ")  --> Target Null !",
                                    &GetObject(), DebugType::Error);
        return;
    }
    const platform::Camera* cam = Cam.Get();
    if (cam == nullptr) {
        ReportOnce(camMissingReported,
                   "Cam is not set and there was no main camera at the first frame, so the marker is not "
                   "placed");
        return;
    }
    camMissingReported = false;
    const platform::Vec3 targetPosition = target->GetPosition();

    platform::ScreenImage& image = *questMarkerImage.Get();
    platform::RectTransform* rect = image.GetObject().Find<platform::RectTransform>();
    if (rect == nullptr) {
        ReportOnce(rectMissingReported, "the questMarkerImage's object \"" + image.GetObject().GetName() +
                                            "\" has no RectTransform, so the marker cannot be placed");
    } else {
        rectMissingReported = false;
        const float W = float(platform::Screen::Width());
        const float H = float(platform::Screen::Height());
        const platform::Vec2 screen{W, H};
        const platform::Vec2 half = platform::ScreenRectOf(*rect, screen).Size() * 0.5f;
        const platform::Vec3 s = cam->WorldToScreenPoint(targetPosition + Offset);
        // A point on the camera itself has no screen position; the marker then stays where it was.
        if (!std::isnan(s.x) && !std::isnan(s.y)) {
            float x = s.x;
            const platform::Transform& view = cam->GetTransform();
            // Behind the camera the projection is mirrored: the marker goes to the other side's edge.
            if (glm::dot(targetPosition - view.GetPosition(), view.Forward()) < 0)
                x = s.x < W / 2 ? W - half.x : half.x;
            x = KeepWithin(x, half.x, W - half.x);
            const float y = KeepWithin(s.y, half.y, H - half.y);
            platform::MovePivotTo(*rect, {x, y}, screen);
        }
    }

    if (!ShowDistanceText) return;
    const platform::Transform* from = PlayerTransform.Get();
    if (from == nullptr) {
        ReportOnce(playerMissingReported,
                   "PlayerTransform is not set and there was no main camera at the first frame, so no "
                   "distance is shown");
        return;
    }
    playerMissingReported = false;
    platform::ScreenText* text = distanceText.Get();
    if (text == nullptr) {
        ReportOnce(distanceTextMissingReported,
                   "ShowDistanceText is on but distanceText is not set and no screen text is on the marker's "
                   "object or under it, so no distance is shown");
        return;
    }
    distanceTextMissingReported = false;
    // Written only when it changes: whoever watches the texts (the headless program prints each write)
    // hears of a new distance, not of every frame.
    std::string label = DistanceLabel(DistanceBetween(from->GetPosition(), targetPosition));
    if (label != text->GetText()) text->SetText(std::move(label));
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
