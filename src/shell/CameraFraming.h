#pragma once
/// Frames the play field for every shape of window. The camera (on this object) keeps its direction and
/// field of view and moves back and sideways so that the world rectangle `AreaMin`–`AreaMax` (in the
/// plane z = 0, grown to take in every object tagged `FitTag` when the scene starts) fills the part of
/// the screen that the interface leaves free: `TopMargin` and `BottomMargin` interface pixels of the
/// canvas at the top and bottom, `SideMargin` at each side. It frames again whenever the screen's size
/// changes.

#include <string>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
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
    /// The rectangle set to be framed, before the tagged objects are taken in.
    platform::Vec2 GetSetAreaMin() const { return AreaMin; }
    platform::Vec2 GetSetAreaMax() const { return AreaMax; }
    /// Frames `min`–`max` from now on instead of the rectangle set so far, with the tagged objects taken
    /// in where they stood when the scene started, and frames at once.
    void SetArea(platform::Vec2 min, platform::Vec2 max);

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

    /// Takes the tagged objects in, once.
    void TakeInTagged();
    /// The area: the set rectangle grown by the tagged objects' box.
    void Grow();

    // State
    bool tagged = false;
    bool hasTaggedBox = false;
    platform::Vec2 taggedMin{0, 0};
    platform::Vec2 taggedMax{0, 0};
    platform::Vec2 areaMin{0, 0};
    platform::Vec2 areaMax{0, 0};
    int framedWidth = 0;
    int framedHeight = 0;
};

}  // namespace jelly
