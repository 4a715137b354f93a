#pragma once
/// A camera: the point of view the scene is drawn from and screen points are turned into rays with.
///
/// The camera sits at its object's world position and looks along its transform's +Z (`Forward()`), with
/// its +Y up and its +X to the right of the screen. Scale is ignored. Screen points are in pixels from the
/// bottom-left corner of the screen (`Screen`); a screen point's z is the distance along the view
/// direction.

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/render/Ray.h"

namespace platform {

class Camera : public Component {
public:
    // Settings
    /// Vertical field of view in degrees, for a perspective camera.
    float FieldOfView = 60;
    /// Distances of the near and far clipping planes along the view direction.
    float NearClip = 0.3f;
    float FarClip = 1000;
    /// Whether the camera projects orthographically.
    bool Orthographic = false;
    /// Half the height of the view, in world units, for an orthographic camera.
    float OrthographicSize = 5;
    /// The picture behind everything this camera draws, from the top of the screen to the bottom; a colour
    /// left fully transparent keeps the renderer's own sky there. A scene whose backdrop fills the whole
    /// view (a floor behind the play, say) paints it here at the cost of one flat pass.
    Color BackgroundTop{0, 0, 0, 0};
    Color BackgroundBottom{0, 0, 0, 0};

    static void Describe(ClassBuilder<Camera>& c);

    /// In the current engine's scene: the first switched-on camera on an object tagged "MainCamera", else
    /// the first switched-on camera, in hierarchy order; null when there is none.
    static Camera* Main();

    /// The ray from the near plane through the screen point `pixels`, going away from the camera.
    Ray ScreenPointToRay(Vec2 pixels) const;
    /// The screen point of `world`: x and y in pixels, z the distance in front of the camera (negative
    /// behind it).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// The world point at screen position (x, y) and distance z in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

    /// World to view space, where the camera looks along +Z with +Y up and +X right.
    Mat4 GetViewMatrix() const;
    /// View space to clip space (depth -1 at the near plane, 1 at the far plane).
    Mat4 GetProjectionMatrix() const;

private:
    /// Half the view's width and height at distance 1 (perspective) or in world units (orthographic).
    Vec2 HalfExtent() const;
};

/// Makes the render components loadable from scene data.
void RegisterRenderComponents();

}  // namespace platform
