#pragma once
/// Frames the play field for every shape of window. The camera (on this object) keeps its direction and
/// field of view and moves back and sideways so that the world rectangle `AreaMin`–`AreaMax` (in the
/// plane z = 0, grown to take in every object tagged `FitTag` when the scene starts) fills the part of
/// the screen that the interface leaves free: `TopMargin` and `BottomMargin` interface pixels of the
/// canvas at the top and bottom, `SideMargin` at each side. It frames again whenever the screen's size
/// changes.

#include <string>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Canvas.h"

namespace jelly {

class CameraFraming : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<CameraFraming>& c);

    /// Takes in the tagged objects, then frames.
    void OnFirstFrame() override;
    void OnEveryFrame() override;
    /// Places the camera for the current screen size.
    void Frame();

    /// The world rectangle being framed, after taking in the tagged objects.
    platform::Vec2 GetAreaMin() const { return areaMin; }
    platform::Vec2 GetAreaMax() const { return areaMax; }

private:
    // Settings
    platform::Vec2 AreaMin{-5, -5};
    platform::Vec2 AreaMax{5, 11};
    /// Objects with this tag (their positions, grown by `TagPadding`) are framed too; empty: none.
    std::string FitTag;
    float TagPadding = 0.5f;
    /// The interface that takes the margins, and the margins in its pixels.
    platform::Ref<platform::Canvas> Canvas;
    float TopMargin = 0;
    float BottomMargin = 0;
    float SideMargin = 0;

    // State
    platform::Vec2 areaMin{0, 0};
    platform::Vec2 areaMax{0, 0};
    int framedWidth = 0;
    int framedHeight = 0;
};

}  // namespace jelly
