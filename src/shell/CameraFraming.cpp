/*
 * Works out where a perspective camera must stand so that a world rectangle fits between interface
 * margins. The first frame and SetArea both run TakeInTagged, Grow and Frame in that order,
 * because each step uses what the one before left: the tagged box, then the grown area, then the
 * camera position. Later frames compare the screen size with the one last framed and call Frame
 * alone when it differs.
 */
#include "shell/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace jelly {

void CameraFraming::Describe(platform::ClassBuilder<CameraFraming>& c) {
    c.Field("AreaMin", &CameraFraming::AreaMin)
        .Field("AreaMax", &CameraFraming::AreaMax)
        .Field("FitTag", &CameraFraming::FitTag)
        .Field("TagPadding", &CameraFraming::TagPadding)
        .AtLeast(0)
        .Field("Canvas", &CameraFraming::Canvas)
        .Field("TopMargin", &CameraFraming::TopMargin)
        .AtLeast(0)
        .Field("BottomMargin", &CameraFraming::BottomMargin)
        .AtLeast(0)
        .Field("SideMargin", &CameraFraming::SideMargin)
        .AtLeast(0);
    c.Check([](const CameraFraming& f, platform::LoadContext& context) {
        // The negated form also turns away NaN coordinates, along with rectangles of zero width or
        // height.
        if (!(f.AreaMin.x < f.AreaMax.x && f.AreaMin.y < f.AreaMax.y)) {
            auto at = context.Enter("AreaMax");
            context.Fail("expected AreaMax to lie above and to the right of AreaMin");
        }
    });
    c.Operation("Frame", &CameraFraming::Frame);
}

void CameraFraming::OnFirstFrame() {
    TakeInTagged();
    Grow();
    Frame();
}

void CameraFraming::TakeInTagged() {
    if (tagged) return;
    // Set even when there is no tag. If SetArea runs before the first frame, it does the reading
    // and OnFirstFrame skips it.
    tagged = true;
    if (FitTag.empty()) return;
    for (const platform::SceneObject* o : GetObject().GetScene()->FindAllWithTag(FitTag)) {
        const platform::Vec3 p = o->GetTransform().GetPosition();
        const platform::Vec2 low = platform::Vec2(p.x, p.y) - TagPadding;
        const platform::Vec2 high = platform::Vec2(p.x, p.y) + TagPadding;
        // The first object sets the box outright; merging with the zero defaults would pull the
        // world origin into it.
        taggedMin = hasTaggedBox ? glm::min(taggedMin, low) : low;
        taggedMax = hasTaggedBox ? glm::max(taggedMax, high) : high;
        hasTaggedBox = true;
    }
}

void CameraFraming::Grow() {
    // Starts again from the set rectangle, so a smaller one given to SetArea can shrink the area.
    areaMin = AreaMin;
    areaMax = AreaMax;
    if (hasTaggedBox) {
        areaMin = glm::min(areaMin, taggedMin);
        areaMax = glm::max(areaMax, taggedMax);
    }
}

void CameraFraming::SetArea(platform::Vec2 min, platform::Vec2 max) {
    AreaMin = min;
    AreaMax = max;
    TakeInTagged();
    Grow();
    Frame();
}

void CameraFraming::OnEveryFrame() {
    if (platform::Screen::Width() != framedWidth || platform::Screen::Height() != framedHeight) Frame();
}

void CameraFraming::Frame() {
    // Recorded before the early return, so a missing or orthographic camera is not looked up again
    // every frame.
    framedWidth = platform::Screen::Width();
    framedHeight = platform::Screen::Height();
    platform::Camera* camera = GetObject().Find<platform::Camera>();
    if (camera == nullptr || camera->Orthographic) return;
    const float width = float(framedWidth);
    const float height = float(framedHeight);
    const float scale = Canvas ? Canvas->ScaleFor({width, height}) : 1.0f;
    // The screen left free by the interface, in pixels; never less than a fifth of the screen.
    const float top = TopMargin * scale;
    const float bottom = BottomMargin * scale;
    const float side = SideMargin * scale;
    const float freeHeight = std::max(height * 0.2f, height - top - bottom);
    const float freeWidth = std::max(width * 0.2f, width - 2 * side);
    // World units per pixel at the plane z = 0 that make the area fit the free part both ways.
    const platform::Vec2 size = areaMax - areaMin;
    // The larger ratio wins so that both directions fit. An area 10 by 16 on a free part of 1000
    // by 2000 pixels gives 0.016 / 2 = 0.008 for height and 0.01 for width; 0.01 is used.
    const float unitsPerPixel = std::max(size.y / freeHeight, size.x / freeWidth);
    const float viewHeight = unitsPerPixel * height;
    const float halfAngle = camera->FieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f;
    const float distance = viewHeight * 0.5f / std::tan(halfAngle);
    // The area's centre at the middle of the free part of the screen.
    const platform::Vec2 centre = (areaMin + areaMax) * 0.5f;
    // Half the difference of the margins, in pixels. With bottom 300, top 100 and 0.01 units per
    // pixel, the camera drops 1 unit, which lifts the area on the screen.
    const float shift = (bottom - top) * 0.5f;
    GetTransform().SetPosition({centre.x, centre.y - shift * unitsPerPixel, -distance});
}

}  // namespace jelly
