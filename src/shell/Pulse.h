#pragma once
/// Makes its object throb while it is switched on: its scale swells and shrinks about the size it was
/// given, and the see-through of its mesh or screen picture rises and falls with it. For glows, warnings
/// and a button that asks to be pressed.

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/render/Material.h"

namespace platform {
class MeshRenderer;
class ScreenImage;
}  // namespace platform

namespace jelly {

class Pulse : public platform::Component {
public:
    // Settings
    /// Seconds for one swell and shrink.
    float Period = 0.8f;
    /// How far the scale swells, as a share of the object's own scale (0.1: up to 10 % larger).
    float ScaleAmount = 0.1f;
    /// The lowest and highest opacity of the object's mesh or picture over a period, as shares of its
    /// own (both 1: unchanged).
    float MinAlpha = 1;
    float MaxAlpha = 1;

    static void Describe(platform::ClassBuilder<Pulse>& c);

    /// Remembers the object's own scale, and gives its mesh a material of its own to fade.
    void OnSetUp() override;
    /// Starts each throb from its smallest, faintest point.
    void OnSwitchedOn() override;
    /// Puts the object back at its own scale and colour.
    void OnSwitchedOff() override;
    void OnEveryFrame() override;

    /// 0 to 1 over a period: 0 at the start of a throb, 1 half-way.
    float Phase() const;
    /// Tints the mesh or picture with `color` (its opacity still throbs while the pulse is on; while it
    /// is off the colour is shown as it is, and the scale is left alone).
    void SetColor(platform::Color color);

private:
    void Apply();

    // State
    platform::Vec3 baseScale{1, 1, 1};
    platform::Color baseColor{1, 1, 1, 1};
    std::shared_ptr<platform::Material> material;
    double startedAt = 0;
};

}  // namespace jelly
